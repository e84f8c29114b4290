/*
 * Finds which layer of a tree a mouse point lands on and tells the listeners about it. Dispatch
 * refreshes the boxes and starts a recursive walk in HitTestLayer. The walk visits children last
 * to first, carries the point down into each flat layer's local coordinates, and reports a hit
 * through NotifyListeners when a layer's own content takes the point. Per-layer HitTestContext
 * records live on the stack and chain to the nearest listening ancestor. One HitTestWalk per
 * dispatch holds the state that listeners rewrite, and that state decides whether the walk stops,
 * moves to the layers behind, or unwinds to a layer that asked for its own content to be tried.
 */
#include "Core/Layer/DispatchMouseEvent.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Layer/Layer.h"

namespace layer {

namespace {

// One per visited layer, on the stack.
struct HitTestContext {
    Layer* layer;
    HitTestListener* listener;
    // The nearest ancestor context whose layer has a listener.
    HitTestContext* listeningAncestor;
    // The point in this layer's coordinates; the origin for a layer that
    // is not flat.
    math::Vector3 localPoint;
};

// One per dispatch.
template <class E>
struct HitTestWalk {
    const E* event;
    // Starts at pass-on so the first layer tried is free to be hit; each content hit sets it to
    // consumed, and the listeners may then rewrite it.
    int state = HIT_TEST_PASS_ON;
    math::Vector3 hitPoint{0.0f, 0.0f, 0.0f};
    // The layer whose content was hit last; null until a hit.
    Layer* hitLayer = nullptr;
    // The layer a hand-back unwinds to.
    Layer* target = nullptr;
};

// Picks the listener's own or descendant handler for the event type; the move and drag handlers
// take no event data.
QNResultEnum Call(HitTestListener& l, bool bubbled, const math::Vector3& p, const OnMouseDown& e) {
    return bubbled ? l.OnChildMouseDown(p, e) : l.OnMouseDown(p, e);
}
QNResultEnum Call(HitTestListener& l, bool bubbled, const math::Vector3& p, const OnMouseUp& e) {
    return bubbled ? l.OnChildMouseUp(p, e) : l.OnMouseUp(p, e);
}
QNResultEnum Call(HitTestListener& l, bool bubbled, const math::Vector3& p, const OnMouseMove&) {
    return bubbled ? l.OnChildMouseMove(p) : l.OnMouseMove(p);
}
QNResultEnum Call(HitTestListener& l, bool bubbled, const math::Vector3& p, const OnMouseDrag&) {
    return bubbled ? l.OnChildMouseDrag(p) : l.OnMouseDrag(p);
}
QNResultEnum Call(HitTestListener& l, bool bubbled, const math::Vector3& p, const OnMouseWheel& e) {
    return bubbled ? l.OnChildMouseWheel(p, e) : l.OnMouseWheel(p, e);
}

// Behind the event type's delegate: the param's listener gets its context,
// handles the event and answers through its state.
template <class E>
QNResultEnum Deliver(HitTestParam& param, const E& event) {
    HitTestListener& listener = *param.listener;
    listener.hitLayer = param.hitLayer;
    listener.currentLayer = param.currentLayer;
    listener.localPoint = param.currentPoint;
    listener.state = param.state;
    listener.handledBelow = param.handledBelow;
    // On a listener's error the state is not read back, so the walk keeps the state it had before
    // the call.
    if (QNResultEnum r = Call(listener, param.bubbled, param.currentPoint, event)) return r;
    param.state = listener.state;
    return QN_OK;
}

template <class E>
using DeliveryDelegate = base::Delegate2<HitTestParam&, const E&, QNResultEnum>;

template <class E>
DeliveryDelegate<E>& GetDelivery() {
    // Built once per event type, on first use, and kept for the life of the program; every
    // delivery for that type goes through it.
    static const base::SharedPtr<DeliveryDelegate<E>> delegate(
        new base::StaticDelegate2<HitTestParam&, const E&, QNResultEnum>(&Deliver<E>));
    return *delegate;
}

template <class E>
QNResultEnum NotifyOne(HitTestContext& context, bool bubbled, bool handledBelow, HitTestWalk<E>& walk) {
    HitTestParam param;
    param.hitLayer = walk.hitLayer;
    param.hitPoint = walk.hitPoint;
    param.currentLayer = context.layer;
    param.currentPoint = context.localPoint;
    param.listener = context.listener;
    param.state = walk.state;
    param.bubbled = bubbled;
    param.handledBelow = handledBelow;
    // On an error walk.state stays as it was, and the error goes up through every HitTestLayer
    // frame to the caller.
    if (QNResultEnum r = GetDelivery<E>().Invoke(param, *walk.event)) return r;
    walk.state = param.state;
    // A hand-back names the listener's own layer, not the hit one. With a hit on C whose nearest
    // listener belongs to its parent B, the walk unwinds to B, which then tests its own content
    // instead of C's siblings.
    if (walk.state == HIT_TEST_HAND_BACK) walk.target = context.layer;
    return QN_OK;
}

template <class E>
QNResultEnum NotifyListeners(HitTestContext& context, HitTestWalk<E>& walk) {
    // The nearest listener hears first, through its own handler, even when it belongs to an
    // ancestor of the hit layer.
    if (QNResultEnum r = NotifyOne(context, false, false, walk)) return r;
    bool handledBelow = false;
    // Ancestors are visited nearest first, and each one's answer replaces the walk's state, so the
    // last one that sets a state decides what the walk does next.
    for (HitTestContext* above = context.listeningAncestor; above; above = above->listeningAncestor) {
        // Listeners without the descendants flag are skipped, but the chain still continues past
        // them.
        if (!(above->listener->flags & HIT_TEST_DESCENDANTS)) continue;
        // Once any listener has left the event consumed, every later ancestor is told so;
        // handledBelow never returns to false.
        if (walk.state == HIT_TEST_CONSUMED) handledBelow = true;
        // What the ancestors answer is their own business: their errors are
        // swallowed.
        static_cast<void>(NotifyOne(*above, true, handledBelow, walk));
    }
    return QN_OK;
}

bool InParentSpaceBox(const math::BoundingBox& box, const math::Vector3& p) {
    // Min edges are inclusive and max edges exclusive: with x from 0 to 10, a point at x 0 is
    // inside and one at x 10 is not.
    return box.min.x <= p.x && p.x < box.max.x && box.min.y <= p.y && p.y < box.max.y && box.min.z <= p.z;
}

// The content box's z test runs the other way from the parent-space one.
bool InContentBox(const math::BoundingBox& box, const math::Vector3& q) {
    return box.min.x <= q.x && q.x < box.max.x && box.min.y <= q.y && q.y < box.max.y && q.z <= box.min.z;
}

// point: in the layer's parent coordinates.
template <class E>
QNResultEnum HitTestLayer(Layer* layer, const math::Vector3& point, HitTestContext* listeningAncestor,
                          HitTestWalk<E>& walk) {
    // A layer that is not hit-testable is still walked when its descendants are, so its children
    // can be hit while its own content cannot.
    if (!layer->IsVisible() || (!layer->IsHitTestable() && !layer->AreDescendantsHitTestable())) return QN_OK;
    // A layer squeezed to nothing on x or y covers no point, whatever its
    // boxes or its children say.
    const math::Vector3& scale = layer->GetScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return QN_OK;
    // The parent-space box covers the whole subtree, so a miss here skips every child as well.
    if (!InParentSpaceBox(layer->GetParentSpaceBox(), point)) return QN_OK;

    HitTestContext context{layer, layer->GetListener(), listeningAncestor, math::Vector3{0.0f, 0.0f, 0.0f}};
    // A layer without a listener reports to the nearest one above it, and its children inherit
    // that same ancestor.
    HitTestContext* nearest = context.listener ? &context : listeningAncestor;

    // Only flat layers carry the point into their children. A layer turned about x or y tests none
    // of its children and tests its content at the origin.
    if (layer->IsFlat()) {
        context.localPoint = layer->ToLocalPoint(point);
        // Last child first: later children draw on top, so the frontmost is tried first.
        for (auto it = layer->ChildrenRBegin(); it != layer->ChildrenREnd(); ++it) {
            if (QNResultEnum r = HitTestLayer(*it, context.localPoint, nearest, walk)) return r;
            if (walk.state == HIT_TEST_CONSUMED) return QN_OK;
            if (walk.state == HIT_TEST_HAND_BACK) {
                // The hand-back is for a layer above this one, so this frame returns without
                // trying the other children or its own content.
                if (walk.target != layer) return QN_OK;
                // This layer was the target: the hand-back is done, the remaining children are
                // skipped, and the walk goes on to this layer's own content as a fresh pass-on.
                walk.state = HIT_TEST_PASS_ON;
                walk.target = nullptr;
                break;
            }
        }
        if (walk.state == HIT_TEST_HAND_BACK) walk.state = HIT_TEST_PASS_ON;
    }

    // The own content: only worth testing when someone would hear of a hit.
    if (!nearest || !layer->HasContent()) return QN_OK;
    const math::Vector3& q = context.localPoint;
    // Tests the content box first, then the hit-testable flag, then the layer's own per-point
    // test, which runs only when the cheaper checks pass.
    if (!InContentBox(layer->GetContentBox(), q) || !layer->IsHitTestable() || !layer->HitTestPoint(q)) return QN_OK;

    // The state is set to consumed before the listeners hear of it, so a listener that changes
    // nothing keeps the event.
    walk.state = HIT_TEST_CONSUMED;
    walk.hitPoint = q;
    walk.hitLayer = layer;
    // Clears any earlier hand-back target, so only a new answer can set one.
    walk.target = nullptr;
    return NotifyListeners(*nearest, walk);
}

template <class E>
QNResultEnum Dispatch(Layer* root, const math::Vector3& point, const E& event, bool* consumed) {
    // Cleared first, so an early return or an error leaves it false.
    if (consumed) *consumed = false;
    if (!root) return QN_OK;
    GetDelivery<E>();
    // Bounds are refreshed before testing, so the boxes reflect every transform and content change
    // since the last refresh.
    root->UpdateBounds();
    HitTestWalk<E> walk;
    walk.event = &event;
    if (QNResultEnum r = HitTestLayer(root, point, nullptr, walk)) return r;
    // True only if the final state, after every listener, is consumed; a pass-on reports false.
    if (consumed) *consumed = walk.state == HIT_TEST_CONSUMED;
    return QN_OK;
}

}  // namespace

// Each overload only picks the event type; the walk is the same for all five.
QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseDown& event, bool* consumed) {
    return Dispatch(root, point, event, consumed);
}

QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseUp& event, bool* consumed) {
    return Dispatch(root, point, event, consumed);
}

QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseMove& event, bool* consumed) {
    return Dispatch(root, point, event, consumed);
}

QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseDrag& event, bool* consumed) {
    return Dispatch(root, point, event, consumed);
}

QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseWheel& event, bool* consumed) {
    return Dispatch(root, point, event, consumed);
}

}  // namespace layer
