#pragma once

#include "Core/Base/Result.h"
#include "Core/Input/InputListener.h"
#include "Core/Math/Vector3.h"

namespace layer {
class Layer;
}

namespace widget {

class Widget;

// Who holds the mouse, and how design-space points are converted for it:
// with relative set into the coordinates of the layer's parent, else into
// the layer's own.
class MouseCapture {
public:
    void Set(Widget* capturingWidget, layer::Layer* captureLayer, const math::Vector3& pressPoint,
             bool relativeToParent);
    // A design-space point as the capturing widget sees it.
    math::Vector3 ToCapturePoint(float x, float y) const;

    // To the capturing widget's listener, with the converted point; 0
    // without a listener.
    QNResultEnum DeliverMouseDown(const input::Point& point, int button) const;
    QNResultEnum DeliverMouseUp(const input::Point& point, int button) const;
    QNResultEnum DeliverMouseDoubleClick(const input::Point& point, int button) const;
    QNResultEnum DeliverMouseMove(const input::Point& point) const;
    QNResultEnum DeliverMouseDrag(const input::Point& point) const;
    QNResultEnum DeliverMouseWheel(const input::Point& point, int delta) const;

    // Null when nobody holds the mouse.
    Widget* widget = nullptr;
    layer::Layer* layer = nullptr;
    math::Vector3 point{0.0f, 0.0f, 0.0f};  // at the press
    bool relative = true;
};

}  // namespace widget
