/*
 * Steps two per-chip offset animations each frame. ChipWobble shakes a chip on x and y with
 * separate sine phases whose rates drift towards freshly drawn random targets. ChipSway swings a
 * chip along a unit direction, or in a circle, and eases the shown offset towards that swing. Both
 * scale their motion by an intensity that moves towards 1 while active and towards 0 otherwise,
 * over the fade time.
 */
#include "Game/Play/field/ChipMotion.h"

#include <cmath>

#include "Core/Math/MathUtil.h"
#include "Core/Math/Random.h"

namespace {

float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

}  // namespace

// Rate 10 draws a value between 5 and 10.
float ChipWobble::DrawRate() const { return math::RandomRange(mRate / 2.0f, mRate); }

void ChipWobble::Setup(float amplitude, float rate, float speed, float fadeTime) {
    mAmplitude = amplitude;
    mRate = rate;
    mSpeed = speed;
    // A non-positive fade time falls back to 1 s, so Update never divides by it.
    mFadeTime = fadeTime > 0.0f ? fadeTime : 1.0f;
    mTargetRateX = DrawRate();
    mTargetRateY = DrawRate();
    mRateX = mTargetRateX;
    mRateY = mTargetRateY;
}

void ChipWobble::Update(float dt) {
    // The last update before this skip ran with intensity 0, so the offset is left at zero.
    if (mIntensity == 0.0f && !mActive) return;
    math::StepTowards(mIntensity, dt / mFadeTime, mActive ? 1.0f : 0.0f);
    // Each time an axis reaches its target rate, a new target is drawn.
    if (math::StepTowards(mRateX, dt * mSpeed, mTargetRateX)) mTargetRateX = DrawRate();
    if (math::StepTowards(mRateY, dt * mSpeed, mTargetRateY)) mTargetRateY = DrawRate();
    mPhaseX += dt * mRateX;
    mPhaseY += dt * mRateY;
    mOffset.x = Sin(mPhaseX) * mAmplitude * mIntensity;
    mOffset.y = Sin(mPhaseY) * mAmplitude * mIntensity;
}

void ChipSway::Setup(float amplitude, float speed, float fadeTime) {
    mAmplitude = amplitude;
    mSpeed = speed;
    mFadeTime = fadeTime > 0.0f ? fadeTime : 1.0f;
}

void ChipSway::SetDirection(const math::Vector3& direction, float distance) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    mDirection = length > 0.0f ? math::Vector3{direction.x / length, direction.y / length, direction.z / length}
                               : math::Vector3{0.0f, 0.0f, 0.0f};
    // Distance 314 starts the phase near π/2, a quarter swing from a chip at distance 0.
    mPhase = distance / 200.0f;
}

void ChipSway::Update(float dt) {
    if (mIntensity != 0.0f || mActive) {
        math::StepTowards(mIntensity, dt / mFadeTime, mActive ? 1.0f : 0.0f);
        mPhase += dt * mSpeed;
        const float swing = Sin(mPhase) * mAmplitude * mIntensity;
        if (mDirection.x != 0.0f || mDirection.y != 0.0f) {
            mTarget = math::Vector3{mDirection.x * swing, mDirection.y * swing, mDirection.z * swing};
        } else {
            // No direction (the bonus chip itself): a circle.
            mTarget = math::Vector3{swing, Cos(mPhase) * mAmplitude * mIntensity, 0.0f};
        }
    }
    // Runs even after the fade ends, so the offset settles on the target at 50 units per second.
    math::StepTowards(mOffset.x, dt * 50.0f, mTarget.x);
    math::StepTowards(mOffset.y, dt * 50.0f, mTarget.y);
}
