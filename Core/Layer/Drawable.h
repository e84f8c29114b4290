#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Transform.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

namespace render {
class Graphics;
}

namespace layer {

// Vectors closer than this are equal, angles below it are none.
constexpr float kVectorTolerance = 0.0002f;

// The box that holds nothing: min at +FLT_MAX, max at -FLT_MAX.
math::BoundingBox EmptyBox();
// Both corners equal the empty box's, within the vector tolerance.
bool IsEmptyBox(const math::BoundingBox& box);
// Grows box to hold other; an empty other adds nothing.
void MergeBox(math::BoundingBox& box, const math::BoundingBox& other);

// A node's data: its local transform, look, flags and boxes, and the two
// content hooks the kinds fill in. The tree itself is layer::Layer.
class Drawable {
public:
    Drawable() = default;
    virtual ~Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // Draws the node's own content in its world transform.
    virtual QNResultEnum DrawContent(render::Graphics* graphics) = 0;
    // Recomputes the content box, in local coordinates.
    virtual void UpdateContentBounds() {}

    // The transform setters do nothing for an unchanged value (floats
    // exactly, vectors within the tolerance); a change marks the transform
    // modified and the parent-space box stale.
    void SetX(float x);
    void SetX(int x) { SetX(static_cast<float>(x)); }
    void SetY(float y);
    void SetY(int y) { SetY(static_cast<float>(y)); }
    void SetY(unsigned int y) { SetY(static_cast<float>(y)); }
    void SetPosition(const math::Vector3& position);
    // The 2D angle (about z), radians.
    void SetRotation(float z);
    // Pitch, heading and 2D angle; a layer turned about x or y is not flat.
    void SetRotation(const math::Vector3& rotation);
    void SetScaleX(float x);
    void SetScale(const math::Vector3& scale);
    // All three parts at once, each coordinate compared exactly: a key-framed
    // curve may move less than the vector tolerance from one frame to the
    // next, and that motion must not be lost.
    void SetTransformExact(const math::Vector3& position, const math::Vector3& rotation, const math::Vector3& scale);

    const math::Vector3& GetPosition() const { return mPosition; }
    const math::Vector3& GetRotation() const { return mRotation; }
    const math::Vector3& GetScale() const { return mScale; }

    // Plain settings: writing them invalidates nothing.
    float GetOpacity() const { return mOpacity; }
    void SetOpacity(float opacity) { mOpacity = opacity; }
    // An invisible layer and its subtree are neither drawn nor hit.
    bool IsVisible() const { return mVisible; }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsHitTestable() const { return mHitTestable; }
    void SetHitTestable(bool hitTestable) { mHitTestable = hitTestable; }
    // The content draws take r, g and b; their alpha is the effective opacity.
    const math::Color& GetColor() const { return mColor; }
    void SetColor(const math::Color& color) { mColor = color; }
    // Content draws through the textured-tint shader with the tint amount.
    bool IsTintMode() const { return mTintMode; }
    void SetTintMode(bool tintMode) { mTintMode = tintMode; }
    float GetTintAmount() const { return mTintAmount; }
    void SetTintAmount(float amount) { mTintAmount = amount; }
    bool IsAdditive() const { return mAdditive; }
    void SetAdditive(bool additive) { mAdditive = additive; }

    // Set by every transform change and every composition, and never
    // cleared: a layer that ever moved recomposes at every draw.
    bool IsTransformModified() const { return mTransformModified; }
    // The last drawn state: parent world x local.
    Transform& GetWorldTransform() { return mWorldTransform; }
    const Transform& GetWorldTransform() const { return mWorldTransform; }

    bool HasContent() const { return mHasContent; }
    bool IsContentBoundsValid() const { return mContentBoundsValid; }
    // The content box is recomputed at the next bounds refresh.
    void InvalidateContentBounds() { mContentBoundsValid = false; }
    bool IsParentSpaceBoundsValid() const { return mParentSpaceBoundsValid; }
    // Local space.
    const math::BoundingBox& GetContentBox() const { return mContentBox; }
    // The content box merged with the children's parent-space boxes; local.
    const math::BoundingBox& GetSubtreeBox() const { return mSubtreeBox; }
    // The subtree box through the local transform.
    const math::BoundingBox& GetParentSpaceBox() const { return mParentSpaceBox; }

protected:
    void MarkTransformChanged() {
        mTransformModified = true;
        mParentSpaceBoundsValid = false;
    }

    math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    math::Vector3 mRotation{0.0f, 0.0f, 0.0f};
    math::Vector3 mScale{1.0f, 1.0f, 1.0f};
    float mOpacity = 1.0f;
    bool mVisible = true;
    bool mHitTestable = true;
    bool mTransformModified = false;
    bool mTintMode = false;
    math::Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mTintAmount = 0.0f;
    bool mAdditive = false;
    Transform mWorldTransform;
    bool mHasContent = false;
    bool mContentBoundsValid = true;
    math::BoundingBox mContentBox = EmptyBox();
    math::BoundingBox mSubtreeBox = EmptyBox();
    bool mParentSpaceBoundsValid = true;
    math::BoundingBox mParentSpaceBox = EmptyBox();
};

}  // namespace layer
