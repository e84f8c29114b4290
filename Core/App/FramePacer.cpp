#include "Core/App/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "Core/Base/Log.h"

namespace app {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepUntilSteady(double seconds) {
    const auto deadline = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
    std::this_thread::sleep_until(deadline);
}

}  // namespace

const char* const FramePacer::kEnvironmentVariable = "QN_NO_FRAME_PACING";

FramePacer::FramePacer() : FramePacer(&SteadySeconds, &SleepUntilSteady) {}

FramePacer::FramePacer(Clock clock, SleepUntil sleepUntil)
    : mClock(std::move(clock)), mSleepUntil(std::move(sleepUntil)) {}

void FramePacer::SetRefreshRate(double hz) { mInterval = 1.0 / (hz > 0.0 ? hz : kDefaultRefreshRate); }

void FramePacer::OnSwapIntervalAnswer(bool accepted) {
    if (accepted) {
        // Measure again: what counts is the swap from now on.
        mState = State::kMeasuring;
        mPresentGaps.clear();
        mLastPresent = -1.0;
        return;
    }
    if (mState != State::kPacing && mEnabled)
        QN_LOG(L"The display refused a swap interval of 1: frames are paced to %d Hz\n")
                .SetStyle(base::LogStyle::Default()) %
            static_cast<int>(1.0 / mInterval + 0.5);
    mState = State::kPacing;
}

void FramePacer::OnPresented() {
    mPresentSkipped = false;
    if (mState != State::kMeasuring) return;
    const double now = mClock();
    if (mLastPresent >= 0.0) mPresentGaps.push_back(now - mLastPresent);
    mLastPresent = now;
    if (static_cast<int>(mPresentGaps.size()) < kMeasuredPresents) return;
    // The median: the first frames pay for the driver's warm-up, and a swap
    // that waits still returns early now and then.
    std::nth_element(mPresentGaps.begin(), mPresentGaps.begin() + kMeasuredPresents / 2, mPresentGaps.end());
    const double median = mPresentGaps[kMeasuredPresents / 2];
    mPresentGaps.clear();
    mState = median < 0.5 * mInterval ? State::kPacing : State::kSwapWaits;
    if (mState == State::kPacing && mEnabled)
        QN_LOG(L"The swap does not wait for the display (%d presents per second): frames are paced to %d Hz\n")
                .SetStyle(base::LogStyle::Default()) %
            static_cast<int>(median > 0.0 ? 1.0 / median : 0.0) % static_cast<int>(1.0 / mInterval + 0.5);
}

void FramePacer::OnPresentSkipped() {
    mPresentSkipped = true;
    // The gap to the next present holds paced turns, not a swap's wait.
    mLastPresent = -1.0;
}

void FramePacer::OnInput() {
    if (mLastInput >= 0.0 && IsIdle()) mNextFrame = -1.0;
    mLastInput = mClock();
}

bool FramePacer::IsIdle() const { return mLastInput >= 0.0 && mClock() - mLastInput >= kIdleAfterSeconds; }

void FramePacer::WaitForNextFrame() {
    if (!mEnabled) return;
    const double now = mClock();
    if (mLastInput < 0.0) mLastInput = now;
    // Idle, the loop is paced even where the swap waits for the display:
    // the display's rate is more than ambient motion needs.
    const bool idle = IsIdle() && 1.0 / kIdleRate > mInterval;
    if (!IsPacing() && !idle) return;
    const double interval = idle ? 1.0 / kIdleRate : mInterval;
    if (mNextFrame < 0.0 || now > mNextFrame + interval) {
        mNextFrame = now + interval;
        return;
    }
    if (now < mNextFrame) mSleepUntil(mNextFrame);
    mNextFrame += interval;
}

bool FramePacer::IsTurnedOffBy(const char* environmentValue) {
    return environmentValue && *environmentValue && std::strcmp(environmentValue, "0") != 0;
}

}  // namespace app
