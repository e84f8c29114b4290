#pragma once

#include <string>
#include <vector>

#include "Core/Base/Delegate.h"
#include "Core/Base/Result.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"
#include "Core/Resource/ResourcePtr.h"

namespace animation {
class AnimData;
}
namespace layer {
class ParticlesLayer;
class SceneLWLayer;
}  // namespace layer
namespace render {
class ParticleSystem;
}

// Named particle effects played at positions, each in a layer of its own,
// optionally for a limited time with a callback; an effect that has stopped
// playing is removed and deleted.
class ParticlesController : public layer::Layer {
public:
    using FinishedDelegate = base::Delegate1<layer::ParticlesLayer*, void>;
    using FinishedPtr = base::SharedPtr<FinishedDelegate>;

    // system: where the effects come from (null: the game's).
    explicit ParticlesController(render::ParticleSystem* system = nullptr);
    ~ParticlesController() override;

    // 1 (and nothing added) for a name the particle file does not hold.
    QNResultEnum Spawn(const std::string& name, const math::Vector3& position, layer::ParticlesLayer** out);
    // Run ahead by prewarm seconds; after duration seconds it stops emitting,
    // or with removeAtOnce goes at once. The callback runs when it goes.
    QNResultEnum SpawnTimed(const std::string& name, const math::Vector3& position, float prewarm, float duration,
                            bool removeAtOnce, const FinishedPtr& onFinished, layer::ParticlesLayer** out);
    QNResultEnum Update(float dt);

    // The callback to run when this live effect goes (replacing any).
    void SetOnFinished(const layer::ParticlesLayer* effect, const FinishedPtr& onFinished);
    std::size_t GetCount() const { return mEntries.size(); }

private:
    struct Entry {
        layer::ParticlesLayer* layer = nullptr;
        bool timed = false;
        float duration = 0.0f;
        bool removeAtOnce = false;
        float elapsed = 0.0f;
        FinishedPtr onFinished;
    };

    void Remove(std::size_t index);

    render::ParticleSystem* mSystem;
    std::vector<Entry> mEntries;
};
