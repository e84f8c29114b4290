/*
 * Converts the whole-unit rectangle to floats for the hit rectangle, then appends the new layer to
 * its parent when one is given.
 */
#include "Core/Layer/ViewportLayer.h"

namespace layer {

ViewportLayer::ViewportLayer(Layer* parent, const math::IntRect& rect) {
    SetRect(math::Rect{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                       static_cast<float>(rect.height)});
    if (parent) parent->AddChild(this);
}

ViewportLayer::~ViewportLayer() = default;

}  // namespace layer
