#pragma once

#include "Core/Render/Buffer.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// A device buffer of vertices of one registered format. Its format index is
// what the recorder compares to decide whether the device's vertex layout
// must change.
class VertexBufferImpl : public Buffer {
public:
    VertexBufferImpl(Render* render, const VertexFormat& format, int vertexCount)
        : Buffer(render, format.stride, vertexCount), mFormatIndex(format.index) {}

    int GetFormatIndex() const { return mFormatIndex; }

private:
    int mFormatIndex;
};

}  // namespace render
