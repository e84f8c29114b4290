#include "tools/datacheck/AudioCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

// One second of stereo: the same value on both channels.
std::vector<float> Stereo(const std::function<double(int frame)>& wave, int frames = kRate) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<float>(wave(i)));
        samples.push_back(static_cast<float>(wave(i)));
    }
    return samples;
}

// 100 Hz: whole cycles in the second, so it loops seamlessly.
double Sine(int frame, double amplitude) { return amplitude * std::sin(2.0 * kPi * 100.0 * frame / kRate); }

double Db(double db) { return std::pow(10.0, db / 20.0); }

struct Case {
    const char* name;
    std::function<double(int)> wave;
    bool loop;
    const char* fault;  // part of the one problem expected; null for none
};

TEST(AudioCheckTest, FindsEachFaultOfASoundOrALoop) {
    const Case cases[] = {
        {"a clean loop at -2 dBFS", [](int i) { return Sine(i, Db(-2.0)); }, true, nullptr},
        {"too quiet", [](int i) { return Sine(i, Db(-6.0)); }, false, "peaks at -6"},
        {"too loud, just short of clipping", [](int i) { return Sine(i, Db(-0.5)); }, false, "peaks at -0.5"},
        {"clipped", [](int i) { return std::clamp(Sine(i, 1.3), -1.0, 1.0); }, false, "clips"},
        {"an offset", [](int i) { return Sine(i, Db(-3.0)) + 0.05; }, false, "DC offset"},
        // A quarter cycle more: the end jumps back to 0.
        {"a loop with a step at its seam", [](int i) { return Db(-2.0) * std::sin(2.0 * kPi * 100.25 * i / kRate); },
         true, "from its end to its start"},
        {"the same sound when it need not loop",
         [](int i) { return Db(-2.0) * std::sin(2.0 * kPi * 100.25 * i / kRate); }, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = tools::AudioProblems(tools::MeasureAudio(Stereo(c.wave), 2), c.loop);
        if (!c.fault) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
            return problem.find(c.fault) != std::string::npos;
        })) << (problems.empty() ? "no problem found" : problems.front());
    }
}

TEST(AudioCheckTest, MeasuresEachChannelOnItsOwn) {
    // A left channel at rest beside a right one with an offset and a step.
    std::vector<float> samples;
    for (int i = 0; i < 1000; ++i) {
        samples.push_back(0.0f);
        samples.push_back(i < 999 ? 0.02f : 0.5f);
    }
    const tools::AudioLevels levels = tools::MeasureAudio(samples, 2);
    EXPECT_NEAR(levels.dcOffset, 0.02048, 1e-4);
    EXPECT_NEAR(levels.seamStep, 0.48, 1e-6);
    EXPECT_NEAR(levels.peakDb, 20.0 * std::log10(0.5), 1e-4);
}

}  // namespace
