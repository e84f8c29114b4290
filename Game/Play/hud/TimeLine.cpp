/*
 * Shows the level's limit, either seconds or moves, as a vertical bar. InitTime or InitMoves
 * records the limit and then Build creates the background, the strip layer, the plate with its
 * centred counter and the frame. Update runs the time down, and the count changers (CountMove,
 * AddTime, AddMoves) adjust the limit; each of these points the plate at a height that TargetFor
 * derives from the remaining fraction. Update then slides the plate towards that height and
 * bounces the looping effect along the strip. The strip layer reads the plate's current height
 * back from the owner when it draws, so it follows the plate with no extra calls.
 */
#include "Game/Play/hud/TimeLine.h"

#include <cmath>

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

float HeightOf(const layer::ImageLayer* image) { return static_cast<float>(image->GetImage()->GetHeight()); }
float WidthOf(const layer::ImageLayer* image) { return static_cast<float>(image->GetImage()->GetWidth()); }

}  // namespace

QNResultEnum TimeLine::EffectLayer::DrawContent(render::Graphics* graphics) {
    render::Image* image = mOwner->mEffectImage;
    // Before Build has loaded the effect picture there is nothing to draw.
    if (!image) return QN_OK;
    float offset = 0.0f;
    float length = 0.0f;
    SourceSpan(offset, length);
    if (length <= 0.0f) return QN_OK;
    layer::ContentDrawScope scope(graphics, this, true);
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    // Only the bottom length rows of the picture are drawn, shifted down by offset, so the strip's
    // top edge follows the plate and its bottom stays fixed.
    graphics->DrawImageRect(image, 0.0f, height - length, width, length).Translate(0.0f, offset);
    return QN_OK;
}

void TimeLine::EffectLayer::SourceSpan(float& offset, float& length) const {
    offset = 0.0f;
    length = 0.0f;
    const render::Image* image = mOwner->mEffectImage;
    if (!image || !mOwner->mBackground || !mOwner->mPlate) return;
    const float height = static_cast<float>(image->GetHeight());
    // The plate's middle, measured from the background's top, is where the strip starts. Example:
    // background at y 10, plate at y 60 and 20 high give offset 40; with a picture 200 high the
    // length is 160, which draws rows 40 to 200.
    offset = mOwner->mPlateY - mOwner->mBackground->GetPosition().y - HeightOf(mOwner->mPlate) / 2.0f;
    length = height - offset;
    // A plate above the background would give a negative offset and a length taller than the
    // picture, so the whole picture is drawn unshifted instead.
    if (length > height) {
        length = height;
        offset = 0.0f;
    }
    // A plate below the picture's bottom leaves nothing to draw.
    if (length < 0.0f) length = 0.0f;
}

TimeLine::TimeLine() = default;

TimeLine::~TimeLine() {
    // The looping effect is stopped first so that the sink holds no id for a bar that is gone.
    StopEffect();
    DestroyLayer(mText);
    DestroyLayer(mPlate);
    DestroyLayer(mFrame);
    DestroyLayer(mBackground);
    // The strip layer is a member, so it is only detached here and never destroyed; the picture
    // behind it belongs to the bar and is released and deleted.
    layer::Layer::RemoveFromParent(&mEffectLayer);
    if (mEffectImage) {
        mEffectImage->Release();
        delete mEffectImage;
    }
}

void TimeLine::DeleteChild(layer::Layer* child) { DestroyLayer(child); }

QNResultEnum TimeLine::Build(file::ImageContainer* interfacePicture) {
    mBackground = CreateRequiredImageLayer(interfacePicture, L"timer/timer_back");
    if (!mBackground) return QN_FAIL;
    AddChild(mBackground);

    base::ImageInfo info;
    // The picture's own rectangle, returned in info, places the strip layer.
    if (!interfacePicture->GetImageInfo(L"timer/timer_effect") || !game::gRender ||
        game::gRender->CreateImage(L"timer/timer_effect", interfacePicture, mEffectImage, &info) != QN_OK) {
        QN_LOG_ERROR(L"No picture entry \"timer/timer_effect\"\n");
        return QN_FAIL;
    }
    mEffectLayer.SetPosition(math::Vector3{static_cast<float>(info.rect.x), static_cast<float>(info.rect.y), 0.0f});
    AddChild(&mEffectLayer);

    mPlate = CreateRequiredImageLayer(interfacePicture, L"timer/timer_count");
    if (!mPlate) return QN_FAIL;
    AddChild(mPlate);
    mText = CreateCentredText(game::FONT_SMALL);
    mPlate->AddChild(mText);

    mFrame = CreateRequiredImageLayer(interfacePicture, L"frame/frame__up");
    if (!mFrame) return QN_FAIL;
    AddChild(mFrame);

    // The plate starts at the top, which is a full limit, and the effect starts at the plate.
    mPlateTarget = TargetFor(1.0f);
    mPlateY = mPlateTarget;
    mPlate->SetY(mPlateY);
    mEffectY = mPlateY;
    return QN_OK;
}

QNResultEnum TimeLine::InitTime(file::ImageContainer* interfacePicture, float seconds) {
    mTimeMode = true;
    // A negative limit becomes 0, which Fraction treats as used up.
    mTimeLeft = mTimeMax = seconds > 0.0f ? seconds : 0.0f;
    if (QNResultEnum r = Build(interfacePicture)) return r;
    ShowCount();
    PlaceCounter();
    return QN_OK;
}

QNResultEnum TimeLine::InitMoves(file::ImageContainer* interfacePicture, int moves) {
    mTimeMode = false;
    // A negative count becomes 0, so IsOutOfMoves is true at once.
    mMovesLeft = mMovesMax = moves > 0 ? static_cast<unsigned>(moves) : 0u;
    if (QNResultEnum r = Build(interfacePicture)) return r;
    ShowCount();
    PlaceCounter();
    return QN_OK;
}

float TimeLine::TargetFor(float fraction) const {
    if (!mBackground || !mPlate) return 0.0f;
    // A fraction of 1 puts the plate at the background's top and 0 puts it flush with the bottom.
    // Example: background at y 0 and 300 high, plate 40 high, fraction 0.25 give 0 + 260 * 0.75 =
    // 195.
    return mBackground->GetPosition().y + (HeightOf(mBackground) - HeightOf(mPlate)) * (1.0f - fraction);
}

float TimeLine::Fraction() const {
    // An empty limit is used up, never a division by zero.
    if (mTimeMode) return mTimeMax > 0.0f ? mTimeLeft / mTimeMax : 0.0f;
    return mMovesMax > 0 ? static_cast<float>(mMovesLeft) / static_cast<float>(mMovesMax) : 0.0f;
}

void TimeLine::ShowCount() {
    if (!mText) return;
    // Time is cut to whole seconds, so 9.7 seconds shows as 9.
    const unsigned value = mTimeMode ? static_cast<unsigned>(mTimeLeft) : mMovesLeft;
    mText->SetText(std::to_wstring(value));
}

void TimeLine::PlaceCounter() {
    if (!mText || !mPlate) return;
    // The text sits at the plate's middle, raised by one pixel, and is snapped so that it is not
    // drawn between pixels.
    mText->SetPosition(math::Vector3{WidthOf(mPlate) / 2.0f, HeightOf(mPlate) / 2.0f - 1.0f, 0.0f});
    mText->SnapToPixel();
}

void TimeLine::Update(float dt) {
    if (mTimeMode && !mPaused) {
        // The time-out is reported once only; AddTime clears the flag so that a later run-out is
        // reported again.
        if (math::StepTowards(mTimeLeft, dt, 0.0f) && mTimeLeft <= 0.0f) {
            StopEffect();
            if (!mTimeOutReported) {
                mTimeOutReported = true;
                if (mOnTimeOut) mOnTimeOut();
            }
        }
        if (!mPulsing && mTimeLeft <= 10.0f && mText) {
            mPulsing = true;
            mText->SetTintMode(true);
            mText->SetColor(math::Color{1.0f, 0.0f, 0.0f, 1.0f});
            mText->SetTintAmount(0.0f);
        }
        if (mPulsing && mText) {
            mPhase += dt * 10.0f;
            // The phase advances by 10 radians per second, and the tint swings between 0 and 1.
            mText->SetTintAmount(0.5f + 0.5f * static_cast<float>(std::sin(static_cast<double>(mPhase))));
        }
        mPlateTarget = TargetFor(Fraction());
        ShowCount();
    }
    if (mPlateY != mPlateTarget) {
        // The plate moves at 100 units per second. In moves mode the counter is placed again when
        // the step returns true.
        if (math::StepTowards(mPlateY, 100.0f * dt, mPlateTarget) && !mTimeMode) PlaceCounter();
    }
    if (mPlate) mPlate->SetY(mPlateY);
    if (mEffect != kNoEffect && mBackground && mPlate) {
        // While the direction is nonzero the effect heads for the background's bottom, otherwise
        // for the plate's bottom. Whenever it reaches its target the direction flips, so the
        // effect runs up and down the strip.
        const float target = mEffectDirection != 0.0f ? mBackground->GetPosition().y + HeightOf(mBackground)
                                                      : mPlateY + HeightOf(mPlate);
        if (math::StepTowards(mEffectY, 200.0f * dt, target)) mEffectDirection = mEffectDirection != 0.0f ? 0.0f : 1.0f;
        if (mEffects) {
            const math::Vector3& at = mBackground->GetPosition();
            mEffects->Move(mEffect, math::Vector3{at.x + WidthOf(mBackground) / 2.0f, mEffectY, 0.0f}, false);
        }
    }
}

void TimeLine::CountMove() {
    // Neither an empty count nor time mode changes anything, so the unsigned count never wraps
    // below zero.
    if (mTimeMode || mMovesLeft == 0) return;
    --mMovesLeft;
    if (mMovesLeft == 0) StopEffect();
    mPlateTarget = TargetFor(Fraction());
    ShowCount();
}

void TimeLine::AddTime(float seconds) {
    if (!mTimeMode) return;
    mTimeOutReported = false;
    mTimeLeft += seconds;
    // The maximum grows with the time, so the fraction never exceeds 1 and the plate never rises
    // above the top.
    if (mTimeLeft > mTimeMax) mTimeMax = mTimeLeft;
    if (mPulsing && mTimeLeft > 10.0f) {
        // The red stays; only the pulse ends.
        mPulsing = false;
        mPhase = 0.0f;
        if (mText) {
            mText->SetTintAmount(0.0f);
            mText->SetTintMode(false);
        }
    }
    mPlateTarget = TargetFor(Fraction());
    ShowCount();
    // Effects are decoration: a missing one is a missing flourish.
    static_cast<void>(StartEffect());
}

void TimeLine::AddMoves(int moves) {
    if (mTimeMode || moves <= 0) return;
    mMovesLeft += static_cast<unsigned>(moves);
    if (mMovesLeft >= mMovesMax) mMovesMax = mMovesLeft;
    mPlateTarget = TargetFor(Fraction());
    ShowCount();
    PlaceCounter();
    // Effects are decoration: a missing one is a missing flourish.
    static_cast<void>(StartEffect());
}

QNResultEnum TimeLine::StartEffect() {
    // A running effect, a missing sink or a bar that has not been built returns success without
    // spawning, so repeated bonuses never stack effects.
    if (mEffect != kNoEffect || !mEffects || !mBackground) return QN_OK;
    EffectOptions options;
    options.loop = true;
    const math::Vector3& at = mBackground->GetPosition();
    mEffectY = mPlateY;
    EffectId effect = kNoEffect;
    if (QNResultEnum r =
            mEffects->Spawn("scroll_t1", ::EffectLayer::Upper,
                            math::Vector3{at.x + WidthOf(mBackground) / 2.0f, mPlateY, 0.0f}, options, &effect)) {
        return r;
    }
    mEffect = effect;
    return QN_OK;
}

void TimeLine::StopEffect() {
    if (mEffect == kNoEffect) return;
    if (mEffects) mEffects->Stop(mEffect);
    mEffect = kNoEffect;
}

math::Vector3 TimeLine::GetPlateCentre() const {
    if (!mPlate) return math::Vector3{0.0f, 0.0f, 0.0f};
    const math::Vector3& at = mPlate->GetPosition();
    // The centre of the plate, with the plate's own depth.
    return math::Vector3{at.x + WidthOf(mPlate) / 2.0f, at.y + HeightOf(mPlate) / 2.0f, at.z};
}
