#pragma once

#include <functional>
#include <vector>

namespace app {

// Keeps the main loop at the display's pace where the buffer swap does not
// wait for the display (Xvfb refuses a swap interval, the offscreen driver
// accepts one and ignores it): an idle game would otherwise draw as fast as
// it can and spin a core. The window feeds it the display's refresh rate, the
// swap interval's answer and every present, and asks it once per turn to
// wait for the next frame.
class FramePacer {
public:
    // Seconds on a steady clock; sleeps until such a time.
    using Clock = std::function<double()>;
    using SleepUntil = std::function<void(double)>;

    // Presents measured before deciding whether the swap waits.
    static constexpr int kMeasuredPresents = 24;
    static constexpr double kDefaultRefreshRate = 60.0;
    // With no input for this long, what moves is ambient (clouds, light,
    // fireflies): frames come at the idle rate until the next input. At
    // this rate the clouds and the dust of light drift about a pixel a
    // frame, and a software renderer spends a third less than at 30.
    static constexpr double kIdleAfterSeconds = 5.0;
    static constexpr double kIdleRate = 20.0;

    // The steady clock and a precise sleep.
    FramePacer();
    FramePacer(Clock clock, SleepUntil sleepUntil);

    // Off: never sleeps (benchmarks that measure a frame's cost).
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    // Hz; 0 or less (unknown) stands for 60.
    void SetRefreshRate(double hz);
    double GetFrameInterval() const { return mInterval; }
    // The answer to a swap interval of 1: refused, the loop paces itself at
    // once; accepted, the presents tell whether the swap really waits.
    void OnSwapIntervalAnswer(bool accepted);
    void OnPresented();
    // A frame went without a present (nothing on screen changed): the swap
    // did not wait, so the next turn is paced whatever the swap does.
    void OnPresentSkipped();
    // The player did something: the full rate comes back with this turn.
    void OnInput();
    // Sleeps until the next frame is due, when pacing or idle; a turn that
    // came late starts the schedule again from now rather than rushing to
    // catch up.
    void WaitForNextFrame();
    // No input for kIdleAfterSeconds (counted from the first turn).
    bool IsIdle() const;

    // Pacing: the swap is known not to wait for the display, or the last
    // turn had no swap.
    bool IsPacing() const { return mEnabled && (mState == State::kPacing || mPresentSkipped); }
    // Still measuring the presents.
    bool IsMeasuring() const { return mState == State::kMeasuring; }

    // "QN_NO_FRAME_PACING" set to anything but "" or "0" turns pacing off.
    static bool IsTurnedOffBy(const char* environmentValue);
    static const char* const kEnvironmentVariable;

private:
    enum class State { kMeasuring, kPacing, kSwapWaits };

    Clock mClock;
    SleepUntil mSleepUntil;
    bool mEnabled = true;
    State mState = State::kMeasuring;
    double mInterval = 1.0 / kDefaultRefreshRate;
    double mLastPresent = -1.0;
    std::vector<double> mPresentGaps;
    double mNextFrame = -1.0;
    bool mPresentSkipped = false;
    double mLastInput = -1.0;
};

}  // namespace app
