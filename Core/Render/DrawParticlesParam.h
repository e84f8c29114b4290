#pragma once

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"

namespace math {
struct BoundingBox;
}

namespace render {

class Graphics;
class VertexHook;

// Where a particle draw reports what it drew; each pointer may be null.
struct ParticleDrawOutputs {
    int* count = nullptr;
    math::BoundingBox* boxBeforeHook = nullptr;  // the particles as the emitter placed them
    math::BoundingBox* boxAfterHook = nullptr;   // after the request's vertex hook
};

// What the particle draw needs of an emitter: it draws its particles through
// the context (binding itself to it), running the outer request's hook over
// their vertices before the context's transform and snap.
class ParticleEmitterInterface {
public:
    virtual QNResultEnum Draw(Graphics* graphics, VertexHook* outer, const ParticleDrawOutputs& outputs) = 0;

protected:
    ~ParticleEmitterInterface() = default;
};

// The record of a particle draw.
class DrawParticlesParam : public GraphicsFriend {
public:
    explicit DrawParticlesParam(ParticleEmitterInterface* emitter_) : emitter(emitter_) {}

    // A null emitter draws nothing and reports nothing (1).
    QNResultEnum Draw(VertexHook* outer);

    ParticleEmitterInterface* emitter;
    ParticleDrawOutputs outputs;
};

}  // namespace render
