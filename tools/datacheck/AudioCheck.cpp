/*
 * MeasureAudio makes one pass over the interleaved frames to find the peak, the channel means and
 * the frame-to-frame steps, then compares the last frame with the first. AudioProblems checks only
 * those numbers against the header's limits and words each failure, so it works on MeasureAudio's
 * result.
 */
#include "tools/datacheck/AudioCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

}  // namespace

AudioLevels MeasureAudio(const std::vector<float>& samples, int channels) {
    AudioLevels levels;
    // At least one channel is assumed, so a count of 0 is measured as mono instead of dividing by
    // zero. A trailing partial frame is ignored.
    const std::size_t width = static_cast<std::size_t>(std::max(channels, 1));
    const std::size_t frames = samples.size() / width;
    if (frames == 0) return levels;
    double peak = 0.0;
    std::vector<double> sums(width, 0.0);
    std::vector<float> steps;
    steps.reserve(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float step = 0.0f;
        for (std::size_t c = 0; c < width; ++c) {
            const float value = samples[frame * width + c];
            peak = std::max(peak, static_cast<double>(std::fabs(value)));
            sums[c] += value;
            // A frame's step is its largest channel change from the frame before. Frame 0 has no
            // step.
            if (frame > 0) step = std::max(step, std::fabs(value - samples[(frame - 1) * width + c]));
        }
        if (frame > 0) steps.push_back(step);
    }
    // -200 dB stands for silence and matches the field's default.
    levels.peakDb = peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
    levels.clipped = peak >= 0.9999;
    for (double sum : sums) levels.dcOffset = std::max(levels.dcOffset, std::fabs(sum / static_cast<double>(frames)));
    for (std::size_t c = 0; c < width; ++c) {
        levels.seamStep =
            std::max(levels.seamStep, static_cast<double>(std::fabs(samples[c] - samples[(frames - 1) * width + c])));
    }
    if (!steps.empty()) {
        // This is the 99th-percentile step: with 1000 steps, it is the one at sorted index 990.
        const auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), at, steps.end());
        levels.commonStep = *at;
    }
    return levels;
}

std::vector<std::string> AudioProblems(const AudioLevels& levels, bool loop) {
    std::vector<std::string> problems;
    if (levels.clipped) problems.push_back("clips");
    if (levels.peakDb < kMinPeakDb || levels.peakDb > kMaxPeakDb) {
        problems.push_back("peaks at " + Number(levels.peakDb) + " dBFS, outside " + Number(kMinPeakDb) + " to " +
                           Number(kMaxPeakDb));
    }
    if (levels.dcOffset > kMaxDcOffset) problems.push_back("has a DC offset of " + Number(levels.dcOffset));
    // A loop's seam passes only when it is at most kMaxSeamStep and at most twice the common step.
    if (loop && (levels.seamStep > kMaxSeamStep || levels.seamStep > 2.0 * levels.commonStep)) {
        problems.push_back("jumps by " + Number(levels.seamStep) + " from its end to its start (a common step is " +
                           Number(levels.commonStep) + ")");
    }
    return problems;
}

}  // namespace tools
