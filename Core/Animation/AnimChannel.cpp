#include "Core/Animation/AnimChannel.h"

#include <algorithm>
#include <cmath>

#include "Core/Base/Stream.h"

namespace animation {

namespace {

// A time this close after a key still ends the span at that key.
constexpr float kSpanTolerance = 0.0002f;
// The 2D Bezier bisection is close enough within this much time.
constexpr float kBisectionTolerance = 0.0001f;
// Each step halves the parameter's interval; 30 halvings pass float
// precision, so a time the curve never reaches still ends.
constexpr int kMaxBisectionSteps = 30;
// Below this the 2D Bezier handle has no length in time.
constexpr float kMinHandleTime = 0.00001f;
constexpr float kSteepHandle = 100000.0f;

// a / b, or 0 where keys share a time: a neighbour at the same time as the
// span gives no slope rather than an infinite one.
float Ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

float Bezier(float x0, float x1, float x2, float x3, float t) {
    const float u = 1.0f - t;
    return x0 * u * u * u + 3.0f * x1 * t * u * u + 3.0f * x2 * t * t * u + x3 * t * t * t;
}

// Maps v into [lo, hi] by whole periods; cycles counts the periods moved
// (negative before the range). Worked in double and kept as a float: a time
// far outside a short range makes more cycles than an int holds.
float Range(float v, float lo, float hi, float& cycles) {
    const double r = static_cast<double>(hi) - lo;
    if (r == 0.0) {
        cycles = 0.0f;
        return lo;
    }
    const double w = v - r * std::floor((static_cast<double>(v) - lo) / r);
    cycles = static_cast<float>(-std::trunc((w - v) / r + (w > v ? 0.5 : -0.5)));
    // Rounding may leave w a hair outside the range.
    return std::clamp(static_cast<float>(w), lo, hi);
}

// The curve parameter whose time is t, on the time curve of the span, then
// the value curve at it.
float Bezier2D(const AnimKey& k0, const AnimKey& k1, float t) {
    const bool handles = k0.shape == SHAPE_BEZIER_2D;
    const float x1 = k0.time + (handles ? k0.params[2] : (k1.time - k0.time) / 3.0f);
    const float x2 = k1.time + k1.params[0];
    float lo = 0.0f;
    float hi = 1.0f;
    float s = 0.5f;
    for (int step = 0; step < kMaxBisectionSteps; ++step) {
        const float mid = lo + (hi - lo) * 0.5f;
        // A time just past the span's end is never reached: stop once the
        // parameter stands still.
        if (step > 0 && mid == s) break;
        s = mid;
        const float x = Bezier(k0.time, x1, x2, k1.time, s);
        if (std::fabs(t - x) <= kBisectionTolerance) break;
        if (x > t)
            hi = s;
        else
            lo = s;
    }
    const float y1 = k0.value + (handles ? k0.params[3] : k0.params[1] / 3.0f);
    return Bezier(k0.value, y1, k1.value + k1.params[1], k1.value, s);
}

}  // namespace

QNResultEnum AnimChannel::Read(base::Stream& stream) {
    uint32_t count = 0;
    if (base::ReadU32(stream, count) || base::ReadU32(stream, preBehaviour) || base::ReadU32(stream, postBehaviour))
        return QN_FAIL;
    if (static_cast<uint64_t>(count) * kKeyBytes > base::RemainingBytes(stream)) return QN_FAIL;
    keys.assign(count, AnimKey());
    for (AnimKey& key : keys) {
        if (base::ReadF32(stream, key.value) || base::ReadF32(stream, key.time) || base::ReadU32(stream, key.shape))
            return QN_FAIL;
        for (float& param : key.params)
            if (base::ReadF32(stream, param)) return QN_FAIL;
    }
    return QN_OK;
}

float AnimChannel::Outgoing(std::size_t i0) const {
    const AnimKey& k0 = keys[i0];
    const AnimKey& k1 = keys[i0 + 1];
    const float d = k1.value - k0.value;
    const AnimKey* p = i0 > 0 ? &keys[i0 - 1] : nullptr;
    const float s = p ? Ratio(k1.time - k0.time, k1.time - p->time) : 0.0f;
    switch (k0.shape) {
        case SHAPE_TCB: {
            const float tension = k0.params[0];
            const float continuity = k0.params[1];
            const float bias = k0.params[2];
            const float a = (1.0f - tension) * (1.0f + continuity) * (1.0f + bias);
            const float b = (1.0f - tension) * (1.0f - continuity) * (1.0f - bias);
            return p ? s * (a * (k0.value - p->value) + b * d) : b * d;
        }
        case SHAPE_HERMITE:
        case SHAPE_BEZIER:
            return p ? k0.params[1] * s : k0.params[1];
        case SHAPE_LINEAR:
            return p ? s * (k0.value - p->value + d) : d;
        case SHAPE_BEZIER_2D: {
            const float span = k1.time - k0.time;
            return std::fabs(k0.params[2]) > kMinHandleTime ? k0.params[3] * span / k0.params[2]
                                                            : k0.params[3] * span * kSteepHandle;
        }
        default:
            return 0.0f;
    }
}

float AnimChannel::Incoming(std::size_t i1) const {
    const AnimKey& k0 = keys[i1 - 1];
    const AnimKey& k1 = keys[i1];
    const float d = k1.value - k0.value;
    const AnimKey* q = i1 + 1 < keys.size() ? &keys[i1 + 1] : nullptr;
    const float s = q ? Ratio(k1.time - k0.time, q->time - k0.time) : 0.0f;
    switch (k1.shape) {
        case SHAPE_TCB: {
            const float tension = k1.params[0];
            const float continuity = k1.params[1];
            const float bias = k1.params[2];
            const float a = (1.0f - tension) * (1.0f - continuity) * (1.0f + bias);
            const float b = (1.0f - tension) * (1.0f + continuity) * (1.0f - bias);
            return q ? s * (b * (q->value - k1.value) + a * d) : a * d;
        }
        case SHAPE_HERMITE:
        case SHAPE_BEZIER:
            return q ? k1.params[0] * s : k1.params[0];
        case SHAPE_LINEAR:
            return q ? s * (q->value - k1.value + d) : d;
        case SHAPE_BEZIER_2D: {
            const float span = k1.time - k0.time;
            return std::fabs(k1.params[0]) > kMinHandleTime ? k1.params[1] * span / k1.params[0]
                                                            : k1.params[1] * span * kSteepHandle;
        }
        default:
            return 0.0f;
    }
}

float AnimChannel::Evaluate(float time) const {
    const std::size_t n = keys.size();
    if (n == 0) return 0.0f;
    if (n == 1) return keys[0].value;
    const AnimKey& first = keys[0];
    const AnimKey& last = keys[n - 1];

    float t = time;
    float offset = 0.0f;
    if (t < first.time || t > last.time) {
        const bool before = t < first.time;
        const uint32_t behaviour = before ? preBehaviour : postBehaviour;
        const AnimKey& end = before ? first : last;
        switch (behaviour) {
            case BEHAVIOUR_RESET:
                return 0.0f;
            case BEHAVIOUR_CONSTANT:
                return end.value;
            case BEHAVIOUR_REPEAT:
            case BEHAVIOUR_OSCILLATE:
            case BEHAVIOUR_OFFSET_REPEAT: {
                float cycles = 0.0f;
                t = Range(t, first.time, last.time, cycles);
                // Odd cycles run backwards: the time mirrored about the
                // middle of the key range.
                if (behaviour == BEHAVIOUR_OSCILLATE && std::fmod(cycles, 2.0f) != 0.0f) t = first.time + last.time - t;
                if (behaviour == BEHAVIOUR_OFFSET_REPEAT) offset = cycles * (last.value - first.value);
                break;
            }
            case BEHAVIOUR_LINEAR: {
                // End keys that share a time have no slope: the end value holds.
                if (before) {
                    const float span = keys[1].time - first.time;
                    return span != 0.0f ? first.value + (t - first.time) * Outgoing(0) / span : first.value;
                }
                const float span = last.time - keys[n - 2].time;
                return span != 0.0f ? last.value + (t - last.time) * Incoming(n - 1) / span : last.value;
            }
            default:
                break;
        }
    }

    // The span k0..k1: k1 is the first key from the second on that t does
    // not lie beyond.
    std::size_t i1 = 1;
    while (i1 < n - 1 && keys[i1].time + kSpanTolerance < t) ++i1;
    const AnimKey& k0 = keys[i1 - 1];
    const AnimKey& k1 = keys[i1];

    if (t == k0.time) return k0.value + offset;
    if (t == k1.time || k1.time == k0.time) return k1.value + offset;

    const float u = (t - k0.time) / (k1.time - k0.time);
    switch (k1.shape) {
        case SHAPE_TCB:
        case SHAPE_HERMITE:
        case SHAPE_BEZIER: {
            const float u2 = u * u;
            const float u3 = u2 * u;
            const float h2 = 3.0f * u2 - 2.0f * u3;
            const float h1 = 1.0f - h2;
            const float h3 = u3 - 2.0f * u2 + u;
            const float h4 = u3 - u2;
            return h1 * k0.value + h2 * k1.value + h3 * Outgoing(i1 - 1) + h4 * Incoming(i1) + offset;
        }
        case SHAPE_LINEAR:
            return k0.value + u * (k1.value - k0.value) + offset;
        case SHAPE_STEPPED:
            return k0.value + offset;
        case SHAPE_BEZIER_2D:
            return Bezier2D(k0, k1, t) + offset;
        default:
            return offset;
    }
}

}  // namespace animation
