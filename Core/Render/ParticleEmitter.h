#pragma once

#include <memory>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Render/DrawParticlesParam.h"
#include "Core/Render/GraphicsFriend.h"

namespace fx {
class Emitter;
}

namespace render {

class Graphics;
class ParticleSystem;
class VertexHook;

enum ParticleEmitterState {
    PARTICLE_STOPPED = 0,
    PARTICLE_PLAYING = 1,
    // Emission has stopped and the live particles run out; the emitter
    // becomes stopped when the last one is gone.
    PARTICLE_INTERRUPTED = 2,
};

// One playing copy of a particle effect, made by ParticleSystem::CreateEmitter
// and owned by its caller. It plays, stops, moves, updates and draws through
// the drawing context; its particles come from the particle layer's emitter.
class ParticleEmitter : public ParticleEmitterInterface {
public:
    // Takes the layer's emitter; the system lends its atlases for drawing.
    ParticleEmitter(std::unique_ptr<fx::Emitter> emitter, const ParticleSystem* system);
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // 0 stops at once (from 2 the particles are simply no longer drawn), 1
    // plays (from the start of the visible part unless already inside it), 2
    // plays and interrupts at once. Other values are stored as they are.
    void SetState(int state);
    int GetState() const { return mState; }
    // Back to the start of the visible part, playing.
    void Restart();
    // Mode nonzero: the live particles move along.
    void SetPosition(float x, float y, int mode);
    void GetPosition(float& x, float& y) const;
    // 1 loops, 2 as the file says, anything else plays once.
    void SetLoopMode(int mode);
    // Nonzero: each start looks different.
    void SetRandomMode(int mode);
    // Advances a playing or interrupted effect by dt seconds (the fixed
    // step of the effect when not interpolating); an effect that ends
    // becomes stopped. Returns the state.
    int Update(float dt);

    // Called by the particle draw request: one draw per particle list, with
    // the list's atlas and blending, the particle colours multiplied by the
    // context's colour and its tint carried like images carry it. Lists of
    // a missing atlas image are skipped. The context's blend mode is left as
    // it was.
    QNResultEnum Draw(Graphics* graphics, VertexHook* outer, const ParticleDrawOutputs& outputs) override;

    // Whether some of its particles are drawn additively (an intense kind).
    bool DrawsAdditively() const;
    const std::string& GetTextureFileName() const { return mTextureFileName; }
    bool HasAtlas() const { return mHasAtlas; }
    fx::Emitter* GetEmitter() const { return mEmitter.get(); }

    // The next Update restarts the effect first; callers set it directly.
    bool restartPending = false;

private:
    friend class ParticleSystem;

    // Starting from a stop, or from outside the visible part, begins at it.
    void StartStep();

    GraphicsFriend mBinding;
    std::unique_ptr<fx::Emitter> mEmitter;
    const ParticleSystem* mSystem;
    std::string mTextureFileName;
    bool mHasAtlas = false;
    int mState = PARTICLE_STOPPED;
};

}  // namespace render
