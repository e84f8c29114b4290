#pragma once

#include <string>
#include <vector>

namespace tools {

// The levels of a decoded sound or music track, measured without listening.
struct AudioLevels {
    double peakDb = -200.0;  // the largest magnitude, in dBFS
    bool clipped = false;    // some sample at full scale
    double dcOffset = 0.0;   // the largest channel mean
    // The step from the last frame back to the first, the largest over the
    // channels, and what one step commonly is: the 99th percentile of the
    // steps between neighbouring frames.
    double seamStep = 0.0;
    double commonStep = 0.0;
};

// Peaks are normalised into this window.
constexpr double kMinPeakDb = -3.0;
constexpr double kMaxPeakDb = -1.0;
// A channel mean above this is an offset, not music.
constexpr double kMaxDcOffset = 0.005;
// A loop's end joins its start when the jump is no larger than twice a
// common step and small in itself.
constexpr double kMaxSeamStep = 0.05;

// Interleaved samples of the given channel count.
AudioLevels MeasureAudio(const std::vector<float>& samples, int channels);

// What is wrong with the levels, one line each; loops also join their ends.
std::vector<std::string> AudioProblems(const AudioLevels& levels, bool loop);

}  // namespace tools
