/*
 * Draws quads through a renderer's recording operations with one persistent state block. SetTarget
 * switches target texture, scale, offset and projection between the screen and a render-target
 * image. DrawImage and DrawRect each take four vertices and six indices from the renderer's buffer
 * caches, fill them, commit the state with those buffers and a shader, give the shader its
 * projection (and texture), and record one indexed draw of two triangles. Whatever else the state
 * holds, such as the blend mode or the target, carries into every later draw and clear.
 */
#include "support/Painter.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Image.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"

namespace support {

Painter::Painter(render::Render& renderer)
    : render(renderer), shader(renderer.GetShaderTexturedMult().Get()), projection(&renderer.GetProjection()) {
    state.blendMode = render::BLEND_ALPHA;
    // SetTarget(nullptr) copies the screen's scale, offset and projection, so a new painter can
    // draw to the screen at once.
    SetTarget(nullptr);
}

// Target, scale, offset and projection change together. They come from the image or from the
// renderer's screen, and projection keeps the address of that matrix, not a copy.
void Painter::SetTarget(render::Image* target) {
    state.target = target ? target->GetTexture() : nullptr;
    if (target) {
        state.scaleX = target->GetTargetScaleX();
        state.scaleY = target->GetTargetScaleY();
        state.offsetX = target->GetTargetOffsetX();
        state.offsetY = target->GetTargetOffsetY();
        projection = &target->GetTargetProjection();
    } else {
        state.scaleX = render.GetScreenScaleX();
        state.scaleY = render.GetScreenScaleY();
        state.offsetX = render.GetScreenOffsetX();
        state.offsetY = render.GetScreenOffsetY();
        projection = &render.GetProjection();
    }
}

QNResultEnum Painter::Clear(const math::Color& color) {
    // The target is set from the state block before clearing, so the clear lands where this
    // painter's next draw will. Depth clears to 1 and stencil to 0.
    render.SetTarget(state);
    return render.Clear(render::CLEAR_TARGET | render::CLEAR_DEPTH, &color, 1.0f, 0);
}

QNResultEnum Painter::Commit(render::Shader* with) {
    state.shaderImpl = with ? with->GetImpl() : nullptr;
    return render.SetState(&state, true);
}

QNResultEnum Painter::DrawImage(render::Image* image, float x, float y) {
    auto* vertices = render::GetVertexCache<render::SVertex2D>(render);
    auto* indices = render::GetIndexCache(render);
    if (!image || !vertices || !indices) return QN_FAIL;
    render::SVertex2D* v = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> va;
    // Any nonzero result is returned as it is, before anything is committed or drawn.
    if (QNResultEnum r = vertices->Allocate(4, v, va)) return r;
    unsigned short* i = nullptr;
    render::BufferAllocation<render::IndexBuffer<unsigned short>> ia;
    if (QNResultEnum r = indices->Allocate(6, i, ia)) return r;

    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    // Corners run clockwise from the top left, with texture coordinates over the whole image;
    // MapUV then narrows them to the image's region. After the half-pixel shift, a 32×16 image at
    // (10, 20) spans (9.5, 19.5) to (41.5, 35.5).
    const float corners[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
    for (int n = 0; n < 4; ++n) {
        // Texels land on pixel centres.
        v[n] = render::SVertex2D{corners[n][0] - 0.5f, corners[n][1] - 0.5f, 0.0f, 1.0f, diffuse, 0xFF00u,
                                 corners[n][2],        corners[n][3]};
    }
    if (QNResultEnum r = image->MapUV(v, 4, 0, render::GetVertexFormatOf<render::SVertex2D>())) return r;
    // Indices are based at va.first, where this allocation's vertices begin in the shared buffer.
    // The draw passes that value with a vertex count of 4, and it starts at ia.first with two
    // triangles.
    render::WriteQuadIndices(i, static_cast<unsigned short>(va.first));

    state.vertexBuffer = va.buffer->GetImpl();
    state.indexBuffer = ia.buffer->GetImpl();
    // Commit makes this shader current in the state together with the new buffers; its texture and
    // projection are set after that and before the draw.
    if (QNResultEnum r = Commit(shader)) return r;
    shader->SetTexture(image);
    shader->SetProjection(projection);
    return render.DrawIndexedPrimitive(render::PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(ia.first), 2,
                                       static_cast<uint32_t>(va.first), 4);
}

QNResultEnum Painter::DrawRect(float x, float y, float width, float height) {
    auto* vertices = render::GetVertexCache<render::SVertexGeom>(render);
    auto* indices = render::GetIndexCache(render);
    render::Shader* geometry = render.GetShaderGeom().Get();
    if (!vertices || !indices || !geometry) return QN_FAIL;
    render::SVertexGeom* v = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertexGeom>> va;
    if (QNResultEnum r = vertices->Allocate(4, v, va)) return r;
    unsigned short* i = nullptr;
    render::BufferAllocation<render::IndexBuffer<unsigned short>> ia;
    if (QNResultEnum r = indices->Allocate(6, i, ia)) return r;
    // This uses the same half-pixel shift as images: DrawRect(0, 0, 10, 5) gives corners (-0.5,
    // -0.5) and (9.5, 4.5).
    v[0] = render::SVertexGeom{x - 0.5f, y - 0.5f, 0.0f, diffuse};
    v[1] = render::SVertexGeom{x + width - 0.5f, y - 0.5f, 0.0f, diffuse};
    v[2] = render::SVertexGeom{x + width - 0.5f, y + height - 0.5f, 0.0f, diffuse};
    v[3] = render::SVertexGeom{x - 0.5f, y + height - 0.5f, 0.0f, diffuse};
    render::WriteQuadIndices(i, static_cast<unsigned short>(va.first));
    state.vertexBuffer = va.buffer->GetImpl();
    state.indexBuffer = ia.buffer->GetImpl();
    if (QNResultEnum r = Commit(geometry)) return r;
    geometry->SetProjection(projection);
    return render.DrawIndexedPrimitive(render::PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(ia.first), 2,
                                       static_cast<uint32_t>(va.first), 4);
}

}  // namespace support
