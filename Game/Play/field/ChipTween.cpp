/*
 * Advances a tween's progress or a delay's countdown by one frame, and sets done on the first step
 * that reports arrival.
 */
#include "Game/Play/field/ChipTween.h"

#include "Core/Math/MathUtil.h"

bool ChipTween::Step(float dt) {
    const bool there = math::StepTowards(mProgress, dt / mDuration, mTarget);
    if (there) mDone = true;
    return there;
}

bool ChipDelay::Step(float dt) {
    const bool there = math::StepTowards(mLeft, dt, 0.0f);
    if (there) mDone = true;
    return there;
}
