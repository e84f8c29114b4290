/*
 * Keeps a transform lazily as a leading translation, one non-negative scale or one rotation, and a
 * trailing translation, building the 4x4 matrix only when asked. An operation that the lazy form
 * cannot hold switches it to the matrix for good. Compose replays another transform's parts onto
 * this one, or multiplies in its matrix.
 */
#include "Core/Layer/Transform.h"

namespace layer {

namespace {

bool IsZero(const math::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

Transform::Transform() { Reset(); }

void Transform::Reset() {
    mGeneralMatrix = false;
    mHasRotation = false;
    mHasScale = false;
    mPreTranslation = math::Vector3{0.0f, 0.0f, 0.0f};
    mPostTranslation = math::Vector3{0.0f, 0.0f, 0.0f};
    mRotation = math::Vector3{0.0f, 0.0f, 0.0f};
    mScale = math::Vector3{1.0f, 1.0f, 1.0f};
    mMatrixDirty = true;
}

void Transform::Translate(float x, float y, float z) {
    const math::Vector3 v{x, y, z};
    if (mGeneralMatrix) {
        mMatrix.Translate(v);
        return;
    }
    mMatrixDirty = true;
    // Before any scale or rotation a translation commutes to the front.
    if (mHasRotation || mHasScale)
        mPostTranslation += v;
    else
        mPreTranslation += v;
}

void Transform::Scale(float x, float y, float z) {
    // The lazy scale sits before the tail translation and the rotation, so a
    // later scale merges into it only while neither exists; mirrors always
    // take the matrix.
    if (!mGeneralMatrix && !mHasRotation && IsZero(mPostTranslation) && x >= 0.0f && y >= 0.0f && z >= 0.0f) {
        mScale.x *= x;
        mScale.y *= y;
        mScale.z *= z;
        mHasScale = true;
        mMatrixDirty = true;
        return;
    }
    SwitchToGeneralMatrix();
    mMatrix.Scale(math::Vector3{x, y, z});
}

void Transform::Rotate(float x, float y, float z) {
    // The lazy form holds one rotation and no scale beside it; a second rotation, or one after a
    // scale, goes to the matrix.
    if (!mGeneralMatrix && !mHasRotation && !mHasScale) {
        mRotation += math::Vector3{x, y, z};
        mHasRotation = true;
        mMatrixDirty = true;
        return;
    }
    SwitchToGeneralMatrix();
    mMatrix.Rotate(math::Vector3{x, y, z});
}

void Transform::Compose(const Transform& other) {
    if (other.mGeneralMatrix) {
        math::Matrix4 otherMatrix(false);
        // other is const, so a stale matrix of it is built into a local copy instead of its cache.
        if (other.mMatrixDirty)
            other.BuildMatrix(otherMatrix);
        else
            otherMatrix = other.mMatrix;
        SwitchToGeneralMatrix();
        mMatrix *= otherMatrix;
        return;
    }
    // The parts are replayed in the order BuildMatrix applies them, each merging into this lazy
    // form where its rules allow and falling to the matrix otherwise.
    if (!IsZero(other.mPreTranslation))
        Translate(other.mPreTranslation.x, other.mPreTranslation.y, other.mPreTranslation.z);
    if (other.mHasScale) Scale(other.mScale.x, other.mScale.y, other.mScale.z);
    if (other.mHasRotation) Rotate(other.mRotation.x, other.mRotation.y, other.mRotation.z);
    if (!IsZero(other.mPostTranslation))
        Translate(other.mPostTranslation.x, other.mPostTranslation.y, other.mPostTranslation.z);
}

void Transform::BuildMatrix(math::Matrix4& out) const {
    out.SetIdentity();
    out.SetTranslation(mPreTranslation);
    // Scale and rotation are never both set in the lazy form, which the else relies on.
    if (mHasScale)
        out.Scale(mScale);
    else if (mHasRotation)
        out.Rotate(mRotation);
    if (!IsZero(mPostTranslation)) out.Translate(mPostTranslation);
}

void Transform::UpdateMatrix() {
    if (!mMatrixDirty) return;
    mMatrixDirty = false;
    BuildMatrix(mMatrix);
}

void Transform::SwitchToGeneralMatrix() {
    if (mGeneralMatrix) return;
    // The flag is set first and the lazy parts are frozen into the matrix; from then on Translate,
    // Scale, Rotate and TransformPoint work on the matrix alone.
    mGeneralMatrix = true;
    UpdateMatrix();
}

const math::Matrix4& Transform::GetMatrix() {
    UpdateMatrix();
    return mMatrix;
}

void Transform::TransformPoint(const math::Vector3& point, math::Vector3& out) {
    if (mGeneralMatrix || mHasRotation) {
        UpdateMatrix();
        mMatrix.TransformPoint(point, out);
        return;
    }
    // Example: Translate(1,0,0), Scale(2,2,2), Translate(3,0,0) keep pre (1,0,0), scale 2 and post
    // (3,0,0), so the origin maps to (5,0,0).
    math::Vector3 p = point + mPreTranslation;
    if (mHasScale) p = math::Vector3{p.x * mScale.x, p.y * mScale.y, p.z * mScale.z};
    out = p + mPostTranslation;
}

}  // namespace layer
