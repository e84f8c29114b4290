#include "Core/Render/PixelGrid.h"

#include <cmath>

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"

namespace render {

namespace {

// A projection is made in floats: a scale off 1, or an offset off a
// 1/4096 of a pixel, by no more than that rounding is taken as meant, so
// that a surface the design lies on pixel for pixel is seen as one. Far
// below what the device's subpixel steps can tell.
float Meant(double value, double step, double tolerance) {
    const double nearest = std::round(value / step) * step;
    return static_cast<float>(std::fabs(value - nearest) <= tolerance ? nearest : value);
}

// The projection and size of a target image's surface.
bool OfTarget(const Image& target, PixelGrid& out) {
    const Texture* texture = target.GetTexture();
    return texture && PixelGrid::Of(target.GetTargetProjection(), texture->GetWidth(), texture->GetHeight(), out);
}

bool OfScreen(const Render& render, PixelGrid& out) {
    if (!PixelGrid::Of(render.GetProjection(), render.GetScreenWidth(), render.GetScreenHeight(), out)) return false;
    out.rowsTurned = render.ScreenRowsTurned();
    return true;
}

}  // namespace

bool PixelGrid::Of(const math::Matrix4& projection, int width, int height, PixelGrid& out) {
    const float* m = projection.m;
    // Clip x = x m0 + m12 and clip y = y m5 + m13, w = 1; the surface spans
    // clip -1..1, its rows from the top.
    if (width <= 0 || height <= 0 || m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f ||
        m[15] != 1.0f || !(m[0] > 0.0f) || !(m[5] < 0.0f))
        return false;
    const double halfWidth = width * 0.5;
    const double halfHeight = height * 0.5;
    const double scaleX = m[0] * halfWidth;
    const double scaleY = -m[5] * halfHeight;
    out.scaleX = std::fabs(scaleX - 1.0) <= 0x1p-20 ? 1.0f : static_cast<float>(scaleX);
    out.scaleY = std::fabs(scaleY - 1.0) <= 0x1p-20 ? 1.0f : static_cast<float>(scaleY);
    out.offsetX = Meant((m[12] + 1.0) * halfWidth, 0x1p-12, 0x1p-16);
    out.offsetY = Meant((1.0 - m[13]) * halfHeight, 0x1p-12, 0x1p-16);
    out.rowsTurned = false;
    return true;
}

bool PixelGrid::Of(const Graphics& graphics, PixelGrid& out) {
    if (const Image* target = graphics.GetTarget()) return OfTarget(*target, out);
    const Render* render = graphics.GetRender();
    return render && OfScreen(*render, out);
}

bool PixelGrid::OfFrames(const Render& render, PixelGrid& out) {
    if (const Image* target = render.GetFrameTarget()) return OfTarget(*target, out);
    return OfScreen(render, out);
}

}  // namespace render
