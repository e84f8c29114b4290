#pragma once

#include <cstdint>

#include "Core/Math/Rect.h"

namespace render {

class IndexBufferImpl;
class ShaderImpl;
class Texture;
class VertexBufferImpl;

enum BlendMode : uint32_t {
    BLEND_OPAQUE = 0,
    BLEND_ALPHA = 1,
    BLEND_ADDITIVE = 2,
    // For colours already multiplied by their alpha (what alpha blending
    // leaves in a cleared target): over, without weighting them again. The
    // pictures of groups of layers (layer::CachedLayer) are drawn so; in the
    // alpha mode they would be weighted by their alpha twice.
    BLEND_PREMULTIPLIED = 3,
};

// The device state a draw needs. A drawing context holds one; the renderer
// keeps two (the state the recorded stream leaves the device in, and the
// state the next draw wants).
struct RenderState {
    Texture* target = nullptr;  // null: the back buffer
    // The target's design-to-pixel mapping, used for the scissor rectangle.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    ShaderImpl* shaderImpl = nullptr;
    VertexBufferImpl* vertexBuffer = nullptr;
    IndexBufferImpl* indexBuffer = nullptr;
    uint32_t blendMode = BLEND_OPAQUE;
    bool scissorEnabled = false;
    math::Rect scissorRect{0.0f, 0.0f, 0.0f, 0.0f};  // design units
    bool depthEnabled = false;
    bool depthWrite = true;
};

}  // namespace render
