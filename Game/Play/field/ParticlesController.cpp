/*
 * Spawns named particle emitters, from the system given at construction or else the global
 * instance, and wraps each in a ParticlesLayer child of this layer, recorded as an Entry. Update
 * advances every emitter once per call. A timed entry that reaches its duration is either removed
 * outright or interrupted so it can play out. Any emitter that reports PARTICLE_STOPPED is
 * removed. Removal runs the entry's callback, detaches the layer and deletes it. The destructor
 * deletes the remaining layers without running callbacks.
 */
#include "Game/Play/field/ParticlesController.h"

#include <memory>

#include "Core/Animation/AnimData.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Math/Random.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"

ParticlesController::ParticlesController(render::ParticleSystem* system) : mSystem(system) {}

ParticlesController::~ParticlesController() {
    for (Entry& entry : mEntries) {
        layer::Layer::RemoveFromParent(entry.layer);
        delete entry.layer;
    }
}

QNResultEnum ParticlesController::Spawn(const std::string& name, const math::Vector3& position,
                                        layer::ParticlesLayer** out) {
    // Cleared first, so every failure leaves the caller's pointer null.
    if (out) *out = nullptr;
    // A null system given at construction falls back to the global instance, looked up on each
    // spawn.
    render::ParticleSystem* system = mSystem ? mSystem : render::ParticleSystem::Instance();
    render::ParticleEmitter* emitter = system ? system->CreateEmitter(name) : nullptr;
    if (!emitter) return QN_FAIL;
    // Only x and y are used; the emitter's z is always 0.
    emitter->SetPosition(position.x, position.y, 0);
    emitter->SetState(render::PARTICLE_PLAYING);
    auto* created = new layer::ParticlesLayer();
    created->SetEmitter(emitter, true);
    AddChild(created);
    Entry entry;
    entry.layer = created;
    mEntries.push_back(entry);
    if (out) *out = created;
    return QN_OK;
}

QNResultEnum ParticlesController::SpawnTimed(const std::string& name, const math::Vector3& position, float prewarm,
                                             float duration, bool removeAtOnce, const FinishedPtr& onFinished,
                                             layer::ParticlesLayer** out) {
    layer::ParticlesLayer* created = nullptr;
    // A nonzero result is a failure; it is passed on, and no entry exists to configure.
    if (QNResultEnum r = Spawn(name, position, &created)) {
        if (out) *out = nullptr;
        return r;
    }
    // Running a zero step first and then the whole prewarm in one step advances the effect as if
    // it had already played for prewarm seconds.
    if (prewarm != 0.0f) {
        created->GetEmitter()->Update(0.0f);
        created->GetEmitter()->Update(prewarm);
    }
    // back() is the entry that Spawn pushed just above.
    Entry& entry = mEntries.back();
    entry.timed = true;
    entry.duration = duration;
    entry.removeAtOnce = removeAtOnce;
    entry.onFinished = onFinished;
    if (out) *out = created;
    return QN_OK;
}

void ParticlesController::Remove(std::size_t index) {
    // Copied before the erase so the callback and the delete do not touch vector storage the erase
    // has moved. The callback runs after the entry is gone, so GetCount no longer counts it.
    Entry entry = mEntries[index];
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    if (entry.onFinished) entry.onFinished->Invoke(entry.layer);
    layer::Layer::RemoveFromParent(entry.layer);
    delete entry.layer;
}

QNResultEnum ParticlesController::Update(float dt) {
    std::size_t i = 0;
    // Indexed instead of a range loop because Remove erases from the vector while it is walked.
    while (i < mEntries.size()) {
        Entry& entry = mEntries[i];
        render::ParticleEmitter* emitter = entry.layer->GetEmitter();
        emitter->Update(dt);
        if (entry.timed) {
            entry.elapsed += dt;
            if (entry.elapsed >= entry.duration) {
                if (entry.removeAtOnce) {
                    Remove(i);
                    return QN_OK;
                }
                // Interrupted rather than removed; timed is cleared so this happens once. The
                // entry goes later, through the stopped check below, once the emitter reports
                // stopped.
                emitter->SetState(render::PARTICLE_INTERRUPTED);
                entry.timed = false;
            }
        }
        if (emitter->GetState() == render::PARTICLE_STOPPED) {
            Remove(i);
            continue;
        }
        ++i;
    }
    return QN_OK;
}

void ParticlesController::SetOnFinished(const layer::ParticlesLayer* effect, const FinishedPtr& onFinished) {
    // Every entry holding this layer is updated; a layer not held here changes nothing.
    for (Entry& entry : mEntries) {
        if (entry.layer == effect) entry.onFinished = onFinished;
    }
}
