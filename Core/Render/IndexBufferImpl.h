#pragma once

#include "Core/Render/Buffer.h"

namespace render {

// A device buffer of 16-bit or 32-bit indices.
class IndexBufferImpl : public Buffer {
public:
    IndexBufferImpl(Render* render, int indexSize, int indexCount) : Buffer(render, indexSize, indexCount) {}

    int GetIndexSize() const { return GetElementSize(); }
};

}  // namespace render
