#pragma once

#include <deque>
#include <memory>
#include <string>

#include "Core/Resource/ResourcePtr.h"

namespace animation {
class AnimData;
class AnimRecord;
}  // namespace animation
namespace layer {
class Layer;
class TextLayer;
}  // namespace layer

// One float moved from a start to an end value over a duration, after a
// delay: linearly, or along a curve drawn in "data/scene/start_level.scn"
// (an object's position x over scene time 0 to 1, running from 1 to 0).
class Animation {
public:
    Animation(float from, float to, float duration, float delay);
    // A curve the scene does not hold makes the tween linear.
    Animation(const std::string& curve, float from, float to, float duration, float delay);
    virtual ~Animation();

    // Advances and returns the value. The step in which the delay runs out
    // already moves by the whole dt.
    float Step(float dt);
    bool IsFinished() const { return mElapsed >= mDuration; }
    bool HasCurve() const { return mCurve != nullptr; }

    static const wchar_t* const kCurveScene;

private:
    resource::ResourcePtr<animation::AnimData> mScene;
    const animation::AnimRecord* mCurve = nullptr;
    float mDelay;
    float mFrom;
    float mTo;
    float mDuration;
    float mElapsed = 0.0f;
    float mDelayElapsed = 0.0f;
};

// Queues of tweens on a layer's x and opacity; only the front of each queue
// runs, and a finished tween leaves its last value.
class LayerAnimator {
public:
    explicit LayerAnimator(layer::Layer* layer);

    void PushX(Animation* animation);
    void PushOpacity(Animation* animation);
    void Enable() { mEnabled = true; }
    void Update(float dt);
    bool IsIdle() const { return mX.empty() && mOpacity.empty(); }

private:
    layer::Layer* mLayer;
    std::deque<std::unique_ptr<Animation>> mX;
    std::deque<std::unique_ptr<Animation>> mOpacity;
    bool mEnabled = false;
};

// Counts a number up in a text layer.
class NumberAnimator {
public:
    explicit NumberAnimator(layer::TextLayer* text);

    void SetAnimation(Animation* animation) { mAnimation.reset(animation); }
    void Enable() { mEnabled = true; }
    void Update(float dt);

private:
    layer::TextLayer* mText;
    float mValue = 0.0f;
    bool mEnabled = false;
    std::unique_ptr<Animation> mAnimation;
};

// Counts a number up in a text layer and moves a second value in
// proportion: with a count total n and a second total s, the second value
// is s x count / n, and s once the count has finished.
class CounterAnimator {
public:
    explicit CounterAnimator(layer::TextLayer* text);
    CounterAnimator(layer::TextLayer* text, int countTotal, float secondTotal);

    // A null tween is ignored.
    void SetAnimation(Animation* animation);
    void Enable() { mEnabled = true; }
    void Update(float dt);
    bool IsIdle() const { return !mAnimation || mAnimation->IsFinished(); }
    float GetSecond() const { return mSecond; }

private:
    layer::TextLayer* mText;
    float mValue = 0.0f;
    float mSecond = 0.0f;
    int mCountTotal = 0;
    float mSecondTotal = 0.0f;
    std::unique_ptr<Animation> mAnimation;
    bool mEnabled = false;
};
