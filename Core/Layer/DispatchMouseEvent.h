#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/HitTestListener.h"
#include "Core/Math/Vector3.h"

namespace layer {

class Layer;

// Delivers a mouse event to a layer tree: refreshes the tree's boxes, finds
// the frontmost layer whose box and content take the point (last child
// first), and hands the event to that layer's listener or, when it has
// none, to its nearest ancestor's; ancestors listening with
// HIT_TEST_DESCENDANTS hear of it too. The point is in the coordinates of
// the space the root is placed in. consumed (when given) tells whether a
// listener kept the event. A listener's error stops the walk and is
// returned. Listeners that pass an event on must leave the children lists
// along the path as they are.
QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseDown& event,
                                bool* consumed = nullptr);
QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseUp& event,
                                bool* consumed = nullptr);
QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseMove& event,
                                bool* consumed = nullptr);
QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseDrag& event,
                                bool* consumed = nullptr);
QNResultEnum DispatchMouseEvent(Layer* root, const math::Vector3& point, const OnMouseWheel& event,
                                bool* consumed = nullptr);

}  // namespace layer
