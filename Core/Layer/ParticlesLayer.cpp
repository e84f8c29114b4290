/*
 * Draws one particle emitter in the layer's content draw scope, always alpha-blended, and deletes
 * the emitter when the layer is destroyed only if SetEmitter marked it owned.
 */
#include "Core/Layer/ParticlesLayer.h"

#include <memory>

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"

namespace layer {

ParticlesLayer::ParticlesLayer() = default;

ParticlesLayer::~ParticlesLayer() {
    // Through its owner type, as the particle system holds its emitters.
    const std::unique_ptr<render::ParticleEmitter> owned(mOwnsEmitter ? mEmitter : nullptr);
}

QNResultEnum ParticlesLayer::DrawContent(render::Graphics* graphics) {
    // Without an emitter nothing is drawn and the draw still succeeds.
    if (!mEmitter) return QN_OK;
    ContentDrawScope scope(graphics, this, false);
    graphics->DrawParticles(mEmitter);
    return QN_OK;
}

void ParticlesLayer::SetEmitter(render::ParticleEmitter* emitter, bool owns) {
    mEmitter = emitter;
    mOwnsEmitter = owns;
}

}  // namespace layer
