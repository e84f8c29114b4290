/*
 * Drives one reel through its phases on the caller's clock. Start lays out the strip and begins
 * the fade-in, each Update moves the opacity or the scroll offset for the current phase, and the
 * stop callback fires once the offset reaches the distance. The owner then calls StartFadeOut and
 * Hide, and GetIconY reads the strip's positions from mOffset.
 */
#include "Game/Play/slot/ShuffleAnimator.h"

#include <algorithm>
#include <cmath>
#include <utility>

ShuffleAnimator::ShuffleAnimator(const Geometry& geometry, StopCallback onStopped)
    : mGeometry(geometry), mOnStopped(std::move(onStopped)) {}

float ShuffleAnimator::GetRunTime() const { return static_cast<float>(mStopValue) * 2.0f / 33.0f; }

void ShuffleAnimator::Start(int stopValue) {
    mStopValue = stopValue;
    // The strip moves so that icon stopValue ends in the window's middle. With the default
    // geometry and stop value 10, the distance is (141 - 35) / 2 - (106 - 350) = 53 + 244 = 297,
    // and icon 10 then sits at 106 + 297 - 350 = 53.
    mDistance = (mGeometry.windowHeight - mGeometry.iconHeight) / 2 - (kStripTop - kIconPitch * stopValue);
    mOffset = 0;
    mTimer = 0.0f;
    mElapsed = 0.0f;
    mOpacity = 0.0f;
    SetPhase(Phase::FadeIn);
}

void ShuffleAnimator::StartFadeOut() {
    mTimer = 0.0f;
    SetPhase(Phase::FadeOut);
}

void ShuffleAnimator::Hide() { SetPhase(Phase::Hidden); }

bool ShuffleAnimator::IsIconVisible(int k) const {
    if (!IsWindowVisible()) return false;
    const int y = GetIconY(k);
    return y >= 0 && y <= kStripTop;
}

void ShuffleAnimator::Update(float dt) {
    switch (mPhase) {
        case Phase::FadeIn:
            mTimer = std::min(mTimer + dt, kFadeTime);
            mOpacity = mTimer / kFadeTime;
            if (mTimer >= kFadeTime) {
                mTimer = 0.0f;
                SetPhase(Phase::Scrolling);
            }
            break;
        case Phase::Scrolling: {
            const float runTime = GetRunTime();
            mElapsed = std::min(mElapsed + dt, kMaxScrollTime);
            // A stop value of 0 gives a run time of 0, so the reel stops on its first scrolling
            // update and never reaches the division below.
            if (mElapsed >= runTime) {
                mElapsed = runTime;
                mOffset = mDistance;
                // The phase is Stopped before the callback runs, so a callback that starts this
                // reel's fade-out is not overwritten.
                SetPhase(Phase::Stopped);
                if (mOnStopped) mOnStopped(*this);
            } else {
                // Linear travel, truncated: with distance 297 and run time 20/33 s, 0.3 s in gives
                // an offset of 147.
                mOffset = static_cast<int>(std::trunc(mElapsed * static_cast<float>(mDistance) / runTime));
            }
            break;
        }
        case Phase::FadeOut:
            mTimer = std::min(mTimer + dt, kFadeTime);
            mOpacity = 1.0f - mTimer / kFadeTime;
            if (mTimer >= kFadeTime) SetPhase(Phase::FadedOut);
            break;
        case Phase::Hidden:
        case Phase::Stopped:
        case Phase::FadedOut:
            break;
    }
}

void ShuffleAnimator::SetPhase(Phase phase) { mPhase = phase; }
