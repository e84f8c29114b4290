#include "Core/Sound/Sound.h"

#include <algorithm>
#include <set>
#include <string>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

namespace {

// Longer slides than this are no slides.
constexpr float kMaxSlideMilliseconds = 3600.0f * 1000.0f;

}  // namespace

void CheckAudio(bool succeeded) {
    if (succeeded || !audio::IsInitialised()) return;
    // The game's thread only, as the layer's calls.
    static std::set<std::string> logged;
    const std::string reason = audio::GetLastError();
    if (logged.insert(reason).second && !base::MainLog::WasDeleted())
        QN_LOG_ERROR(L"Audio call failed: %s\n") % base::ToWide(reason, base::ENCODING_UTF8);
}

Sound::~Sound() {
    if (mChannel) CheckAudio(audio::ChannelStop(mChannel));
}

void Sound::Play() {
    if (mChannel) CheckAudio(audio::ChannelPlay(mChannel, true));
}

void Sound::SetVolume(float volume, float seconds) {
    if (!mChannel) return;
    if (seconds > 0.0f)
        CheckAudio(
            audio::ChannelSlideAttribute(mChannel, audio::kAttribVolume, volume,
                                         static_cast<uint32_t>(std::min(seconds * 1000.0f, kMaxSlideMilliseconds))));
    else
        CheckAudio(audio::ChannelSetAttribute(mChannel, audio::kAttribVolume, volume));
}
