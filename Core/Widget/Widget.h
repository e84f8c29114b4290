#pragma once

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Result.h"
#include "Core/Widget/WidgetContainer.h"
#include "Core/Widget/WidgetTypeId.h"

namespace layer {
class Layer;
}

namespace widget {

class FrameLink;
class FrameManagerLink;
class WidgetListener;

// The interactive skeleton over the layer tree. A widget owns or borrows
// one layer and reports what happens to it (update, draw hooks, frame and
// manager attachment, hover, disabled state, keys, captured mouse events)
// to one listener. Widgets form their own tree beside the layer tree:
// adding a child also adds its layer and hands the frame, the manager and
// the disabled state down.
class Widget : public WidgetContainer, public base::DeferredDeletable {
public:
    Widget();
    // Tells its frame, which forgets it as hover widget and key target and
    // the manager's capture; leaves its parent's list and leaves its
    // children without a parent (nobody else is told), then deletes an
    // owned layer, which leaves its parent layer on its own. The children
    // are not deleted.
    ~Widget() override;

    // Takes back the disabled state the child inherited, lets the frame
    // forget the child's subtree (with forgetHover) and detaches the
    // subtree from the manager and the frame, then removes the child and
    // its layer. 1 when it is not a child (after those notifications).
    QNResultEnum RemoveChild(Widget* child, bool forgetHover) override;
    // As the container's; the children that leave the list lose this
    // widget as their parent.
    QNResultEnum RemoveAllChildren(bool destroy, bool recursive, int unused = 0) override;
    // Appends the child, hands it this widget's frame and manager, puts its
    // layer under parentLayer (this widget's layer when null) and, when
    // this widget counts as disabled, disables the child's subtree.
    virtual QNResultEnum AddChild(Widget* child, layer::Layer* parentLayer = nullptr);
    virtual const WidgetTypeId& GetTypeId() const;
    // Widget's own id, the root that every widget class's id derives from.
    static WidgetTypeId& ClassTypeId();

    // With hookDraw and a listener, the layer's draw hooks call the
    // listener's OnPreDraw and OnPostDraw; otherwise the layer's hooks are
    // cleared.
    void SetListener(WidgetListener* listener, bool hookDraw);
    WidgetListener* GetListener() const { return mListener; }
    // An owned current layer is deleted first. The listener's hooks are
    // installed on the new layer as SetListener does.
    void SetLayer(layer::Layer* layer, bool ownLayer, bool hookDraw);
    // A new plain layer, owned, with the draw hooks.
    void CreateLayer();
    layer::Layer* GetLayer() const { return mLayer; }
    bool OwnsLayer() const { return mOwnLayer; }

    // The listener's OnUpdate, then every child's Update.
    QNResultEnum Update(float dt);

    // The own flag; the children learn about the change, this widget's own
    // listener does not.
    QNResultEnum SetDisabled(bool disabled);
    // Own or inherited.
    bool IsDisabled() const { return mDisabled || mInheritedDisabled; }
    bool IsOwnDisabled() const { return mDisabled; }
    // Disabled-state changes go to OnDisabledChangedAlt.
    void SetAlternateNotify(bool alternate) { mAlternateNotify = alternate; }

    // Recursive attach (frame set: stored, then OnAttachFrame) and detach
    // (OnDetachFrame, then cleared) over the subtree; the first error stops.
    QNResultEnum SetFrame(FrameLink* frame);
    FrameLink* GetFrame() const { return mFrame; }
    // OnAttachManager or, for null, OnDetachManager over the subtree. Only
    // the frame keeps the manager.
    QNResultEnum SetManager(FrameManagerLink* manager);

    // Stores the hover (within: over a descendant) and tells the listener.
    QNResultEnum SetHoverState(bool value, bool within);
    bool IsHovered() const { return mHovered; }
    bool IsHoverWithin() const { return mHoverWithin; }
    QNResultEnum SetCaptured(bool captured);
    bool IsCaptured() const { return mCaptured; }
    // A press on the widget takes the mouse capture.
    bool IsCaptureOnPress() const { return mCaptureOnPress; }
    void SetCaptureOnPress(bool capture) { mCaptureOnPress = capture; }
    // A widget that is not visible hit-tests no captured move or drag.
    bool IsVisible() const { return mVisible; }
    void SetVisible(bool visible) { mVisible = visible; }

    Widget* GetParent() const { return mParent; }

protected:
    // For a frame going away: this widget and its descendants that point at
    // the frame forget it, without any notification.
    void DropFrame(const FrameLink* frame);

private:
    // Gives every child this widget's disabled state, telling those whose
    // inherited state changes.
    QNResultEnum UpdateChildrenDisabled();
    QNResultEnum SetInheritedDisabled(bool disabled);
    QNResultEnum ForgetSubtree(Widget* widget);
    void DeleteOwnedLayer();

    bool mAlternateNotify = false;
    Widget* mParent = nullptr;
    FrameLink* mFrame = nullptr;
    WidgetListener* mListener = nullptr;
    layer::Layer* mLayer = nullptr;
    bool mOwnLayer = false;
    bool mCaptureOnPress = false;
    bool mVisible = true;
    bool mDisabled = false;
    bool mInheritedDisabled = false;
    bool mHovered = false;
    bool mHoverWithin = false;
    bool mCaptured = false;
};

}  // namespace widget
