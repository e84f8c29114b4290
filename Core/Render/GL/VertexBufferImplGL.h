#pragma once

#include "Core/Render/GL/BufferStorageGL.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/VertexBufferImpl.h"

namespace render {

// A GL buffer of vertices of one registered format. The locked block is
// CPU memory; Unlock uploads the vertices handed out since the lock.
class VertexBufferImplGL : public VertexBufferImpl, public GLDeviceObject {
public:
    VertexBufferImplGL(RenderGL* render, const VertexFormat& format, int vertexCount);
    ~VertexBufferImplGL() override;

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
