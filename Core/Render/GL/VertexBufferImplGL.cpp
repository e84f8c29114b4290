/*
 * Backs a vertex buffer with mStorage: Create sizes it as vertex count times vertex size, Lock
 * exposes its memory through SetLockedData, and Unlock uploads only the part in use.
 */
#include "Core/Render/GL/VertexBufferImplGL.h"

namespace render {

VertexBufferImplGL::VertexBufferImplGL(RenderGL* render, const VertexFormat& format, int vertexCount)
    : VertexBufferImpl(render, format, vertexCount) {}

VertexBufferImplGL::~VertexBufferImplGL() { mStorage.Release(GetRenderGL()); }

QNResultEnum VertexBufferImplGL::Create(bool dynamic) {
    // No vertices or a zero vertex size fails before any GL buffer is made.
    if (GetElementCount() <= 0 || GetElementSize() <= 0) return QN_FAIL;
    return mStorage.Create(GetRenderGL(),
                           static_cast<std::size_t>(GetElementCount()) * static_cast<std::size_t>(GetElementSize()),
                           dynamic);
}

QNResultEnum VertexBufferImplGL::Lock() {
    if (!mStorage.GetName() || IsLocked()) return QN_FAIL;
    SetLockedData(mStorage.Lock());
    return QN_OK;
}

QNResultEnum VertexBufferImplGL::Unlock() {
    if (!mStorage.GetName() || !IsLocked()) return QN_FAIL;
    // Only used vertices are sent: 100 used of 24 bytes each upload 2400 bytes.
    const std::size_t bytes = static_cast<std::size_t>(GetUsed()) * static_cast<std::size_t>(GetElementSize());
    ClearLockedData();
    return mStorage.Upload(GetRenderGL(), bytes);
}

void VertexBufferImplGL::ReleaseGLNames() { mStorage.Release(GetRenderGL()); }

}  // namespace render
