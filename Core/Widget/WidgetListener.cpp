/*
 * Gives every listener hook a do-nothing default except the captured-mouse ones. Button up
 * releases the capture. Move and drag run a fresh hit test over the capturing widget's own layer,
 * so its parts keep receiving events while the capture routes everything to it.
 */
#include "Core/Widget/WidgetListener.h"

#include "Core/Layer/DispatchMouseEvent.h"
#include "Core/Widget/FrameLink.h"
#include "Core/Widget/MouseCapture.h"
#include "Core/Widget/Widget.h"

namespace widget {

QNResultEnum WidgetListener::OnUpdate(float) { return QN_OK; }
QNResultEnum WidgetListener::OnPreDraw(render::Graphics*, layer::Layer*) { return QN_OK; }
QNResultEnum WidgetListener::OnPostDraw(render::Graphics*, layer::Layer*) { return QN_OK; }
QNResultEnum WidgetListener::OnAttachFrame() { return QN_OK; }
QNResultEnum WidgetListener::OnDetachFrame() { return QN_OK; }
QNResultEnum WidgetListener::OnAttachManager() { return QN_OK; }
QNResultEnum WidgetListener::OnDetachManager() { return QN_OK; }
QNResultEnum WidgetListener::OnHover(bool) { return QN_OK; }
QNResultEnum WidgetListener::OnHoverWithin(bool) { return QN_OK; }
QNResultEnum WidgetListener::OnDisabledChanged(bool) { return QN_OK; }
QNResultEnum WidgetListener::OnDisabledChangedAlt(bool) { return QN_OK; }
QNResultEnum WidgetListener::OnKeyDown(int) { return QN_OK; }
QNResultEnum WidgetListener::OnKeyUp(int) { return QN_OK; }
QNResultEnum WidgetListener::OnChar(wchar_t) { return QN_OK; }

QNResultEnum WidgetListener::OnCapturedMouseDown(const MouseCapture&, const math::Vector3&, int) { return QN_OK; }

QNResultEnum WidgetListener::OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3&, int) {
    // Any missing link among widget, frame and manager leaves the capture as it is and returns
    // QN_OK.
    FrameLink* frame = capture.widget ? capture.widget->GetFrame() : nullptr;
    FrameManagerLink* manager = frame ? frame->GetManager() : nullptr;
    return manager ? manager->ReleaseCapture(true) : QN_OK;
}

QNResultEnum WidgetListener::OnCapturedMouseDoubleClick(const MouseCapture&, const math::Vector3&, int) {
    return QN_OK;
}

QNResultEnum WidgetListener::OnCapturedMouseMove(const MouseCapture& capture, const math::Vector3& point) {
    Widget* widget = capture.widget;
    // A hidden capturing widget gets no hit test, and the event still returns QN_OK.
    if (!widget || !widget->IsVisible()) return QN_OK;
    // The z coordinate is set to 0 before the layer hit test.
    return layer::DispatchMouseEvent(widget->GetLayer(), math::Vector3{point.x, point.y, 0.0f}, layer::OnMouseMove{});
}

QNResultEnum WidgetListener::OnCapturedMouseDrag(const MouseCapture& capture, const math::Vector3& point) {
    Widget* widget = capture.widget;
    if (!widget || !widget->IsVisible()) return QN_OK;
    FrameLink* frame = widget->GetFrame();
    // The frame widget's layer has its bounds refreshed before the drag is dispatched.
    if (frame && frame->GetFrameWidget()) layer::RefreshBounds(frame->GetFrameWidget()->GetLayer());
    bool consumed = false;
    // A failed dispatch returns at once and leaves the hover alone.
    if (QNResultEnum r = layer::DispatchMouseEvent(widget->GetLayer(), math::Vector3{point.x, point.y, 0.0f},
                                                   layer::OnMouseDrag{}, &consumed))
        return r;
    // Without a frame, an unconsumed drag changes nothing.
    if (!consumed && frame) return frame->SetHoverWidget(nullptr);
    return QN_OK;
}

QNResultEnum WidgetListener::OnCapturedMouseWheel(const MouseCapture&, const math::Vector3&, int) { return QN_OK; }

}  // namespace widget
