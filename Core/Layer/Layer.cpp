/*
 * Keeps the layer tree and the state derived from it: parent links and child lists, world
 * transforms composed downward at draw time, effective opacity, and the three boxes that
 * UpdateBounds refreshes bottom-up for hit testing. Draw runs a pre-draw hook, the layer's
 * content, its children in list order and a post-draw hook. Each layer's world transform and
 * opacity are computed just before its content, so children see their parent's fresh values. Dirty
 * flags connect the steps: a transform change marks the children, and a changed child list or
 * content box makes the parent rebuild its subtree box. ContentDrawScope saves and restores the
 * graphics state around one layer's content draw.
 */
#include "Core/Layer/Layer.h"

#include <algorithm>
#include <cmath>

#include "Core/Math/MathUtil.h"
#include "Core/Math/Matrix4.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/RenderState.h"

namespace layer {

Layer::~Layer() {
    // Unlinks from both sides so that neither the parent nor the children keep a pointer to this
    // layer; the children are not deleted.
    if (mParent) mParent->RemoveChild(this);
    for (Layer* child : mChildren) child->mParent = nullptr;
}

QNResultEnum Layer::DrawContent(render::Graphics*) { return QN_OK; }

void Layer::UpdateContentBounds() {}

bool Layer::HitTestPoint(const math::Vector3&) { return false; }

QNResultEnum Layer::Draw(render::Graphics* graphics) {
    // An invisible layer skips its hooks and its whole subtree.
    if (!mVisible) return QN_OK;
    if (QNResultEnum r = RunPreDraw(graphics)) return r;
    if (QNResultEnum r = DrawContentAndChildren(graphics)) return r;
    return RunPostDraw(graphics);
}

QNResultEnum Layer::RunPreDraw(render::Graphics* graphics) {
    return mPreDraw ? mPreDraw->Invoke(graphics, this) : QN_OK;
}

QNResultEnum Layer::DrawContentAndChildren(render::Graphics* graphics) {
    // Transform and opacity come before the content because the content draw reads both, and
    // before the children because theirs derive from this layer's.
    UpdateWorldTransform();
    UpdateOpacity();
    if (QNResultEnum r = DrawContent(graphics)) return r;
    // By index: a hook may add children while the tree draws.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (QNResultEnum r = mChildren[i]->Draw(graphics)) return r;
    return QN_OK;
}

QNResultEnum Layer::RunPostDraw(render::Graphics* graphics) {
    return mPostDraw ? mPostDraw->Invoke(graphics, this) : QN_OK;
}

bool Layer::IsSelfOrAncestor(const Layer* layer) const {
    // Walks up from this layer; true when layer is this one or any ancestor.
    for (const Layer* at = this; at; at = at->mParent)
        if (at == layer) return true;
    return false;
}

void Layer::Attach(Layer* child) {
    // A child is moved, never shared: it leaves its old parent first.
    if (child->mParent) child->mParent->RemoveChild(child);
    // A layer that never moved keeps the identity as long as nothing above
    // it moved either; any layer that composed once recomposes every draw.
    if (mTransformModified) child->mParentTransformChanged = true;
    child->mParent = this;
    // Marks this layer so the next bounds refresh rebuilds its subtree box.
    mChildrenChanged = true;
}

void Layer::AddChild(Layer* child) {
    // Refuses null and any layer that would become its own ancestor, which would turn the tree
    // into a cycle.
    if (!child || IsSelfOrAncestor(child)) return;
    Attach(child);
    mChildren.push_back(child);
}

void Layer::InsertChild(Layer* child, std::size_t index) {
    if (!child || IsSelfOrAncestor(child)) return;
    Attach(child);
    // Appended, then rotated into place: inserting d at 1 into a, b, c gives a, b, c, d and then
    // a, d, b, c. An index at or past the old size leaves d at the end.
    mChildren.push_back(child);
    if (index < mChildren.size() - 1)
        std::rotate(mChildren.begin() + static_cast<std::ptrdiff_t>(index), mChildren.end() - 1, mChildren.end());
}

void Layer::RemoveChild(Layer* child) {
    auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end()) return;
    mChildren.erase(found);
    // The removed child is neither deleted nor marked; its own flags stay as they were.
    child->mParent = nullptr;
    mChildrenChanged = true;
}

void Layer::RemoveFromParent(Layer* layer) {
    if (layer && layer->mParent) layer->mParent->RemoveChild(layer);
}

void Layer::ReleasePictures() {
    for (Layer* child : mChildren) child->ReleasePictures();
}

void Layer::RemoveAllChildren(bool recursive, bool destroy) {
    std::vector<Layer*> children;
    // The list is taken out of the member first, so the loop below never sees it change
    // underneath.
    children.swap(mChildren);
    mChildrenChanged = true;
    for (Layer* child : children) {
        // Detached first, so a deleted child does not look for itself in a
        // list that is being emptied.
        child->mParent = nullptr;
        if (recursive) child->RemoveAllChildren(recursive, destroy);
        // With destroy but without recursive, the deleted child's destructor only detaches the
        // grandchildren; they are not deleted.
        if (destroy) delete child;
    }
}

void Layer::ComposeLocalTransform(const Transform& parentWorld) {
    mWorldTransform.Reset();
    // Only non-identity parts are applied, in the order scale, rotation, position, before the
    // parent's world transform is composed in.
    if (mScale.x != 1.0f || mScale.y != 1.0f || mScale.z != 1.0f) mWorldTransform.Scale(mScale.x, mScale.y, mScale.z);
    if (mRotation.x != 0.0f || mRotation.y != 0.0f || mRotation.z != 0.0f)
        mWorldTransform.Rotate(mRotation.x, mRotation.y, mRotation.z);
    if (mPosition.x != 0.0f || mPosition.y != 0.0f || mPosition.z != 0.0f)
        mWorldTransform.Translate(mPosition.x, mPosition.y, mPosition.z);
    mWorldTransform.Compose(parentWorld);
    // Also set for a layer that composed only because its parent changed, so from then on it
    // recomposes at every draw.
    mTransformModified = true;
}

void Layer::UpdateWorldTransform() {
    if (!mTransformModified && !mParentTransformChanged) return;
    // Copied from the parent's last composed world transform; a root composes against the default
    // Transform.
    const Transform parentWorld = mParent ? mParent->mWorldTransform : Transform();
    ComposeLocalTransform(parentWorld);
    // Children are marked even if they are not drawn this frame, so they compose at their next
    // update.
    for (Layer* child : mChildren) child->mParentTransformChanged = true;
    mParentTransformChanged = false;
}

void Layer::UpdateWorldTransformUpward() {
    // Root first, so each layer composes against a parent that is already current.
    if (mParent) mParent->UpdateWorldTransformUpward();
    UpdateWorldTransform();
}

void Layer::UpdateWorldTransformTree() {
    UpdateWorldTransform();
    for (Layer* child : mChildren) child->UpdateWorldTransformTree();
}

void Layer::UpdateTransformsAround(bool subtree) {
    UpdateWorldTransformUpward();
    // This layer is already current from the upward pass; its subtree is walked only when asked.
    if (!subtree) return;
    for (Layer* child : mChildren) child->UpdateWorldTransformTree();
}

void Layer::UpdateOpacity() {
    // Take a parent with effective opacity 0.5 and handed-down opacity 0.8, and a child of opacity
    // 0.5. Inheriting gives the child an effective 0.25 and hands down 0.5; not inheriting hands
    // down 0.8 and gives an effective 0.4.
    if (mInheritOpacity) {
        mHandedDownOpacity = mOpacity;
        mEffectiveOpacity = mOpacity * (mParent ? mParent->mEffectiveOpacity : 1.0f);
    } else {
        mHandedDownOpacity = mParent ? mParent->mHandedDownOpacity : 1.0f;
        mEffectiveOpacity = mHandedDownOpacity * mOpacity;
    }
}

void Layer::UpdateOpacityUpward() {
    if (mParent) mParent->UpdateOpacityUpward();
    UpdateOpacity();
}

void Layer::UpdateOpacityTree() {
    UpdateOpacity();
    for (Layer* child : mChildren) child->UpdateOpacityTree();
}

void Layer::UpdateOpacityAround(bool subtree) {
    UpdateOpacityUpward();
    if (!subtree) return;
    for (Layer* child : mChildren) child->UpdateOpacityTree();
}

// Returns true when this layer's parent-space box was recomputed, which makes the parent rebuild
// its subtree box.
bool Layer::UpdateBounds() {
    // A changed child list, a recomputed content box or a child that reports a change makes the
    // subtree box stale.
    bool stale = mChildrenChanged;
    mChildrenChanged = false;
    if (mHasContent && !mContentBoundsValid) {
        UpdateContentBounds();
        mContentBoundsValid = true;
        stale = true;
    }
    // Every child is refreshed, even after one was found stale.
    for (Layer* child : mChildren)
        if (child->UpdateBounds()) stale = true;
    if (stale) {
        mSubtreeBox = EmptyBox();
        for (const Layer* child : mChildren) MergeBox(mSubtreeBox, child->mParentSpaceBox);
        if (mHasContent) MergeBox(mSubtreeBox, mContentBox);
    } else if (mParentSpaceBoundsValid) {
        return false;
    }
    // Reached when the subtree box changed or only this layer's transform did; in the latter case
    // the cached subtree box is transformed again.
    UpdateParentSpaceBounds();
    mParentSpaceBoundsValid = true;
    return true;
}

void Layer::UpdateParentSpaceBounds() {
    mParentSpaceBox = mSubtreeBox;
    // An empty box stays the sentinel, so the parent's merge ignores it.
    if (IsEmptyBox(mParentSpaceBox)) return;
    math::BoundingBox& box = mParentSpaceBox;

    float* mins[3] = {&box.min.x, &box.min.y, &box.min.z};
    float* maxs[3] = {&box.max.x, &box.max.y, &box.max.z};
    const float scales[3] = {mScale.x, mScale.y, mScale.z};
    for (int axis = 0; axis < 3; ++axis) {
        // With x from 0 to 10 and a scale of -2, the edges become 0 and -20 and are swapped to -20
        // to 0.
        if (scales[axis] == 1.0f) continue;
        *mins[axis] *= scales[axis];
        *maxs[axis] *= scales[axis];
        // A mirror swaps the sides; an inverted box would take no point.
        if (*mins[axis] > *maxs[axis]) std::swap(*mins[axis], *maxs[axis]);
    }

    // A turn about x or y sends all eight corners through a matrix; a pure z turn needs only the
    // four xy corners.
    if (std::fabs(mRotation.x) > kVectorTolerance || std::fabs(mRotation.y) > kVectorTolerance) {
        math::Matrix4 rotation(true);
        rotation.SetRotation(mRotation);
        math::BoundingBox turned = EmptyBox();
        for (int corner = 0; corner < 8; ++corner) {
            math::Vector3 p;
            rotation.TransformPoint(box.GetCorner(corner), p);
            turned.Extend(p);
        }
        box = turned;
    } else if (std::fabs(mRotation.z) > kVectorTolerance) {
        const float c = math::Cos(mRotation.z);
        const float s = math::Sin(mRotation.z);
        // The first two corners take min z and the last two max z, and z passes through the turn
        // unchanged. For a 90 degree turn (c 0, s 1) of x 0 to 10 and y 0 to 5, the corners go to
        // (0,0), (0,10), (-5,10) and (-5,0), giving x -5 to 0 and y 0 to 10.
        const math::Vector3 corners[4] = {{box.min.x, box.min.y, box.min.z},
                                          {box.max.x, box.min.y, box.min.z},
                                          {box.max.x, box.max.y, box.max.z},
                                          {box.min.x, box.max.y, box.max.z}};
        math::BoundingBox turned = EmptyBox();
        for (const math::Vector3& p : corners) turned.Extend(math::Vector3{p.x * c - p.y * s, p.x * s + p.y * c, p.z});
        box = turned;
    }

    // Translation comes last, after the scale and the turn.
    const float offsets[3] = {mPosition.x, mPosition.y, mPosition.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (offsets[axis] == 0.0f) continue;
        *mins[axis] += offsets[axis];
        *maxs[axis] += offsets[axis];
    }
}

bool Layer::IsFlat() const {
    return std::fabs(mRotation.x) <= kVectorTolerance && std::fabs(mRotation.y) <= kVectorTolerance;
}

math::Vector3 Layer::ToLocalPoint(const math::Vector3& point) const {
    // Undoes the local transform in reverse order: position, then the z turn, then the scale. With
    // position (10,0,0), no turn and scale 2, the point (14,6,0) becomes (4,6,0) and then (2,3,0).
    math::Vector3 q = point - mPosition;
    if (std::fabs(mRotation.z) > kVectorTolerance) {
        const float c = math::Cos(mRotation.z);
        const float s = math::Sin(mRotation.z);
        // Rotates by the negative angle, the inverse of the z turn applied in
        // UpdateParentSpaceBounds.
        q = math::Vector3{q.x * c + q.y * s, q.y * c - q.x * s, q.z};
    }
    // A zero scale has no inverse: the axis keeps the point's coordinate
    // (a z scale of 0 only flattens the layer; hit testing refuses a zero x
    // or y scale on its own).
    if (mScale.x != 1.0f && mScale.x != 0.0f) q.x /= mScale.x;
    if (mScale.y != 1.0f && mScale.y != 0.0f) q.y /= mScale.y;
    if (mScale.z != 1.0f && mScale.z != 0.0f) q.z /= mScale.z;
    return q;
}

math::Vector3 Layer::WorldToLocalPoint(const Layer* layer, const math::Vector3& point) {
    // A null layer stands above the root, so the point is returned as given.
    if (!layer) return point;
    const math::Vector3 above = WorldToLocalPoint(layer->mParent, point);
    // Ancestors are converted first; a layer that is not flat passes the point on unchanged.
    return layer->IsFlat() ? layer->ToLocalPoint(above) : above;
}

void RefreshBounds(Layer* layer) {
    // A null-safe entry to UpdateBounds; its result is dropped.
    if (layer) layer->UpdateBounds();
}

bool DepthLess(Layer* a, Layer* b) {
    const math::Vector3 origin{0.0f, 0.0f, 0.0f};
    math::Vector3 pa;
    math::Vector3 pb;
    // Uses the world transforms from the last draw, so the order reflects that draw.
    a->GetWorldTransform().TransformPoint(origin, pa);
    b->GetWorldTransform().TransformPoint(origin, pb);
    // Compares the world z of each layer's origin; the smaller z sorts first.
    return pa.z < pb.z;
}

// The current graphics state is saved in the initializer list, before the body changes it.
ContentDrawScope::ContentDrawScope(render::Graphics* graphics, Layer* layer, bool allowAdditive)
    : mGraphics(graphics),
      mTintMode(layer->IsTintMode()),
      mTransform(graphics->GetTransform()),
      mColor(graphics->GetColor()),
      mShaderType(graphics->GetShaderType()),
      mShader(graphics->GetShader()),
      mTintAmount(graphics->GetTintAmount()) {
    graphics->SetTransform(&layer->GetWorldTransform());
    const math::Color& color = layer->GetColor();
    if (mTintMode) {
        graphics->SetShaderType(render::SHADER_TYPE_TEXTURED_TINT);
        graphics->SetTintAmount(layer->GetTintAmount());
    } else {
        graphics->SetShaderType(render::SHADER_TYPE_TEXTURED_MULT);
    }
    // The alpha comes from the layer's effective opacity as last computed, not from the color's
    // own alpha.
    graphics->SetColor(math::Color{color.r, color.g, color.b, layer->GetEffectiveOpacity()});
    // Additive blending needs both the caller's permission and the layer's flag.
    graphics->SetBlendMode(allowAdditive && layer->IsAdditive() ? render::BLEND_ADDITIVE : render::BLEND_ALPHA);
}

ContentDrawScope::~ContentDrawScope() {
    // A custom shader is restored as the shader object itself; any other shader is restored by its
    // type.
    if (mShaderType == render::SHADER_TYPE_CUSTOM)
        mGraphics->SetShader(mShader);
    else
        mGraphics->SetShaderType(mShaderType);
    // The tint amount is restored only when this scope set it.
    if (mTintMode) mGraphics->SetTintAmount(mTintAmount);
    mGraphics->SetColor(mColor);
    mGraphics->SetTransform(mTransform);
}

}  // namespace layer
