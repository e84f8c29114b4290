#pragma once

#include "Core/Render/GL/BufferImplGL.h"
#include "Core/Render/IndexBufferImpl.h"

namespace render {

// A GL buffer of 16-bit or 32-bit indices.
class IndexBufferImplGL : public BufferImplGL<IndexBufferImpl> {
public:
    IndexBufferImplGL(RenderGL* render, int indexSize, int indexCount)
        : BufferImplGL<IndexBufferImpl>(render, indexSize, indexCount) {}
};

}  // namespace render
