/*
 * An invisible hit area: it draws nothing, its content box is the rectangle at z 0, and every
 * point tested against its content is taken.
 */
#include "Core/Layer/RectHitLayer.h"

namespace layer {

RectHitLayer::RectHitLayer() {
    mHasContent = true;
    mContentBoundsValid = false;
}

QNResultEnum RectHitLayer::DrawContent(render::Graphics*) { return QN_OK; }

void RectHitLayer::UpdateContentBounds() {
    // A rect of 10, 20, 30, 40 gives the box (10, 20, 0) to (40, 60, 0).
    mContentBox.min = math::Vector3{mRect.x, mRect.y, 0.0f};
    mContentBox.max = math::Vector3{mRect.x + mRect.width, mRect.y + mRect.height, 0.0f};
}

bool RectHitLayer::HitTestPoint(const math::Vector3&) { return true; }

void RectHitLayer::SetRect(const math::Rect& rect) {
    if (&rect != &mRect) mRect = rect;
    mContentBoundsValid = false;
}

}  // namespace layer
