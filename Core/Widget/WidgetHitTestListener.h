#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/HitTestListener.h"
#include "Core/Math/Vector3.h"

namespace widget {

class MouseCapture;
class Widget;

// Turns the mouse events of a widget's layers into frame activation, mouse
// capture, hover and the widget's own OnWidgetMouse handlers. A disabled
// widget (own or inherited) still takes the events, so they reach nothing
// behind it, but its handlers are not called.
class WidgetHitTestListener : public layer::HitTestListener {
public:
    explicit WidgetHitTestListener(Widget* widget = nullptr) : mWidget(widget) {}

    // Activates the widget's frame and, for a capture-on-press widget,
    // takes the capture.
    QNResultEnum OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) override;
    QNResultEnum OnMouseUp(const math::Vector3& point, const layer::OnMouseUp& event) override;
    // Activates the widget's frame.
    QNResultEnum OnMouseOther(const math::Vector3& point, int value) override;
    // Makes the widget its frame's hover widget.
    QNResultEnum OnMouseMove(const math::Vector3& point) override;
    QNResultEnum OnMouseDrag(const math::Vector3& point) override;
    QNResultEnum OnMouseWheel(const math::Vector3& point, const layer::OnMouseWheel& event) override;

    // Points in the coordinates of the layer the listener belongs to.
    virtual QNResultEnum OnWidgetMouseDown(const math::Vector3& point, int button);
    virtual QNResultEnum OnWidgetMouseUp(const math::Vector3& point, int button);
    virtual QNResultEnum OnWidgetMouseOther(const math::Vector3& point, int value);
    virtual QNResultEnum OnWidgetMouseMove(const math::Vector3& point);
    virtual QNResultEnum OnWidgetMouseDrag(const math::Vector3& point);
    virtual QNResultEnum OnWidgetMouseWheel(const math::Vector3& point, int delta);
    // The capture a press takes: the widget, the layer being delivered to,
    // the point, relative to the layer's parent.
    virtual QNResultEnum GetMouseCapture(const math::Vector3& point, MouseCapture* out);

    Widget* GetWidget() const { return mWidget; }
    void SetWidget(Widget* widget) { mWidget = widget; }

protected:
    Widget* mWidget;
};

}  // namespace widget
