#pragma once

#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"
#include "Core/Widget/WidgetMediator.h"

namespace widget {

class Button;

// The state machine of a button: normal (0), hover (1), pressed (2). It is
// the button's widget listener; its hit-test part is given to the button's
// picture layers by whoever builds them. A click needs the press on the
// button and the release while the pointer is still over it; moving off
// while holding shows normal and moving back shows pressed.
class ButtonMediator : public WidgetListener, public WidgetHitTestListener, public WidgetMediator {
public:
    ButtonMediator() = default;

    // Becomes the button's listener (with the draw hooks) and mediator.
    virtual QNResultEnum Attach(Button* button, bool own);
    // Before a new state is stored; an error keeps the old one. The game's
    // button shows its pictures here.
    virtual QNResultEnum OnStateChanged(int newState);

    QNResultEnum OnHover(bool hovered) override;
    QNResultEnum OnDisabledChanged(bool disabled) override;
    // The default release (the capture goes, the hover is refreshed), then
    // hover and a click when the pointer is over the button, else normal.
    QNResultEnum OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3& point, int button) override;
    QNResultEnum OnWidgetMouseDown(const math::Vector3& point, int button) override;
    // The button and its layer, relative to the layer's parent.
    QNResultEnum GetMouseCapture(const math::Vector3& point, MouseCapture* out) override;

private:
    // To newState unless the button is in it already.
    QNResultEnum ChangeState(int newState);

    Button* mButton = nullptr;
};

}  // namespace widget
