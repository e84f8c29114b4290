/*
 * Implements the frame. The constructor makes its RectHitLayer the frame's layer and makes the
 * frame its own frame. Hover changes walk both ancestor chains so that only the widgets that gain
 * or lose the pointer are told. Removing or destroying a widget clears the hover and key-target
 * pointers. Key events go to the key target's listener, and mouse events are dispatched through
 * the layer tree from the frame's layer.
 */
#include "Core/Widget/Frame.h"

#include <cassert>
#include <vector>

#include "Core/Layer/DispatchMouseEvent.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

namespace {

// The widget's ancestors, parent first, up to the root.
std::vector<Widget*> AncestorsOf(Widget* widget) {
    std::vector<Widget*> chain;
    // Starts at the parent, so the widget itself is never in the chain; null gives an empty chain.
    for (Widget* w = widget ? widget->GetParent() : nullptr; w; w = w->GetParent()) chain.push_back(w);
    return chain;
}

// Screen points lie on the z = 0 plane.
math::Vector3 At(const input::Point& point) { return math::Vector3{point.x, point.y, 0.0f}; }

}  // namespace

// The key target starts as the frame itself, so keys reach the frame's own listener until another
// target is set.
Frame::Frame() : mHitLayer(new layer::RectHitLayer()), mKeyTarget(this) {
    SetLayer(mHitLayer, true, true);
    // A frame is its own frame. Nothing listens and nothing hangs below it
    // yet, so nobody is told and nothing can fail.
    const QNResultEnum attached = SetFrame(this);
    assert(attached == QN_OK);
    (void)attached;  // only the assert reads it, and release builds leave it out
}

Frame::~Frame() {
    FrameManager* listing = mManager;
    FrameManager* queuing = mRequestManager;
    if (listing) listing->ForgetFrame(this);
    // A manager that both lists the frame and queues requests for it is told only once.
    if (queuing && queuing != listing) queuing->ForgetFrame(this);
    DropFrame(this);
}

const WidgetTypeId& Frame::GetTypeId() const { return ClassTypeId(); }

WidgetTypeId& Frame::ClassTypeId() {
    // Built once on the first call, derived from Widget's id.
    static WidgetTypeId id = WidgetTypeId::DerivedFrom(Widget::ClassTypeId());
    return id;
}

QNResultEnum Frame::OnActivate() { return QN_OK; }
QNResultEnum Frame::OnDeactivate() { return QN_OK; }

FrameManagerLink* Frame::GetManager() const { return mManager; }

void Frame::SetHitRect(const math::Rect& rect) { mHitLayer->SetRect(rect); }

const math::Rect& Frame::GetHitRect() const { return mHitLayer->GetRect(); }

QNResultEnum Frame::SetActive(bool active) {
    if (active == mActive) return QN_OK;
    mActive = active;
    return active ? OnActivate() : OnDeactivate();
}

QNResultEnum Frame::SetHoverWidget(Widget* widget) {
    if (widget == mHoverWidget) return QN_OK;
    Widget* old = mHoverWidget;
    std::vector<Widget*> newChain = AncestorsOf(widget);
    std::vector<Widget*> oldChain = AncestorsOf(old);
    // The ancestors both share keep their within state.
    while (!newChain.empty() && !oldChain.empty() && newChain.back() == oldChain.back()) {
        newChain.pop_back();
        oldChain.pop_back();
    }
    if (old) {
        // Losses are handled first; if a hook fails here, the method returns with mHoverWidget
        // still naming the old widget.
        if (QNResultEnum r = old->SetHoverState(false, false)) return r;
        for (Widget* ancestor : oldChain)
            if (QNResultEnum r = ancestor->SetHoverState(false, true)) return r;
    }
    mHoverWidget = widget;
    // Only gaining a widget moves the manager's hover frame; clearing the hover leaves it where it
    // is.
    if (mManager && widget) {
        if (QNResultEnum r = mManager->SetHoverFrame(this)) return r;
    }
    if (widget) {
        if (QNResultEnum r = widget->SetHoverState(true, false)) return r;
        for (Widget* ancestor : newChain)
            if (QNResultEnum r = ancestor->SetHoverState(true, true)) return r;
    }
    return QN_OK;
}

QNResultEnum Frame::OnWidgetRemoved(Widget* widget) {
    if (widget == mKeyTarget) mKeyTarget = nullptr;
    // Clearing through SetHoverWidget lets the removed widget and its ancestors hear that they
    // lost the hover.
    return widget == mHoverWidget ? SetHoverWidget(nullptr) : QN_OK;
}

void Frame::OnWidgetDestroyed(Widget* widget) {
    if (widget == mKeyTarget) mKeyTarget = nullptr;
    if (widget == mHoverWidget) mHoverWidget = nullptr;
    // The manager also gets to drop its own pointers to the widget.
    if (mManager) mManager->OnWidgetDestroyed(widget);
}

QNResultEnum Frame::OnKeyDown(int key) {
    WidgetListener* listener = mKeyTarget ? mKeyTarget->GetListener() : nullptr;
    return listener ? listener->OnKeyDown(key) : QN_OK;
}

QNResultEnum Frame::OnKeyUp(int key) {
    WidgetListener* listener = mKeyTarget ? mKeyTarget->GetListener() : nullptr;
    return listener ? listener->OnKeyUp(key) : QN_OK;
}

QNResultEnum Frame::OnChar(wchar_t character) {
    WidgetListener* listener = mKeyTarget ? mKeyTarget->GetListener() : nullptr;
    return listener ? listener->OnChar(character) : QN_OK;
}

QNResultEnum Frame::DrawLayer(render::Graphics* graphics) { return GetLayer()->Draw(graphics); }

QNResultEnum Frame::HitTestDown(const input::Point& point, int button, bool* handled) {
    return layer::DispatchMouseEvent(GetLayer(), At(point), layer::OnMouseDown{static_cast<uint32_t>(button)}, handled);
}

QNResultEnum Frame::HitTestUp(const input::Point& point, int button, bool* handled) {
    return layer::DispatchMouseEvent(GetLayer(), At(point), layer::OnMouseUp{static_cast<uint32_t>(button)}, handled);
}

QNResultEnum Frame::HitTestMove(const input::Point& point, bool* handled) {
    return layer::DispatchMouseEvent(GetLayer(), At(point), layer::OnMouseMove{}, handled);
}

QNResultEnum Frame::HitTestDrag(const input::Point& point, bool* handled) {
    return layer::DispatchMouseEvent(GetLayer(), At(point), layer::OnMouseDrag{}, handled);
}

QNResultEnum Frame::HitTestWheel(const input::Point& point, int delta, bool* handled) {
    // The delta is narrowed to 16 bits for the wheel event.
    return layer::DispatchMouseEvent(GetLayer(), At(point), layer::OnMouseWheel{static_cast<int16_t>(delta)}, handled);
}

}  // namespace widget
