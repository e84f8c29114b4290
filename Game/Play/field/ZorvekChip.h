#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/board/BonusTargets.h"
#include "Game/Play/board/Cell.h"
#include "Game/Play/board/Chip.h"
#include "Game/Play/board/EffectsSink.h"
#include "Game/Play/field/ChipMotion.h"
#include "Game/Play/field/ChipTween.h"

namespace layer {
class ImageLayer;
}
namespace render {
class Image;
}

class BonusExecutor;
class ZorvekBoard;

// Colour chips have the kinds colour + ColourKindBase (3 to 6).
constexpr int32_t ColourKindBase = 2;

// The game's chip: its identity (a colour 1 to 4, or a bonus chip of type 1
// to 4 with colour 0), its picture in a layer of its own, and the small
// animations that make the board feel alive: drop-in, tremble when selected,
// sway when a bonus would hit it, the fall, the landing dip, the push away
// from a blast, the collect burst, the turn into a bonus, the shuffle's
// colour swap and the glints. The layer's position is the chip's place.
class ZorvekChip : public match3::Chip, public layer::Layer {
public:
    ZorvekChip();
    ~ZorvekChip() override;

    QNResultEnum InitColour(ZorvekBoard* board, render::Image* image, const math::Vector3& imageOffset, int32_t colour);
    // The shuffle's recolouring; plays the colour-in.
    void ChangeColour(render::Image* image, const math::Vector3& imageOffset, int32_t colour);
    // The bonus picture waits, invisible, for the transition.
    void SetPendingBonus(render::Image* image, const math::Vector3& imageOffset, int32_t bonusType);
    // The collect burst, or for a chip with a bonus assigned the turn into
    // that bonus (once).
    void StartTransition();

    QNResultEnum Select() override;
    QNResultEnum Deselect() override;
    QNResultEnum SetCollectable(const match3::CellCoord& cell) override;
    QNResultEnum ClearCollectable() override;

    // A bonus at source would hit this chip, whose cell is at ownPosition.
    void AddTargeter(const math::Vector3& ownPosition, const match3::Cell* source);
    // One occurrence goes; a source that is not there is ignored.
    void RemoveTargeter(const match3::Cell* source);
    // This bonus chip's targets lose their highlight; the targets stay.
    void ClearTargetHighlights();

    // A bonus chip hands its targets (found now when it has none) to the
    // executor and stops being a bonus.
    void PrepareBonusExecution(const match3::CellCoord& cell, BonusExecutor* executor);
    // A chip already falling keeps its speed and the smaller delay.
    void StartFall(const math::Vector3& target, float delay);
    void StartDip();
    void StartNudge(const math::Vector3& vector);
    void SetWait(float seconds) { mWait.Start(seconds); }
    void StartAppear(float delay);
    void StartWaveOut();
    // The bonus sparkle stops emitting and its particles run out.
    void StopBonusEffect();
    void PlayGlint(bool fast);
    // A delay of 0 plays at once; a delayed glint is always the fast one.
    void PlayGlintAfter(float delay, bool fast);
    QNResultEnum Update(float dt);

    bool IsBonus() const { return mBonus; }
    int32_t GetColour() const { return mColour; }
    int32_t GetBonusType() const { return mBonusType; }
    const BonusTargets& GetTargets() const { return mTargets; }
    BonusTargets& GetTargets() { return mTargets; }
    const std::vector<const match3::Cell*>& GetTargeters() const { return mTargeters; }

    bool IsBonusAssigned() const { return mBonusAssigned; }
    void SetBonusAssigned(bool assigned) { mBonusAssigned = assigned; }
    bool IsBonusImagePending() const { return mBonusImagePending; }
    bool IsTransitionStarted() const { return mTransitionStarted; }
    void SetTransitionStarted(bool started) { mTransitionStarted = started; }
    bool IsTransitionForward() const { return mTransitionForward; }
    // Taken in this move already: its burst runs, or its bonus has started
    // to turn in. Such a chip is not collected again.
    bool IsCollected() const { return mTransitionForward || (mBonusAssigned && mTransitionStarted); }
    // The collect burst has run to its end: the board may delete the chip.
    bool IsCollectFinished() const {
        return mTransitionForward && mTransition.GetProgress() >= 1.0f && !mBonusImagePending && !mTransitionStarted;
    }

    bool IsFalling() const { return mFalling; }
    void SetFalling(bool falling) { mFalling = falling; }
    float GetFallDelay() const { return mFallDelay; }
    float& FallDelay() { return mFallDelay; }
    const math::Vector3& GetFallTarget() const { return mFallTarget; }
    float GetFallSpeed() const { return mFallSpeed; }
    void SetFallSpeed(float speed) { mFallSpeed = speed; }
    float GetWait() const { return mWait.GetLeft(); }
    // Pushed away by a blast and not yet at the end of the push.
    bool IsNudgingOut() const { return !mNudgeOut.IsDone() || !mNudgeHold.IsDone(); }

    bool IsAppearing() const { return !mAppear.IsDone(); }
    bool IsColouringIn() const { return !mColourIn.IsDone(); }
    bool IsDipping() const { return !mDipDown.IsDone() || !mDipBack.IsDone(); }
    EffectId GetBonusEffect() const { return mBonusEffect; }
    const ChipWobble& GetWobble() const { return mWobble; }
    const ChipSway& GetSway() const { return mSway; }
    layer::ImageLayer* GetImageLayer() const { return mImage; }
    const math::Vector3& GetImageOffset() const { return mImageOffset; }

private:
    // The direction and phase of the sway from the targeters, and whether
    // it runs.
    void RecomputeSway();
    // The picture's offset from the landing dip and from the push away.
    float StepDip(float dt);
    math::Vector3 StepNudge(float dt);
    // The end of the collect burst of a chip with a bonus waiting: the
    // bonus picture takes over and the chip becomes that bonus.
    void TurnIntoBonus();
    void SetUniformScale(float scale);
    EffectsSink* Effects() const;

    ZorvekBoard* mBoard = nullptr;
    bool mBonus = false;
    int32_t mColour = 0;
    int32_t mBonusType = 0;
    std::vector<const match3::Cell*> mTargeters;
    math::Vector3 mOwnCellPosition{0.0f, 0.0f, 0.0f};

    ChipDelay mAppearDelay;
    ChipTween mAppear;
    ChipTween mWaveOut;
    ChipTween mColourIn;

    bool mBonusAssigned = false;
    bool mBonusImagePending = false;
    bool mTransitionStarted = false;
    int32_t mPendingBonusType = 0;
    layer::ImageLayer* mPendingImage = nullptr;
    math::Vector3 mPendingOffset{0.0f, 0.0f, 0.0f};
    // Runs to 1 while forward, then back to 0 for a bonus turning in.
    bool mTransitionForward = false;
    ChipTween mTransition;

    bool mFalling = false;
    float mFallDelay = 0.0f;
    math::Vector3 mFallTarget{0.0f, 0.0f, 0.0f};
    float mFallSpeed = 0.0f;

    ChipTween mDipDown;
    ChipTween mDipBack;

    // Out, held there, then back; the vector is the push at its farthest.
    ChipTween mNudgeOut;
    ChipDelay mNudgeHold;
    ChipTween mNudgeBack;
    math::Vector3 mNudgeVector{0.0f, 0.0f, 0.0f};

    ChipDelay mWait;
    layer::ImageLayer* mImage = nullptr;
    EffectId mBonusEffect = kNoEffect;
    math::Vector3 mImageOffset{0.0f, 0.0f, 0.0f};
    ChipWobble mWobble;
    ChipSway mSway;
    BonusTargets mTargets;
    ChipDelay mGlintDelay;
};

// Every chip on the game's board is one of ours.
inline ZorvekChip* AsChip(match3::Chip* chip) { return static_cast<ZorvekChip*>(chip); }
