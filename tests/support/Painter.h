#pragma once

#include <cstdint>

#include "Core/Math/Color.h"
#include "Core/Math/Matrix4.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"

namespace render {
class Image;
class Shader;
}  // namespace render

namespace support {

// A small stand-in for the drawing context: draws through the renderer's
// own recording operations the way the engine's image and rectangle draws do
// (buffer-cache allocations, a state block committed before each draw, the
// shader's texture and projection set, one indexed draw per quad).
class Painter {
public:
    // Over the screen, with the textured-multiply shader and alpha blending.
    explicit Painter(render::Render& render);

    // Draws the whole image with its top-left corner at (x, y), its texture
    // coordinates mapped into its atlas region, snapped half a pixel as the
    // engine does.
    QNResultEnum DrawImage(render::Image* image, float x, float y);
    // An untextured rectangle through the geometry shader.
    QNResultEnum DrawRect(float x, float y, float width, float height);
    // Makes this painter's target the wanted one, then clears it.
    QNResultEnum Clear(const math::Color& color);
    // Draws into the render-target image from now on (null: the screen).
    void SetTarget(render::Image* target);

    render::Render& render;
    render::RenderState state;
    render::Shader* shader;  // for images
    uint32_t diffuse = 0xFFFFFFFFu;
    const math::Matrix4* projection;

private:
    QNResultEnum Commit(render::Shader* with);
};

}  // namespace support
