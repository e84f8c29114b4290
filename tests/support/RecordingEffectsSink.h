#pragma once

#include <set>
#include <string>
#include <vector>

#include "Game/Play/board/EffectsSink.h"

namespace support {

// Records every effect and beam gameplay starts, moves and stops. Spawns
// hand out ids from 1 on; a name in unknownNames fails as an effect the
// particle file lacks. Finished effects are reported with Finish.
class RecordingEffectsSink : public EffectsSink {
public:
    struct Spawned {
        std::string name;
        EffectLayer layer;
        math::Vector3 position;
        EffectOptions options;
        EffectId id;
    };
    struct Moved {
        EffectId id;
        math::Vector3 position;
        bool moveParticles;
    };
    struct Beam {
        int32_t scene;
        float duration;
        bool randomStart;
        math::Vector3 position;
        float angle;
        float scaleX;
    };

    QNResultEnum Spawn(const std::string& name, EffectLayer layer, const math::Vector3& position,
                       const EffectOptions& options, EffectId* out) override {
        if (unknownNames.count(name)) {
            if (out) *out = kNoEffect;
            return QN_FAIL;
        }
        const EffectId id = mNextId++;
        spawned.push_back(Spawned{name, layer, position, options, id});
        if (out) *out = id;
        return QN_OK;
    }
    void Move(EffectId effect, const math::Vector3& position, bool moveParticles) override {
        moved.push_back(Moved{effect, position, moveParticles});
    }
    void Stop(EffectId effect) override { stopped.push_back(effect); }
    QNResultEnum PlayBeam(int32_t scene, float duration, bool randomStart, const math::Vector3& position, float angle,
                          float scaleX) override {
        beams.push_back(Beam{scene, duration, randomStart, position, angle, scaleX});
        return beamResult;
    }

    // Calls the effect's finished callback, as the controller does when it
    // removes the effect.
    void Finish(EffectId id) {
        for (const Spawned& effect : spawned)
            if (effect.id == id && effect.options.onFinished) effect.options.onFinished->Invoke(id);
    }

    // How many effects of that name were started.
    std::size_t Count(const std::string& name) const {
        std::size_t count = 0;
        for (const Spawned& effect : spawned) count += effect.name == name ? 1 : 0;
        return count;
    }

    std::set<std::string> unknownNames;
    QNResultEnum beamResult = QN_OK;
    std::vector<Spawned> spawned;
    std::vector<Moved> moved;
    std::vector<EffectId> stopped;
    std::vector<Beam> beams;

private:
    EffectId mNextId = 1;
};

}  // namespace support
