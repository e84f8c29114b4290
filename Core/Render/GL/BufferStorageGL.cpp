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
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, mName));
    QN_GL(glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(mBytes), nullptr,
                       mDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW));
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, 0));
    return mName ? QN_OK : QN_FAIL;
}

uint8_t* BufferStorageGL::Lock() {
    if (mBlockBytes != mBytes) {
        mBlock.reset(new uint8_t[mBytes]);
        mBlockBytes = mBytes;
    }
    return mBlock.get();
}

QNResultEnum BufferStorageGL::Upload(RenderGL* render, std::size_t bytes) {
    if (!mName || !render || !render->HasContext()) return QN_FAIL;
    if (bytes > mBlockBytes) bytes = mBlockBytes;
    if (bytes == 0) return QN_OK;
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, mName));
    QN_GL(glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(mBytes), nullptr,
                       mDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW));
    QN_GL(glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mBlock.get()));
    QN_GL(glBindBuffer(GL_COPY_WRITE_BUFFER, 0));
    return QN_OK;
}

void BufferStorageGL::Release(RenderGL* render) {
    if (mName && render && render->HasContext()) QN_GL(glDeleteBuffers(1, &mName));
    mName = 0;
}

}  // namespace render
