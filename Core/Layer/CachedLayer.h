#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/BoundingBox.h"

namespace render {
class Image;
}

namespace layer {

// A group of layers that do not move, drawn once into a render target the
// size of their box and from then on shown as one quad: the screen is filled
// once a frame instead of once per layer. The children are not drawn
// directly. The group may be moved (it is then drawn again) but not turned
// or scaled; Invalidate draws it again.
class CachedLayer : public Layer {
public:
    // opaque: the first child covers the whole box with full alpha, so the
    // quad is drawn without blending. Otherwise the quad is blended as the
    // children would have been, where no child lies over another's
    // translucent pixels.
    explicit CachedLayer(bool opaque);
    ~CachedLayer() override;

    QNResultEnum Draw(render::Graphics* graphics) override;
    void Invalidate() { mValid = false; }
    // The part of the plane kept, for children whose boxes say nothing (the
    // objects of a scene); by default the children's box.
    void SetArea(float x, float y, float width, float height);
    // Null until the first draw.
    render::Image* GetTarget() const { return mTarget; }

private:
    QNResultEnum Compose(render::Graphics* graphics);
    math::Vector3 WorldOrigin();

    bool mOpaque;
    bool mValid = false;
    render::Image* mTarget = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    math::Vector3 mOrigin;
    bool mHasArea = false;
    math::BoundingBox mArea;
};

}  // namespace layer
