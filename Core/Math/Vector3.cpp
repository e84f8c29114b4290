/*
 * Implements the vector operators component by component; the binary forms copy the left operand
 * and apply the compound form. Length sums the squares in double before the square root, and
 * equality compares each component against a fixed absolute tolerance.
 */
#include "Core/Math/Vector3.h"

#include <cmath>

namespace math {

namespace {

// The tolerance is the float 0.0002 widened, not the double literal, so
// comparisons match stored data built with the float value.
const double kEqualTolerance = static_cast<double>(0.0002f);

bool Near(float a, float b) { return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= kEqualTolerance; }

}  // namespace

Vector3& Vector3::operator+=(const Vector3& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
}

Vector3& Vector3::operator-=(const Vector3& other) {
    x -= other.x;
    y -= other.y;
    z -= other.z;
    return *this;
}

Vector3& Vector3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector3& Vector3::operator/=(float d) {
    if (d == 0.0f) return *this;
    // Multiplies by the reciprocal, so a component may differ in the last bit from a true
    // division.
    return *this *= 1.0f / d;
}

Vector3 Vector3::operator+(const Vector3& other) const {
    Vector3 result = *this;
    return result += other;
}

Vector3 Vector3::operator-(const Vector3& other) const {
    Vector3 result = *this;
    return result -= other;
}

Vector3 Vector3::operator*(float s) const {
    Vector3 result = *this;
    return result *= s;
}

float Vector3::Length() const {
    const double dx = x, dy = y, dz = z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void Vector3::Normalize() {
    const float length = Length();
    if (length == 0.0f) return;
    *this *= 1.0f / length;
}

bool Vector3::operator==(const Vector3& other) const {
    // A per-component tolerance is not transitive: 0, 0.00015 and 0.0003 give a == b and b == c
    // but a != c; a NaN component never compares equal.
    return Near(x, other.x) && Near(y, other.y) && Near(z, other.z);
}

bool Vector3::operator!=(const Vector3& other) const { return !(*this == other); }

}  // namespace math
