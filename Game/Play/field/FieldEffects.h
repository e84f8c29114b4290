#pragma once

#include <map>
#include <memory>
#include <string>

#include "Core/Resource/ResourcePtr.h"
#include "Game/Play/board/EffectsSink.h"
#include "Game/Play/field/MoviesController.h"
#include "Game/Play/field/ParticlesController.h"

namespace animation {
class AnimData;
}

// The game field's effects: particle effects under the board and above
// everything, and the beam scenes, behind the seam gameplay plays through.
// An id stays valid until its effect has gone; a stale id is ignored.
class FieldEffects : public EffectsSink {
public:
    FieldEffects(ParticlesController* lower, ParticlesController* upper, MoviesController* movies);
    ~FieldEffects() override;

    QNResultEnum Spawn(const std::string& name, EffectLayer layer, const math::Vector3& position,
                       const EffectOptions& options, EffectId* out) override;
    void Move(EffectId effect, const math::Vector3& position, bool moveParticles) override;
    void Stop(EffectId effect) override;
    QNResultEnum PlayBeam(int32_t scene, float duration, bool randomStart, const math::Vector3& position, float angle,
                          float scaleX) override;

    // The live effect of an id, or null.
    layer::ParticlesLayer* Find(EffectId effect) const;
    std::size_t GetLiveCount() const { return mLive.size(); }

private:
    void OnGone(EffectId effect);

    ParticlesController* mLower;
    ParticlesController* mUpper;
    MoviesController* mMovies;
    std::map<EffectId, layer::ParticlesLayer*> mLive;
    EffectId mNext = 0;
    // The beam scenes 2 to 7, loaded on first use and kept.
    resource::ResourcePtr<animation::AnimData> mBeams[6];
    // Cleared at destruction, so a controller that outlives this object
    // calls into nothing.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
