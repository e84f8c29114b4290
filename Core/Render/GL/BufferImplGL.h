#pragma once

#include <cstddef>

#include "Core/Render/GL/BufferStorageGL.h"
#include "Core/Render/GL/RenderGL.h"

namespace render {

// What a GL vertex buffer and a GL index buffer share: the locked block is
// CPU memory and Unlock uploads the elements handed out since the lock.
// Impl is the device-neutral buffer class it implements.
template <class Impl>
class BufferImplGL : public Impl, public GLDeviceObject {
public:
    template <class Layout>
    BufferImplGL(RenderGL* render, const Layout& layout, int count) : Impl(render, layout, count) {}
    ~BufferImplGL() override { mStorage.Release(GetRenderGL()); }

    // 1 when the buffer object exists already or cannot be made.
    QNResultEnum Create(bool dynamic) {
        if (this->GetElementCount() <= 0 || this->GetElementSize() <= 0) return QN_FAIL;
        return mStorage.Create(
            GetRenderGL(),
            static_cast<std::size_t>(this->GetElementCount()) * static_cast<std::size_t>(this->GetElementSize()),
            dynamic);
    }
    QNResultEnum Lock() override {
        if (!mStorage.GetName() || this->IsLocked()) return QN_FAIL;
        this->SetLockedData(mStorage.Lock());
        return QN_OK;
    }
    QNResultEnum Unlock() override {
        if (!mStorage.GetName() || !this->IsLocked()) return QN_FAIL;
        // Read before the base forgets how much was used.
        const std::size_t bytes =
            static_cast<std::size_t>(this->GetUsed()) * static_cast<std::size_t>(this->GetElementSize());
        this->ClearLockedData();
        return mStorage.Upload(GetRenderGL(), bytes);
    }
    // The buffer object is kept through the emulated loss.
    QNResultEnum OnResetDevice() override { return QN_OK; }
    QNResultEnum OnLostDevice() override { return QN_OK; }
    bool IsUnusable() const override { return !mStorage.GetName() || !this->IsLocked(); }
    void ReleaseGLNames() override { mStorage.Release(GetRenderGL()); }

    unsigned int GetName() const { return mStorage.GetName(); }

private:
    RenderGL* GetRenderGL() const { return static_cast<RenderGL*>(this->GetRender()); }

    BufferStorageGL mStorage;
};

}  // namespace render
