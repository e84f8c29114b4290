#include "Core/Render/DrawImageParam.h"

#include <utility>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"

namespace render {

DrawImageParam::DrawImageParam(Image* image_)
    : image(image_),
      sourceWidth(image_ ? static_cast<float>(image_->GetWidth()) : 0.0f),
      sourceHeight(image_ ? static_cast<float>(image_->GetHeight()) : 0.0f) {}

DrawImageParam::DrawImageParam(Image* image_, float sourceX_, float sourceY_, float sourceWidth_, float sourceHeight_)
    : image(image_), sourceX(sourceX_), sourceY(sourceY_), sourceWidth(sourceWidth_), sourceHeight(sourceHeight_) {}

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
    const float ox = horizontalAnchor == IMAGE_ANCHOR_END ? -w : horizontalAnchor == IMAGE_ANCHOR_CENTER ? -w * 0.5f : 0.0f;
    const float oy = verticalAnchor == IMAGE_ANCHOR_END ? -h : verticalAnchor == IMAGE_ANCHOR_CENTER ? -h * 0.5f : 0.0f;
    const float iw = image->GetWidth() > 0 ? static_cast<float>(image->GetWidth()) : 1.0f;
    const float ih = image->GetHeight() > 0 ? static_cast<float>(image->GetHeight()) : 1.0f;
    float uL = sourceX / iw;
    float uR = (sourceX + w) / iw;
    float vT = sourceY / ih;
    float vB = (sourceY + h) / ih;
    if (flipX) std::swap(uL, uR);
    if (flipY) std::swap(vT, vB);

    const uint32_t diffuse = graphics->GetPackedColor();
    const uint32_t specular = graphics->GetTintSpecular();
    v[0] = SVertex2D{ox, oy, 0.0f, 1.0f, diffuse, specular, uL, vT};
    v[1] = SVertex2D{ox + w, oy, 0.0f, 1.0f, diffuse, specular, uR, vT};
    v[2] = SVertex2D{ox + w, oy + h, 0.0f, 1.0f, diffuse, specular, uR, vB};
    v[3] = SVertex2D{ox, oy + h, 0.0f, 1.0f, diffuse, specular, uL, vB};
    WriteQuadIndices(i, static_cast<unsigned short>(vertices.first));

    const VertexFormat& format = GetVertexFormatOf<SVertex2D>();
    if ((r = image->MapUV(v, 4, 0, format))) return r;
    if (outer && (r = outer->TransformVertices(v, format, 4))) return r;
    if ((r = TransformVertices(v, format, 4))) return r;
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
