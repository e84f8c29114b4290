/*
 * Float tweens and the drivers that apply them. An Animation goes between two values after a
 * delay, linearly or along a named curve of a shared scene. The animators own the tweens handed to
 * them, step them by dt in Update only once enabled, and write the results into a layer's x and
 * opacity or into a text as whole digits.
 */
#include "Game/Screens/controls/Tweens.h"

#include <algorithm>
#include <string>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Play/ui/GameShared.h"

const wchar_t* const Animation::kCurveScene = L"data/scene/start_level.scn";

namespace {

// The value truncated toward zero, in decimal digits.
std::wstring Digits(float value) { return std::to_wstring(static_cast<long long>(value)); }

}  // namespace

Animation::Animation(float from, float to, float duration, float delay)
    : mDelay(delay), mFrom(from), mTo(to), mDuration(duration) {}

Animation::Animation(const std::string& curve, float from, float to, float duration, float delay)
    : Animation(from, to, duration, delay) {
    mScene = resource::ResourceManager::Instance()->Get<animation::AnimData>(kCurveScene);
    if (!mScene) return;
    // The first curved tween loads the shared scene with the game renderer; if the scene is
    // missing or fails to load, the curve stays null and Step runs linearly.
    if (!mScene->IsLoaded()) {
        mScene->SetRender(game::gRender);
        if (mScene->Load() != QN_OK) return;
    }
    mCurve = mScene->FindRecord(curve);
}

Animation::~Animation() = default;

float Animation::Step(float dt) {
    // With a delay of 0.2 and steps of 0.15, the first step returns from; the second uses up the
    // delay and moves by the full 0.15.
    mDelayElapsed = std::min(mDelay, mDelayElapsed + dt);
    if (mDelayElapsed < mDelay) return mFrom;
    mElapsed = std::min(mDuration, mElapsed + dt);
    // A zero length ends at once.
    const float t = mDuration > 0.0f ? mElapsed / mDuration : 1.0f;
    if (mCurve) {
        const float c = mCurve->channels[animation::AnimRecord::CHANNEL_POSITION_X].Evaluate(t);
        // The curve falls from 1 to 0, hence 1 - c: from 0 to 100 with c at 0.25 gives 75.
        return mFrom + (mTo - mFrom) * (1.0f - c);
    }
    return mFrom + (mTo - mFrom) * t;
}

LayerAnimator::LayerAnimator(layer::Layer* layer) : mLayer(layer) {}

void LayerAnimator::PushX(Animation* animation) {
    if (animation) mX.emplace_back(animation);
}

void LayerAnimator::PushOpacity(Animation* animation) {
    if (animation) mOpacity.emplace_back(animation);
}

namespace {

// Steps the front tween of a queue, dropping a finished one first; null
// when the queue has nothing to run.
bool StepFront(std::deque<std::unique_ptr<Animation>>& queue, float dt, float& value) {
    if (queue.empty()) return false;
    // A finished tween is dropped only at the next step, which then steps its follower, so its
    // last value stays on the layer meanwhile.
    if (queue.front()->IsFinished()) {
        queue.pop_front();
        if (queue.empty()) return false;
    }
    value = queue.front()->Step(dt);
    return true;
}

}  // namespace

void LayerAnimator::Update(float dt) {
    if (!mEnabled || !mLayer) return;
    float value = 0.0f;
    // x is set only when it differs from the layer's; opacity is set every step.
    if (StepFront(mX, dt, value) && value != mLayer->GetPosition().x) mLayer->SetX(value);
    if (StepFront(mOpacity, dt, value)) mLayer->SetOpacity(value);
}

NumberAnimator::NumberAnimator(layer::TextLayer* text) : mText(text) {}

void NumberAnimator::Update(float dt) {
    if (!mEnabled || !mAnimation || mAnimation->IsFinished()) return;
    mValue = mAnimation->Step(dt);
    if (mText) mText->SetText(Digits(mValue));
}

CounterAnimator::CounterAnimator(layer::TextLayer* text) : mText(text) {}

CounterAnimator::CounterAnimator(layer::TextLayer* text, int countTotal, float secondTotal)
    : mText(text), mCountTotal(countTotal), mSecondTotal(secondTotal) {}

void CounterAnimator::SetAnimation(Animation* animation) {
    if (animation) mAnimation.reset(animation);
}

void CounterAnimator::Update(float dt) {
    if (!mEnabled || !mAnimation) return;
    // Once done, the second value lands exactly on its total.
    if (mAnimation->IsFinished()) {
        mSecond = mSecondTotal;
        return;
    }
    mValue = mAnimation->Step(dt);
    // With n 200 and s 3, a count at 50 gives 0.75; a zero total leaves the second value as it
    // was.
    if (mCountTotal != 0) mSecond = mSecondTotal * mValue / static_cast<float>(mCountTotal);
    // Truncated, so 49.9 shows as 49.
    if (mText) mText->SetText(Digits(mValue));
}
