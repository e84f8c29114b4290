#pragma once

#include "Core/Layer/RectHitLayer.h"
#include "Core/Math/Rect.h"

namespace layer {

// A rectangle hit area in whole units, attached to its parent as it is made.
class ViewportLayer : public RectHitLayer {
public:
    // Appended to parent's children when a parent is given.
    ViewportLayer(Layer* parent, const math::IntRect& rect);
    ~ViewportLayer() override;
};

}  // namespace layer
