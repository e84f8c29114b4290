#pragma once

#include <cstddef>
#include <vector>

#include "Core/Base/Delegate.h"
#include "Core/Base/Result.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Layer/Drawable.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

namespace render {
class Graphics;
class Shader;
}  // namespace render

namespace layer {

class HitTestListener;

// The base of listener classes that reach into layers.
class LayerAccess {};

// The node of every tree the game shows. Children are drawn first to last
// and hit-tested last to first. A layer owns neither its parent, its
// children, its listener nor the objects behind its draw delegates (those
// are shared handles). Destroying a layer takes it out of its parent and
// leaves its children without a parent, so no pointer of the tree dangles.
class Layer : public Drawable {
public:
    using DrawDelegate = base::Delegate2<render::Graphics*, Layer*, QNResultEnum>;
    using DrawDelegatePtr = base::SharedPtr<DrawDelegate>;
    using ChildIterator = std::vector<Layer*>::const_reverse_iterator;

    Layer() = default;
    ~Layer() override;

    QNResultEnum DrawContent(render::Graphics* graphics) override;
    void UpdateContentBounds() override;
    // Pre-draw hook, world transform and opacity, content, children, then
    // the post-draw hook. The first nonzero result stops the subtree and is
    // returned; an invisible layer draws nothing and runs no hook.
    virtual QNResultEnum Draw(render::Graphics* graphics);
    // Whether the content takes a point (local coordinates) that lies in the
    // content box. A plain layer has no content to hit.
    virtual bool HitTestPoint(const math::Vector3& point);
    // The children from the last to the first: the hit-test order.
    virtual ChildIterator ChildrenRBegin() const { return mChildren.crbegin(); }
    virtual ChildIterator ChildrenREnd() const { return mChildren.crend(); }
    // For a screen that is going away: the subtree lets go of the pictures
    // it holds (a texture goes with its last holder), so the next screen
    // reads its own while these are gone. The layers stay and draw nothing
    // of them. A plain layer holds none; its children are asked.
    virtual void ReleasePictures();

    // Takes the child from its parent, if any, and appends it. Null, this
    // layer and its ancestors are refused.
    void AddChild(Layer* child);
    // As AddChild, with the child ending at index (0: behind all siblings);
    // an index past the end appends.
    void InsertChild(Layer* child, std::size_t index);
    // The first occurrence leaves the children and loses its parent; a layer
    // that is not a child is ignored. Nothing is deleted.
    void RemoveChild(Layer* child);
    static void RemoveFromParent(Layer* layer);
    // With recursive, each child first empties its own children; with
    // destroy, each child is deleted. The children always leave the list and
    // those not deleted lose their parent.
    void RemoveAllChildren(bool recursive, bool destroy);

    // An empty handle removes the hook.
    void SetPreDrawDelegate(const DrawDelegatePtr& delegate) { mPreDraw = delegate; }
    void SetPostDrawDelegate(const DrawDelegatePtr& delegate) { mPostDraw = delegate; }
    const DrawDelegatePtr& GetPreDrawDelegate() const { return mPreDraw; }

    Layer* GetParent() const { return mParent; }
    const std::vector<Layer*>& GetChildren() const { return mChildren; }
    HitTestListener* GetListener() const { return mListener; }
    // The receiver of this layer's mouse events; not owned.
    void SetListener(HitTestListener* listener) { mListener = listener; }
    // Hit testing descends into this layer's children even when the layer
    // itself is not hit-testable.
    bool AreDescendantsHitTestable() const { return mDescendantsHitTestable; }
    void SetDescendantsHitTestable(bool value) { mDescendantsHitTestable = value; }
    // Set: the effective opacity is the own opacity times the parent's
    // effective one. Clear: the own opacity times the opacity the parent
    // hands down, which is the parent's own and nothing above it.
    bool IsInheritOpacity() const { return mInheritOpacity; }
    void SetInheritOpacity(bool inherit) { mInheritOpacity = inherit; }
    // The alpha of the content draws.
    float GetEffectiveOpacity() const { return mEffectiveOpacity; }

    // Recomposes the world transform when this layer or its parent moved;
    // the parent's is used as it stands.
    void UpdateWorldTransform();
    // The ancestors from the root down, then this layer.
    void UpdateWorldTransformUpward();
    // This layer, then every descendant depth first.
    void UpdateWorldTransformTree();
    // The parent's chain, this layer and, with subtree, everything below.
    void UpdateTransformsAround(bool subtree);
    void UpdateOpacity();
    void UpdateOpacityUpward();
    void UpdateOpacityTree();
    void UpdateOpacityAround(bool subtree);

    // Refreshes the stale boxes of the subtree; true when any was recomputed.
    bool UpdateBounds();
    // The subtree box through the local scale, rotation and position.
    void UpdateParentSpaceBounds();

    // Not turned about x or y.
    bool IsFlat() const;
    // A point of the parent's space in this layer's space; turns about x
    // and y are ignored (hit testing only descends into flat layers).
    math::Vector3 ToLocalPoint(const math::Vector3& point) const;
    // A point of the space the layer's root is placed in, taken down the
    // chain to the layer; layers that are not flat pass it on unchanged.
    static math::Vector3 WorldToLocalPoint(const Layer* layer, const math::Vector3& point);

protected:
    // The parts of Draw: the hooks, and between them the content and the
    // children in the world transform and opacity brought up to date.
    QNResultEnum RunPreDraw(render::Graphics* graphics);
    QNResultEnum DrawContentAndChildren(render::Graphics* graphics);
    QNResultEnum RunPostDraw(render::Graphics* graphics);
    // World = local (scale, rotation, position) followed by the parent's world.
    void ComposeLocalTransform(const Transform& parentWorld);
    // For a draw of the children apart from this layer's and its ancestors'
    // opacity; the next UpdateOpacity puts the real values back.
    void OverrideOpacity(float effective, float handedDown) {
        mEffectiveOpacity = effective;
        mHandedDownOpacity = handedDown;
    }

private:
    void Attach(Layer* child);
    bool IsSelfOrAncestor(const Layer* layer) const;

    Layer* mParent = nullptr;
    std::vector<Layer*> mChildren;
    HitTestListener* mListener = nullptr;
    DrawDelegatePtr mPreDraw;
    DrawDelegatePtr mPostDraw;
    bool mParentTransformChanged = false;
    bool mInheritOpacity = true;
    float mHandedDownOpacity = 1.0f;
    float mEffectiveOpacity = 1.0f;
    bool mDescendantsHitTestable = false;
    // The children changed since the last bounds refresh: the subtree box
    // must be rebuilt even when every child's own boxes are still valid.
    bool mChildrenChanged = false;
};

// Refreshes the boxes of the layer's subtree.
void RefreshBounds(Layer* layer);
// Sort order of scene layers: a's origin lies nearer than b's (smaller z of
// the origin through the world transform).
bool DepthLess(Layer* a, Layer* b);

// A layer kind's content draw in its world transform: the constructor puts
// the transform, shader, colour with the effective opacity, tint and blend
// mode into the context, the destructor restores all but the blend mode.
class ContentDrawScope {
public:
    // allowAdditive false always draws alpha-blended.
    ContentDrawScope(render::Graphics* graphics, Layer* layer, bool allowAdditive);
    ~ContentDrawScope();
    ContentDrawScope(const ContentDrawScope&) = delete;
    ContentDrawScope& operator=(const ContentDrawScope&) = delete;

private:
    render::Graphics* mGraphics;
    bool mTintMode;
    render::LayerTransformInterface* mTransform;
    math::Color mColor;
    int mShaderType;
    render::Shader* mShader;
    float mTintAmount;
};

}  // namespace layer
