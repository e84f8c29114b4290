/*
 * Builds the pause overlay from a dark full-screen layer and two centred text layers, and fades
 * all three from one value, mValue, which OnUpdate steps towards mShown. A screen calls ShowIn to
 * add it as a modal frame. A press and then a release on the shadow clear mShown, and when the
 * fade reaches zero the frame leaves its manager and clears the profile's pause request. The
 * destructor takes it out of any manager and destroys its three layers.
 */
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Play/ui/DestroyLayerPairs.h"

#include <cmath>

#include "Core/Layer/TextLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/TextLayout.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Creates a text layer for a GUI text key, anchored at its middle, so SetShown places each text by
// its centre.
layer::TextLayer* CenteredText(const std::wstring& key, game::GameFont font) {
    auto* text = new layer::TextLayer(game::PublishedFont(font), GetGuiText(key));
    text->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    text->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    text->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    return text;
}

}  // namespace

PauseShadow::PauseShadow(layer::Layer* parent) {
    SetRect(game::gVisibleArea);
    if (parent) parent->AddChild(this);
}

PauseShadow::~PauseShadow() { layer::Layer::RemoveFromParent(this); }

QNResultEnum PauseShadow::DrawContent(render::Graphics* graphics) {
    const math::Rect& rect = GetRect();
    // The layer's opacity, which ShadowFrame sets on each update, becomes the fill's alpha.
    graphics->SetColor(math::Color{0.0f, 0.03f, 0.12f, GetOpacity()});
    auto request = graphics->DrawRect(rect.x, rect.y, rect.width, rect.height);
    return QN_OK;
}

ShadowFrame::ShadowFrame() {
    // Its screen deletes it; the manager's shutdown only takes it out.
    SetOwnedByManager(false);
    // Only the shadow takes clicks.
    SetHitRect(math::Rect{0.0f, 0.0f, 0.0f, 0.0f});
    mShadow = new PauseShadow(GetLayer());
    mShadow->SetListener(this);
    mShadow->SetOpacity(0.0f);
    mPause = CenteredText(L"Pause", game::FONT_LARGE);
    mHint = CenteredText(L"PauseHint", game::FONT_SMALL);
    GetLayer()->AddChild(mPause);
    GetLayer()->AddChild(mHint);
    SetShown(false);
    SetListener(this, true);
}

ShadowFrame::~ShadowFrame() {
    if (widget::FrameManager* manager = GetFrameManager()) {
        // Teardown: the frame goes whatever the manager answers.
        static_cast<void>(manager->RemoveFrame(this, false, false));
    }
    layer::Layer* pause = mPause;
    layer::Layer* hint = mHint;
    layer::Layer* shadow = mShadow;
    DestroyLayer(pause);
    DestroyLayer(hint);
    DestroyLayer(shadow);
}

void ShadowFrame::SetShown(bool shown) {
    mShown = shown;
    if (!shown) return;
    const math::Rect& area = game::gVisibleArea;
    mShadow->SetRect(area);
    const float x = area.x + area.width / 2.0f;
    const float y = area.y + area.height / 2.0f;
    mPause->SetPosition(math::Vector3{x, y, 0.0f});
    mHint->SetPosition(math::Vector3{x, y + 50.0f, 0.0f});
}

QNResultEnum ShadowFrame::ShowIn(widget::FrameManager* manager) {
    // Calling this on every update of a pause adds the frame only once.
    if (!manager || IsIn(manager)) return QN_OK;
    if (QNResultEnum r = manager->AddModalFrame(this, true)) return r;
    SetShown(true);
    return QN_OK;
}

bool ShadowFrame::IsIn(const widget::FrameManager* manager) const { return manager && manager->IsListedOrQueued(this); }

QNResultEnum ShadowFrame::OnUpdate(float dt) {
    math::StepTowards(mValue, dt / mDuration, mShown ? 1.0f : 0.0f);
    // A cosine ease of mValue, capped at half alpha: 0 gives 0, 0.5 gives (0.5 - 0) * 0.5 = 0.25,
    // and 1 gives (0.5 + 0.5) * 0.5 = 0.5.
    mShadow->SetOpacity((0.5f - static_cast<float>(std::cos(static_cast<double>(kPi * mValue))) / 2.0f) * 0.5f);
    mPause->SetOpacity(mValue);
    mHint->SetOpacity(mValue);
    // Runs only after the fade-out ends; a failed removal returns before the pause request is
    // cleared.
    if (!mShown && mValue <= 0.0f) {
        if (widget::FrameManager* manager = GetFrameManager()) {
            if (QNResultEnum r = manager->RemoveFrame(this, false, true)) return r;
        }
        if (game::gProfile) game::gProfile->ClearPauseRequest();
    }
    return QN_OK;
}

QNResultEnum ShadowFrame::OnMouseDown(const math::Vector3&, const layer::OnMouseDown&) {
    mPressed = true;
    return QN_OK;
}

QNResultEnum ShadowFrame::OnMouseUp(const math::Vector3&, const layer::OnMouseUp&) {
    // A release hides the overlay only if a press on the shadow came first.
    if (mPressed) {
        mPressed = false;
        mShown = false;
    }
    return QN_OK;
}
