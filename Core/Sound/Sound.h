#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "Audio/Audio.h"
#include "Core/Base/NoCopy.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Resource/ResourceSound.h"

// Picks the audio failures worth a line in the log: the first reason of
// each kind (its text with the numbers taken out, so a stale handle is one
// kind whatever its number), for a bounded number of kinds. A call failing
// every turn, or for every voice, then neither floods the log nor grows the
// memory.
class AudioFailureFilter {
public:
    static constexpr std::size_t kMaxKinds = 32;

    // The line to log for a failure of this reason, or none.
    std::optional<std::string> Pass(const std::string& reason);

private:
    std::set<std::string> mKinds;
    bool mFull = false;
};

// Hears whether an audio call succeeded. A failure is logged with the layer's
// reason, here on the game's thread, through one AudioFailureFilter: a voice
// played every turn would fill the log otherwise. A layer that never started
// fails every call, and the sound system said so at start: that is no new
// failure.
void CheckAudio(bool succeeded);

// One voice of a sound effect: a channel of a shared sample. Play restarts
// it from the beginning.
class Sound : public base::NoCopy {
public:
    Sound(resource::ResourcePtr<resource::ResourceSound> resource, audio::Handle channel)
        : mResource(std::move(resource)), mChannel(channel) {}
    // Stops the voice, then lets go of the sample (the last one unloads it).
    // A voice without a channel (no sample) stays silent and calls nothing.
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
