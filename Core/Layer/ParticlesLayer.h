#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"

namespace render {
class ParticleEmitter;
}

namespace layer {

// One particle effect, drawn in the layer's world transform. It has no
// content box, so it never takes a click.
class ParticlesLayer : public Layer {
public:
    ParticlesLayer();
    // Deletes an owned emitter.
    ~ParticlesLayer() override;

    // Always alpha-blended; the emitter's own lists choose their blending.
    QNResultEnum DrawContent(render::Graphics* graphics) override;

    // The previous emitter is left to whoever owns it, even when this layer
    // did.
    void SetEmitter(render::ParticleEmitter* emitter, bool owns);
    render::ParticleEmitter* GetEmitter() const { return mEmitter; }

private:
    render::ParticleEmitter* mEmitter = nullptr;
    bool mOwnsEmitter = false;
};

}  // namespace layer
