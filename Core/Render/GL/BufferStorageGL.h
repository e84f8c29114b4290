#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Core/Base/Result.h"

namespace render {

class RenderGL;

// The GL side of a vertex or index buffer: a buffer object and the CPU block
// a lock hands out, uploaded at unlock. Uploads go through the copy-write
// binding, which no draw reads, so the replay's bindings stay as recorded.
class BufferStorageGL {
public:
    // A buffer object that holds up to that many bytes; 1 without a context
    // or when one exists already.
    QNResultEnum Create(RenderGL* render, std::size_t bytes, bool dynamic);
    // The CPU block of the whole buffer, made with it and not cleared: a
    // frame writes only the front of it, and pages never written are never
    // taken from the system.
    uint8_t* Lock();
    // Replaces the buffer's contents with the first bytes of the block (its
    // storage is then that size). The old storage is orphaned, so a draw
    // still queued on it is not waited for.
    QNResultEnum Upload(RenderGL* render, std::size_t bytes);
    // Deletes the buffer object when the context is still there, and forgets
    // it either way.
    void Release(RenderGL* render);

    unsigned int GetName() const { return mName; }

private:
    unsigned int mName = 0;
    std::size_t mBytes = 0;
    bool mDynamic = false;
    std::unique_ptr<uint8_t[]> mBlock;
    std::size_t mBlockBytes = 0;
};

}  // namespace render
