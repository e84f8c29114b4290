#pragma once

namespace widget {

class Widget;

// The base of the objects that turn a widget's events into its behaviour
// (the button's states); it holds the widget it serves.
class WidgetMediator {
public:
    virtual ~WidgetMediator() = default;

protected:
    void SetServedWidget(Widget* widget) { mServed = widget; }

private:
    Widget* mServed = nullptr;
};

}  // namespace widget
