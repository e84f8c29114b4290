/*
 * Spawns particle effects on a lower or an upper controller under fresh ids and tracks the live
 * ones in mLive. Each spawn hands the controller a GoneDelegate, which erases the id when the
 * effect finishes. The delegate checks a weak pointer to mAlive first, so a call after destruction
 * does nothing. Beam scenes play through the movies controller, and each is loaded on first use.
 */
#include "Game/Play/field/FieldEffects.h"

#include <memory>

#include "Core/Animation/AnimData.h"
#include "Core/Base/Log.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

// Forgets the id when its effect goes, then runs the caller's callback.
class GoneDelegate : public base::Delegate1<layer::ParticlesLayer*, void> {
public:
    // Takes the private OnGone as a member pointer, formed inside Spawn, so the delegate can erase
    // ids without further access.
    GoneDelegate(std::weak_ptr<bool> alive, FieldEffects* effects, EffectId id,
                 base::SharedPtr<base::Delegate1<EffectId, void>> then, void (FieldEffects::*gone)(EffectId))
        : mAlive(std::move(alive)), mEffects(effects), mId(id), mThen(std::move(then)), mGone(gone) {}
    const void* GetTarget() const override { return mEffects; }
    const void* GetMethod() const override { return nullptr; }
    void Invoke(layer::ParticlesLayer*) override {
        // Checked before touching mEffects, which may already be destroyed.
        if (mAlive.expired()) return;
        (mEffects->*mGone)(mId);
        if (mThen) mThen->Invoke(mId);
    }

private:
    std::weak_ptr<bool> mAlive;
    FieldEffects* mEffects;
    EffectId mId;
    base::SharedPtr<base::Delegate1<EffectId, void>> mThen;
    void (FieldEffects::*mGone)(EffectId);
};

}  // namespace

FieldEffects::FieldEffects(ParticlesController* lower, ParticlesController* upper, MoviesController* movies)
    : mLower(lower), mUpper(upper), mMovies(movies) {}

FieldEffects::~FieldEffects() = default;

QNResultEnum FieldEffects::Spawn(const std::string& name, EffectLayer layer, const math::Vector3& position,
                                 const EffectOptions& options, EffectId* out) {
    if (out) *out = kNoEffect;
    ParticlesController* controller = layer == EffectLayer::Lower ? mLower : mUpper;
    if (!controller) return QN_FAIL;
    // Skips the reserved kNoEffect value when the counter reaches it, so no live effect shares the
    // "none" id.
    const EffectId id = ++mNext == kNoEffect ? ++mNext : mNext;
    ParticlesController::FinishedPtr gone(
        new GoneDelegate(mAlive, this, id, options.onFinished, &FieldEffects::OnGone));
    layer::ParticlesLayer* created = nullptr;
    // Timed spawns take the finish delegate at creation; untimed ones get it through SetOnFinished
    // just after.
    QNResultEnum r = options.timed ? controller->SpawnTimed(name, position, options.prewarm, options.duration,
                                                            options.removeAtOnce, gone, &created)
                                   : controller->Spawn(name, position, &created);
    // A success that yields no layer is reported as QN_FAIL.
    if (r != QN_OK || !created) return r != QN_OK ? r : QN_FAIL;
    if (!options.timed) controller->SetOnFinished(created, gone);
    render::ParticleEmitter* emitter = created->GetEmitter();
    if (options.loop) emitter->SetLoopMode(1);
    if (options.randomMode) emitter->SetRandomMode(1);
    // The id is registered only on success, and *out was preset to kNoEffect, so a failed spawn
    // leaves the caller with no id.
    mLive[id] = created;
    if (out) *out = id;
    return QN_OK;
}

layer::ParticlesLayer* FieldEffects::Find(EffectId effect) const {
    auto found = mLive.find(effect);
    return found == mLive.end() ? nullptr : found->second;
}

void FieldEffects::Move(EffectId effect, const math::Vector3& position, bool moveParticles) {
    if (layer::ParticlesLayer* live = Find(effect))
        live->GetEmitter()->SetPosition(position.x, position.y, moveParticles ? 1 : 0);
}

// The id is erased at once, so later Move or Stop calls on it are ignored, and the delegate's
// erase on finish does nothing.
void FieldEffects::Stop(EffectId effect) {
    layer::ParticlesLayer* live = Find(effect);
    if (!live) return;
    // No new particles; the controller removes it once the live ones are gone.
    live->GetEmitter()->SetLoopMode(0);
    live->GetEmitter()->SetState(render::PARTICLE_INTERRUPTED);
    mLive.erase(effect);
}

void FieldEffects::OnGone(EffectId effect) { mLive.erase(effect); }

QNResultEnum FieldEffects::PlayBeam(int32_t scene, float duration, bool randomStart, const math::Vector3& position,
                                    float angle, float scaleX) {
    // Scenes 2 to 7 map to mBeams[0] to mBeams[5]: scene 4 loads "data/scene/4_la.scn" into
    // mBeams[2].
    if (!mMovies || scene < 2 || scene > 7) return QN_FAIL;
    resource::ResourcePtr<animation::AnimData>& beam = mBeams[scene - 2];
    if (!beam) {
        // A failed load leaves the slot empty, so the next call tries again; any non-zero result
        // is returned.
        if (QNResultEnum r = LoadScene(L"data/scene/" + std::to_wstring(scene) + L"_la.scn", beam)) return r;
    }
    layer::SceneLWLayer* played = nullptr;
    if (QNResultEnum r = mMovies->Play(beam, duration, randomStart, &played)) return r;
    // Position, rotation and x scale are applied to the freshly played layer, so scaleX stretches
    // the beam along its angle.
    played->SetPosition(position);
    played->SetRotation(angle);
    played->SetScale(math::Vector3{scaleX, 1.0f, 1.0f});
    return QN_OK;
}
