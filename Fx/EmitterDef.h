#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fx/ParticleKind.h"

namespace fx {

// The authored definition of an effect, shared by every emitter playing it.
// Time runs from 0 at each start; cycles of `duration` seconds begin at 0,
// duration, 2 x duration and so on. Played once, an effect emits during its
// first cycle only; looping, forever. The visible part begins at `preroll`:
// starting an effect there simulates the pre-roll at once.
struct EmitterDef {
    std::string name;
    float duration = 1.0f;
    float preroll = 0.0f;
    bool loop = false;  // the authored loop behaviour (loop mode 2)
    int updateMs = 30;  // the fixed step of callers that do not pass real time
    uint32_t seed = 1;
    std::vector<ParticleKind> kinds;

    bool operator==(const EmitterDef& other) const;
    bool operator!=(const EmitterDef& other) const { return !(*this == other); }

    // Empty when valid with that many atlases, else the reason (naming the
    // emitter and the kind).
    std::string Validate(int atlasCount) const;
};

}  // namespace fx
