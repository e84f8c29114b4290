/*
 * Default handlers for every mouse event. Each returns QN_OK and leaves the state field as the
 * delivery set it, so a listener that overrides nothing leaves the walk's state unchanged. For the
 * nearest listener of a hit, that state is consumed. A subclass overrides only the events it
 * needs.
 */
#include "Core/Layer/HitTestListener.h"

namespace layer {

QNResultEnum HitTestListener::OnMouseDown(const math::Vector3&, const layer::OnMouseDown&) { return QN_OK; }
QNResultEnum HitTestListener::OnMouseUp(const math::Vector3&, const layer::OnMouseUp&) { return QN_OK; }
QNResultEnum HitTestListener::OnMouseOther(const math::Vector3&, int) { return QN_OK; }
QNResultEnum HitTestListener::OnMouseMove(const math::Vector3&) { return QN_OK; }
QNResultEnum HitTestListener::OnMouseDrag(const math::Vector3&) { return QN_OK; }
QNResultEnum HitTestListener::OnMouseWheel(const math::Vector3&, const layer::OnMouseWheel&) { return QN_OK; }

QNResultEnum HitTestListener::OnChildMouseDown(const math::Vector3&, const layer::OnMouseDown&) { return QN_OK; }
QNResultEnum HitTestListener::OnChildMouseUp(const math::Vector3&, const layer::OnMouseUp&) { return QN_OK; }
QNResultEnum HitTestListener::OnChildMouseOther(const math::Vector3&, int) { return QN_OK; }
QNResultEnum HitTestListener::OnChildMouseMove(const math::Vector3&) { return QN_OK; }
QNResultEnum HitTestListener::OnChildMouseDrag(const math::Vector3&) { return QN_OK; }
QNResultEnum HitTestListener::OnChildMouseWheel(const math::Vector3&, const layer::OnMouseWheel&) { return QN_OK; }

}  // namespace layer
