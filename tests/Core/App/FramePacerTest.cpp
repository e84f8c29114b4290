#include "Core/App/FramePacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::FramePacer;

// A game loop on a scripted clock: each turn waits for its frame, works for
// the turn's cost and presents; sleeping moves the clock to the deadline.
// Unless told otherwise the player does something every turn.
struct Loop {
    Loop() : pacer([this] { return now; }, [this](double until) { Sleep(until); }) {}

    void Sleep(double until) {
        sleeps.push_back(until - now);
        if (until > now) now = until;
    }
    // n turns of the given cost each; returns the presents per second.
    double Run(int n, double cost) {
        const double start = now;
        for (int i = 0; i < n; ++i) {
            pacer.WaitForNextFrame();
            if (playing) pacer.OnInput();
            now += cost;
            pacer.OnPresented();
        }
        return n / (now - start);
    }
    // n turns that present or, where the pattern (repeated) says 's', have
    // nothing new to show and present nothing. Returns the turns per second.
    double RunSkipping(int n, double cost, const std::string& pattern) {
        const double start = now;
        for (int i = 0; i < n; ++i) {
            pacer.WaitForNextFrame();
            if (playing) pacer.OnInput();
            now += cost;
            if (pattern[static_cast<std::size_t>(i) % pattern.size()] == 's')
                pacer.OnPresentSkipped();
            else
                pacer.OnPresented();
        }
        return n / (now - start);
    }

    double now = 1000.0;
    bool playing = true;
    std::vector<double> sleeps;
    FramePacer pacer;
};

TEST(FramePacerTest, TheLoopKeepsToTheDisplayOnlyWhereTheSwapDoesNotWait) {
    struct Case {
        const char* name;
        bool enabled;
        double refreshRate;
        int swapAnswer;   // -1 not asked, 0 refused, 1 accepted
        double turnCost;  // seconds, the swap included
        bool pacing;
        double rate;  // presents per second in the end
    };
    const Case cases[] = {
        {"refused: paced from the start", true, 60, 0, 0.001, true, 60},
        {"accepted but the swap returns at once (offscreen)", true, 60, 1, 0.001, true, 60},
        {"accepted and the swap waits for the display", true, 60, 1, 1.0 / 60, false, 60},
        {"a display of unknown rate counts as 60 Hz", true, 0, 0, 0.001, true, 60},
        {"a 144 Hz display", true, 144, 0, 0.001, true, 144},
        {"frames slower than the display are not slowed further", true, 60, 0, 0.025, true, 40},
        {"turned off: never sleeps", false, 60, 0, 0.001, false, 1000},
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.pacer.SetEnabled(c.enabled);
        loop.pacer.SetRefreshRate(c.refreshRate);
        if (c.swapAnswer >= 0) loop.pacer.OnSwapIntervalAnswer(c.swapAnswer == 1);
        loop.Run(2 * FramePacer::kMeasuredPresents, c.turnCost);
        EXPECT_EQ(loop.pacer.IsPacing(), c.pacing) << c.name;
        EXPECT_FALSE(loop.pacer.IsMeasuring() && c.swapAnswer == 1) << c.name << ": decided after the first frames";
        EXPECT_NEAR(loop.Run(600, c.turnCost), c.rate, c.rate * 0.01) << c.name;
    }
}

TEST(FramePacerTest, SlowFirstFramesDoNotHideASwapThatReturnsAtOnce) {
    Loop loop;
    loop.pacer.OnSwapIntervalAnswer(true);
    // The driver's warm-up: a third of the measured frames take 300 ms.
    loop.Run(FramePacer::kMeasuredPresents / 3, 0.3);
    EXPECT_TRUE(loop.pacer.IsMeasuring());
    loop.Run(FramePacer::kMeasuredPresents, 0.001);
    EXPECT_TRUE(loop.pacer.IsPacing());
}

TEST(FramePacerTest, ALateTurnStartsTheScheduleAgainInsteadOfRushing) {
    Loop loop;
    loop.pacer.OnSwapIntervalAnswer(false);
    loop.Run(10, 0.001);
    // One turn of half a second (a level loading), then cheap turns again.
    loop.Run(1, 0.5);
    loop.sleeps.clear();
    loop.Run(5, 0.001);
    ASSERT_EQ(loop.sleeps.size(), 4u) << "the first turn after the late one only sets the next deadline";
    for (double s : loop.sleeps) EXPECT_NEAR(s, 1.0 / 60 - 0.001, 1e-6);
}

TEST(FramePacerTest, TurnsWithoutAPresentArePacedEvenWhereTheSwapWaits) {
    Loop loop;
    loop.pacer.OnSwapIntervalAnswer(true);
    loop.Run(2 * FramePacer::kMeasuredPresents, 1.0 / 60);
    ASSERT_FALSE(loop.pacer.IsPacing()) << "the swap waits";
    // Nothing changes on screen: no swap waits, the pacer does.
    EXPECT_NEAR(loop.RunSkipping(600, 0.0005, "s"), 60.0, 0.6);
    // A present again: the swap waits once more.
    loop.Run(1, 1.0 / 60);
    EXPECT_FALSE(loop.pacer.IsPacing());
}

TEST(FramePacerTest, PacedTurnsWithoutAPresentDoNotPassForASwapThatWaits) {
    Loop loop;
    loop.pacer.OnSwapIntervalAnswer(true);
    // A swap that returns at once, measured while runs of turns present
    // nothing and are paced.
    loop.RunSkipping(6 * FramePacer::kMeasuredPresents, 0.001, "ppsss");
    EXPECT_FALSE(loop.pacer.IsMeasuring());
    loop.Run(1, 0.001);
    EXPECT_TRUE(loop.pacer.IsPacing());
}

TEST(FramePacerTest, WithNoInputForSomeSecondsFramesComeAtTheIdleRateUntilTheNextInput) {
    struct Case {
        const char* name;
        double refreshRate;
        bool swapWaits;
        double turnCost;  // the swap's wait included
        double idleRate;  // turns per second once idle
    };
    const Case cases[] = {
        {"the swap does not wait", 60, false, 0.002, FramePacer::kIdleRate},
        {"the swap waits for a 60 Hz display", 60, true, 1.0 / 60, FramePacer::kIdleRate},
        {"a 144 Hz display", 144, false, 0.002, FramePacer::kIdleRate},
        {"a display slower than the idle rate keeps its own", 15, false, 0.002, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop loop;
        loop.pacer.SetRefreshRate(c.refreshRate);
        loop.pacer.OnSwapIntervalAnswer(c.swapWaits);
        loop.Run(2 * FramePacer::kMeasuredPresents, c.turnCost);
        const double full = c.refreshRate;
        EXPECT_NEAR(loop.Run(120, c.turnCost), full, full * 0.01) << "the player plays";

        loop.playing = false;
        // The full rate until the idle time has passed...
        const int beforeIdle = static_cast<int>(FramePacer::kIdleAfterSeconds * full) - 2;
        EXPECT_NEAR(loop.Run(beforeIdle, c.turnCost), full, full * 0.01);
        EXPECT_FALSE(loop.pacer.IsIdle());
        loop.Run(4, c.turnCost);
        EXPECT_TRUE(loop.pacer.IsIdle());
        // ...then the idle rate.
        EXPECT_NEAR(loop.Run(120, c.turnCost), c.idleRate, c.idleRate * 0.01);

        // An input: the very next turns come at the full rate.
        loop.pacer.OnInput();
        EXPECT_FALSE(loop.pacer.IsIdle());
        loop.sleeps.clear();
        loop.Run(3, c.turnCost);
        for (double s : loop.sleeps) EXPECT_LE(s, 1.0 / full + 1e-9);
        loop.playing = true;
        EXPECT_NEAR(loop.Run(120, c.turnCost), full, full * 0.01);
    }
}

TEST(FramePacerTest, TheEnvironmentVariableTurnsPacingOff) {
    struct Case {
        const char* value;
        bool off;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) EXPECT_EQ(FramePacer::IsTurnedOffBy(c.value), c.off) << (c.value ? c.value : "unset");
}

}  // namespace
