/*
 * Converts design-space pointer positions into the capturing widget's coordinates and passes each
 * captured mouse event to that widget's listener. While a widget holds the capture,
 * FrameManager::DispatchMouse calls the Deliver methods instead of hit testing the frames. Each
 * Deliver method looks up the listener, converts the point with ToCapturePoint and returns the
 * listener's result, or 0 when there is no widget or listener. Set fills the fields the conversion
 * reads.
 */
#include "Core/Widget/MouseCapture.h"

#include "Core/Layer/Layer.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

void MouseCapture::Set(Widget* capturingWidget, layer::Layer* captureLayer, const math::Vector3& pressPoint,
                       bool relativeToParent) {
    widget = capturingWidget;
    layer = captureLayer;
    point = pressPoint;
    relative = relativeToParent;
}

math::Vector3 MouseCapture::ToCapturePoint(float x, float y) const {
    const math::Vector3 p{x, y, 0.0f};
    if (!layer) return p;
    // With relative set, the point goes into the parent layer's space, and a parent-less layer
    // leaves it unconverted, as a missing layer does; otherwise it goes into the layer's own
    // space.
    if (relative) return layer->GetParent() ? layer::Layer::WorldToLocalPoint(layer->GetParent(), p) : p;
    return layer::Layer::WorldToLocalPoint(layer, p);
}

namespace {

// A capture whose widget was cleared, by ReleaseCapture or OnWidgetDestroyed, yields no listener,
// so delivery is skipped.
WidgetListener* ListenerOf(const MouseCapture& capture) {
    return capture.widget ? capture.widget->GetListener() : nullptr;
}

}  // namespace

QNResultEnum MouseCapture::DeliverMouseDown(const input::Point& at, int button) const {
    WidgetListener* listener = ListenerOf(*this);
    return listener ? listener->OnCapturedMouseDown(*this, ToCapturePoint(at.x, at.y), button) : QN_OK;
}

QNResultEnum MouseCapture::DeliverMouseUp(const input::Point& at, int button) const {
    WidgetListener* listener = ListenerOf(*this);
    return listener ? listener->OnCapturedMouseUp(*this, ToCapturePoint(at.x, at.y), button) : QN_OK;
}

QNResultEnum MouseCapture::DeliverMouseDoubleClick(const input::Point& at, int button) const {
    WidgetListener* listener = ListenerOf(*this);
    return listener ? listener->OnCapturedMouseDoubleClick(*this, ToCapturePoint(at.x, at.y), button) : QN_OK;
}

QNResultEnum MouseCapture::DeliverMouseMove(const input::Point& at) const {
    WidgetListener* listener = ListenerOf(*this);
    return listener ? listener->OnCapturedMouseMove(*this, ToCapturePoint(at.x, at.y)) : QN_OK;
}

QNResultEnum MouseCapture::DeliverMouseDrag(const input::Point& at) const {
    WidgetListener* listener = ListenerOf(*this);
    return listener ? listener->OnCapturedMouseDrag(*this, ToCapturePoint(at.x, at.y)) : QN_OK;
}

QNResultEnum MouseCapture::DeliverMouseWheel(const input::Point& at, int delta) const {
    WidgetListener* listener = ListenerOf(*this);
    return listener ? listener->OnCapturedMouseWheel(*this, ToCapturePoint(at.x, at.y), delta) : QN_OK;
}

}  // namespace widget
