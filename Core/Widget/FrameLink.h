#pragma once

#include "Core/Base/Result.h"

namespace widget {

class FrameManagerLink;
class MouseCapture;
class Widget;

// What widgets and their hit-test listeners ask of the frame they are
// attached to. Frames implement it; widgets know their frame only through
// it, since frames are widgets themselves.
class FrameLink {
public:
    // The frame manager while the frame is in it, else null.
    virtual FrameManagerLink* GetManager() const = 0;
    // The widget under the pointer in this frame, or null.
    virtual QNResultEnum SetHoverWidget(Widget* widget) = 0;
    // The widget leaves the frame's tree: the frame forgets it as its hover
    // widget and key target.
    virtual QNResultEnum OnWidgetRemoved(Widget* widget) = 0;
    // The widget is being destroyed: every pointer to it goes, quietly,
    // since the widget can no longer hear about it.
    virtual void OnWidgetDestroyed(Widget* widget) = 0;
    // The frame as a widget; its layer is the root of the frame's tree.
    virtual Widget* GetFrameWidget() = 0;

protected:
    ~FrameLink() = default;
};

// What widgets and their hit-test listeners ask of the frame manager.
class FrameManagerLink {
public:
    virtual QNResultEnum SetActiveFrame(FrameLink* frame) = 0;
    // Every mouse event goes to the capture's widget until it is released.
    virtual QNResultEnum SetCapture(const MouseCapture& capture) = 0;
    // With refresh, the hover is recomputed at the pointer.
    virtual QNResultEnum ReleaseCapture(bool refresh) = 0;

protected:
    ~FrameManagerLink() = default;
};

}  // namespace widget
