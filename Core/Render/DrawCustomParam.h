#pragma once

#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"

namespace render {

class IndexBufferImpl;
class Shader;
class VertexBufferImpl;
class VertexFormat;
class VertexHook;

// The record of a draw of geometry the caller allocated from the buffer
// caches and filled: any primitive type, any vertex format, its own shader,
// no texture.
class DrawCustomParam : public GraphicsFriend {
public:
    DrawCustomParam(uint32_t type, void* vertices, const VertexFormat& format, int startVertex, int vertexCount,
                    VertexBufferImpl* vertexBuffer, Shader* shader);
    // Makes the draw indexed.
    void SetIndices(int startIndex, int indexCount, IndexBufferImpl* indexBuffer);

    // The outer hook, the context's transform and the snap over the
    // vertices, then one draw with the context's state and this shader.
    QNResultEnum Draw(VertexHook* outer);

    // Primitives that n vertices (or indices) of the type make.
    static uint32_t CountPrimitives(uint32_t type, uint32_t n);

    uint32_t type;
    void* vertices;
    // The registry's description of the vertices; it outlives every request.
    const VertexFormat* format;
    int startVertex;
    int vertexCount;
    VertexBufferImpl* vertexBuffer;
    int startIndex = 0;
    int indexCount = 0;
    IndexBufferImpl* indexBuffer = nullptr;  // null: a plain draw
    Shader* shader;
    uint32_t primitiveCount = 0;  // 0: from the counts
};

}  // namespace render
