/*
 * Gives particle kinds an exact, field-by-field equality and a check that a kind can be simulated.
 * Validate tests fields in a fixed order and returns the message of the first failing check, or an
 * empty string when all pass.
 */
#include "Fx/ParticleKind.h"

#include <cmath>

namespace fx {

namespace {

// NaN and both infinities fail.
bool Finite(float value) { return std::isfinite(value); }

// Both ends must be finite and ordered: {2, 1} fails, {1, 1} passes.
bool FiniteRange(const FloatRange& range) { return Finite(range.min) && Finite(range.max) && range.min <= range.max; }

}  // namespace

// Floats are compared with ==, so a written kind read back equals the original only when every
// number reads back bit-exact, which the shortest-form writer aims for.
bool ParticleKind::operator==(const ParticleKind& o) const {
    for (int i = 0; i < 4; ++i) {
        if (frame[i] != o.frame[i]) return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (gravity[i] != o.gravity[i] || size[i] != o.size[i] || color[i] != o.color[i] ||
            shapeSize[i] != o.shapeSize[i])
            return false;
    }
    return atlas == o.atlas && intense == o.intense && rate == o.rate && burst == o.burst && max == o.max &&
           life == o.life && speed == o.speed && angle == o.angle && spread == o.spread && scale == o.scale &&
           rotation == o.rotation && spin == o.spin && fadeIn == o.fadeIn && fadeOut == o.fadeOut && shape == o.shape;
}

std::string ParticleKind::Validate(int atlasCount) const {
    // The index must lie in [0, atlasCount). With no atlases every kind fails here.
    if (atlas < 0 || atlas >= atlasCount) return "atlas index " + std::to_string(atlas) + " is not in the file";
    for (float f : frame) {
        if (!Finite(f) || f < 0.0f || f > 1.0f) return "frame coordinates must lie in 0..1";
    }
    if (!Finite(rate) || rate < 0.0f || rate > kMaxRate) return "rate out of range";
    if (burst < 0 || burst > kMaxBurst) return "burst out of range";
    if (max < 1 || max > kMaxLiveParticles) return "max out of range";
    // The life range must lie within [kMinSeconds, kMaxSeconds], i.e. 0.01 to 3600 seconds.
    if (!FiniteRange(life) || life.min < kMinSeconds || life.max > kMaxSeconds) return "life out of range";
    // speed, angle, rotation and spin only need to be finite and, for ranges, ordered; negative
    // values are allowed.
    if (!FiniteRange(speed)) return "speed must be a range";
    if (!Finite(angle)) return "angle must be a number";
    if (!Finite(spread) || spread < 0.0f || spread > 360.0f) return "spread must lie in 0..360";
    if (!Finite(gravity[0]) || !Finite(gravity[1])) return "gravity must be numbers";
    if (!Finite(size[0]) || !Finite(size[1]) || size[0] < 0.0f || size[1] < 0.0f) return "size must not be negative";
    // A negative factor would mirror the quad, and a mirrored quad is culled.
    if (!FiniteRange(scale) || scale.min < 0.0f) return "scale must be a range not below 0";
    if (!FiniteRange(rotation)) return "rotation must be a range";
    if (!FiniteRange(spin)) return "spin must be a range";
    if (!Finite(fadeIn) || !Finite(fadeOut) || fadeIn < 0.0f || fadeOut < 0.0f) return "fades must not be negative";
    if (!Finite(shapeSize[0]) || !Finite(shapeSize[1]) || shapeSize[0] < 0.0f || shapeSize[1] < 0.0f)
        return "shape sizes must not be negative";
    return {};
}

}  // namespace fx
