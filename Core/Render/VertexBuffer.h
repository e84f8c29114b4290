/*
 * Wraps one device vertex buffer that the renderer makes for vertex type T, and owns it. Create
 * asks the renderer for an implementation in T's registered format and wraps it; the destructor
 * deletes that implementation.
 */
#pragma once

#include "Core/Render/Render.h"
#include "Core/Render/VertexBufferImpl.h"

namespace render {

// Owns one device buffer of vertices of type T.
template <class T>
class VertexBuffer {
public:
    using Element = T;

    explicit VertexBuffer(VertexBufferImpl* impl) : mImpl(impl) {}
    ~VertexBuffer() { delete mImpl; }
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // On any failure out stays null. A nonzero result from the renderer is passed back unchanged,
    // and a success that yields no implementation becomes QN_FAIL.
    static QNResultEnum Create(Render* render, int count, bool dynamic, VertexBuffer*& out) {
        out = nullptr;
        VertexBufferImpl* impl = nullptr;
        // T's format index must already hold a registered format, because GetVertexFormatOf
        // dereferences the registry entry.
        if (QNResultEnum r = render->CreateVertexBufferImpl(GetVertexFormatOf<T>(), count, dynamic, impl)) return r;
        if (!impl) return QN_FAIL;
        out = new VertexBuffer(impl);
        return QN_OK;
    }

    VertexBufferImpl* GetImpl() const { return mImpl; }

private:
    VertexBufferImpl* mImpl;
};

}  // namespace render
