#pragma once

#include "Core/Base/Result.h"
#include "Core/Math/Matrix4.h"
#include "Core/Math/Rect.h"
#include "Core/Render/Render.h"
#include "Framework/MonitorList.h"

namespace framework {

// Where the design space lands on the output: the window, the renderer's
// set-up, the off-screen target, and what input and drawing need from it.
// Made whole by the layout computation and only then applied, so a layout
// that is not taken changes nothing.
struct ScreenLayout {
    // The window's outer rectangle.
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    render::RenderInitParam render;
    // Windowed was asked for and the window does not fit the work area.
    bool doesNotFit = false;

    bool useTarget = false;
    int targetWidth = 0;
    int targetHeight = 0;
    math::Matrix4 targetMatrix;
    float targetScaleX = 1.0f;
    float targetScaleY = 1.0f;
    float targetOffsetX = 0.0f;
    float targetOffsetY = 0.0f;

    // Applied to the application with the layout.
    math::Rect visible{};
    float inputScaleX = 1.0f;
    float inputScaleY = 1.0f;
    float inputOffsetX = 0.0f;
    float inputOffsetY = 0.0f;
    // Output size / target size, and the client point the target is drawn at.
    float drawScaleX = 1.0f;
    float drawScaleY = 1.0f;
    float targetCenterX = 0.0f;
    float targetCenterY = 0.0f;
    bool widerThanDesign = false;
    bool barsActive = false;
    // In client pixels with the target, in design space without.
    math::Rect bar1{};
    math::Rect bar2{};
};

// What a layout is made for: the design, the mode asked for, and the
// window's outer size around a client that holds the widest design.
struct LayoutRequest {
    // In design units; the widest design has the design's height.
    unsigned designWidth = 0;
    unsigned designHeight = 0;
    unsigned wideDesignWidth = 0;
    // An output wider than the widest design shows it between bars at the
    // sides; without them it is stretched.
    bool sideBarsAllowed = true;
    bool windowed = false;
    int outerWidth = 0;
    int outerHeight = 0;
    // Both nonzero: the design is fitted to an output of this size (the
    // size the window really has) instead of the one the placement gives.
    unsigned outputWidth = 0;
    unsigned outputHeight = 0;
};

// Makes the layout whole: chooses the display, places the window on it,
// fits the design to the output, maps the visible area for input and
// chooses between drawing through an off-screen target and drawing
// straight onto the output. The renderer, when there is one, makes the
// projection; without, it is the identity. Fails (logged) without a design
// size or an output area, or when the projection fails.
QNResultEnum LayOutScreen(const LayoutRequest& request, const MonitorList& monitors, render::Render* render,
                          ScreenLayout& layout);

}  // namespace framework
