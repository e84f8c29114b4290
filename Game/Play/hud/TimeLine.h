#pragma once

#include <functional>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/board/EffectsSink.h"

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer
namespace render {
class Image;
}

// The level's limit as a vertical bar, in seconds that run down or moves
// that are counted down: a plate with the counter slides down as the limit
// is used, a strip of light runs from the plate to the bottom with a
// looping effect along it, and the counter pulses red in the last ten
// seconds.
class TimeLine : public layer::Layer {
public:
    // The strip: the lower part of its image, from the plate's centre down.
    class EffectLayer : public layer::Layer {
    public:
        explicit EffectLayer(TimeLine* owner) : mOwner(owner) { mHasContent = true; }
        QNResultEnum DrawContent(render::Graphics* graphics) override;
        // The source rectangle's offset and length for the plate where it
        // is now.
        void SourceSpan(float& offset, float& length) const;

    private:
        TimeLine* mOwner;
    };

    TimeLine();
    ~TimeLine() override;

    // effects: the field's particles (null: no effect); onTimeOut: told once
    // when the time has run out.
    void SetEffects(EffectsSink* effects) { mEffects = effects; }
    void SetTimeOutListener(std::function<void()> onTimeOut) { mOnTimeOut = std::move(onTimeOut); }

    QNResultEnum InitTime(file::ImageContainer* interfacePicture, float seconds);
    QNResultEnum InitMoves(file::ImageContainer* interfacePicture, int moves);
    void Update(float dt);
    void CountMove();
    void AddTime(float seconds);
    void AddMoves(int moves);
    QNResultEnum StartEffect();
    void StopEffect();
    bool IsOutOfMoves() const { return !mTimeMode && mMovesLeft == 0; }
    math::Vector3 GetPlateCentre() const;

    void SetPaused(bool paused) { mPaused = paused; }
    bool IsTimeMode() const { return mTimeMode; }
    float GetTimeLeft() const { return mTimeLeft; }
    float GetTimeMax() const { return mTimeMax; }
    unsigned GetMovesLeft() const { return mMovesLeft; }
    unsigned GetMovesMax() const { return mMovesMax; }
    float GetPlateY() const { return mPlateY; }
    float GetPlateTargetY() const { return mPlateTarget; }
    bool IsPulsing() const { return mPulsing; }
    EffectId GetEffect() const { return mEffect; }
    layer::TextLayer* GetCounter() const { return mText; }
    // The plate's target for a remaining fraction.
    float TargetFor(float fraction) const;

private:
    QNResultEnum Build(file::ImageContainer* interfacePicture);
    float Fraction() const;
    void ShowCount();
    void PlaceCounter();
    void DeleteChild(layer::Layer* child);

    EffectsSink* mEffects = nullptr;
    std::function<void()> mOnTimeOut;
    layer::ImageLayer* mBackground = nullptr;
    render::Image* mEffectImage = nullptr;
    EffectLayer mEffectLayer{this};
    layer::ImageLayer* mPlate = nullptr;
    layer::TextLayer* mText = nullptr;
    layer::ImageLayer* mFrame = nullptr;
    EffectId mEffect = kNoEffect;
    float mEffectY = 0.0f;
    bool mPaused = false;
    bool mTimeMode = false;
    unsigned mMovesMax = 0;
    unsigned mMovesLeft = 0;
    float mTimeMax = 0.0f;
    float mTimeLeft = 0.0f;
    float mPlateY = 0.0f;
    float mPlateTarget = 0.0f;
    float mEffectDirection = 1.0f;
    bool mPulsing = false;
    float mPhase = 0.0f;
    bool mTimeOutReported = false;
};
