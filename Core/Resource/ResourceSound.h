#pragma once

#include "Audio/Audio.h"
#include "Core/Resource/Resource.h"

namespace resource {

// A sound effect's sample, shared by every Sound of the same path; the name
// is the data path, found as it stands or with ".ogg" or ".wav".
class ResourceSound : public Resource {
public:
    ResourceSound() = default;
    ~ResourceSound() override = default;

    QNResultEnum Release() override;
    // 1 when no file is found. A file the audio layer cannot decode still
    // loads, without a sample: its channels play nothing.
    QNResultEnum LoadImpl() override;
    QNResultEnum UnLoadImpl() override;

    // 0 when not loaded or not decodable.
    audio::Handle GetSample() const { return mSample; }

private:
    audio::Handle mSample = 0;
};

}  // namespace resource
