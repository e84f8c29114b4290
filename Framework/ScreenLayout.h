#pragma once

#include "Core/Math/Matrix4.h"
#include "Core/Math/Rect.h"
#include "Core/Render/Render.h"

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

}  // namespace framework
