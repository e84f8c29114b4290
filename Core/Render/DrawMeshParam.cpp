/*
 * Draws a mesh by copying its vertices and indices into the shared buffer caches and rebasing the
 * indices onto the copied vertices. It runs the outer hook and the context's transform over the
 * copies, then replaces colour, tint, z and w with the context's values. Finally it snaps the
 * vertices and issues one indexed triangle-list draw with the context's shader.
 */
#include "Core/Render/DrawMeshParam.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Shader.h"

namespace render {

QNResultEnum DrawMeshParam::Draw(VertexHook* outer) {
    Graphics* graphics = GetGraphics();
    if (!graphics || !GetRender() || !mesh || !mesh->vertices || !mesh->indices) return QN_FAIL;
    const int vertexCount = mesh->vertexCount;
    const int indexCount = mesh->indexCount;
    // Fewer than 3 indices make no triangle. A count that is not a multiple of 3 loses its
    // trailing indices in the division at the draw.
    if (vertexCount <= 0 || indexCount < 3) return QN_FAIL;
    // An index past the mesh's vertices would draw whatever else lies in the
    // shared buffer.
    for (int n = 0; n < indexCount; ++n)
        if (mesh->indices[n] >= vertexCount) return QN_FAIL;
    Shader* shader = graphics->GetShader();
    VertexBufferCache<SVertex2D>* vertexCache = GetVertexCache<SVertex2D>(*GetRender());
    IndexBufferCache* indexCache = GetIndexCache(*GetRender());
    if (!shader || !vertexCache || !indexCache) return QN_FAIL;

    SVertex2D* v = nullptr;
    unsigned short* i = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> vertices;
    BufferAllocation<IndexBuffer<unsigned short>> indices;
    // The index allocation is tried only when the vertex allocation succeeded; either failure logs
    // the dropped draw and returns its result.
    QNResultEnum r = vertexCache->Allocate(vertexCount, v, vertices);
    if (!r) r = indexCache->Allocate(indexCount, i, indices);
    if (r) {
        LogDroppedDraw(L"Mesh", vertexCount, indexCount);
        return r;
    }
    for (int n = 0; n < vertexCount; ++n) v[n] = mesh->vertices[n];
    // Mesh indices count from the mesh's first vertex, so adding the allocation's first vertex
    // aims them at the copies: index 2 with vertices.first 100 becomes 102.
    for (int n = 0; n < indexCount; ++n) i[n] = static_cast<unsigned short>(mesh->indices[n] + vertices.first);

    const VertexFormat& format = GetVertexFormatOf<SVertex2D>();
    // The hooks work on the copies in the cache, so the caller's mesh keeps its positions.
    if (outer && (r = outer->TransformVertices(v, format, vertexCount))) return r;
    if ((r = TransformVertices(v, format, vertexCount))) return r;
    const uint32_t diffuse = graphics->GetPackedColor();
    const uint32_t specular = graphics->GetTintSpecular();
    // Whatever the mesh or a hook left in colour, tint, z and w is replaced here, after the hooks.
    for (int n = 0; n < vertexCount; ++n) {
        v[n].z = 0.0f;
        v[n].w = 1.0f;
        v[n].diffuse = diffuse;
        v[n].specular = specular;
    }
    SnapVertices(v, format, vertexCount);

    // The context's shader with its projection, as every textured draw: the
    // caller chose the shader's texture, not which shader was bound last.
    SetShaderImpl(shader->GetImpl());
    BindProjection(shader);
    SetVertexBuffer(vertices.buffer->GetImpl());
    SetIndexBuffer(indices.buffer->GetImpl());
    if ((r = CommitState())) return r;
    return GetRender()->DrawIndexedPrimitive(PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(indices.first),
                                             static_cast<uint32_t>(indexCount / 3),
                                             static_cast<uint32_t>(vertices.first), static_cast<uint32_t>(vertexCount));
}

}  // namespace render
