#pragma once

#include "Core/Math/Vector3.h"

namespace math {

// A 4 x 4 matrix for row vectors: a point is the row (x, y, z, 1) times the
// matrix, so m[12..14] hold the translation and a product a x b applies a
// first, then b. Elements are row-major.
class Matrix4 {
public:
    // Identity when asked; otherwise the elements are left for the caller to
    // fill, as scene code builds many matrices it overwrites at once.
    explicit Matrix4(bool identity = true);

    void SetIdentity();

    // result = a x b; result may be a or b.
    static void Multiply(Matrix4& result, const Matrix4& a, const Matrix4& b);
    Matrix4 operator*(const Matrix4& other) const;
    Matrix4& operator*=(const Matrix4& other);

    void SetTranslation(const Vector3& v);
    void Translate(const Vector3& v);

    // Sets the diagonal only.
    void SetScale(const Vector3& v);
    // this = this x scale(v).
    void Scale(const Vector3& v);

    // Angles in radians: x pitch, y yaw, z roll. Writes the 3 x 3 part only.
    void SetRotation(const Vector3& angles);
    // this = this x rotation(angles).
    void Rotate(const Vector3& angles);
    // this = this x the 3 x 3 part of linear; the fourth column of this stays.
    void MultiplyAffine(const Matrix4& linear);

    // (x, y, z, 1) x this, the fourth component dropped.
    void TransformPoint(const Vector3& source, Vector3& result) const;
    void TransformInPlace(Vector3& point) const;

    float m[16];
};

}  // namespace math
