#pragma once

#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Math/Vector3.h"

namespace layer {

class Layer;

// The mouse events a layer tree delivers. Buttons are 1 (left) and 3
// (right); wheel deltas are multiples of 120.
struct OnMouseDown {
    uint32_t button;
};
struct OnMouseUp {
    uint32_t button;
};
struct OnMouseMove {};
struct OnMouseDrag {};
struct OnMouseWheel {
    int16_t delta;
};

// What a listener answers in its state field.
enum HitTestState {
    HIT_TEST_CONSUMED = 0,   // the state a listener finds before its call
    HIT_TEST_PASS_ON = 1,    // the layers behind the hit one are tried next
    HIT_TEST_HAND_BACK = 2,  // the listener's own layer is tried as if its children had missed
};

// Listener flags.
enum HitTestFlags {
    // Also receives the events of descendant layers (the OnChild handlers).
    HIT_TEST_DESCENDANTS = 1,
};

// The receiver of a layer's mouse events. The delivery fills the context
// fields before each call and reads the state back after it; they mean
// something only during a call. Points are in the local coordinates of the
// listener's layer. Every handler does nothing unless overridden.
class HitTestListener {
public:
    HitTestListener() = default;
    virtual ~HitTestListener() = default;

    virtual QNResultEnum OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event);
    virtual QNResultEnum OnMouseUp(const math::Vector3& point, const layer::OnMouseUp& event);
    // Never sent by the layer delivery.
    virtual QNResultEnum OnMouseOther(const math::Vector3& point, int value);
    virtual QNResultEnum OnMouseMove(const math::Vector3& point);
    virtual QNResultEnum OnMouseDrag(const math::Vector3& point);
    virtual QNResultEnum OnMouseWheel(const math::Vector3& point, const layer::OnMouseWheel& event);

    // The same events of a descendant layer, for listeners that asked for
    // them with HIT_TEST_DESCENDANTS.
    virtual QNResultEnum OnChildMouseDown(const math::Vector3& point, const layer::OnMouseDown& event);
    virtual QNResultEnum OnChildMouseUp(const math::Vector3& point, const layer::OnMouseUp& event);
    virtual QNResultEnum OnChildMouseOther(const math::Vector3& point, int value);
    virtual QNResultEnum OnChildMouseMove(const math::Vector3& point);
    virtual QNResultEnum OnChildMouseDrag(const math::Vector3& point);
    virtual QNResultEnum OnChildMouseWheel(const math::Vector3& point, const layer::OnMouseWheel& event);

    Layer* hitLayer = nullptr;      // the layer that was hit
    Layer* currentLayer = nullptr;  // the layer this listener belongs to
    math::Vector3 localPoint{0.0f, 0.0f, 0.0f};
    int state = HIT_TEST_CONSUMED;
    // A listener nearer the hit layer consumed the event already.
    bool handledBelow = false;
    int flags = 0;
};

// The record handed to an event type's delivery delegate.
struct HitTestParam {
    Layer* hitLayer = nullptr;
    math::Vector3 hitPoint{0.0f, 0.0f, 0.0f};  // the hit layer's coordinates
    Layer* currentLayer = nullptr;
    math::Vector3 currentPoint{0.0f, 0.0f, 0.0f};  // the current layer's coordinates
    HitTestListener* listener = nullptr;           // the current layer's
    int state = HIT_TEST_CONSUMED;
    bool bubbled = false;  // a descendant's event
    bool handledBelow = false;
};

}  // namespace layer
