/*
 * Holds the plain child list that Widget builds on: append, erase by identity, and a bulk teardown
 * that can recurse and delete.
 */
#include "Core/Widget/WidgetContainer.h"

#include <algorithm>
#include <cstddef>

#include "Core/Widget/Widget.h"

namespace widget {

QNResultEnum WidgetContainer::PushChild(Widget* child) {
    // Duplicates are not checked, so the same child can be listed twice.
    mChildren.push_back(child);
    return QN_OK;
}

QNResultEnum WidgetContainer::RemoveChild(Widget* child, bool) {
    auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end()) return QN_FAIL;
    mChildren.erase(found);
    return QN_OK;
}

QNResultEnum WidgetContainer::RemoveAllChildren(bool destroy, bool recursive, int unused) {
    // Taken out first: a child's destructor takes itself out of the list.
    std::vector<Widget*> children;
    children.swap(mChildren);
    if (destroy || recursive) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            Widget* child = children[i];
            if (recursive) {
                if (QNResultEnum r = child->RemoveAllChildren(destroy, recursive, unused)) {
                    // The children deleted so far must not stay listed.
                    if (!destroy) i = 0;
                    // Example: three children with destroy set, where the second fails to empty:
                    // the first is already deleted, so the list keeps the second and third;
                    // without destroy all three return.
                    mChildren.assign(children.begin() + static_cast<std::ptrdiff_t>(i), children.end());
                    return r;
                }
            }
            if (destroy) delete child;
        }
    }
    return QN_OK;
}

}  // namespace widget
