/*
 * Dispatches a button's click and owns its mediator when asked to: Click runs the delegate, then
 * the listener, and an owned mediator is deleted when replaced or at destruction.
 */
#include "Core/Widget/Button.h"

#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

Button::Button() { SetCaptureOnPress(true); }

Button::~Button() {
    if (mOwnMediator) {
        // The layer's draw hooks must not call the mediator once it is gone.
        if (GetListener() == mMediator) SetListener(nullptr, false);
        delete mMediator;
    }
}

const WidgetTypeId& Button::GetTypeId() const { return ClassTypeId(); }

WidgetTypeId& Button::ClassTypeId() {
    // A static local, so the id is made once, on first call, derived from Widget's.
    static WidgetTypeId id = WidgetTypeId::DerivedFrom(Widget::ClassTypeId());
    return id;
}

QNResultEnum Button::Click() {
    if (mClick) {
        // A nonzero result from the delegate returns at once, and the listener is not called.
        if (QNResultEnum r = mClick->Invoke(this)) return r;
    }
    return mButtonListener ? mButtonListener->OnClick(this) : QN_OK;
}

void Button::SetMediator(WidgetListener* mediator, bool own) {
    // Attaching the same owned mediator again keeps it; only a different one is deleted, after it
    // stops being the listener.
    if (mOwnMediator && mMediator != mediator) {
        if (GetListener() == mMediator) SetListener(nullptr, false);
        delete mMediator;
    }
    mMediator = mediator;
    mOwnMediator = own;
}

}  // namespace widget
