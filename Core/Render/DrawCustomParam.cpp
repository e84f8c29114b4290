/*
 * Replays a recorded draw of caller-filled vertices, in any format and with its own shader,
 * through the request's vertex-hook chain. Draw edits the vertices in place (outer hook, then the
 * context's transform, then the snap), binds the shader and its projection, and issues one draw.
 * The draw is indexed once SetIndices has supplied an index buffer, otherwise plain.
 * CountPrimitives supplies the primitive count when primitiveCount is left at 0.
 */
#include "Core/Render/DrawCustomParam.h"

#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"

namespace render {

DrawCustomParam::DrawCustomParam(uint32_t type_, void* vertices_, const VertexFormat& format_, int startVertex_,
                                 int vertexCount_, VertexBufferImpl* vertexBuffer_, Shader* shader_)
    : type(type_),
      vertices(vertices_),
      format(&format_),
      startVertex(startVertex_),
      vertexCount(vertexCount_),
      vertexBuffer(vertexBuffer_),
      shader(shader_) {}

void DrawCustomParam::SetIndices(int startIndex_, int indexCount_, IndexBufferImpl* indexBuffer_) {
    this->startIndex = startIndex_;
    this->indexCount = indexCount_;
    this->indexBuffer = indexBuffer_;
}

// Counts whole primitives only: 5 vertices as a line list give 2, and as a triangle strip give 3.
// An unknown type gives 0, which Draw treats as nothing to draw.
uint32_t DrawCustomParam::CountPrimitives(uint32_t type, uint32_t n) {
    switch (type) {
        case PRIMITIVE_POINT_LIST:
            return n;
        case PRIMITIVE_LINE_LIST:
            return n / 2;
        case PRIMITIVE_LINE_STRIP:
            return n > 1 ? n - 1 : 0;
        case PRIMITIVE_TRIANGLE_LIST:
            return n / 3;
        case PRIMITIVE_TRIANGLE_STRIP:
        case PRIMITIVE_TRIANGLE_FAN:
            return n > 2 ? n - 2 : 0;
        default:
            return 0;
    }
}

QNResultEnum DrawCustomParam::Draw(VertexHook* outer) {
    // These checks run before any hook, so a rejected record leaves its vertices untouched.
    if (!GetGraphics() || !GetRender() || !shader || !vertices || !vertexBuffer || vertexCount <= 0) return QN_FAIL;
    QNResultEnum r = QN_OK;
    if (outer && (r = outer->TransformVertices(vertices, *format, vertexCount))) return r;
    if ((r = TransformVertices(vertices, *format, vertexCount))) return r;
    SnapVertices(vertices, *format, vertexCount);
    SetShaderImpl(shader->GetImpl());
    BindProjection(shader);

    const bool indexed = indexBuffer != nullptr;
    uint32_t count = primitiveCount;
    // An indexed draw counts its indices rather than its vertices: 6 indices as a triangle list
    // give 2.
    if (count == 0) count = CountPrimitives(type, static_cast<uint32_t>(indexed ? indexCount : vertexCount));
    // Nothing to draw is not a failure of the recording.
    if (count == 0) return QN_OK;
    SetVertexBuffer(vertexBuffer);
    if (indexed) {
        SetIndexBuffer(indexBuffer);
        if ((r = CommitState())) return r;
        return GetRender()->DrawIndexedPrimitive(type, static_cast<uint32_t>(startIndex), count,
                                                 static_cast<uint32_t>(startVertex),
                                                 static_cast<uint32_t>(vertexCount));
    }
    if ((r = CommitState())) return r;
    return GetRender()->DrawPrimitive(type, static_cast<uint32_t>(startVertex), count);
}

}  // namespace render
