/*
 * Reports the outcome of each audio call through CheckAudio, which logs a failure's reason only
 * when one static AudioFailureFilter lets it through. Sound forwards stop, play and volume to its
 * channel and reports each call the same way. Pass folds every run of digits into one '#', keeps
 * at most kMaxKinds kinds, and gives one closing notice when that cap is reached.
 */
#include "Core/Sound/Sound.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

namespace {

// Longer slides than this are no slides.
constexpr float kMaxSlideMilliseconds = 3600.0f * 1000.0f;

}  // namespace

// For example, "bad handle 123 at 45" and "bad handle 7 at 9" both become the kind "bad handle #
// at #", so only the first is logged.
std::optional<std::string> AudioFailureFilter::Pass(const std::string& reason) {
    // Each run of digits stands as one '#': handles and sizes make no kind.
    std::string kind;
    bool inNumber = false;
    for (const char c : reason) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            kind += c;
        else if (!inNumber)
            kind += '#';
        inNumber = digit;
    }
    if (mKinds.count(kind)) return std::nullopt;
    if (mKinds.size() < kMaxKinds) {
        mKinds.insert(kind);
        return reason;
    }
    // Past the cap, only the first new kind gets a line, with the notice appended; mFull keeps
    // every later one silent.
    if (mFull) return std::nullopt;
    mFull = true;
    return reason + " (further kinds of audio failure are not logged)";
}

void CheckAudio(bool succeeded) {
    if (succeeded || !audio::IsInitialised()) return;
    // The game's thread only, as the layer's calls.
    static AudioFailureFilter filter;
    const std::optional<std::string> line = filter.Pass(audio::GetLastError());
    // At exit the log may already be deleted; the filter has still counted the kind.
    if (line && !base::MainLog::WasDeleted())
        QN_LOG_ERROR(L"Audio call failed: %s\n") % base::ToWide(*line, base::ENCODING_UTF8);
}

Sound::~Sound() {
    if (mChannel) CheckAudio(audio::ChannelStop(mChannel));
}

void Sound::Play() {
    if (mChannel) CheckAudio(audio::ChannelPlay(mChannel, true));
}

void Sound::SetVolume(float volume, float seconds) {
    if (!mChannel) return;
    // A slide takes whole milliseconds: 2.5 seconds gives 2500, and the cap keeps the cast to
    // uint32_t in range.
    if (seconds > 0.0f)
        CheckAudio(
            audio::ChannelSlideAttribute(mChannel, audio::kAttribVolume, volume,
                                         static_cast<uint32_t>(std::min(seconds * 1000.0f, kMaxSlideMilliseconds))));
    else
        CheckAudio(audio::ChannelSetAttribute(mChannel, audio::kAttribVolume, volume));
}
