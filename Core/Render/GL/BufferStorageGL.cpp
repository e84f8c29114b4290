#include "Core/Render/GL/BufferStorageGL.h"

#include <epoxy/gl.h>

#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/GL/RenderGL.h"

namespace render {

QNResultEnum BufferStorageGL::Create(RenderGL* render, std::size_t bytes, bool dynamic) {
    if (!render || !render->HasContext() || mName || bytes == 0) return QN_FAIL;
    mBytes = bytes;
    mDynamic = dynamic;
    QN_GL(glGenBuffers(1, &mName));
    // No storage until the first upload: a driver may clear what it is given
    // (llvmpipe does), and most buffers never fill more than their front.
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, mName));
    QN_GL(glBufferData(GL_COPY_WRITE_BUFFER, 0, nullptr, mDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW));
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, 0));
    // The CPU block is taken with the buffer, not at its first lock: the
    // renderer's buffers are made before the start heap gives its written
    // pages back, so their blocks lie on pages nobody wrote, which a frame
    // that writes only the front never takes from the system.
    mBlock.reset(new uint8_t[mBytes]);
    mBlockBytes = mBytes;
    return mName ? QN_OK : QN_FAIL;
}

uint8_t* BufferStorageGL::Lock() { return mBlock.get(); }

QNResultEnum BufferStorageGL::Upload(RenderGL* render, std::size_t bytes) {
    if (!mName || !render || !render->HasContext()) return QN_FAIL;
    if (bytes > mBlockBytes) bytes = mBlockBytes;
    if (bytes == 0) return QN_OK;
    // New storage of just the bytes written, filled in the same call: a draw
    // still queued on the old storage is not waited for, and the driver
    // neither clears nor maps a whole buffer's worth each frame.
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, mName));
    QN_GL(glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), mBlock.get(),
                       mDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW));
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, 0));
    return QN_OK;
}

void BufferStorageGL::Release(RenderGL* render) {
    if (mName && render && render->HasContext()) QN_GL(glDeleteBuffers(1, &mName));
    mName = 0;
}

}  // namespace render
