/*
 * Sine easing curves, worked in double and returned as float, with arguments outside (0, 1) pinned
 * to the end values.
 */
#include "Core/Animation/Easing.h"

#include <cmath>

#include "Core/Math/MathUtil.h"

namespace animation {

float EaseOutSine(float x) {
    if (x <= 0.0f) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    return static_cast<float>(std::sin(static_cast<double>(x) * math::HalfPiDouble));
}

float EaseInSine(float x) {
    if (x <= 0.0f) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    return static_cast<float>(1.0 - std::cos(static_cast<double>(x) * math::HalfPiDouble));
}

float EaseInOutSine(float x) {
    if (x <= 0.0f) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    // Half of 1 - cos(pi x), so x = 0.5 gives 0.5.
    return static_cast<float>(0.5 - std::cos(math::PiDouble * static_cast<double>(x)) / 2.0);
}

}  // namespace animation
