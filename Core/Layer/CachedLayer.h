#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"

namespace render {
class Image;
}

namespace layer {

// A group of layers that do not move, drawn once into a render target the
// size of their box and from then on shown as one quad: the screen is filled
// once a frame instead of once per layer. The children are not drawn
// directly. The group is meant to stand with an identity transform under a
// root placed at the design origin; Invalidate draws it again.
class CachedLayer : public Layer {
public:
    // opaque: the first child covers the whole box with full alpha, so the
    // quad is drawn without blending.
    explicit CachedLayer(bool opaque);
    ~CachedLayer() override;

    QNResultEnum Draw(render::Graphics* graphics) override;
    void Invalidate() { mValid = false; }
    // Null until the first draw.
    render::Image* GetTarget() const { return mTarget; }

private:
    QNResultEnum Compose(render::Graphics* graphics);

    bool mOpaque;
    bool mValid = false;
    render::Image* mTarget = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
};

}  // namespace layer
