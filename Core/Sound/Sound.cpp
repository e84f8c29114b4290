#include "Core/Sound/Sound.h"

#include <algorithm>

namespace {

// Longer slides than this are no slides.
constexpr float kMaxSlideMilliseconds = 3600.0f * 1000.0f;

}  // namespace

// With a channel of 0 (no sample) every call here is a harmless no-op.
Sound::~Sound() { audio::ChannelStop(mChannel); }

void Sound::Play() { audio::ChannelPlay(mChannel, true); }

void Sound::SetVolume(float volume, float seconds) {
    if (seconds > 0.0f)
        audio::ChannelSlideAttribute(mChannel, audio::kAttribVolume, volume,
                                     static_cast<uint32_t>(std::min(seconds * 1000.0f, kMaxSlideMilliseconds)));
    else
        audio::ChannelSetAttribute(mChannel, audio::kAttribVolume, volume);
}
