#pragma once

#include <cmath>

namespace math {

// Float constants for game code, double copies for code that works in double.
// The double DegToRad is derived from the float pi so that conversions in
// double stay consistent with the float constants.
constexpr double PiDouble = 3.14159265358979323846;

constexpr float TwoPi = static_cast<float>(2.0 * PiDouble);
constexpr float HalfPi = static_cast<float>(PiDouble / 2.0);
constexpr float DegToRad = static_cast<float>(PiDouble / 180.0);
constexpr float InvTwoPi = 1.0f / TwoPi;
constexpr float RadToDeg = 1.0f / DegToRad;

constexpr double TwoPiDouble = 2.0 * PiDouble;
constexpr double HalfPiDouble = PiDouble / 2.0;
constexpr double DegToRadDouble = static_cast<double>(static_cast<float>(PiDouble)) / 180.0;
constexpr double InvTwoPiDouble = 1.0 / TwoPiDouble;
constexpr double RadToDegDouble = 1.0 / DegToRadDouble;

// Float in, float out; the trigonometric ones are evaluated in double. The
// set stays whole, though nothing calls Abs or the double forms yet.
inline float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Ceil(float v) { return std::ceil(v); }
inline float Floor(float v) { return std::floor(v); }
inline float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
inline float Abs(float v) { return std::fabs(v); }
inline float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
inline double CosDouble(double a) { return std::cos(a); }
inline double SinDouble(double a) { return std::sin(a); }

// Moves value towards target by at most step; true once the target is held.
// A distance of exactly one step lands on the target but still reports false,
// so fades and counters get one more frame at their end value.
inline bool StepTowards(float& value, float step, float target) {
    if (value == target) return true;
    if (std::fabs(static_cast<double>(value) - static_cast<double>(target)) < static_cast<double>(step)) {
        value = target;
        return true;
    }
    if (value < target)
        value += step;
    else
        value -= step;
    return false;
}

}  // namespace math
