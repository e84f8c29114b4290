#pragma once

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Widget/Widget.h"

namespace widget {

class ButtonListener;
class WidgetListener;

// A widget that turns a press and a release over itself into a click, with
// a three-state look driven by its mediator (normally a ButtonMediator). A
// press takes the mouse capture.
class Button : public Widget {
public:
    using ClickDelegate = base::Delegate1<Button*, QNResultEnum>;
    using ClickDelegatePtr = base::SharedPtr<ClickDelegate>;

    enum State {
        STATE_NORMAL = 0,
        STATE_HOVER = 1,
        STATE_PRESSED = 2,
    };

    Button();
    // Deletes an owned mediator (its draw hooks go first).
    ~Button() override;

    const WidgetTypeId& GetTypeId() const override;
    static WidgetTypeId& ClassTypeId();

    // The click delegate, then the button listener; the first error stops.
    // Game buttons play their sound first.
    virtual QNResultEnum Click();

    // Set by the mediator when it attaches.
    void SetMediator(WidgetListener* mediator, bool own);
    WidgetListener* GetMediator() const { return mMediator; }
    void SetButtonListener(ButtonListener* listener) { mButtonListener = listener; }
    void SetClickDelegate(const ClickDelegatePtr& delegate) { mClick = delegate; }

    int GetState() const { return mState; }
    // Only the mediator changes it.
    void SetState(int state) { mState = state; }

private:
    WidgetListener* mMediator = nullptr;
    bool mOwnMediator = false;
    ButtonListener* mButtonListener = nullptr;
    ClickDelegatePtr mClick;
    int mState = STATE_NORMAL;
};

}  // namespace widget
