#pragma once

#include "Core/Widget/Widget.h"

namespace widget {

// The widget the frame manager draws at the pointer, above every frame. Its
// layer's position follows the pointer; the picture's hot spot is the
// layer's origin.
class CursorWidget : public Widget {
public:
    const WidgetTypeId& GetTypeId() const override;
    static WidgetTypeId& ClassTypeId();
};

}  // namespace widget
