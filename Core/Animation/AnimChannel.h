#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"

namespace base {
class Stream;
}

namespace animation {

// What a channel does before its first key and after its last.
enum AnimBehaviour : uint32_t {
    BEHAVIOUR_RESET = 0,
    BEHAVIOUR_CONSTANT = 1,
    BEHAVIOUR_REPEAT = 2,
    BEHAVIOUR_OSCILLATE = 3,
    BEHAVIOUR_OFFSET_REPEAT = 4,
    BEHAVIOUR_LINEAR = 5,
};

// The curve of the span that ends at a key.
enum AnimShape : uint32_t {
    SHAPE_TCB = 0,      // p0 tension, p1 continuity, p2 bias
    SHAPE_HERMITE = 1,  // p0 incoming, p1 outgoing tangent
    SHAPE_BEZIER = 2,   // as Hermite
    SHAPE_LINEAR = 3,
    SHAPE_STEPPED = 4,
    SHAPE_BEZIER_2D = 5,  // p0, p1 incoming handle time and value offsets; p2, p3 outgoing ones
};

// One key as stored: 36 bytes in the file.
struct AnimKey {
    float value = 0.0f;
    float time = 0.0f;
    uint32_t shape = SHAPE_TCB;
    float params[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

// One key-framed float curve, evaluated as a LightWave envelope.
class AnimChannel {
public:
    static constexpr uint32_t kKeyBytes = 36;

    // A count that the stream cannot hold fails before anything is allocated.
    QNResultEnum Read(base::Stream& stream);
    float Evaluate(float time) const;

    uint32_t preBehaviour = BEHAVIOUR_CONSTANT;
    uint32_t postBehaviour = BEHAVIOUR_CONSTANT;
    std::vector<AnimKey> keys;

private:
    // The tangent leaving keys[i0] towards keys[i0 + 1].
    float Outgoing(std::size_t i0) const;
    // The tangent arriving at keys[i1] from keys[i1 - 1].
    float Incoming(std::size_t i1) const;
};

}  // namespace animation
