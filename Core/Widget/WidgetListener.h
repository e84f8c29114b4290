#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"

namespace render {
class Graphics;
}

namespace widget {

class MouseCapture;

// The receiver of everything a widget reports. Every handler does nothing
// and returns 0 unless noted.
class WidgetListener : public layer::LayerAccess {
public:
    WidgetListener() = default;
    virtual ~WidgetListener() = default;

    // Every frame, from Widget::Update.
    virtual QNResultEnum OnUpdate(float dt);
    // Around the widget's layer's draw, when the widget hooked them.
    virtual QNResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual QNResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual QNResultEnum OnAttachFrame();
    virtual QNResultEnum OnDetachFrame();
    // The widget's frame entered the frame manager.
    virtual QNResultEnum OnAttachManager();
    // Its frame left the manager, or the widget left a managed frame.
    virtual QNResultEnum OnDetachManager();
    // The pointer entered (true) or left the widget.
    virtual QNResultEnum OnHover(bool hovered);
    // The pointer entered or left the widget's descendants.
    virtual QNResultEnum OnHoverWithin(bool within);
    // The disabled state inherited from the parent changed.
    virtual QNResultEnum OnDisabledChanged(bool disabled);
    // As OnDisabledChanged, for widgets with alternate notification.
    virtual QNResultEnum OnDisabledChangedAlt(bool disabled);
    // While the widget is its frame's key target.
    virtual QNResultEnum OnKeyDown(int key);
    virtual QNResultEnum OnKeyUp(int key);
    virtual QNResultEnum OnChar(wchar_t character);

    // While the widget holds the mouse capture; points as the capture
    // converted them.
    virtual QNResultEnum OnCapturedMouseDown(const MouseCapture& capture, const math::Vector3& point, int button);
    // Releases the capture, which refreshes the hover at the pointer.
    virtual QNResultEnum OnCapturedMouseUp(const MouseCapture& capture, const math::Vector3& point, int button);
    virtual QNResultEnum OnCapturedMouseDoubleClick(const MouseCapture& capture, const math::Vector3& point,
                                                    int button);
    // A visible capturing widget hit-tests the move over its own layer, so
    // its parts keep their hover.
    virtual QNResultEnum OnCapturedMouseMove(const MouseCapture& capture, const math::Vector3& point);
    // A visible capturing widget hit-tests the drag over its own layer; a
    // drag that nothing there takes clears the frame's hover.
    virtual QNResultEnum OnCapturedMouseDrag(const MouseCapture& capture, const math::Vector3& point);
    virtual QNResultEnum OnCapturedMouseWheel(const MouseCapture& capture, const math::Vector3& point, int delta);
};

}  // namespace widget
