#pragma once

#include "Core/Base/Result.h"
#include "Core/Input/InputListener.h"
#include "Core/Math/Rect.h"
#include "Core/Widget/FrameLink.h"
#include "Core/Widget/Widget.h"

namespace layer {
class RectHitLayer;
}

namespace render {
class Graphics;
}

namespace widget {

class FrameManager;

// A top-level widget with its own rectangular hit area: a screen (board),
// an overlay or a dialog. Its layer is a RectHitLayer it owns, the root of
// its tree. It keeps which of its widgets has the hover and which one
// receives keys; it is its own frame.
class Frame : public Widget, public FrameLink {
public:
    Frame();
    // Leaves a frame manager that still lists it, drops the requests still
    // queued for it, and lets the widgets still attached forget it.
    ~Frame() override;

    const WidgetTypeId& GetTypeId() const override;
    static WidgetTypeId& ClassTypeId();

    virtual QNResultEnum OnActivate();
    virtual QNResultEnum OnDeactivate();

    // FrameLink.
    FrameManagerLink* GetManager() const override;
    // Moves the hover to widget (or nowhere): the old widget and its
    // ancestors below the common one hear that they lost it, then the new
    // widget and its ancestors below the common one that they got it. A
    // frame in the manager becomes the manager's hover frame.
    QNResultEnum SetHoverWidget(Widget* widget) override;
    QNResultEnum OnWidgetRemoved(Widget* widget) override;
    void OnWidgetDestroyed(Widget* widget) override;
    Widget* GetFrameWidget() override { return this; }

    FrameManager* GetFrameManager() const { return mManager; }
    // Only the frame manager sets it.
    void SetFrameManager(FrameManager* manager) { mManager = manager; }
    // The manager holding deferred requests for the frame (which may not
    // list it yet), so that a frame deleted first takes them with it. Only
    // the frame manager sets it.
    FrameManager* GetRequestManager() const { return mRequestManager; }
    void SetRequestManager(FrameManager* manager) { mRequestManager = manager; }

    // False for a frame that an object of its own deletes (an overlay a
    // screen keeps): the manager's shutdown then only takes it out.
    void SetOwnedByManager(bool owned) { mOwnedByManager = owned; }
    bool IsOwnedByManager() const { return mOwnedByManager; }

    // In the frame's layer coordinates.
    void SetHitRect(const math::Rect& rect);
    const math::Rect& GetHitRect() const;
    layer::RectHitLayer* GetHitLayer() const { return mHitLayer; }

    // Calls OnActivate or OnDeactivate when the flag changes.
    QNResultEnum SetActive(bool active);

    Widget* GetHoverWidget() const { return mHoverWidget; }
    Widget* GetKeyTarget() const { return mKeyTarget; }
    void SetKeyTarget(Widget* widget) { mKeyTarget = widget; }

    // To the key target's listener; 0 without one.
    QNResultEnum OnKeyDown(int key);
    QNResultEnum OnKeyUp(int key);
    QNResultEnum OnChar(wchar_t character);

    QNResultEnum DrawLayer(render::Graphics* graphics);

    // The frame's tree hit-tested at a design-space point; handled tells
    // whether a listener consumed the event.
    QNResultEnum HitTestDown(const input::Point& point, int button, bool* handled);
    QNResultEnum HitTestUp(const input::Point& point, int button, bool* handled);
    QNResultEnum HitTestMove(const input::Point& point, bool* handled);
    QNResultEnum HitTestDrag(const input::Point& point, bool* handled);
    QNResultEnum HitTestWheel(const input::Point& point, int delta, bool* handled);

private:
    FrameManager* mManager = nullptr;
    FrameManager* mRequestManager = nullptr;
    layer::RectHitLayer* mHitLayer;
    bool mActive = false;
    bool mOwnedByManager = true;
    Widget* mHoverWidget = nullptr;
    Widget* mKeyTarget;
};

}  // namespace widget
