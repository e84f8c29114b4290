#pragma once

#include "Core/Render/GL/BufferImplGL.h"
#include "Core/Render/VertexBufferImpl.h"

namespace render {

// A GL buffer of vertices of one registered format.
class VertexBufferImplGL : public BufferImplGL<VertexBufferImpl> {
public:
    VertexBufferImplGL(RenderGL* render, const VertexFormat& format, int vertexCount)
        : BufferImplGL<VertexBufferImpl>(render, format, vertexCount) {}
};

}  // namespace render
