#pragma once

#include <cstdint>
#include <string>

#include "Core/Base/Delegate.h"
#include "Core/Base/Result.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Math/Vector3.h"

// A running particle effect as gameplay holds it; 0 is none.
using EffectId = uint32_t;
constexpr EffectId kNoEffect = 0;

// The field's two particle layers: under the board and above everything.
enum class EffectLayer {
    Lower,
    Upper,
};

struct EffectOptions {
    bool loop = false;
    // Each copy starts differently.
    bool randomMode = false;
    // A timed effect stops emitting (or, with removeAtOnce, goes) after
    // duration seconds; prewarm runs it ahead before its first frame.
    bool timed = false;
    float prewarm = 0.0f;
    float duration = 0.0f;
    bool removeAtOnce = false;
    // Called with the effect when it is removed.
    base::SharedPtr<base::Delegate1<EffectId, void>> onFinished;
};

// Where gameplay sends its particle effects and beam scenes. The field's
// particle and movie controllers stand behind the real one.
class EffectsSink {
public:
    virtual ~EffectsSink() = default;

    // Starts the named effect at position (the field's coordinates). An
    // unknown name gives QN_FAIL and kNoEffect, which callers treat as no
    // effect.
    virtual QNResultEnum Spawn(const std::string& name, EffectLayer layer, const math::Vector3& position,
                               const EffectOptions& options, EffectId* out) = 0;
    // With moveParticles the live particles move along.
    virtual void Move(EffectId effect, const math::Vector3& position, bool moveParticles) = 0;
    // Looping off and no new particles; the live ones run out and the effect
    // is removed then. The id is no longer valid for Move or Stop.
    virtual void Stop(EffectId effect) = 0;
    // Plays beam scene number scene (2 to 7) for duration seconds at
    // position, turned by angle (radians) and stretched by scaleX along it.
    virtual QNResultEnum PlayBeam(int32_t scene, float duration, bool randomStart, const math::Vector3& position,
                                  float angle, float scaleX) = 0;
};
