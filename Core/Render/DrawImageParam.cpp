#include "Core/Render/DrawImageParam.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"

namespace render {

namespace {

// Texels kept around a picture's visible part, and the smallest scale the
// margin is enough for: at half size the sampler blends level 1, whose
// texels each cover two of level 0.
constexpr int kTrimMargin = 4;
constexpr float kTrimMinScale = 0.5f;
// A cut that saves less than a quarter of the quad is not worth a thought.
constexpr float kTrimWorthIt = 0.75f;

}  // namespace

DrawImageParam::DrawImageParam(Image* image_)
    : image(image_),
      sourceWidth(image_ ? static_cast<float>(image_->GetWidth()) : 0.0f),
      sourceHeight(image_ ? static_cast<float>(image_->GetHeight()) : 0.0f) {}

DrawImageParam::DrawImageParam(Image* image_, float sourceX_, float sourceY_, float sourceWidth_, float sourceHeight_)
    : image(image_), sourceX(sourceX_), sourceY(sourceY_), sourceWidth(sourceWidth_), sourceHeight(sourceHeight_) {}

bool DrawImageParam::VisiblePart(float& x0, float& y0, float& x1, float& y1) const {
    const Texture* texture = image->GetTexture();
    // Only a picture that is its whole texture, drawn as it stands, whose
    // transparent border is worth cutting.
    if (!texture || flipX || flipY || image->GetWidth() != texture->GetWidth() ||
        image->GetHeight() != texture->GetHeight())
        return false;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    texture->GetVisibleBounds(bx0, by0, bx1, by1);
    if (bx1 <= bx0 || by1 <= by0) return false;
    // The filter reaches a texel beyond the visible ones, the next coarser
    // level two more.
    const float left = std::max(x0, static_cast<float>(bx0 - kTrimMargin) - sourceX);
    const float top = std::max(y0, static_cast<float>(by0 - kTrimMargin) - sourceY);
    const float right = std::min(x1, static_cast<float>(bx1 + kTrimMargin) - sourceX);
    const float bottom = std::min(y1, static_cast<float>(by1 + kTrimMargin) - sourceY);
    if (right <= left || bottom <= top) return false;
    if ((right - left) * (bottom - top) > kTrimWorthIt * (x1 - x0) * (y1 - y0)) return false;
    x0 = left;
    y0 = top;
    x1 = right;
    y1 = bottom;
    return true;
}

QNResultEnum DrawImageParam::Draw(VertexHook* outer) {
    Graphics* graphics = GetGraphics();
    if (!graphics || !GetRender() || !image) return QN_FAIL;
    Shader* shader = graphics->GetShader();
    VertexBufferCache<SVertex2D>* vertexCache = GetVertexCache<SVertex2D>(*GetRender());
    IndexBufferCache* indexCache = GetIndexCache(*GetRender());
    if (!shader || !vertexCache || !indexCache) return QN_FAIL;

    SVertex2D* v = nullptr;
    unsigned short* i = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> vertices;
    BufferAllocation<IndexBuffer<unsigned short>> indices;
    QNResultEnum r = vertexCache->Allocate(4, v, vertices);
    if (!r) r = indexCache->Allocate(6, i, indices);
    if (r) {
        LogDroppedDraw(L"Image", 4, 6);
        return r;
    }

    const float w = sourceWidth;
    const float h = sourceHeight;
    const float ox = horizontalAnchor == IMAGE_ANCHOR_END      ? -w
                     : horizontalAnchor == IMAGE_ANCHOR_CENTER ? -w * 0.5f
                                                               : 0.0f;
    const float oy = verticalAnchor == IMAGE_ANCHOR_END ? -h : verticalAnchor == IMAGE_ANCHOR_CENTER ? -h * 0.5f : 0.0f;
    const float iw = image->GetWidth() > 0 ? static_cast<float>(image->GetWidth()) : 1.0f;
    const float ih = image->GetHeight() > 0 ? static_cast<float>(image->GetHeight()) : 1.0f;
    const uint32_t diffuse = graphics->GetPackedColor();
    const uint32_t specular = graphics->GetTintSpecular();
    const VertexFormat& format = GetVertexFormatOf<SVertex2D>();

    // The quad over the part (x0, y0)-(x1, y1) of the source rectangle, in
    // its pixels, mapped and transformed as the whole quad would be.
    auto place = [&](float x0, float y0, float x1, float y1) -> QNResultEnum {
        float uL = (sourceX + x0) / iw;
        float uR = (sourceX + x1) / iw;
        float vT = (sourceY + y0) / ih;
        float vB = (sourceY + y1) / ih;
        if (flipX) std::swap(uL, uR);
        if (flipY) std::swap(vT, vB);
        v[0] = SVertex2D{ox + x0, oy + y0, 0.0f, 1.0f, diffuse, specular, uL, vT};
        v[1] = SVertex2D{ox + x1, oy + y0, 0.0f, 1.0f, diffuse, specular, uR, vT};
        v[2] = SVertex2D{ox + x1, oy + y1, 0.0f, 1.0f, diffuse, specular, uR, vB};
        v[3] = SVertex2D{ox + x0, oy + y1, 0.0f, 1.0f, diffuse, specular, uL, vB};
        QNResultEnum placed = image->MapUV(v, 4, 0, format);
        if (!placed && outer) placed = outer->TransformVertices(v, format, 4);
        if (!placed) placed = TransformVertices(v, format, 4);
        return placed;
    };
    float x0 = 0.0f, y0 = 0.0f, x1 = w, y1 = h;
    const bool trimmed = VisiblePart(x0, y0, x1, y1);
    if ((r = place(x0, y0, x1, y1))) return r;
    // Drawn much smaller, the sampler reads coarser levels whose texels reach
    // further than the margin: the whole quad then.
    auto side = [](const SVertex2D& a, const SVertex2D& b) { return std::hypot(b.x - a.x, b.y - a.y); };
    if (trimmed && (side(v[0], v[1]) < kTrimMinScale * (x1 - x0) || side(v[0], v[3]) < kTrimMinScale * (y1 - y0))) {
        if ((r = place(0.0f, 0.0f, w, h))) return r;
    }
    WriteQuadIndices(i, static_cast<unsigned short>(vertices.first));
    SnapVertices(v, format, 4);

    SetVertexBuffer(vertices.buffer->GetImpl());
    SetIndexBuffer(indices.buffer->GetImpl());
    SetShaderImpl(shader->GetImpl());
    const Texture* texture = image->GetTexture();
    const bool opaque = texture && texture->IsOpaque() && (diffuse >> 24) == 0xFFu;
    if ((r = opaque ? CommitStateOpaque() : CommitState())) return r;
    shader->SetTexture(image);
    BindProjection(shader);
    return GetRender()->DrawIndexedPrimitive(PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(indices.first), 2,
                                             static_cast<uint32_t>(vertices.first), 4);
}

}  // namespace render
