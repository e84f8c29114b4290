#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/HitTestListener.h"
#include "Core/Math/Vector3.h"

namespace widget {

class Widget;

// Put on decoration layers so that clicks on them go no further: a press
// activates the owner's frame, a move over them clears the frame's hover,
// and every event counts as consumed.
class TrapHitTestListener : public layer::HitTestListener {
public:
    explicit TrapHitTestListener(Widget* owner) : mOwner(owner) {}

    QNResultEnum OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) override;
    QNResultEnum OnMouseOther(const math::Vector3& point, int value) override;
    QNResultEnum OnMouseMove(const math::Vector3& point) override;
    QNResultEnum OnMouseDrag(const math::Vector3& point) override;

private:
    QNResultEnum ActivateOwnerFrame();
    QNResultEnum ClearHover();

    Widget* mOwner;
};

}  // namespace widget
