#pragma once

#include <array>
#include <cstdint>

namespace math {

// A 2D transform for draw requests, kept in a lazy form (translation, then a
// rotation or a scale, then a post-offset) for as long as that form can hold
// the operations applied so far, and as a general 3 x 3 matrix after that.
// Each operation applies after the previous ones.
//
// The matrix is row-major for column vectors: x' = m0 x + m1 y + m2,
// y' = m3 x + m4 y + m5.
class Transform2D {
public:
    using Matrix3 = std::array<float, 9>;

    Transform2D();

    void Translate(float dx, float dy);
    // R(a) = [[cos a, sin a, 0], [-sin a, cos a, 0], [0, 0, 1]].
    void Rotate(float angle);
    void Scale(float sx, float sy);

    // Bakes the lazy form into the matrix when it changed.
    void Update();
    const Matrix3& GetMatrix();
    void TransformPoint(float& x, float& y);

    // result = a x b; result may be a or b.
    static void Multiply(const Matrix3& a, Matrix3& result, const Matrix3& b);

    // The lazy form, for vertex code that applies it without a matrix; only
    // meaningful while the transform is not general.
    bool IsGeneral() const { return mGeneral != 0; }
    bool IsRotated() const { return mRotated != 0; }
    bool IsScaled() const { return mScaled != 0; }
    float GetTranslationX() const { return mTranslateX; }
    float GetTranslationY() const { return mTranslateY; }
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }

private:
    void MakeGeneral();
    void PreMultiply(const Matrix3& op);
    bool HasOffset() const { return mOffsetX != 0.0f || mOffsetY != 0.0f; }

    Matrix3 mMatrix;
    uint8_t mDirty;
    uint8_t mGeneral;
    uint8_t mRotated;
    uint8_t mScaled;
    float mTranslateX;
    float mTranslateY;
    float mOffsetX;
    float mOffsetY;
    float mScaleX;
    float mScaleY;
    float mAngle;
};

}  // namespace math
