/*
 * Box helpers and the transform setters of Drawable. Each setter writes only on a change, then
 * marks the transform modified and the parent-space box stale, which the layer's next bounds
 * refresh and draw pick up.
 */
#include "Core/Layer/Drawable.h"

#include <cfloat>

namespace layer {

math::BoundingBox EmptyBox() {
    // Min lies above max on every axis, so the first box or point merged in sets both corners.
    return math::BoundingBox{math::Vector3{FLT_MAX, FLT_MAX, FLT_MAX}, math::Vector3{-FLT_MAX, -FLT_MAX, -FLT_MAX}};
}

bool IsEmptyBox(const math::BoundingBox& box) {
    const math::BoundingBox empty = EmptyBox();
    // A box counts as empty only when both corners match this sentinel through Vector3's equality;
    // a box that ever took a point no longer does.
    return box.min == empty.min && box.max == empty.max;
}

void MergeBox(math::BoundingBox& box, const math::BoundingBox& other) {
    // Extending by an empty box's corners would stretch the box to the
    // float range.
    if (IsEmptyBox(other)) return;
    box.Merge(other);
}

void Drawable::SetX(float x) {
    // Exact float comparison: any change, however small, marks the transform.
    if (x == mPosition.x) return;
    mPosition.x = x;
    MarkTransformChanged();
}

void Drawable::SetY(float y) {
    if (y == mPosition.y) return;
    mPosition.y = y;
    MarkTransformChanged();
}

void Drawable::SetPosition(const math::Vector3& position) {
    // Vectors go through Vector3's own inequality, unlike the single-coordinate setters.
    if (!(position != mPosition)) return;
    mPosition = position;
    MarkTransformChanged();
}

void Drawable::SetRotation(float z) {
    if (z == mRotation.z) return;
    mRotation.z = z;
    MarkTransformChanged();
}

void Drawable::SetRotation(const math::Vector3& rotation) {
    if (!(rotation != mRotation)) return;
    mRotation = rotation;
    MarkTransformChanged();
}

void Drawable::SetScaleX(float x) {
    if (x == mScale.x) return;
    mScale.x = x;
    MarkTransformChanged();
}

void Drawable::SetScale(const math::Vector3& scale) {
    if (!(scale != mScale)) return;
    mScale = scale;
    MarkTransformChanged();
}

namespace {

bool SameExactly(const math::Vector3& a, const math::Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void Drawable::SetTransformExact(const math::Vector3& position, const math::Vector3& rotation,
                                 const math::Vector3& scale) {
    // The update is skipped only when all nine coordinates are unchanged; one differing coordinate
    // rewrites all three parts.
    if (SameExactly(position, mPosition) && SameExactly(rotation, mRotation) && SameExactly(scale, mScale)) return;
    mPosition = position;
    mRotation = rotation;
    mScale = scale;
    MarkTransformChanged();
}

}  // namespace layer
