#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

// Turns interleaved float frames of one or two channels at any rate into
// the output format (44100 Hz stereo float), piece by piece: put source
// frames in, take output frames out. Mono is played on both sides; other
// rates are resampled by linear interpolation, at exact positions (output
// frame k reads source position k x rate / 44100), so the output of a file
// does not depend on how it was cut into pieces. At 44100 Hz the frames pass
// through unchanged.
class Converter {
public:
    // Null for a channel count other than 1 or 2, or a rate outside
    // 1000..384000 (a damaged header).
    [[nodiscard]] static std::unique_ptr<Converter> Create(int channels, int rate);

    void Put(const float* frames, uint32_t count);
    // The end of the source: the frames held back for interpolation come out.
    void Flush();
    // Up to frames output frames; the count taken.
    uint32_t Get(float* out, uint32_t frames);
    uint32_t Available() const { return static_cast<uint32_t>((mOutput.size() - mOutputRead) / 2); }
    // Forgets everything put in (a restart).
    void Clear();

private:
    Converter(int channels, uint32_t rate) : mChannels(channels), mRate(rate) {}
    void Produce();

    int mChannels;
    uint32_t mRate;
    // Stereo source frames not yet passed; mInput[0] is source frame mBase.
    std::vector<float> mInput;
    uint64_t mBase = 0;
    uint64_t mNextOutput = 0;
    bool mFlushed = false;
    std::vector<float> mOutput;
    std::size_t mOutputRead = 0;
};

}  // namespace audio
