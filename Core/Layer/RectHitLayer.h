#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Rect.h"

namespace layer {

// An invisible rectangle that takes every point inside it: the hit area of
// every frame.
class RectHitLayer : public Layer {
public:
    RectHitLayer();

    QNResultEnum DrawContent(render::Graphics* graphics) override;
    void UpdateContentBounds() override;
    bool HitTestPoint(const math::Vector3& point) override;

    // Local coordinates.
    void SetRect(const math::Rect& rect);
    const math::Rect& GetRect() const { return mRect; }

private:
    math::Rect mRect{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace layer
