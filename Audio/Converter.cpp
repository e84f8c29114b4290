/*
 * Widens source frames to stereo, buffers them, and computes each output frame k by linear
 * interpolation at source position k x rate / 44100, counted from the first frame put in since
 * creation or Clear. Put and Flush append and run Produce; Get copies out finished frames, which
 * the next Produce discards, and Produce also drops source frames no later output reads.
 */
#include "Audio/Converter.h"

#include <algorithm>

#include "Audio/Audio.h"
#include "Audio/Error.h"

namespace audio {

namespace {

constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 384000;

}  // namespace

std::unique_ptr<Converter> Converter::Create(int channels, int rate) {
    // Both the channel count and the rate are checked before anything is built; the reason goes to
    // SetError.
    if (channels < 1 || channels > 2 || rate < static_cast<int>(kMinRate) || rate > static_cast<int>(kMaxRate)) {
        SetError("sound of " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                 " Hz (one or two channels, 1000 to 384000 Hz)");
        return nullptr;
    }
    return std::unique_ptr<Converter>(new Converter(channels, static_cast<uint32_t>(rate)));
}

void Converter::Put(const float* frames, uint32_t count) {
    // After Flush, input is ignored until Clear starts a new source.
    if (mFlushed) return;
    const std::size_t at = mInput.size();
    mInput.resize(at + static_cast<std::size_t>(count) * 2);
    float* to = mInput.data() + at;
    if (mChannels == 1) {
        for (uint32_t i = 0; i < count; ++i) to[2 * i] = to[2 * i + 1] = frames[i];
    } else {
        std::copy(frames, frames + static_cast<std::size_t>(count) * 2, to);
    }
    Produce();
}

void Converter::Flush() {
    mFlushed = true;
    Produce();
}

void Converter::Produce() {
    // Drop what was taken, so the output buffer does not grow without end.
    if (mOutputRead > 0) {
        mOutput.erase(mOutput.begin(), mOutput.begin() + static_cast<std::ptrdiff_t>(mOutputRead));
        mOutputRead = 0;
    }
    const uint64_t inputFrames = mInput.size() / 2;
    for (;;) {
        // At 22050 Hz, output frame 3 gives scaled 66150: source index 1 (less mBase) and
        // remainder 22050, so t is 0.5, halfway between source frames 1 and 2.
        const uint64_t scaled = mNextOutput * mRate;
        const uint64_t index = scaled / kOutputRate - mBase;
        const uint64_t remainder = scaled % kOutputRate;
        // Interpolation needs the next frame, except at the very end.
        const bool haveNext = index + 1 < inputFrames;
        // Stops when the next source frame is not in yet; after Flush the last frame comes out
        // alone.
        if (!(haveNext || (mFlushed && index < inputFrames))) break;
        const float* a = &mInput[index * 2];
        const float* b = haveNext ? a + 2 : a;
        // At 44100 Hz the remainder is always 0.
        if (remainder == 0) {
            mOutput.push_back(a[0]);
            mOutput.push_back(a[1]);
        } else {
            const float t = static_cast<float>(remainder) / static_cast<float>(kOutputRate);
            mOutput.push_back(a[0] + (b[0] - a[0]) * t);
            mOutput.push_back(a[1] + (b[1] - a[1]) * t);
        }
        ++mNextOutput;
    }
    // Keep only the frames the next output still reads.
    const uint64_t keepFrom = std::min<uint64_t>(mNextOutput * mRate / kOutputRate - mBase, inputFrames);
    if (keepFrom > 0) {
        mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(keepFrom * 2));
        mBase += keepFrom;
    }
}

uint32_t Converter::Get(float* out, uint32_t frames) {
    const uint32_t count = std::min(frames, Available());
    std::copy(mOutput.begin() + static_cast<std::ptrdiff_t>(mOutputRead),
              mOutput.begin() + static_cast<std::ptrdiff_t>(mOutputRead + static_cast<std::size_t>(count) * 2), out);
    mOutputRead += static_cast<std::size_t>(count) * 2;
    return count;
}

void Converter::Clear() {
    mInput.clear();
    mBase = 0;
    mNextOutput = 0;
    mFlushed = false;
    mOutput.clear();
    mOutputRead = 0;
}

}  // namespace audio
