#include "Framework/ScreenLayout.h"

#include "Core/Base/Log.h"
#include "Framework/AspectRatio.h"

namespace framework {

// Where the window goes, how the design sits on the output, and how input
// and drawing map between them.

namespace {

// (x, y) moved by a translation, for row vectors.
math::Matrix4 Translation(float x, float y) {
    math::Matrix4 m;
    m.SetTranslation(math::Vector3{x, y, 0.0f});
    return m;
}

math::Matrix4 Scaling(float x, float y) {
    math::Matrix4 m;
    m.SetScale(math::Vector3{x, y, 1.0f});
    return m;
}

// The display the game opens on: the primary one, else the first; without
// displays, an output of the widest design.
MonitorInfo ChooseMonitor(const MonitorList& monitors, unsigned wideDesignWidth, unsigned designHeight) {
    for (const MonitorInfo& monitor : monitors.monitors) {
        if (monitor.primary) return monitor;
    }
    if (const MonitorInfo* first = monitors.At(0)) return *first;
    MonitorInfo output;
    output.width = output.workWidth = static_cast<int>(wideDesignWidth);
    output.height = output.workHeight = static_cast<int>(designHeight);
    return output;
}

// Fills the window's rectangle and the renderer's output size and mode: a
// window centred in the work area when one is asked for and its outer size
// fits there, else the whole monitor.
void PlaceWindow(const MonitorInfo& monitor, bool windowed, int clientWidth, int clientHeight, int outerWidth,
                 int outerHeight, ScreenLayout& layout) {
    if (windowed) {
        // A window wider than the work area would hang off both edges.
        if (outerHeight <= monitor.workHeight && outerWidth <= monitor.workWidth) {
            layout.windowX = (monitor.workWidth - outerWidth) / 2 + monitor.workX;
            layout.windowY = (monitor.workHeight - outerHeight) / 2 + monitor.workY;
            layout.windowWidth = outerWidth;
            layout.windowHeight = outerHeight;
            layout.render.width = static_cast<uint32_t>(clientWidth);
            layout.render.height = static_cast<uint32_t>(clientHeight);
            layout.render.windowed = true;
            return;
        }
        layout.doesNotFit = true;
    }
    layout.windowX = monitor.x;
    layout.windowY = monitor.y;
    layout.windowWidth = monitor.width;
    layout.windowHeight = monitor.height;
    layout.render.width = static_cast<uint32_t>(monitor.width);
    layout.render.height = static_cast<uint32_t>(monitor.height);
    layout.render.windowed = false;
}

// How the design sits on the output.
struct DesignFit {
    // The whole output and the part of it that shows the design, in pixels.
    float outputWidth = 0.0f;
    float outputHeight = 0.0f;
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;
    // The width of the design shown there, in design units; it is always
    // the design's full height.
    unsigned visibleWidth = 0;
};

// Fills the bars (in output pixels) and whether the output is wider than
// the design. An output narrower than the design shows all of it between
// bars above and below; one wider than the widest design shows the widest,
// between bars at the sides where they are allowed and stretched where
// not; one in between is filled with as much of the design as its own
// ratio shows. The ratios compare in whole numbers, as lowest terms.
DesignFit FitDesign(const AspectRatio& design, const AspectRatio& wide, unsigned designHeight, unsigned outputWidth,
                    unsigned outputHeight, bool sideBarsAllowed, ScreenLayout& layout) {
    const AspectRatio output(outputWidth, outputHeight);
    DesignFit fit;
    fit.outputWidth = static_cast<float>(outputWidth);
    fit.outputHeight = static_cast<float>(outputHeight);
    fit.areaWidth = fit.outputWidth;
    fit.areaHeight = fit.outputHeight;
    AspectRatio shown = output;
    if (design.height * output.width / output.height < design.width ||
        output.width < design.width * output.height / design.height) {
        fit.areaHeight = static_cast<float>(design.height * outputWidth / design.width);
        const float bar = (fit.outputHeight - fit.areaHeight) * 0.5f;
        layout.barsActive = true;
        layout.bar1 = math::Rect{0.0f, 0.0f, fit.outputWidth, bar};
        layout.bar2 = math::Rect{0.0f, fit.outputHeight - bar, fit.outputWidth, bar};
        shown = design;
    } else if (output.height * wide.width / wide.height < output.width ||
               wide.width < wide.height * output.width / output.height) {
        if (sideBarsAllowed) {
            fit.areaWidth = static_cast<float>(wide.width * outputHeight / wide.height);
            const float bar = (fit.outputWidth - fit.areaWidth) * 0.5f;
            layout.barsActive = true;
            layout.bar1 = math::Rect{0.0f, 0.0f, bar, fit.outputHeight};
            layout.bar2 = math::Rect{fit.outputWidth - bar, 0.0f, bar, fit.outputHeight};
        }
        layout.widerThanDesign = true;
        shown = wide;
    }
    fit.visibleWidth = designHeight * shown.width / shown.height;
    return fit;
}

// Fills the visible design area, centred on the design, and the mapping
// of client pixels into design space.
void MapVisibleArea(unsigned designWidth, unsigned designHeight, const DesignFit& fit, ScreenLayout& layout) {
    const float visibleWidth = static_cast<float>(fit.visibleWidth);
    const float height = static_cast<float>(designHeight);
    layout.visible = math::Rect{(static_cast<float>(designWidth) - visibleWidth) * 0.5f, 0.0f, visibleWidth, height};
    layout.inputScaleX = visibleWidth / fit.areaWidth;
    layout.inputScaleY = height / fit.areaHeight;
    layout.inputOffsetX = (fit.areaWidth - fit.outputWidth) / 2.0f + layout.visible.x / layout.inputScaleX;
    layout.inputOffsetY = (fit.areaHeight - fit.outputHeight) / 2.0f;
}

// Fills the drawing for a design part of the output taller than the
// design: through an off-screen target the size of the visible area, drawn
// scaled to that part at the output's centre. The projection is the
// target's.
void DrawThroughTarget(const DesignFit& fit, const math::Matrix4& projection, ScreenLayout& layout) {
    const math::Rect& visible = layout.visible;
    layout.useTarget = true;
    layout.render.buildProjection = true;
    layout.targetWidth = static_cast<int>(fit.visibleWidth);
    layout.targetHeight = static_cast<int>(visible.height);
    layout.targetMatrix = Translation(-visible.x, -visible.y) * projection;
    layout.targetOffsetX = -visible.x;
    layout.targetOffsetY = -visible.y;
    layout.drawScaleX = fit.areaWidth / visible.width;
    layout.drawScaleY = fit.areaHeight / visible.height;
    layout.targetCenterX = fit.outputWidth / 2.0f;
    layout.targetCenterY = fit.outputHeight / 2.0f;
}

// Fills the renderer's projection that draws the design straight onto the
// output, scaled into the design's part of it, and moves the bars into
// design space, where they are then drawn. The projection is the output's.
void DrawDirect(const DesignFit& fit, const math::Matrix4& projection, ScreenLayout& layout) {
    const math::Rect& visible = layout.visible;
    const float scaleX = fit.areaWidth / visible.width;
    const float scaleY = fit.areaHeight / visible.height;
    const float offsetX = (fit.outputWidth - fit.areaWidth) / 2.0f;
    const float offsetY = (fit.outputHeight - fit.areaHeight) / 2.0f;
    layout.render.buildProjection = false;
    layout.render.projection =
        Translation(-visible.x, -visible.y) * Scaling(scaleX, scaleY) * Translation(offsetX, offsetY) * projection;
    layout.render.scaleX = scaleX;
    layout.render.scaleY = scaleY;
    layout.render.offsetX = offsetX / scaleX - visible.x;
    layout.render.offsetY = offsetY / scaleY - visible.y;
    if (layout.barsActive) {
        for (math::Rect* bar : {&layout.bar1, &layout.bar2}) {
            *bar = math::Rect{(bar->x - offsetX) / scaleX + visible.x, (bar->y - offsetY) / scaleY + visible.y,
                              bar->width / scaleX, bar->height / scaleY};
        }
    }
}

}  // namespace

QNResultEnum LayOutScreen(const LayoutRequest& request, const MonitorList& monitors, render::Render* render,
                          ScreenLayout& layout) {
    layout = ScreenLayout();
    const unsigned designWidth = request.designWidth;
    const unsigned designHeight = request.designHeight;
    const unsigned wideDesignWidth = request.wideDesignWidth;
    if (designWidth == 0 || designHeight == 0 || wideDesignWidth == 0) {
        QN_LOG_ERROR(L"No design size to lay out\n");
        return QN_FAIL;
    }
    const MonitorInfo monitor = ChooseMonitor(monitors, wideDesignWidth, designHeight);

    // The window's client area holds the widest design at its own size.
    const int clientWidth = static_cast<int>(wideDesignWidth);
    const int clientHeight = static_cast<int>(designHeight);
    PlaceWindow(monitor, request.windowed, clientWidth, clientHeight, request.outerWidth, request.outerHeight, layout);
    if (request.outputWidth > 0 && request.outputHeight > 0) {
        layout.render.width = request.outputWidth;
        layout.render.height = request.outputHeight;
    }
    if (layout.render.width == 0 || layout.render.height == 0) {
        QN_LOG_ERROR(L"The output %ux%u has no area\n") % layout.render.width % layout.render.height;
        return QN_FAIL;
    }

    const DesignFit fit =
        FitDesign(AspectRatio(designWidth, designHeight), AspectRatio(wideDesignWidth, designHeight), designHeight,
                  layout.render.width, layout.render.height, request.sideBarsAllowed, layout);
    MapVisibleArea(designWidth, designHeight, fit, layout);

    math::Matrix4 projection;
    if (fit.areaHeight > static_cast<float>(designHeight)) {
        if (render) {
            if (QNResultEnum r = render->MakeProjection(layout.visible.width, layout.visible.height, true, projection))
                return r;
        }
        DrawThroughTarget(fit, projection, layout);
    } else {
        if (render) {
            if (QNResultEnum r = render->MakeProjection(fit.outputWidth, fit.outputHeight, false, projection)) return r;
        }
        DrawDirect(fit, projection, layout);
    }
    return QN_OK;
}

}  // namespace framework
