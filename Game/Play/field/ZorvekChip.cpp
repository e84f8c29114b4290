/*
 * Each frame, Update gives this chip its picture offset, scale and opacity from tweens and delays
 * that the Start methods, ChangeColour, SetPendingBonus and the targeter calls arm; Update holds
 * the only per-frame logic. Becoming a bonus takes two steps. SetPendingBonus adds a hidden
 * picture, and StartTransition runs the burst forward. When the burst ends, TurnIntoBonus swaps in
 * the bonus picture and runs the transition back. The chip reaches its effects sink, cell height
 * and bonus-target search through mBoard, which InitColour sets. Until then, effects, the dip
 * offset and target search are skipped.
 */
#include "Game/Play/field/ZorvekChip.h"

#include <algorithm>
#include <cmath>

#include "Core/Animation/Easing.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Math/MathUtil.h"
#include "Game/Play/field/BonusExecutor.h"
#include "Game/Play/field/ZorvekBoard.h"

namespace {

// Durations in the same units as the dt passed to Update.
constexpr float kDipTime = 0.17f;
constexpr float kDipDepth = 0.1f;  // of the cell height
constexpr float kNudgeOutTime = 0.2f;
constexpr float kNudgeHold = 0.2f;
constexpr float kNudgeBackTime = 0.5f;
constexpr float kAppearTime = 0.2f;
constexpr float kTransitionTime = 0.4f;
constexpr float kWaveTime = 0.4f;

// Opacity that falls from 1 to 0 over the last 30 % of a run.
float FadeOutAbove07(float progress) { return progress > 0.7f ? 1.0f - (progress - 0.7f) / 0.3f : 1.0f; }
// Opacity that rises from 0 to 1 over the first 30 % of a run.
float FadeInBelow03(float progress) { return progress < 0.3f ? progress / 0.3f : 1.0f; }

// The drop-in swells to 1.2 and settles at full size.
float DropInScale(float p) {
    // A worked case, with the easings running from 0 to 1: p = 0 gives 0.8, p = 0.7 gives 0.8 +
    // 0.4 = 1.2, and p = 1 gives 1.2 - 0.2 = 1.0.
    return p < 0.7f ? 0.8f + 0.4f * animation::EaseInOutSine(p / 0.7f)
                    : 1.2f - 0.2f * animation::EaseInSine((p - 0.7f) / 0.3f);
}

// The collect burst shrinks to 0.8, then swells to 1.5.
float BurstScale(float p) {
    // A worked case: p = 0 gives 1.0, p = 0.3 gives 0.8, and p = 1 gives 0.8 + 0.7 = 1.5.
    return p < 0.3f ? 1.0f - 0.2f * animation::EaseInOutSine(p / 0.3f)
                    : 0.8f + 0.7f * animation::EaseInSine((p - 0.3f) / 0.7f);
}

// Colours 1 to 4 index the tables at colour - 1. Any other colour, including a bonus chip's 0,
// gives null, and then no glint is shown.
const char* GlintName(int32_t colour, bool fast) {
    static const char* const kSlow[4] = {"red_t", "blue_t", "green_t", "yellow_t"};
    static const char* const kFast[4] = {"red_t_fast", "blue_t_fast", "green_t_fast", "yellow_t_fast"};
    if (colour < 1 || colour > 4) return nullptr;
    return fast ? kFast[colour - 1] : kSlow[colour - 1];
}

}  // namespace

// The chip starts as the wildcard kind until InitColour gives it a colour.
ZorvekChip::ZorvekChip()
    : match3::Chip(match3::WildcardKind),
      mAppear(kAppearTime),
      mWaveOut(kWaveTime, animation::EaseInSine),
      mColourIn(kWaveTime, animation::EaseOutSine),
      mTransition(kTransitionTime),
      mDipDown(kDipTime, animation::EaseOutSine),
      mDipBack(kDipTime, animation::EaseInOutSine),
      mNudgeOut(kNudgeOutTime, animation::EaseOutSine),
      mNudgeBack(kNudgeBackTime, animation::EaseInOutSine) {
    // The wobble and sway are set up once here. Select, Deselect and RecomputeSway afterwards only
    // switch them on or off and aim them.
    mWobble.Setup(1.0f, 40.0f, 100.0f, 0.3f);
    mSway.Setup(2.0f, 10.0f, 0.3f);
    // The chip layer takes no pointer hits, so input is left to the board.
    SetHitTestable(false);
}

ZorvekChip::~ZorvekChip() {
    // Both the current picture and a bonus picture still waiting belong to the chip. Each is
    // detached from its parent before it is deleted.
    for (layer::ImageLayer* image : {mImage, mPendingImage}) {
        if (!image) continue;
        layer::Layer::RemoveFromParent(image);
        delete image;
    }
    // The sparkle is stopped through the board's sink, reached via mBoard.
    StopBonusEffect();
}

EffectsSink* ZorvekChip::Effects() const { return mBoard ? mBoard->GetEffects() : nullptr; }

QNResultEnum ZorvekChip::InitColour(ZorvekBoard* board, render::Image* image, const math::Vector3& imageOffset,
                                    int32_t colour) {
    mBoard = board;
    // For example, colour 3 gives kind 5.
    SetKind(colour + ColourKindBase);
    mColour = colour;
    mBonus = false;
    // A second call reuses the existing picture layer.
    if (!mImage) {
        mImage = new layer::ImageLayer();
        AddChild(mImage);
    }
    mImage->SetImage(image, false);
    mImage->SetPosition(imageOffset);
    // Update rebuilds the picture's position every frame from this offset, so it must match the
    // picture.
    mImageOffset = imageOffset;
    return QN_OK;
}

void ZorvekChip::ChangeColour(render::Image* image, const math::Vector3& imageOffset, int32_t colour) {
    if (mImage) {
        mImage->SetImage(image, false);
        mImage->SetPosition(imageOffset);
    }
    mImageOffset = imageOffset;
    mBonus = false;
    SetKind(colour + ColourKindBase);
    mColour = colour;
    // Update plays the colour-in only once any wave-out has finished.
    mColourIn.Start(0.0f, 1.0f);
}

void ZorvekChip::SetPendingBonus(render::Image* image, const math::Vector3& imageOffset, int32_t bonusType) {
    mBonusImagePending = true;
    // Cleared so that a later StartTransition can start the turn again.
    mTransitionStarted = false;
    mPendingBonusType = bonusType;
    // A second bonus on the same chip replaces the first picture.
    if (mPendingImage) {
        layer::Layer::RemoveFromParent(mPendingImage);
        delete mPendingImage;
    }
    mPendingImage = new layer::ImageLayer();
    mPendingImage->SetImage(image, false);
    mPendingImage->SetPosition(imageOffset);
    // Stays invisible until TurnIntoBonus makes it the chip's picture.
    mPendingImage->SetOpacity(0.0f);
    mPendingOffset = imageOffset;
    AddChild(mPendingImage);
}

void ZorvekChip::StartTransition() {
    // A chip with a bonus assigned starts its turn only once. A plain chip restarts its burst on
    // every call.
    if (mBonusAssigned) {
        if (mTransitionStarted) return;
        mTransitionStarted = true;
    }
    mTransitionForward = true;
    mTransition.RunTo(1.0f);
}

QNResultEnum ZorvekChip::Select() {
    // Set rather than flipped: a chip selected twice without a deselect in
    // between must keep trembling.
    mWobble.SetActive(true);
    mSway.SetActive(false);
    return QN_OK;
}

QNResultEnum ZorvekChip::Deselect() {
    mWobble.SetActive(false);
    // When the trembling stops, the sway comes back while any bonus still targets the chip.
    mSway.SetActive(!mTargeters.empty());
    return QN_OK;
}

QNResultEnum ZorvekChip::SetCollectable(const match3::CellCoord& cell) {
    // Only a bonus chip gathers targets, and it highlights them as it does.
    if (mBonus && mBoard) mBoard->CollectBonusTargets(mBonusType, cell, true, mTargets);
    return QN_OK;
}

QNResultEnum ZorvekChip::ClearCollectable() {
    if (!mTargets.blasts.empty()) {
        if (mBoard) mBoard->ClearBonusTargets(mTargets);
        // The list is emptied so that the next SetCollectable gathers targets afresh.
        mTargets.blasts.clear();
    }
    return QN_OK;
}

void ZorvekChip::AddTargeter(const math::Vector3& ownPosition, const match3::Cell* source) {
    mOwnCellPosition = ownPosition;
    mTargeters.push_back(source);
    RecomputeSway();
}

void ZorvekChip::RemoveTargeter(const match3::Cell* source) {
    auto found = std::find(mTargeters.begin(), mTargeters.end(), source);
    if (found != mTargeters.end()) mTargeters.erase(found);
    RecomputeSway();
}

void ZorvekChip::ClearTargetHighlights() {
    // mTargets is kept, so PrepareBonusExecution can hand it on without a new search.
    if (mBoard) mBoard->ClearBonusTargets(mTargets);
}

// Only the ownPosition from the latest AddTargeter is used.
void ZorvekChip::RecomputeSway() {
    if (!mTargeters.empty()) {
        math::Vector3 sum{0.0f, 0.0f, 0.0f};
        float distance = 0.0f;
        // The direction is the mean of the unit vectors toward each source, and the distance is
        // the mean length. With the own cell at (0,0) and sources at (10,0) and (0,10), the
        // direction is (0.5,0.5) and the distance 10. A source at the chip's own place adds no
        // direction but still counts in both means.
        for (const match3::Cell* source : mTargeters) {
            const math::Vector3 v{source->position.x - mOwnCellPosition.x, source->position.y - mOwnCellPosition.y,
                                  0.0f};
            const float length = math::Sqrt(v.x * v.x + v.y * v.y);
            if (length > 0.0f) {
                sum.x += v.x / length;
                sum.y += v.y / length;
            }
            distance += length;
        }
        const float count = static_cast<float>(mTargeters.size());
        mSway.SetDirection(math::Vector3{sum.x / count, sum.y / count, 0.0f}, distance / count);
    }
    // The sway runs only while the chip is targeted and not trembling.
    mSway.SetActive(!mWobble.IsActive() && !mTargeters.empty());
}

void ZorvekChip::PrepareBonusExecution(const match3::CellCoord& cell, BonusExecutor* executor) {
    if (!mBonus) return;
    // Targets are gathered here without highlight when none were gathered before.
    if (mTargets.blasts.empty() && mBoard) mBoard->CollectBonusTargets(mBonusType, cell, false, mTargets);
    if (executor) executor->Build(mTargets);
    // The executor holds its own copy. A chip that turns into a new bonus
    // finds its targets afresh, where and as what it then is.
    mTargets = BonusTargets();
    mBonus = false;
}

void ZorvekChip::StartFall(const math::Vector3& target, float delay) {
    // The speed is reset only at a fresh start. A chip falling with a 0.3 delay that is given 0.1
    // keeps 0.1. The target is always replaced.
    if (!mFalling) {
        mFallDelay = delay;
        mFallSpeed = 0.0f;
    } else {
        mFallDelay = std::min(mFallDelay, delay);
    }
    mFallTarget = target;
    mFalling = true;
}

// A new dip or push starts over; the back half of an earlier one waits
// behind the new way down or out, which starts it afresh.
void ZorvekChip::StartDip() { mDipDown.Start(0.0f, 1.0f); }

void ZorvekChip::StartNudge(const math::Vector3& vector) {
    // Each new push restarts both the way out and the hold, and replaces the vector.
    mNudgeOut.Start(0.0f, 1.0f);
    mNudgeHold.Start(kNudgeHold);
    mNudgeVector = vector;
}

void ZorvekChip::StartAppear(float delay) {
    // Update steps the appear tween only once this delay has run out.
    mAppearDelay.Start(delay);
    mAppear.Start(0.0f, 1.0f);
}

void ZorvekChip::StartWaveOut() { mWaveOut.Start(0.0f, 1.0f); }

void ZorvekChip::StopBonusEffect() {
    if (mBonusEffect == kNoEffect) return;
    if (EffectsSink* effects = Effects()) effects->Stop(mBonusEffect);
    mBonusEffect = kNoEffect;
}

void ZorvekChip::PlayGlint(bool fast) {
    // A bonus chip shows its sparkle instead of glints.
    if (mBonus) return;
    const char* name = GlintName(mColour, fast);
    EffectsSink* effects = Effects();
    if (!name || !effects) return;
    // A glint the particle file lacks is simply not shown.
    static_cast<void>(effects->Spawn(name, EffectLayer::Upper, GetPosition(), EffectOptions(), nullptr));
}

void ZorvekChip::PlayGlintAfter(float delay, bool fast) {
    if (delay == 0.0f) {
        PlayGlint(fast);
        return;
    }
    mGlintDelay.Start(delay);
}

// The z scale is kept, and nothing is set when x and y already match.
void ZorvekChip::SetUniformScale(float scale) {
    const math::Vector3& now = GetScale();
    if (now.x != scale || now.y != scale) SetScale(math::Vector3{scale, scale, now.z});
}

float ZorvekChip::StepDip(float dt) {
    if (!IsDipping()) return 0.0f;
    float d = 0.0f;
    if (!mDipDown.IsDone()) {
        // When the way down ends, the way back starts from 1 and runs to 0.
        if (mDipDown.Step(dt)) mDipBack.Start(1.0f, 0.0f);
        d = mDipDown.GetValue();
    } else {
        mDipBack.Step(dt);
        d = mDipBack.GetValue();
    }
    // For example, a cell height of 80 makes a dip of at most 8.
    return d * (mBoard ? mBoard->GetCellHeight() : 0.0f) * kDipDepth;
}

math::Vector3 ZorvekChip::StepNudge(float dt) {
    float n = 0.0f;
    if (IsNudgingOut()) {
        const bool out = mNudgeOut.Step(dt);
        // The hold counts from the moment the push is all the way out.
        const bool held = mNudgeOut.GetProgress() >= 1.0f && mNudgeHold.Step(dt);
        // The way back starts once both the push out and the hold are done.
        if (out && held) mNudgeBack.Start(1.0f, 0.0f);
        n = mNudgeOut.GetValue();
    } else if (!mNudgeBack.IsDone()) {
        mNudgeBack.Step(dt);
        n = mNudgeBack.GetValue();
    } else {
        return math::Vector3{0.0f, 0.0f, 0.0f};
    }
    return math::Vector3{mNudgeVector.x * n, mNudgeVector.y * n, 0.0f};
}

void ZorvekChip::TurnIntoBonus() {
    mTransitionForward = false;
    // Running back from 1 to 0, BurstScale takes the new bonus from 1.5 through 0.8 to 1.0.
    // FadeOutAbove07 brings its opacity back to 1 by progress 0.7.
    mTransition.RunTo(0.0f);
    if (mImage) {
        layer::Layer::RemoveFromParent(mImage);
        delete mImage;
    }
    mImage = mPendingImage;
    mPendingImage = nullptr;
    mImageOffset = mPendingOffset;
    if (mImage) mImage->SetOpacity(1.0f);
    mBonus = true;
    // Colour 0 and the wildcard kind mark a bonus chip.
    mColour = 0;
    SetKind(match3::WildcardKind);
    mBonusType = mPendingBonusType;
    EffectsSink* effects = Effects();
    // A sparkle that is already running is kept. A failed spawn leaves the chip without one.
    if (mBonusEffect == kNoEffect && effects) {
        EffectOptions looping;
        looping.loop = true;
        if (effects->Spawn("bonus_sp", EffectLayer::Upper, GetPosition(), looping, &mBonusEffect) != QN_OK)
            mBonusEffect = kNoEffect;
    }
}

// Sections that come later overwrite the scale and opacity set by earlier ones. The shuffle's
// wave-out or colour-in therefore wins over a transition running in the same frame.
QNResultEnum ZorvekChip::Update(float dt) {
    // The oscillators and the wait.
    mWobble.Update(dt);
    mSway.Update(dt);
    mWait.Step(dt);

    // Where the picture sits.
    const float dip = StepDip(dt);
    const math::Vector3 nudge = StepNudge(dt);
    if (mImage) {
        const math::Vector3& wobble = mWobble.GetOffset();
        const math::Vector3& sway = mSway.GetOffset();
        const math::Vector3 at{mImageOffset.x + wobble.x + sway.x + nudge.x,
                               mImageOffset.y + wobble.y + sway.y + dip + nudge.y, mImageOffset.z};
        const math::Vector3& now = mImage->GetPosition();
        if (now.x != at.x || now.y != at.y || now.z != at.z) mImage->SetPosition(at);
    }

    // The drop-in.
    if (!mAppear.IsDone() && mAppearDelay.Step(dt)) {
        if (mAppear.Step(dt)) PlayGlint(true);
        SetUniformScale(DropInScale(mAppear.GetProgress()));
        SetOpacity(FadeInBelow03(mAppear.GetProgress()));
    }

    // The collect burst, or the turn into a bonus: forward to the swap,
    // then back to full size as the bonus.
    const bool backward = !mTransitionForward && mBonusImagePending && mTransitionStarted;
    if (mTransitionForward || backward) {
        // The end of the forward run swaps in the bonus. The end of the backward run clears the
        // pending flag, which ends the turn.
        if (mTransition.Step(dt) && mBonusImagePending) {
            if (mTransitionForward)
                TurnIntoBonus();
            else
                mBonusImagePending = false;
        }
        SetUniformScale(BurstScale(mTransition.GetProgress()));
        SetOpacity(FadeOutAbove07(mTransition.GetProgress()));
    }

    // The shuffle's pop-out, or the colour coming back.
    if (!mWaveOut.IsDone()) {
        mWaveOut.Step(dt);
        // The pop-out shrinks the chip to 0.8 and fades it. The colour-in then grows it from 0.8
        // back to 1.
        SetUniformScale(1.0f - 0.2f * mWaveOut.GetValue());
        SetOpacity(FadeOutAbove07(mWaveOut.GetProgress()));
    } else if (!mColourIn.IsDone()) {
        if (mColourIn.Step(dt)) PlayGlint(true);
        SetUniformScale(0.8f + 0.2f * mColourIn.GetValue());
        SetOpacity(FadeInBelow03(mColourIn.GetProgress()));
    }

    // The bonus sparkle follows the chip.
    if (mBonusEffect != kNoEffect) {
        // The sparkle is moved to the chip's position on every frame.
        if (EffectsSink* effects = Effects()) effects->Move(mBonusEffect, GetPosition(), false);
    }

    // A glint asked for with a delay.
    if (!mGlintDelay.IsDone() && mGlintDelay.Step(dt)) PlayGlint(true);
    return QN_OK;
}
