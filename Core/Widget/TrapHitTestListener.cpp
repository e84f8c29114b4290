/*
 * Answers mouse events for its owner widget. A press or another button activates the owner's frame
 * through that frame's manager, and a move or drag clears the frame's hover widget. Each step
 * returns 0 without acting when the owner, its frame or the manager is missing.
 */
#include "Core/Widget/TrapHitTestListener.h"

#include "Core/Widget/FrameLink.h"
#include "Core/Widget/Widget.h"

namespace widget {

QNResultEnum TrapHitTestListener::ActivateOwnerFrame() {
    FrameLink* frame = mOwner ? mOwner->GetFrame() : nullptr;
    FrameManagerLink* manager = frame ? frame->GetManager() : nullptr;
    return manager ? manager->SetActiveFrame(frame) : QN_OK;
}

QNResultEnum TrapHitTestListener::ClearHover() {
    FrameLink* frame = mOwner ? mOwner->GetFrame() : nullptr;
    return frame ? frame->SetHoverWidget(nullptr) : QN_OK;
}

QNResultEnum TrapHitTestListener::OnMouseDown(const math::Vector3&, const layer::OnMouseDown&) {
    return ActivateOwnerFrame();
}

QNResultEnum TrapHitTestListener::OnMouseOther(const math::Vector3&, int) { return ActivateOwnerFrame(); }

QNResultEnum TrapHitTestListener::OnMouseMove(const math::Vector3&) { return ClearHover(); }

QNResultEnum TrapHitTestListener::OnMouseDrag(const math::Vector3&) { return ClearHover(); }

}  // namespace widget
