/*
 * Times one reel's prize icon through its phases: Prepare sets the kind and target and hides it,
 * StartScaling shows it at the start, Update grows it for kScaleTime and then moves it in a
 * straight line to the target over kFlyTime, calling the arrival callback once, and Deactivate
 * hides it.
 */
#include "Game/Play/slot/SlotPrizeIcon.h"

#include <algorithm>
#include <utility>

SlotPrizeIcon::SlotPrizeIcon(int colour, Point start, std::function<void()> onArrived)
    : mColour(colour),
      mStart(start),
      mOnArrived(std::move(onArrived)),
      mTarget(start),
      mX(static_cast<float>(start.x)),
      mY(static_cast<float>(start.y)) {}

void SlotPrizeIcon::Prepare(int kind, Point target) {
    mKind = kind;
    mTarget = target;
    mPhase = Phase::Idle;
    mActive = false;
    mArrived = false;
    mIconVisible = false;
}

void SlotPrizeIcon::StartScaling() {
    mActive = true;
    mArrived = false;
    mFlashPlaying = false;
    mPhase = Phase::Scaling;
    mTimer = 0.0f;
    mScale = 1.0f;
    mX = static_cast<float>(mStart.x);
    mY = static_cast<float>(mStart.y);
    mIconVisible = true;
}

void SlotPrizeIcon::Deactivate() {
    mFlashPlaying = false;
    mActive = false;
    mIconVisible = false;
}

void SlotPrizeIcon::Update(float dt) {
    if (!mActive) return;
    if (mPhase == Phase::Scaling) {
        mTimer = std::min(mTimer + dt, kScaleTime);
        // The scale is linear in the timer so that the end of the phase reaches kMaxScale: at
        // mTimer 0.5 it is 1 + 2 × 0.5 × 0.4 = 1.4, because the factor 2 is 1 / kScaleTime.
        mScale = 1.0f + 2.0f * mTimer * (kMaxScale - 1.0f);
        if (mTimer >= kScaleTime) {
            mTimer = 0.0f;
            mPhase = Phase::Flying;
        }
    } else if (mPhase == Phase::Flying) {
        mTimer = std::min(mTimer + dt, kFlyTime);
        // t runs from 0 to 1, clamped by the min above, so the last step lands exactly on the
        // target.
        const float t = mTimer / kFlyTime;
        mX = static_cast<float>(mStart.x) + static_cast<float>(mTarget.x - mStart.x) * t;
        mY = static_cast<float>(mStart.y) + static_cast<float>(mTarget.y - mStart.y) * t;
        if (mTimer >= kFlyTime) {
            mPhase = Phase::Arrived;
            // The payout runs here and may deactivate this icon; the flash
            // at the target still marks the arrival.
            if (mOnArrived) mOnArrived();
            mActive = false;
            mArrived = true;
            mFlashPlaying = true;
        }
    }
}
