#pragma once

namespace math {

// A 3D vector, also the engine's 2D point (z = 0). An aggregate, so it is
// built in place: Vector3{x, y, z}.
struct Vector3 {
    float x;
    float y;
    float z;

    Vector3& operator+=(const Vector3& other);
    Vector3& operator-=(const Vector3& other);
    Vector3& operator*=(float s);
    // Dividing by exactly 0 leaves the vector unchanged.
    Vector3& operator/=(float d);

    Vector3 operator+(const Vector3& other) const;
    Vector3 operator-(const Vector3& other) const;
    Vector3 operator*(float s) const;

    float Length() const;
    // A zero vector stays zero.
    void Normalize();

    // Equal when no component differs by more than 0.0002.
    bool operator==(const Vector3& other) const;
    bool operator!=(const Vector3& other) const;
};

}  // namespace math
