/*
 * Wraps one device index buffer that it owns and deletes; Create asks the renderer for a buffer of
 * count elements of sizeof(I) bytes each.
 */
#pragma once

#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/Render.h"

namespace render {

// Owns one device buffer of indices of type I (unsigned short or unsigned
// int).
template <class I>
class IndexBuffer {
public:
    using Element = I;

    explicit IndexBuffer(IndexBufferImpl* impl) : mImpl(impl) {}
    ~IndexBuffer() { delete mImpl; }
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    static QNResultEnum Create(Render* render, int count, bool dynamic, IndexBuffer*& out) {
        out = nullptr;
        IndexBufferImpl* impl = nullptr;
        // A nonzero result from the renderer is passed up, and a success that gives no buffer
        // becomes QN_FAIL; out stays null on every failure.
        if (QNResultEnum r = render->CreateIndexBufferImpl(static_cast<int>(sizeof(I)), count, dynamic, impl)) return r;
        if (!impl) return QN_FAIL;
        out = new IndexBuffer(impl);
        return QN_OK;
    }

    IndexBufferImpl* GetImpl() const { return mImpl; }

private:
    IndexBufferImpl* mImpl;
};

}  // namespace render
