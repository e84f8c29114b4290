#pragma once

#include "Core/Math/Matrix4.h"
#include "Core/Math/Vector3.h"
#include "Core/Render/Graphics.h"

namespace layer {

// A layer's world transform. Most layers only translate, or translate and
// scale, or translate and rotate once, so the transform stays a few vectors,
// p' = ((p + pre) scaled or rotated) + post, for as long as it can; a
// composition the vectors cannot express bakes them into the matrix (row
// vectors, p' = p x M) and from then on the matrix alone is the transform.
// Scale and rotation are never both in the lazy form.
class Transform : public render::LayerTransformInterface {
public:
    // As after Reset; the matrix is first built when needed.
    Transform();
    Transform(const Transform&) = default;
    Transform& operator=(const Transform&) = default;
    ~Transform() = default;

    // Identity in the lazy form. The matrix keeps its elements until rebuilt.
    void Reset();
    // Each applies after everything so far.
    void Translate(float x, float y, float z);
    // Angles as math::Matrix4::SetRotation takes them.
    void Rotate(float x, float y, float z);
    void Scale(float x, float y, float z);
    // This transform followed by other.
    void Compose(const Transform& other);

    // Rebuilds the matrix from the lazy form when it is stale.
    void UpdateMatrix();
    const math::Matrix4& GetMatrix();
    void TransformPoint(const math::Vector3& point, math::Vector3& out) override;

    bool IsGeneralMatrix() const { return mGeneralMatrix; }
    bool HasRotation() const { return mHasRotation; }
    bool HasScale() const { return mHasScale; }
    bool IsMatrixDirty() const { return mMatrixDirty; }

private:
    // The lazy form as a matrix.
    void BuildMatrix(math::Matrix4& out) const;
    void SwitchToGeneralMatrix();

    bool mGeneralMatrix = false;
    bool mHasRotation = false;
    bool mHasScale = false;
    math::Vector3 mPreTranslation{0.0f, 0.0f, 0.0f};
    math::Vector3 mPostTranslation{0.0f, 0.0f, 0.0f};
    math::Vector3 mScale{1.0f, 1.0f, 1.0f};
    math::Vector3 mRotation{0.0f, 0.0f, 0.0f};
    math::Matrix4 mMatrix;
    bool mMatrixDirty = true;
};

}  // namespace layer
