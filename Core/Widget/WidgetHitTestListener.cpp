/*
 * Translates raw layer mouse events into widget behaviour. Presses and other buttons activate the
 * widget's frame through its manager, and moves and drags make the widget the frame's hover
 * widget. Only after that, and only when the widget is not disabled, does the matching
 * OnWidgetMouse handler run. Up and wheel events skip activation and hover, and every entry point
 * does nothing without a widget.
 */
#include "Core/Widget/WidgetHitTestListener.h"

#include "Core/Widget/FrameLink.h"
#include "Core/Widget/MouseCapture.h"
#include "Core/Widget/Widget.h"

namespace widget {

namespace {

QNResultEnum ActivateFrameOf(Widget* widget) {
    FrameLink* frame = widget->GetFrame();
    // Without a frame or a manager there is nothing to activate, and the event goes on.
    FrameManagerLink* manager = frame ? frame->GetManager() : nullptr;
    return manager ? manager->SetActiveFrame(frame) : QN_OK;
}

QNResultEnum HoverOver(Widget* widget) {
    FrameLink* frame = widget->GetFrame();
    return frame ? frame->SetHoverWidget(widget) : QN_OK;
}

}  // namespace

QNResultEnum WidgetHitTestListener::OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) {
    if (!mWidget) return QN_OK;
    if (QNResultEnum r = ActivateFrameOf(mWidget)) return r;
    // The frame is activated before this check, so a press on a disabled widget still activates
    // its frame.
    if (mWidget->IsDisabled()) return QN_OK;
    if (mWidget->IsCaptureOnPress()) {
        MouseCapture capture;
        // GetMouseCapture is virtual, so a subclass can shape the capture; it is filled even when
        // no manager turns up below to take it.
        if (QNResultEnum r = GetMouseCapture(point, &capture)) return r;
        FrameLink* frame = mWidget->GetFrame();
        FrameManagerLink* manager = frame ? frame->GetManager() : nullptr;
        if (manager) {
            if (QNResultEnum r = manager->SetCapture(capture)) return r;
        }
    }
    // The capture, when taken, is in place before the handler runs; the button is passed as a
    // plain int.
    return OnWidgetMouseDown(point, static_cast<int>(event.button));
}

QNResultEnum WidgetHitTestListener::OnMouseOther(const math::Vector3& point, int value) {
    if (!mWidget) return QN_OK;
    if (QNResultEnum r = ActivateFrameOf(mWidget)) return r;
    if (mWidget->IsDisabled()) return QN_OK;
    return OnWidgetMouseOther(point, value);
}

QNResultEnum WidgetHitTestListener::OnMouseUp(const math::Vector3& point, const layer::OnMouseUp& event) {
    if (!mWidget || mWidget->IsDisabled()) return QN_OK;
    return OnWidgetMouseUp(point, static_cast<int>(event.button));
}

QNResultEnum WidgetHitTestListener::OnMouseWheel(const math::Vector3& point, const layer::OnMouseWheel& event) {
    if (!mWidget || mWidget->IsDisabled()) return QN_OK;
    return OnWidgetMouseWheel(point, event.delta);
}

QNResultEnum WidgetHitTestListener::OnMouseMove(const math::Vector3& point) {
    if (!mWidget) return QN_OK;
    // Hover moves to this widget even when it is disabled.
    if (QNResultEnum r = HoverOver(mWidget)) return r;
    if (mWidget->IsDisabled()) return QN_OK;
    return OnWidgetMouseMove(point);
}

QNResultEnum WidgetHitTestListener::OnMouseDrag(const math::Vector3& point) {
    if (!mWidget) return QN_OK;
    if (QNResultEnum r = HoverOver(mWidget)) return r;
    if (mWidget->IsDisabled()) return QN_OK;
    return OnWidgetMouseDrag(point);
}

// The default handlers accept every event and do nothing.
QNResultEnum WidgetHitTestListener::OnWidgetMouseDown(const math::Vector3&, int) { return QN_OK; }
QNResultEnum WidgetHitTestListener::OnWidgetMouseUp(const math::Vector3&, int) { return QN_OK; }
QNResultEnum WidgetHitTestListener::OnWidgetMouseOther(const math::Vector3&, int) { return QN_OK; }
QNResultEnum WidgetHitTestListener::OnWidgetMouseMove(const math::Vector3&) { return QN_OK; }
QNResultEnum WidgetHitTestListener::OnWidgetMouseDrag(const math::Vector3&) { return QN_OK; }
QNResultEnum WidgetHitTestListener::OnWidgetMouseWheel(const math::Vector3&, int) { return QN_OK; }

QNResultEnum WidgetHitTestListener::GetMouseCapture(const math::Vector3& point, MouseCapture* out) {
    // A null out is ignored and still returns QN_OK.
    if (out) out->Set(mWidget, currentLayer, point, true);
    return QN_OK;
}

}  // namespace widget
