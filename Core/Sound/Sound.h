#pragma once

#include "Audio/Audio.h"
#include "Core/Base/NoCopy.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Resource/ResourceSound.h"

// One voice of a sound effect: a channel of a shared sample. Play restarts
// it from the beginning.
class Sound : public base::NoCopy {
public:
    Sound(resource::ResourcePtr<resource::ResourceSound> resource, audio::Handle channel)
        : mResource(std::move(resource)), mChannel(channel) {}
    // Stops the voice, then lets go of the sample (the last one unloads it).
    virtual ~Sound();

    void Play();
    // At once, or over seconds when seconds > 0.
    void SetVolume(float volume, float seconds);

    audio::Handle GetChannel() const { return mChannel; }
    const resource::ResourcePtr<resource::ResourceSound>& GetResource() const { return mResource; }

private:
    resource::ResourcePtr<resource::ResourceSound> mResource;
    audio::Handle mChannel;
};
