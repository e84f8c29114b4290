#pragma once

#include <cstdint>

#include "Core/Base/Result.h"

namespace render {

class VertexFormat;

// What the draws read: the one vertex array, the vertex buffer's attributes
// pointed into it by a vertex format, the index buffer bound into it, and
// the draws themselves. The attribute locations are the shader texts'
// (ShaderImplGL). Whether a draw may go (a context, a program) is the
// renderer's to say.
class VertexStreamGL {
public:
    // Names the vertex array and binds it (the context is current).
    void CreateNames();
    bool HasNames() const { return mVertexArray != 0; }
    // Unbinds and deletes the vertex array (the context is current).
    void ReleaseNames();
    // The vertex array bound again, after a draw of another's.
    void Bind() const;

    // No buffers, no attributes read from one, what an absent vertex part
    // reads, and no format set.
    void SetDefaults();
    // The format the next vertex buffer is read by (a format the renderer
    // knows); 0xFFFFFFFF is none.
    void SetFormatIndex(uint32_t formatIndex) { mFormatIndex = formatIndex; }
    uint32_t GetFormatIndex() const { return mFormatIndex; }
    // The vertex buffer of that name, read by the format.
    void SetVertexBuffer(unsigned int name, const VertexFormat& format);
    // No vertex buffer and no attribute read from one.
    void ClearVertexBuffer();
    // The index buffer of that name, or none (0).
    void SetIndexBuffer(unsigned int name);

    // count vertices of the primitive type from startVertex; fails where GL
    // cannot take the numbers.
    QNResultEnum Draw(uint32_t type, uint32_t startVertex, uint64_t count);
    // count indices of indexSize (2 or 4) bytes from startIndex, which name
    // vertexCount vertices from lowestVertex (0: only that one).
    QNResultEnum DrawIndexed(uint32_t type, uint32_t indexSize, uint32_t startIndex, uint64_t count,
                             uint32_t lowestVertex, uint32_t vertexCount);

private:
    void ApplyLayout(const VertexFormat& format);

    unsigned int mVertexArray = 0;
    uint32_t mFormatIndex = 0xFFFFFFFFu;
};

}  // namespace render
