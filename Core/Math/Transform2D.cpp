#include "Core/Math/Transform2D.h"

#include <cmath>

namespace math {

namespace {

Transform2D::Matrix3 TranslationMatrix(float dx, float dy) {
    return {1.0f, 0.0f, dx, 0.0f, 1.0f, dy, 0.0f, 0.0f, 1.0f};
}

Transform2D::Matrix3 RotationMatrix(float angle) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return {c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f};
}

Transform2D::Matrix3 ScaleMatrix(float sx, float sy) { return {sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f}; }

}  // namespace

Transform2D::Transform2D()
    : mMatrix{},
      mDirty(1),
      mGeneral(0),
      mRotated(0),
      mScaled(0),
      mTranslateX(0.0f),
      mTranslateY(0.0f),
      mOffsetX(0.0f),
      mOffsetY(0.0f),
      mScaleX(1.0f),
      mScaleY(1.0f),
      mAngle(0.0f) {}

void Transform2D::Translate(float dx, float dy) {
    if (mGeneral) {
        PreMultiply(TranslationMatrix(dx, dy));
        return;
    }
    mDirty = 1;
    if (mRotated || mScaled) {
        mOffsetX += dx;
        mOffsetY += dy;
    } else {
        mTranslateX += dx;
        mTranslateY += dy;
    }
}

void Transform2D::Rotate(float angle) {
    // The lazy form rotates before its post-offset, so once there is an offset
    // only the general form applies the rotation after it.
    if (!mGeneral && !mScaled && !HasOffset()) {
        mAngle += angle;
        mRotated = 1;
        mDirty = 1;
        return;
    }
    MakeGeneral();
    PreMultiply(RotationMatrix(angle));
}

void Transform2D::Scale(float sx, float sy) {
    // A lone mirror (a product of exactly -1) may stay lazy; other negative
    // scales, and any scale after a translation or a post-offset, would land
    // in the wrong order in the lazy form.
    const bool mirrorOrPositive = sx >= 0.0f || sx * mScaleX == -1.0f;
    if (!mGeneral && !mRotated && mTranslateX == 0.0f && mTranslateY == 0.0f && !HasOffset() && sy >= 0.0f &&
        mirrorOrPositive) {
        mScaleX *= sx;
        mScaleY *= sy;
        mScaled = 1;
        mDirty = 1;
        return;
    }
    MakeGeneral();
    PreMultiply(ScaleMatrix(sx, sy));
}

void Transform2D::Update() {
    if (!mDirty) return;
    mMatrix = TranslationMatrix(mTranslateX, mTranslateY);
    if (mScaled) {
        mMatrix[0] = mScaleX;
        mMatrix[4] = mScaleY;
    } else if (mRotated) {
        Multiply(RotationMatrix(mAngle), mMatrix, mMatrix);
    }
    if (HasOffset()) Multiply(TranslationMatrix(mOffsetX, mOffsetY), mMatrix, mMatrix);
    mDirty = 0;
}

const Transform2D::Matrix3& Transform2D::GetMatrix() {
    Update();
    return mMatrix;
}

void Transform2D::TransformPoint(float& x, float& y) {
    const Matrix3& m = GetMatrix();
    const double px = x, py = y;
    x = static_cast<float>(m[0] * px + m[1] * py + m[2]);
    y = static_cast<float>(m[3] * px + m[4] * py + m[5]);
}

void Transform2D::Multiply(const Matrix3& a, Matrix3& result, const Matrix3& b) {
    Matrix3 product;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += static_cast<double>(a[row * 3 + k]) * b[k * 3 + col];
            product[row * 3 + col] = static_cast<float>(sum);
        }
    }
    result = product;
}

void Transform2D::MakeGeneral() {
    // Bake first: the general form never reads the lazy parts again and never
    // sets dirty, so Update cannot overwrite its matrix.
    Update();
    mGeneral = 1;
}

void Transform2D::PreMultiply(const Matrix3& op) { Multiply(op, mMatrix, mMatrix); }

}  // namespace math
