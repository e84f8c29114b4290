#pragma once

#include "Core/Math/Matrix4.h"

namespace render {

class Graphics;
class Render;

// How design space lies on the pixels of the surface a projection draws
// into (the screen, or a target), per axis: a design point p lies at
// scale * p + offset, in the surface's pixels from its top-left corner.
// Every draw moves its vertices by -0.5 of design space and then by half a
// surface pixel (pixel centres lie at whole design points where the scale
// is 1), which Pixel and Design take in.
struct PixelGrid {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The surface's rows lie the other way up from a target's
    // (Render::ScreenRowsTurned).
    bool rowsTurned = false;

    // Where a vertex drawn at design point (x, y) lands on the surface.
    float PixelX(float x) const { return scaleX * (x - 0.5f) + offsetX + 0.5f; }
    float PixelY(float y) const { return scaleY * (y - 0.5f) + offsetY + 0.5f; }
    // The design point a vertex is drawn at to land at pixel (x, y).
    float DesignX(float x) const { return (x - 0.5f - offsetX) / scaleX + 0.5f; }
    float DesignY(float y) const { return (y - 0.5f - offsetY) / scaleY + 0.5f; }

    // The grid of a projection (row vectors) onto a surface of width x
    // height pixels. False where no grid gives it: a surface without
    // pixels, a projection that turns, shears, mirrors or divides by depth.
    static bool Of(const math::Matrix4& projection, int width, int height, PixelGrid& out);
    // The surface a context draws into: its target's projection and size,
    // else the screen's.
    static bool Of(const Graphics& graphics, PixelGrid& out);
    // The surface the frames draw the design into (Render::GetFrameTarget).
    static bool OfFrames(const Render& render, PixelGrid& out);
};

}  // namespace render
