#pragma once

#include <vector>

#include "Core/Base/Result.h"

namespace widget {

class Widget;

// An ordered list of child widgets, without bookkeeping of its own. The
// destructor leaves the children alone.
class WidgetContainer {
public:
    WidgetContainer() = default;
    virtual ~WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Appends the child.
    virtual QNResultEnum PushChild(Widget* child);
    // Erases the first occurrence, keeping the order; 1 when it is not
    // there. The flag is for widgets.
    virtual QNResultEnum RemoveChild(Widget* child, bool forgetHover);
    // For tearing down whole trees: with recursive each child first empties
    // its own list, with destroy each child is then deleted; the list is
    // emptied either way. No layer, frame or manager is told. (The flags
    // come in the opposite order from layer::Layer::RemoveAllChildren.)
    virtual QNResultEnum RemoveAllChildren(bool destroy, bool recursive, int unused = 0);

    const std::vector<Widget*>& GetChildren() const { return mChildren; }

protected:
    std::vector<Widget*> mChildren;
};

}  // namespace widget
