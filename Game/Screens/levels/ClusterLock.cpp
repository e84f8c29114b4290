/*
 * A layer that veils the level map's grid and shows a message while the shown cluster is locked
 * for the current player. Init builds the veil and the text from the picture; for an unlocked
 * cluster it starts both hidden at fade 0. SetCluster only sets a fade-in or fade-out flag when
 * the lock changes. Update then steps the shared fade value each frame and hides both layers once
 * it reaches 0. The veil's opacity follows the fade directly, while the text's is set only through
 * SetTextOpacity. ApplyCluster switches the lock and the message at once without touching the
 * fade.
 */
#include "Game/Screens/levels/ClusterLock.h"

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextLayout.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

// A non-positive duration becomes 0.001, so Update never divides by zero and such a fade finishes
// in one ordinary frame.
ClusterLock::ClusterLock(float fadeDuration) : mDuration(fadeDuration > 0.0f ? fadeDuration : 0.001f) {}

ClusterLock::~ClusterLock() = default;

bool ClusterLock::IsLockedCluster(int cluster) {
    // Without a profile or a configuration, every cluster counts as locked.
    if (!game::gProfile || !game::gConfig) return true;
    return game::gProfile->IsClusterLocked(cluster, *game::gConfig);
}

QNResultEnum ClusterLock::Init(file::ImageContainer* picture, widget::Widget* dialog, layer::HitTestListener* listener,
                               int cluster) {
    if (game::gRender) SetRender(game::gRender);
    if (QNResultEnum r = gui::GameControlHelper::Init(picture, dialog, listener, this, false)) return r;
    if (QNResultEnum r = CreateImageLayer(L"lock_back", gui::HIT_MODE_NONE, nullptr, &mImage)) return r;
    // The veil already exists when this check runs, so a missing "unlock_txt" fails after the veil
    // was created.
    const base::ImageInfo* place = picture ? picture->GetImageInfo(L"unlock_txt") : nullptr;
    if (!place) {
        QN_LOG_ERROR(L"No text entry \"unlock_txt\"\n");
        return QN_FAIL;
    }
    mMessage = GetGuiText(L"LevelSelectLock");
    if (QNResultEnum r =
            CreateTextLayer(game::PublishedFont(game::FONT_LARGE), mMessage, gui::HIT_MODE_NONE, nullptr, &mText))
        return r;
    render::TextLayout& layout = mText->GetLayout();
    layout.widthLimit = static_cast<float>(place->rect.width);
    layout.alignment = render::TEXT_ALIGN_CENTER;
    layout.letterSpacing = 2.0f;
    mText->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    mText->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    // These are float halves, unlike the dialog builders; SnapToPixel then snaps the centred text.
    mText->SetX(static_cast<float>(place->rect.x) + static_cast<float>(place->rect.width) / 2.0f);
    mText->SetY(static_cast<float>(place->rect.y) + static_cast<float>(place->rect.height) / 2.0f);
    mText->SnapToPixel();

    // A locked cluster keeps both layers visible at the initial fade of 1.
    mLocked = IsLockedCluster(cluster);
    if (!mLocked) {
        mImage->SetVisible(false);
        mImage->SetOpacity(0.0f);
        mText->SetVisible(false);
        mText->SetOpacity(0.0f);
        mText->SetText(std::wstring());
        // Faded out, so that the first locked cluster fades the veil in.
        mFade = 0.0f;
    }
    return QN_OK;
}

void ClusterLock::SetCluster(int cluster) {
    const bool locked = IsLockedCluster(cluster);
    // A cluster with the same lock changes nothing, even while a fade is running.
    if (locked == mLocked) return;
    mLocked = locked;
    if (locked) {
        mFadingIn = true;
        mFadingOut = false;
        // Fading in makes both layers visible at once, and the fade starts from its current value,
        // so a fade-out cut short reverses from where it stood.
        if (mImage) mImage->SetVisible(true);
        if (mText) mText->SetVisible(true);
    } else {
        mFadingOut = true;
        mFadingIn = false;
    }
}

void ClusterLock::ApplyCluster(int cluster) {
    // Neither the fade flags nor mFade change here. For an unlocked cluster, visibility is left as
    // it was and only the message is cleared.
    mLocked = IsLockedCluster(cluster);
    if (!mText || !mImage) return;
    if (mLocked) {
        mImage->SetVisible(true);
        mText->SetVisible(true);
        mText->SetText(mMessage);
    } else {
        mText->SetText(std::wstring());
    }
}

void ClusterLock::SetTextOpacity(float factor) {
    // For example, fade 0.5 and chapter factor 0.8 give the text an opacity of 0.4.
    if (mText) mText->SetOpacity(mFade * factor);
}

QNResultEnum ClusterLock::Update(float dt) {
    // For example, a duration of 0.5 and dt 0.1 give a step of 0.2, so a full fade takes five such
    // frames.
    const float step = dt / mDuration;
    if (mFadingOut) {
        math::StepTowards(mFade, step, 0.0f);
        // At 0 both layers are hidden and the fade-out ends; the text's opacity is left to
        // SetTextOpacity.
        if (mFade == 0.0f) {
            if (mImage) mImage->SetVisible(false);
            if (mText) mText->SetVisible(false);
            mFadingOut = false;
        }
        if (mImage) mImage->SetOpacity(mFade);
    } else if (mFadingIn) {
        math::StepTowards(mFade, step, 1.0f);
        if (mFade == 1.0f) mFadingIn = false;
        if (mImage) mImage->SetOpacity(mFade);
    }
    return QN_OK;
}
