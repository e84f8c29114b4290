/*
 * Makes and drives particle effects, each an emitter in its own unhit layer. Every function first
 * fetches the layer's emitter, so a null layer, or one without an emitter, is skipped.
 */
#include "Game/Screens/dialogs/EffectLayers.h"

#include <memory>

#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"

namespace screens {

namespace {

render::ParticleEmitter* EmitterOf(const layer::ParticlesLayer* effect) {
    return effect ? effect->GetEmitter() : nullptr;
}

}  // namespace

std::unique_ptr<layer::ParticlesLayer> MakeEffect(const char* name, int loopMode) {
    render::ParticleSystem* system = render::ParticleSystem::Peek();
    // No particle system, or no effect of that name, gives null rather than an empty layer.
    render::ParticleEmitter* emitter = system ? system->CreateEmitter(name) : nullptr;
    if (!emitter) return nullptr;
    emitter->SetLoopMode(loopMode);
    emitter->SetPosition(0.0f, 0.0f, 0);
    auto effect = std::make_unique<layer::ParticlesLayer>();
    effect->SetEmitter(emitter, true);
    // The layer is not hit-testable, so the effect never takes a press meant for the controls
    // below it.
    effect->SetHitTestable(false);
    return effect;
}

void PlayEffect(layer::ParticlesLayer* effect) {
    render::ParticleEmitter* emitter = EmitterOf(effect);
    // Only an emitter that is not playing is switched, so calling this every frame leaves a
    // running effect alone.
    if (emitter && emitter->GetState() != render::PARTICLE_PLAYING) emitter->SetState(render::PARTICLE_PLAYING);
}

void AdvanceEffect(layer::ParticlesLayer* effect, float dt) {
    if (render::ParticleEmitter* emitter = EmitterOf(effect)) emitter->Update(dt);
}

bool IsEffectPlaying(const layer::ParticlesLayer* effect) {
    const render::ParticleEmitter* emitter = EmitterOf(effect);
    return emitter && emitter->GetState() == render::PARTICLE_PLAYING;
}

}  // namespace screens
