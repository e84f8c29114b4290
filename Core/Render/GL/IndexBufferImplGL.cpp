/*
 * Puts an index buffer on a BufferStorageGL. Create sizes the storage as index count times index
 * size; Lock hands out the storage's CPU block; Unlock uploads only the indices used. Lock and
 * Unlock fail until Create has made a buffer name, and each must follow the other.
 */
#include "Core/Render/GL/IndexBufferImplGL.h"

namespace render {

IndexBufferImplGL::IndexBufferImplGL(RenderGL* render, int indexSize, int indexCount)
    : IndexBufferImpl(render, indexSize, indexCount) {}

IndexBufferImplGL::~IndexBufferImplGL() { mStorage.Release(GetRenderGL()); }

QNResultEnum IndexBufferImplGL::Create(bool dynamic) {
    // Checked before the multiply, so a zero or negative count or size never makes a buffer; 1000
    // two-byte indices give 2000 bytes.
    if (GetElementCount() <= 0 || GetElementSize() <= 0) return QN_FAIL;
    return mStorage.Create(GetRenderGL(),
                           static_cast<std::size_t>(GetElementCount()) * static_cast<std::size_t>(GetElementSize()),
                           dynamic);
}

QNResultEnum IndexBufferImplGL::Lock() {
    if (!mStorage.GetName() || IsLocked()) return QN_FAIL;
    SetLockedData(mStorage.Lock());
    return QN_OK;
}

QNResultEnum IndexBufferImplGL::Unlock() {
    if (!mStorage.GetName() || !IsLocked()) return QN_FAIL;
    // Only the used part is sent: 300 used four-byte indices upload 1200 bytes.
    const std::size_t bytes = static_cast<std::size_t>(GetUsed()) * static_cast<std::size_t>(GetElementSize());
    // The lock ends before the upload, so a failed upload still leaves the buffer unlocked.
    ClearLockedData();
    return mStorage.Upload(GetRenderGL(), bytes);
}

void IndexBufferImplGL::ReleaseGLNames() { mStorage.Release(GetRenderGL()); }

}  // namespace render
