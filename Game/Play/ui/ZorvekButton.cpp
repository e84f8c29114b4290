/*
 * Builds the game's buttons on a GameControl that is also the Button's own widget layer. Each
 * button owns a Mediator, handed to the control helper at load, which sends updates and state
 * changes back to the button. The button's update steps hover and press with the shared buttonlook
 * functions and turns them into face opacities and a press scale. ButtonWithHide wraps this in a
 * timed fade. ZorvekSwitchButton adds an on value that fades its selected face over the other two
 * faces.
 */
#include "Game/Play/ui/ZorvekButton.h"

#include <cmath>

#include "Core/Animation/Easing.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/WidgetTypeId.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/ui/GameShared.h"

namespace {

constexpr float kPi = 3.14159265358979f;

void PlayUiSound(const wchar_t* name) {
    if (game::gUiSounds) game::gUiSounds->Play(name);
}

void SetOpacityOf(layer::ImageLayer* image, float opacity) {
    if (image) image->SetOpacity(opacity);
}

void SetHitsOf(layer::ImageLayer* image, bool hits) {
    if (image) image->SetHitTestable(hits);
}

}  // namespace

namespace buttonlook {

// Full opacity until hover passes 0.9, then a linear fall to 0: hover 0.95 gives 1 - 10 * 0.05 =
// 0.5.
float InactiveOpacity(float hover) { return hover > 0.9f ? 1.0f - 10.0f * (hover - 0.9f) : 1.0f; }

float PressScale(float press) {
    // Press 0 gives 1, press 0.5 gives 1 - 0.05 * 0.5 = 0.975, and press 1 gives 0.95.
    return 1.0f - 0.05f * (0.5f - static_cast<float>(std::cos(static_cast<double>(kPi * press))) / 2.0f);
}

bool StepLook(int state, float dt, float& hover, float& press, float& scale) {
    // Hover aims at 1 in every state except normal, so a pressed button counts as hovered too;
    // press aims at 1 only while pressed.
    math::StepTowards(hover, game::gButtonHoverSpeed * dt, state == widget::Button::STATE_NORMAL ? 0.0f : 1.0f);
    math::StepTowards(press, game::gButtonPressSpeed * dt, state == widget::Button::STATE_PRESSED ? 1.0f : 0.0f);
    const float next = PressScale(press);
    // An exact comparison, so the control's scale is set only when the scale really changes.
    if (next == scale) return false;
    scale = next;
    return true;
}

}  // namespace buttonlook

using buttonlook::InactiveOpacity;
using buttonlook::StepLook;

ZorvekButton::ZorvekButton() { SetImageSlots(mImages, 2); }

ZorvekButton::~ZorvekButton() {
    // The control is the widget's layer but not the widget's to delete.
    widget::Button::SetLayer(nullptr, false, false);
}

const widget::WidgetTypeId& ZorvekButton::GetTypeId() const { return ClassTypeId(); }

widget::WidgetTypeId& ZorvekButton::ClassTypeId() {
    static widget::WidgetTypeId id = widget::WidgetTypeId::DerivedFrom(widget::Button::ClassTypeId());
    return id;
}

QNResultEnum ZorvekButton::Load(file::ImageContainer* picture, const std::wstring& inactive, const std::wstring& active,
                                const std::wstring& base) {
    if (QNResultEnum r = mMediator.Attach(this, false)) return r;
    widget::Button::SetLayer(this, false, true);
    if (game::gRender) SetRender(game::gRender);
    if (QNResultEnum r = gui::GameControlHelper::Init(picture, this, &mMediator, nullptr, false)) return r;
    if (QNResultEnum r = AddImage(0, inactive, nullptr)) return r;
    if (QNResultEnum r = AddImage(1, active, nullptr)) return r;
    CenterOnImages();
    layer::ImageLayer* behind = nullptr;
    if (QNResultEnum r = CreateImageLayerBehind(base, gui::HIT_MODE_NONE, nullptr, &behind)) return r;
    // Sets the hit flags for the normal state, so at first only the inactive face is hit-tested.
    return OnStateChanged(STATE_NORMAL);
}

QNResultEnum ZorvekButton::Click() {
    PlayUiSound(L"button_click");
    return widget::Button::Click();
}

QNResultEnum ZorvekButton::OnStateChanged(int state) {
    if (state == STATE_HOVER) PlayUiSound(L"button_over");
    const bool normal = state == STATE_NORMAL;
    SetHitsOf(mImages[0], normal);
    // Exactly one face takes hits: the inactive one while normal, the active one in any other
    // state.
    SetHitsOf(mImages[1], !normal);
    return QN_OK;
}

void ZorvekButton::StepHoverAndPress(float dt) {
    if (StepLook(GetState(), dt, mHover, mPress, mScale))
        gui::GameControl::SetScale(math::Vector3{mScale, mScale, 0.0f});
    SetOpacityOf(mImages[1], mHover);
    SetOpacityOf(mImages[0], InactiveOpacity(mHover));
}

QNResultEnum ZorvekButton::OnUpdate(float dt) {
    StepHoverAndPress(dt);
    return QN_OK;
}

ButtonWithHide::ButtonWithHide(float fadeTime, bool startHidden)
    : mFadeTime(fadeTime > 0.0f ? fadeTime : 0.001f), mHidden(startHidden), mProgress(startHidden ? 1.0f : 0.0f) {
    if (startHidden) {
        // Refused only by a child, and a new button has none.
        static_cast<void>(SetDisabled(true));
        gui::GameControl::SetVisible(false);
    }
}

QNResultEnum ButtonWithHide::Hide() {
    if (mHidden) return QN_OK;
    mHidden = true;
    // Disabled at once but still visible; OnUpdate fades the control and hides it when the fade
    // ends.
    return SetDisabled(true);
}

QNResultEnum ButtonWithHide::Show() {
    if (!mHidden) return QN_OK;
    mHidden = false;
    // Visible at once, but it stays disabled until OnUpdate completes the fade-in.
    gui::GameControl::SetVisible(true);
    return QN_OK;
}

QNResultEnum ButtonWithHide::OnUpdate(float dt) {
    if (QNResultEnum r = ZorvekButton::OnUpdate(dt)) return r;
    // Progress 0 is fully shown and 1 is fully hidden; with a 0.5 s fade and dt 0.1, progress
    // moves 0.2 per update.
    const float step = dt / mFadeTime;
    if (!mHidden) {
        // A true result is taken as arrival at 0: full opacity, and the button is enabled again.
        if (math::StepTowards(mProgress, step, 0.0f)) {
            gui::GameControl::SetOpacity(1.0f);
            return SetDisabled(false);
        }
    } else if (math::StepTowards(mProgress, step, 1.0f)) {
        gui::GameControl::SetOpacity(0.0f);
        gui::GameControl::SetVisible(false);
        return QN_OK;
    }
    gui::GameControl::SetOpacity(animation::EaseInOutSine(1.0f - mProgress));
    return QN_OK;
}

ZorvekSwitchButton::ZorvekSwitchButton() { SetImageSlots(mImages, 3); }

ZorvekSwitchButton::~ZorvekSwitchButton() { widget::Button::SetLayer(nullptr, false, false); }

const widget::WidgetTypeId& ZorvekSwitchButton::GetTypeId() const { return ClassTypeId(); }

widget::WidgetTypeId& ZorvekSwitchButton::ClassTypeId() {
    static widget::WidgetTypeId id = widget::WidgetTypeId::DerivedFrom(widget::Button::ClassTypeId());
    return id;
}

QNResultEnum ZorvekSwitchButton::Load(file::ImageContainer* picture, const std::wstring& unselected,
                                      const std::wstring& hover, const std::wstring& selected,
                                      const std::wstring& base) {
    if (QNResultEnum r = mMediator.Attach(this, false)) return r;
    widget::Button::SetLayer(this, false, true);
    if (game::gRender) SetRender(game::gRender);
    if (QNResultEnum r = gui::GameControlHelper::Init(picture, this, &mMediator, nullptr, false)) return r;
    if (QNResultEnum r = AddImage(0, selected, nullptr)) return r;
    // A click on the selected face is swallowed.
    if (mImages[0]) mImages[0]->SetListener(GetTrapListener());
    if (QNResultEnum r = AddImage(1, unselected, nullptr)) return r;
    if (QNResultEnum r = AddImage(2, hover, nullptr)) return r;
    CenterOnImages();
    layer::ImageLayer* behind = nullptr;
    if (QNResultEnum r = CreateImageLayerBehind(base, gui::HIT_MODE_NONE, nullptr, &behind)) return r;
    if (QNResultEnum r = OnStateChanged(STATE_NORMAL)) return r;
    // An update with dt 0 sets the face opacities for the current state without moving any value.
    return OnUpdate(0.0f);
}

void ZorvekSwitchButton::SetOn(bool on) {
    mOn = on;
    // While on, the unselected and hover faces lose the mediator as their listener, so hits on
    // them no longer reach the button.
    layer::HitTestListener* listener = on ? nullptr : &mMediator;
    if (mImages[1]) mImages[1]->SetListener(listener);
    if (mImages[2]) mImages[2]->SetListener(listener);
}

QNResultEnum ZorvekSwitchButton::OnStateChanged(int state) {
    const bool normal = state == STATE_NORMAL;
    SetHitsOf(mImages[1], normal);
    SetHitsOf(mImages[2], !normal);
    return QN_OK;
}

QNResultEnum ZorvekSwitchButton::OnUpdate(float dt) {
    if (StepLook(GetState(), dt, mHover, mPress, mScale))
        gui::GameControl::SetScale(math::Vector3{mScale, mScale, 0.0f});
    math::StepTowards(mOnValue, game::gButtonPressSpeed * dt, mOn ? 1.0f : 0.0f);
    const float off = 1.0f - mOnValue;
    // The hover face shows only while off: hover 1 at an on value of 0.5 gives 0.5.
    SetOpacityOf(mImages[2], mHover * off);
    SetOpacityOf(mImages[1], off * InactiveOpacity(mHover));
    // The selected face fades in over the first tenth of the on value: 0.05 gives 0.5, and from
    // 0.1 up the face is opaque.
    SetOpacityOf(mImages[0], mOnValue < 0.1f ? 10.0f * mOnValue : 1.0f);
    return QN_OK;
}
