/*
 * Keeps a widget tree beside the layer tree and pushes tree-wide state down it. Adding or removing
 * a child moves its layer and hands over or takes back the frame, the manager and the inherited
 * disabled state, reporting each change to the widget's listener. Recursive walks over update,
 * frame, manager and disabled state stop at the first non-zero result and return it, leaving the
 * rest of the subtree untouched. Parent links are kept here, while the child list itself lives in
 * the container base.
 */
#include "Core/Widget/Widget.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Core/Base/Delegate.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/FrameLink.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

namespace {

using DrawHook = base::MemberDelegate2<WidgetListener, render::Graphics*, layer::Layer*, QNResultEnum>;

}  // namespace

Widget::Widget() = default;

Widget::~Widget() {
    // The frame is told first, while the parent link, the children and the layer still exist.
    if (mFrame) mFrame->OnWidgetDestroyed(this);
    // Neither the parent's list nor the children keep a pointer to a widget
    // that is gone.
    if (mParent) {
        std::vector<Widget*>& siblings = mParent->mChildren;
        // Erase-remove drops every occurrence of this widget, not just the first.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Only the back links are cleared; the children stay alive and keep their own frame.
    for (Widget* child : mChildren) child->mParent = nullptr;
    DeleteOwnedLayer();
}

void Widget::DropFrame(const FrameLink* frame) {
    // The walk stops at a widget that points elsewhere, so its descendants are not visited even if
    // they point at this frame.
    if (mFrame != frame) return;
    mFrame = nullptr;
    for (Widget* child : mChildren) child->DropFrame(frame);
}

const WidgetTypeId& Widget::GetTypeId() const { return ClassTypeId(); }

WidgetTypeId& Widget::ClassTypeId() {
    // Built on first call and shared by every widget; default construction makes it the root at
    // depth 0.
    static WidgetTypeId root;
    return root;
}

void Widget::DeleteOwnedLayer() {
    // A borrowed layer is only forgotten, never deleted.
    if (mOwnLayer) delete mLayer;
    mLayer = nullptr;
    mOwnLayer = false;
}

void Widget::SetListener(WidgetListener* listener, bool hookDraw) {
    mListener = listener;
    // Without a layer only the listener is stored; SetLayer and CreateLayer call back in here to
    // hook it once a layer exists.
    if (!mLayer) return;
    if (hookDraw && listener) {
        // Each hook holds the listener pointer and one of its member functions, which the layer
        // calls around its draw.
        mLayer->SetPreDrawDelegate(layer::Layer::DrawDelegatePtr(new DrawHook(listener, &WidgetListener::OnPreDraw)));
        mLayer->SetPostDrawDelegate(layer::Layer::DrawDelegatePtr(new DrawHook(listener, &WidgetListener::OnPostDraw)));
    } else {
        mLayer->SetPreDrawDelegate(layer::Layer::DrawDelegatePtr());
        mLayer->SetPostDrawDelegate(layer::Layer::DrawDelegatePtr());
    }
}

void Widget::SetLayer(layer::Layer* newLayer, bool ownLayer, bool hookDraw) {
    // Passing the current layer again keeps it alive and only resets the ownership flag and the
    // hooks.
    if (newLayer != mLayer) DeleteOwnedLayer();
    mLayer = newLayer;
    mOwnLayer = ownLayer;
    SetListener(mListener, hookDraw);
}

void Widget::CreateLayer() {
    // The hooks always go on here, whatever hookDraw SetListener was last given.
    layer::Layer* created = new layer::Layer();
    DeleteOwnedLayer();
    mLayer = created;
    mOwnLayer = true;
    SetListener(mListener, true);
}

QNResultEnum Widget::Update(float dt) {
    if (mListener) {
        // The listener runs before the children; a non-zero result skips every child for this
        // call.
        if (QNResultEnum r = mListener->OnUpdate(dt)) return r;
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (QNResultEnum r = mChildren[i]->Update(dt)) return r;
    return QN_OK;
}

QNResultEnum Widget::AddChild(Widget* child, layer::Layer* parentLayer) {
    if (!child) return QN_FAIL;
    // PushChild is virtual, so a container override can refuse the child before any link is made.
    if (QNResultEnum r = PushChild(child)) return r;
    child->mParent = this;
    if (mFrame) {
        // An error from here on returns with the child already listed and parented.
        if (QNResultEnum r = child->SetFrame(mFrame)) return r;
        if (FrameManagerLink* manager = mFrame->GetManager()) {
            if (QNResultEnum r = child->SetManager(manager)) return r;
        }
    }
    // parentLayer lets the child's layer hang under a layer other than this widget's; with no
    // layer on either side the layer tree is left as it is.
    layer::Layer* under = parentLayer ? parentLayer : mLayer;
    if (under && child->mLayer) under->AddChild(child->mLayer);
    // Example: this widget is disabled by its own flag and the child is fresh; the child's
    // inherited flag turns on, its listener is told and its subtree follows.
    if (IsDisabled() && !child->mInheritedDisabled) return child->SetInheritedDisabled(true);
    return QN_OK;
}

QNResultEnum Widget::SetInheritedDisabled(bool disabled) {
    mInheritedDisabled = disabled;
    if (mListener) {
        const QNResultEnum r =
            mAlternateNotify ? mListener->OnDisabledChangedAlt(disabled) : mListener->OnDisabledChanged(disabled);
        if (r) return r;
    }
    // Example: a child disabled by its own flag whose parent becomes disabled still hears
    // OnDisabledChanged(true), though its IsDisabled did not change; its children already count as
    // disabled and are skipped.
    return UpdateChildrenDisabled();
}

QNResultEnum Widget::UpdateChildrenDisabled() {
    const bool disabled = IsDisabled();
    for (Widget* child : mChildren) {
        // Only children whose inherited flag actually flips are notified.
        if (child->mInheritedDisabled == disabled) continue;
        if (QNResultEnum r = child->SetInheritedDisabled(disabled)) return r;
    }
    return QN_OK;
}

QNResultEnum Widget::SetDisabled(bool disabled) {
    // Clearing the own flag while the parent is disabled changes nothing below, because IsDisabled
    // stays true.
    mDisabled = disabled;
    return UpdateChildrenDisabled();
}

QNResultEnum Widget::ForgetSubtree(Widget* widget) {
    // Called only with a frame set; the frame hears about each widget before its children, depth
    // first.
    if (QNResultEnum r = mFrame->OnWidgetRemoved(widget)) return r;
    for (Widget* child : widget->mChildren)
        if (QNResultEnum r = ForgetSubtree(child)) return r;
    return QN_OK;
}

QNResultEnum Widget::RemoveChild(Widget* child, bool forgetHover) {
    if (!child) return QN_FAIL;
    // Nothing else would take back the disabled state this widget handed down, so it is cleared
    // before the child leaves.
    if (IsDisabled() && child->mInheritedDisabled) {
        if (QNResultEnum r = child->SetInheritedDisabled(false)) return r;
    }
    // All of this runs before membership is checked, so a widget that is not a child is detached
    // too.
    if (mFrame) {
        if (forgetHover) {
            if (QNResultEnum r = ForgetSubtree(child)) return r;
        }
        if (mFrame->GetManager()) {
            // The child's own listener hears OnDetachManager directly, while its descendants go
            // through SetManager(nullptr); the first error stops the rest.
            QNResultEnum r = child->mListener ? child->mListener->OnDetachManager() : QN_OK;
            for (std::size_t i = 0; !r && i < child->mChildren.size(); ++i)
                r = child->mChildren[i]->SetManager(nullptr);
            if (r) return r;
        }
        // A child whose listener refuses to let go of the frame keeps it;
        // the removal goes on regardless.
        if (!child->mListener || !child->mListener->OnDetachFrame()) {
            // Cleared directly rather than through SetFrame, so the child's listener, already
            // asked above, is not told again; a grandchild whose detach fails ends the loop.
            child->mFrame = nullptr;
            for (Widget* grandchild : child->mChildren)
                if (grandchild->SetFrame(nullptr)) break;
        }
    }
    // Returns QN_FAIL when the child was not listed; the links above are already gone by then.
    if (QNResultEnum r = WidgetContainer::RemoveChild(child, forgetHover)) return r;
    child->mParent = nullptr;
    // The layer leaves whatever layer it was put under, which AddChild's parentLayer may have made
    // different from this widget's.
    layer::Layer::RemoveFromParent(child->mLayer);
    return QN_OK;
}

QNResultEnum Widget::RemoveAllChildren(bool destroy, bool recursive, int unused) {
    // Cleared first, so a child deleted on the way does not reach into the
    // list being emptied.
    for (Widget* child : mChildren) child->mParent = nullptr;
    const QNResultEnum r = WidgetContainer::RemoveAllChildren(destroy, recursive, unused);
    // Those an error left listed are still children.
    for (Widget* child : mChildren) child->mParent = this;
    return r;
}

QNResultEnum Widget::SetFrame(FrameLink* frame) {
    // On attach the frame is stored before OnAttachFrame, so the listener can already read it; on
    // detach the listener is told while the frame is still set.
    if (frame) {
        mFrame = frame;
        // A failing listener leaves this widget attached and its children unvisited.
        if (mListener) {
            if (QNResultEnum r = mListener->OnAttachFrame()) return r;
        }
    } else {
        if (mListener) {
            if (QNResultEnum r = mListener->OnDetachFrame()) return r;
        }
        mFrame = nullptr;
    }
    for (Widget* child : mChildren)
        if (QNResultEnum r = child->SetFrame(frame)) return r;
    return QN_OK;
}

QNResultEnum Widget::SetManager(FrameManagerLink* manager) {
    if (mListener) {
        // The manager pointer itself is not kept; only the listener hears about it.
        const QNResultEnum r = manager ? mListener->OnAttachManager() : mListener->OnDetachManager();
        if (r) return r;
    }
    for (Widget* child : mChildren)
        if (QNResultEnum r = child->SetManager(manager)) return r;
    return QN_OK;
}

QNResultEnum Widget::SetHoverState(bool value, bool within) {
    // The flag is stored even when there is no listener to tell.
    if (within)
        mHoverWithin = value;
    else
        mHovered = value;
    if (!mListener) return QN_OK;
    return within ? mListener->OnHoverWithin(value) : mListener->OnHover(value);
}

QNResultEnum Widget::SetCaptured(bool captured) {
    mCaptured = captured;
    return QN_OK;
}

}  // namespace widget
