/*
 * Implements the row-major, row-vector matrix: a point is (x, y, z, 1) times the matrix, so
 * composing on the right applies a new operation after the existing ones. Products sum in double
 * and round once per element. Multiply, MultiplyAffine and TransformPoint finish in temporaries,
 * so an output may also be an input. The Set methods overwrite only their own elements, while
 * Translate, Scale, Rotate and MultiplyAffine build on the current contents.
 */
#include "Core/Math/Matrix4.h"

#include <cmath>

namespace math {

Matrix4::Matrix4(bool identity) {
    if (identity) SetIdentity();
}

void Matrix4::SetIdentity() {
    // Indices 0, 5, 10 and 15 are the multiples of 5, which is the diagonal of a row-major 4 x 4.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix4::Multiply(Matrix4& result, const Matrix4& a, const Matrix4& b) {
    // Built aside because result may be a or b, and writing early would change inputs still being
    // read.
    float product[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.m[row * 4 + k]) * b.m[k * 4 + col];
            product[row * 4 + col] = static_cast<float>(sum);
        }
    }
    for (int i = 0; i < 16; ++i) result.m[i] = product[i];
}

Matrix4 Matrix4::operator*(const Matrix4& other) const {
    // Left unset because Multiply writes all sixteen elements.
    Matrix4 result(false);
    Multiply(result, *this, other);
    return result;
}

Matrix4& Matrix4::operator*=(const Matrix4& other) {
    Multiply(*this, *this, other);
    return *this;
}

void Matrix4::SetTranslation(const Vector3& v) {
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
}

void Matrix4::Translate(const Vector3& v) {
    // Adds to the translation row only; for a matrix whose last column is (0, 0, 0, 1) this equals
    // multiplying by a translation on the right.
    m[12] += v.x;
    m[13] += v.y;
    m[14] += v.z;
}

void Matrix4::SetScale(const Vector3& v) {
    m[0] = v.x;
    m[5] = v.y;
    m[10] = v.z;
}

void Matrix4::Scale(const Vector3& v) {
    // Multiplying on the right by a diagonal scales each column, so the translation row is scaled
    // too: (10, 0, 0) by (2, 1, 1) becomes (20, 0, 0).
    for (int row = 0; row < 4; ++row) {
        m[row * 4 + 0] *= v.x;
        m[row * 4 + 1] *= v.y;
        m[row * 4 + 2] *= v.z;
    }
}

void Matrix4::SetRotation(const Vector3& angles) {
    const double cp = std::cos(static_cast<double>(angles.x));
    const double sp = std::sin(static_cast<double>(angles.x));
    const double cy = std::cos(static_cast<double>(angles.y));
    const double sy = std::sin(static_cast<double>(angles.y));
    const double cr = std::cos(static_cast<double>(angles.z));
    const double sr = std::sin(static_cast<double>(angles.z));

    m[0] = static_cast<float>(cr * cy + sr * sp * sy);
    m[1] = static_cast<float>(sr * cp);
    m[2] = static_cast<float>(sr * sp * cy - cr * sy);

    m[4] = static_cast<float>(cr * sp * sy - sr * cy);
    m[5] = static_cast<float>(cr * cp);
    m[6] = static_cast<float>(sr * sy + cr * sp * cy);

    m[8] = static_cast<float>(cp * sy);
    m[9] = static_cast<float>(-sp);
    m[10] = static_cast<float>(cp * cy);
}

void Matrix4::Rotate(const Vector3& angles) {
    // MultiplyAffine reads only the 3 x 3 part of rotation.
    Matrix4 rotation(true);
    rotation.SetRotation(angles);
    MultiplyAffine(rotation);
}

void Matrix4::MultiplyAffine(const Matrix4& linear) {
    float product[16];
    for (int row = 0; row < 4; ++row) {
        // Row 3, the translation, also goes through the 3 x 3 part, so an existing translation is
        // rotated with the axes.
        for (int col = 0; col < 3; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += static_cast<double>(m[row * 4 + k]) * linear.m[k * 4 + col];
            product[row * 4 + col] = static_cast<float>(sum);
        }
        product[row * 4 + 3] = m[row * 4 + 3];
    }
    for (int i = 0; i < 16; ++i) m[i] = product[i];
}

void Matrix4::TransformPoint(const Vector3& source, Vector3& result) const {
    const double x = source.x, y = source.y, z = source.z;
    const float rx = static_cast<float>(x * m[0] + y * m[4] + z * m[8] + m[12]);
    const float ry = static_cast<float>(x * m[1] + y * m[5] + z * m[9] + m[13]);
    const float rz = static_cast<float>(x * m[2] + y * m[6] + z * m[10] + m[14]);
    // Written last so source and result may be the same vector.
    result.x = rx;
    result.y = ry;
    result.z = rz;
}

void Matrix4::TransformInPlace(Vector3& point) const { TransformPoint(point, point); }

}  // namespace math
