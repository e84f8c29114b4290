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
// An opaque core narrower or lower than this is left blended: the second
// draw would cost more than the blending it saves.
constexpr float kCoreMinSide = 128.0f;
// The texture looks for no core smaller than one this draw may use.
static_assert(Texture::kOpaqueCoreMinSide <= static_cast<int>(kCoreMinSide) + 2 * kTrimMargin);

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

bool DrawImageParam::OpaqueCore(float x0, float y0, float x1, float y1, float& cx0, float& cy0, float& cx1,
                                float& cy1) const {
    const Texture* texture = image->GetTexture();
    if (!texture || texture->IsOpaque() || flipX || flipY || image->GetWidth() != texture->GetWidth() ||
        image->GetHeight() != texture->GetHeight())
        return false;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (!texture->GetOpaqueCore(bx0, by0, bx1, by1)) return false;
    // Every texel the filter reaches from inside is opaque.
    cx0 = std::max(x0, static_cast<float>(bx0 + kTrimMargin) - sourceX);
    cy0 = std::max(y0, static_cast<float>(by0 + kTrimMargin) - sourceY);
    cx1 = std::min(x1, static_cast<float>(bx1 - kTrimMargin) - sourceX);
    cy1 = std::min(y1, static_cast<float>(by1 - kTrimMargin) - sourceY);
    return cx1 - cx0 >= kCoreMinSide && cy1 - cy0 >= kCoreMinSide;
}

QNResultEnum DrawImageParam::Draw(VertexHook* outer) {
    Graphics* graphics = GetGraphics();
    if (!graphics || !GetRender() || !image) return QN_FAIL;
    Shader* shader = graphics->GetShader();
    VertexBufferCache<SVertex2D>* vertexCache = GetVertexCache<SVertex2D>(*GetRender());
    IndexBufferCache* indexCache = GetIndexCache(*GetRender());
    if (!shader || !vertexCache || !indexCache) return QN_FAIL;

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
    const Texture* texture = image->GetTexture();
    const bool fullAlpha = (diffuse >> 24) == 0xFFu;

    // The corners of the quad over the part (x0, y0)-(x1, y1) of the source
    // rectangle, in its pixels, mapped as the whole quad would be.
    auto corners = [&](SVertex2D* at, float x0, float y0, float x1, float y1) {
        float uL = (sourceX + x0) / iw;
        float uR = (sourceX + x1) / iw;
        float vT = (sourceY + y0) / ih;
        float vB = (sourceY + y1) / ih;
        if (flipX) std::swap(uL, uR);
        if (flipY) std::swap(vT, vB);
        at[0] = SVertex2D{ox + x0, oy + y0, 0.0f, 1.0f, diffuse, specular, uL, vT};
        at[1] = SVertex2D{ox + x1, oy + y0, 0.0f, 1.0f, diffuse, specular, uR, vT};
        at[2] = SVertex2D{ox + x1, oy + y1, 0.0f, 1.0f, diffuse, specular, uR, vB};
        at[3] = SVertex2D{ox + x0, oy + y1, 0.0f, 1.0f, diffuse, specular, uL, vB};
    };
    // Mapped and transformed as the whole quad would be.
    auto transform = [&](SVertex2D* at, int count) -> QNResultEnum {
        QNResultEnum placed = image->MapUV(at, count, 0, format);
        if (!placed && outer) placed = outer->TransformVertices(at, format, count);
        if (!placed) placed = TransformVertices(at, format, count);
        return placed;
    };
    float x0 = 0.0f, y0 = 0.0f, x1 = w, y1 = h;
    bool trimmed = VisiblePart(x0, y0, x1, y1);
    SVertex2D probe[4];
    corners(probe, x0, y0, x1, y1);
    QNResultEnum r = transform(probe, 4);
    if (r) return r;
    // Drawn much smaller, the sampler reads coarser levels whose texels reach
    // further than the margin: the whole quad then, blended throughout.
    auto side = [](const SVertex2D& a, const SVertex2D& b) { return std::hypot(b.x - a.x, b.y - a.y); };
    const bool small =
        side(probe[0], probe[1]) < kTrimMinScale * (x1 - x0) || side(probe[0], probe[3]) < kTrimMinScale * (y1 - y0);
    if (trimmed && small) {
        trimmed = false;
        x0 = y0 = 0.0f;
        x1 = w;
        y1 = h;
        corners(probe, x0, y0, x1, y1);
        if ((r = transform(probe, 4))) return r;
    }
    // A translucent picture with a wide opaque middle: the middle is drawn
    // without blending, the ring around it blended, on a 4 x 4 grid of shared
    // corners so that every pixel is covered once.
    float cx0 = 0.0f, cy0 = 0.0f, cx1 = 0.0f, cy1 = 0.0f;
    const bool split = fullAlpha && !small && OpaqueCore(x0, y0, x1, y1, cx0, cy0, cx1, cy1);
    const int vertexCount = split ? 16 : 4;
    const int indexCount = split ? 54 : 6;

    SVertex2D* v = nullptr;
    unsigned short* i = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> vertices;
    BufferAllocation<IndexBuffer<unsigned short>> indices;
    r = vertexCache->Allocate(vertexCount, v, vertices);
    if (!r) r = indexCache->Allocate(indexCount, i, indices);
    if (r) {
        LogDroppedDraw(L"Image", vertexCount, indexCount);
        return r;
    }
    const auto first = static_cast<unsigned short>(vertices.first);
    if (!split) {
        std::copy(probe, probe + 4, v);
        WriteQuadIndices(i, first);
    } else {
        const float xs[4] = {x0, cx0, cx1, x1};
        const float ys[4] = {y0, cy0, cy1, y1};
        SVertex2D cell[4];
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                corners(cell, xs[column], ys[row], xs[column], ys[row]);
                v[row * 4 + column] = cell[0];
            }
        }
        if ((r = transform(v, 16))) return r;
        // The two triangles of the cell whose top left corner is the grid's
        // vertex at (row, column).
        auto writeCell = [first](unsigned short* at, int row, int column) {
            const auto tl = static_cast<unsigned short>(first + row * 4 + column);
            const unsigned short quad[6] = {
                tl, static_cast<unsigned short>(tl + 1), static_cast<unsigned short>(tl + 5),
                tl, static_cast<unsigned short>(tl + 5), static_cast<unsigned short>(tl + 4)};
            return std::copy(quad, quad + 6, at);
        };
        // The ring's eight cells first, the middle one last.
        unsigned short* at = i;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (row != 1 || column != 1) at = writeCell(at, row, column);
        writeCell(at, 1, 1);
    }
    SnapVertices(v, format, vertexCount);

    SetVertexBuffer(vertices.buffer->GetImpl());
    SetIndexBuffer(indices.buffer->GetImpl());
    SetShaderImpl(shader->GetImpl());
    const bool opaque = texture && texture->IsOpaque() && fullAlpha;
    if ((r = opaque ? CommitStateOpaque() : CommitState())) return r;
    shader->SetTexture(image);
    BindProjection(shader);
    const auto lowest = static_cast<uint32_t>(vertices.first);
    if (!split)
        return GetRender()->DrawIndexedPrimitive(PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(indices.first), 2,
                                                 lowest, 4);
    if ((r = GetRender()->DrawIndexedPrimitive(PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(indices.first), 16,
                                               lowest, 16)))
        return r;
    if ((r = CommitStateOpaque())) return r;
    shader->SetTexture(image);
    BindProjection(shader);
    return GetRender()->DrawIndexedPrimitive(PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(indices.first) + 48, 2,
                                             lowest, 16);
}

}  // namespace render
