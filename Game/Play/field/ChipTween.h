#pragma once

// The small timed motions of a chip. Each moves one number at a constant
// rate and is done once a step reports it has arrived; the chip turns the
// number into scale, opacity or an offset. They step as math::StepTowards
// does: a run ends exactly on its target, and a step that happens to land
// exactly on it reports the arrival one step later.

// A number run towards a target so that a whole run from 0 to 1, or back,
// takes the duration in seconds; the ease shapes the value read from it.
class ChipTween {
public:
    using Ease = float (*)(float);

    // A null ease reads the progress as it is. The tween starts done, at
    // rest at 0.
    explicit ChipTween(float duration, Ease ease = nullptr) : mDuration(duration), mEase(ease) {}

    // Jumps to from and runs to target.
    void Start(float from, float target) {
        mProgress = from;
        RunTo(target);
    }
    // Runs on from where it stands.
    void RunTo(float target) {
        mTarget = target;
        mDone = false;
    }
    // True once at the target, on the step that arrives and every later
    // one; the first such step makes the tween done.
    bool Step(float dt);

    bool IsDone() const { return mDone; }
    float GetProgress() const { return mProgress; }
    // The progress through the ease.
    float GetValue() const { return mEase ? mEase(mProgress) : mProgress; }

private:
    float mDuration;
    Ease mEase;
    float mProgress = 0.0f;
    float mTarget = 0.0f;
    bool mDone = true;
};

// Seconds left before something happens, counted down to 0.
class ChipDelay {
public:
    void Start(float seconds) {
        mLeft = seconds;
        mDone = false;
    }
    // True once run out, on the step that gets there and every later one;
    // the first such step makes the delay done.
    bool Step(float dt);

    bool IsDone() const { return mDone; }
    float GetLeft() const { return mLeft; }

private:
    float mLeft = 0.0f;
    bool mDone = true;
};
