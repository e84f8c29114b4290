#pragma once

#include "Core/Render/GL/BufferStorageGL.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/IndexBufferImpl.h"

namespace render {

// A GL buffer of 16-bit or 32-bit indices. The locked block is CPU memory;
// Unlock uploads the indices handed out since the lock.
class IndexBufferImplGL : public IndexBufferImpl, public GLDeviceObject {
public:
    IndexBufferImplGL(RenderGL* render, int indexSize, int indexCount);
    ~IndexBufferImplGL() override;

    // 1 when the buffer object exists already or cannot be made.
    QNResultEnum Create(bool dynamic);
    QNResultEnum Lock() override;
    QNResultEnum Unlock() override;
    // The buffer object is kept through the emulated loss.
    QNResultEnum OnResetDevice() override { return QN_OK; }
    QNResultEnum OnLostDevice() override { return QN_OK; }
    bool IsUnusable() const override { return !mStorage.GetName() || !IsLocked(); }
    void ReleaseGLNames() override;

    unsigned int GetName() const { return mStorage.GetName(); }

private:
    RenderGL* GetRenderGL() const { return static_cast<RenderGL*>(GetRender()); }

    BufferStorageGL mStorage;
};

}  // namespace render
