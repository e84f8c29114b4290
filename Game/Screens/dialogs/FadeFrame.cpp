/*
 * Drives the dimming backdrop. OnUpdate steps a fade value between 0 and 1 toward the showing
 * state, and OnPreDraw fills the hit rectangle with dark blue at an eased alpha. Once the backdrop
 * is fully hidden, the frame asks its manager to remove it.
 */
#include "Game/Screens/dialogs/FadeFrame.h"

#include <cmath>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/dialogs/DialogKeeper.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

FadeFrame::FadeFrame() {
    GetHitLayer()->SetListener(&mHitListener);
    SetListener(this, true);
}

FadeFrame::~FadeFrame() {
    if (DialogKeeper* keeper = game::gDialogKeeper) keeper->OnBackdropDestroyed(this);
}

float FadeFrame::GetAlpha() const {
    // A cosine ease mapping the value's 0..1 to an alpha of 0..0.5: value 0 gives 0, 0.5 gives
    // 0.25 and 1 gives 0.5.
    return 0.5f * (0.5f - static_cast<float>(std::cos(static_cast<double>(kPi * mValue))) / 2.0f);
}

QNResultEnum FadeFrame::OnUpdate(float dt) {
    // The step is a share of the 0.8 s duration: dt 0.02 gives 0.025.
    const float step = dt / mDuration;
    if (mShowing) {
        math::StepTowards(mValue, step, 1.0f);
        return QN_OK;
    }
    math::StepTowards(mValue, step, 0.0f);
    // The value starts at 0, so SetShowing(true) must come before the first update, or the frame
    // removes itself at once.
    if (mValue <= 0.0f) {
        widget::FrameManager* manager = GetFrameManager();
        if (manager) return manager->RemoveFrame(this, true, true);
    }
    return QN_OK;
}

QNResultEnum FadeFrame::OnPreDraw(render::Graphics* graphics, layer::Layer*) {
    const math::Rect& rect = GetHitRect();
    graphics->SetColor(math::Color{0.0f, 0.03f, 0.12f, GetAlpha()});
    auto request = graphics->DrawRect(rect.x, rect.y, rect.width, rect.height);
    return QN_OK;
}
