#pragma once

#include "Core/Math/Vector3.h"

// The tremble of a selected chip: a small offset on each axis at a rate that
// wanders between half the rate and the rate, fading in and out.
class ChipWobble {
public:
    void Setup(float amplitude, float rate, float speed, float fadeTime);
    void Update(float dt);
    void SetActive(bool active) { mActive = active; }
    bool IsActive() const { return mActive; }
    const math::Vector3& GetOffset() const { return mOffset; }
    float GetIntensity() const { return mIntensity; }
    float GetRateX() const { return mRateX; }

private:
    float DrawRate() const;

    float mAmplitude = 1.0f;
    float mRate = 1.0f;
    float mSpeed = 1.0f;
    float mFadeTime = 1.0f;
    math::Vector3 mOffset{0.0f, 0.0f, 0.0f};
    float mPhaseX = 0.0f;
    float mPhaseY = 0.0f;
    float mRateX = 0.0f;
    float mRateY = 0.0f;
    float mTargetRateX = 0.0f;
    float mTargetRateY = 0.0f;
    bool mActive = false;
    float mIntensity = 0.0f;
};

// The motion of a chip a bonus would hit: a swing along the direction from
// the chip to the bonus (a circle when there is none), out of phase with
// distance so that the chips ripple away from the bonus.
class ChipSway {
public:
    void Setup(float amplitude, float speed, float fadeTime);
    // A zero direction stays zero; the phase starts at distance / 200.
    void SetDirection(const math::Vector3& direction, float distance);
    void Update(float dt);
    void SetActive(bool active) { mActive = active; }
    bool IsActive() const { return mActive; }
    const math::Vector3& GetOffset() const { return mOffset; }
    const math::Vector3& GetDirection() const { return mDirection; }
    float GetPhase() const { return mPhase; }

private:
    float mAmplitude = 1.0f;
    float mSpeed = 1.0f;
    float mFadeTime = 1.0f;
    math::Vector3 mOffset{0.0f, 0.0f, 0.0f};
    math::Vector3 mTarget{0.0f, 0.0f, 0.0f};
    float mPhase = 0.0f;
    math::Vector3 mDirection{0.0f, 0.0f, 0.0f};
    bool mActive = false;
    float mIntensity = 0.0f;
};
