/*
 * Turns the hover, disable, press and captured-release events of one button into its state, always
 * through ChangeState, which asks OnStateChanged before storing the new state. Attach must come
 * first: until then every handler returns QN_OK and does nothing. A press shows pressed, and a
 * release over the button shows hover and then clicks.
 */
#include "Core/Widget/ButtonMediator.h"

#include "Core/Widget/Button.h"
#include "Core/Widget/MouseCapture.h"

namespace widget {

QNResultEnum ButtonMediator::Attach(Button* button, bool own) {
    if (!button) return QN_FAIL;
    button->SetListener(this, true);
    button->SetMediator(this, own);
    mButton = button;
    SetWidget(button);
    SetServedWidget(button);
    return QN_OK;
}

QNResultEnum ButtonMediator::OnStateChanged(int) { return QN_OK; }

QNResultEnum ButtonMediator::ChangeState(int newState) {
    // An unchanged state calls no OnStateChanged and stores nothing.
    if (!mButton || mButton->GetState() == newState) return QN_OK;
    if (QNResultEnum r = OnStateChanged(newState)) return r;
    mButton->SetState(newState);
    return QN_OK;
}

QNResultEnum ButtonMediator::OnHover(bool hovered) {
    if (!mButton) return QN_OK;
    int wanted = Button::STATE_NORMAL;
    // Over the button while it holds the capture (pressed, then moved off and back) shows pressed;
    // a disabled button always shows normal.
    if (hovered && !mButton->IsDisabled()) wanted = mButton->IsCaptured() ? Button::STATE_PRESSED : Button::STATE_HOVER;
    return ChangeState(wanted);
}

QNResultEnum ButtonMediator::OnDisabledChanged(bool disabled) {
    if (!mButton) return QN_OK;
    if (disabled) return ChangeState(Button::STATE_NORMAL);
    return ChangeState(mButton->IsHovered() ? Button::STATE_HOVER : Button::STATE_NORMAL);
}

QNResultEnum ButtonMediator::OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3& point, int button) {
    if (QNResultEnum r = WidgetListener::OnCapturedMouseUp(capture, point, button)) return r;
    if (!mButton) return QN_OK;
    // A release off the button only goes back to normal, with no click. A failing change to hover
    // stops the click.
    if (!mButton->IsHovered()) return ChangeState(Button::STATE_NORMAL);
    if (QNResultEnum r = ChangeState(Button::STATE_HOVER)) return r;
    return mButton->Click();
}

QNResultEnum ButtonMediator::OnWidgetMouseDown(const math::Vector3&, int) { return ChangeState(Button::STATE_PRESSED); }

QNResultEnum ButtonMediator::GetMouseCapture(const math::Vector3& point, MouseCapture* out) {
    // With no button attached, the capture names neither a widget nor a layer.
    if (out) out->Set(mButton, mButton ? mButton->GetLayer() : nullptr, point, true);
    return QN_OK;
}

}  // namespace widget
