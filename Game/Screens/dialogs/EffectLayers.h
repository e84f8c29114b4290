#pragma once

#include <memory>

namespace layer {
class ParticlesLayer;
}

// A dialog's particle effects: each in a layer of its own that the dialog
// keeps and advances.
namespace screens {

// The effect in a particles layer at (0, 0) that owns its emitter, stopped,
// with the loop mode (1 loops; 2 as the particle file says); null when the
// particle file lacks the effect, which then simply does not play.
std::unique_ptr<layer::ParticlesLayer> MakeEffect(const char* name, int loopMode);
// Sets a made effect playing (when it is not) or advances it; nothing for
// null.
void PlayEffect(layer::ParticlesLayer* effect);
void AdvanceEffect(layer::ParticlesLayer* effect, float dt);
bool IsEffectPlaying(const layer::ParticlesLayer* effect);

}  // namespace screens
