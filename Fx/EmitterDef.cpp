/*
 * Compares whole definitions field by field. Validate checks the timings against their limits
 * before any kind, and returns the first problem found as text.
 */
#include "Fx/EmitterDef.h"

#include <cmath>

namespace fx {

bool EmitterDef::operator==(const EmitterDef& o) const {
    return name == o.name && duration == o.duration && preroll == o.preroll && loop == o.loop &&
           updateMs == o.updateMs && seed == o.seed && kinds == o.kinds;
}

std::string EmitterDef::Validate(int atlasCount) const {
    std::string where = "emitter \"" + name + "\": ";
    // An empty name is reported without the emitter prefix, since there is no name to show.
    if (name.empty()) return "an emitter has no name";
    // isfinite rejects NaN, which would fail both range comparisons and slip through.
    if (!std::isfinite(duration) || duration < kMinSeconds || duration > kMaxSeconds)
        return where + "duration out of range";
    if (!std::isfinite(preroll) || preroll < 0.0f || preroll > kMaxSeconds) return where + "preroll out of range";
    if (updateMs < 1 || updateMs > 1000) return where + "update_ms out of range";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        std::string error = kinds[i].Validate(atlasCount);
        if (!error.empty()) return where + "kind " + std::to_string(i) + ": " + error;
    }
    return {};
}

}  // namespace fx
