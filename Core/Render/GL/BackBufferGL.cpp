#include "Core/Render/GL/BackBufferGL.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "Core/Base/Log.h"
#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/GL/ShaderImplGL.h"
#include "Core/Render/GL/WindowRect.h"

namespace render {

namespace {

// One triangle over the whole window; the texture coordinates turn the
// back buffer's rows, top first, into the window's, bottom first.
const char* const kPresentVertexText =
    "#version 330 core\n"
    "out vec2 place;\n"
    "void main() {\n"
    "    vec2 corner = vec2(float((gl_VertexID & 1) * 2), float(gl_VertexID & 2));\n"
    "    place = vec2(corner.x, 1.0 - corner.y);\n"
    "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";
const char* const kPresentPixelText =
    "#version 330 core\n"
    "uniform sampler2D Picture;\n"
    "in vec2 place;\n"
    "out vec4 color;\n"
    "void main() { color = texture(Picture, place); }\n";

}  // namespace

void BackBufferGL::SetSize(int width, int height) {
    mWidth = width;
    mHeight = height;
}

void BackBufferGL::ShowParts(bool direct) {
    mShowsParts = true;
    mDirect = direct;
}

void BackBufferGL::SetShownAt(int width, int height) {
    mShownWidth = width;
    mShownHeight = height;
}

void BackBufferGL::CreateNames() {
    QN_GL(glGenFramebuffers(1, &mOwnFramebuffer));
    QN_GL(glGenTextures(1, &mColor));
    QN_GL(glGenRenderbuffers(1, &mDepthStencil));
    QN_GL(glGenVertexArrays(1, &mPresentArray));
    QN_GL(glGenSamplers(1, &mPresentSampler));
}

bool BackBufferGL::HasNames() const {
    return mOwnFramebuffer && mColor && mDepthStencil && mPresentArray && mPresentSampler;
}

QNResultEnum BackBufferGL::CreatePresent() {
    QN_GL(glSamplerParameteri(mPresentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    QN_GL(glSamplerParameteri(mPresentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    mPresentFilter = 0;
    // Linked even where the window's back buffer is drawn into: a turn to
    // the own one may come in the middle of a frame, where it cannot fail.
    // The picture is read from unit 0, the default of its sampler uniform.
    mPresentProgram = LinkGLProgram(kPresentVertexText, kPresentPixelText);
    if (!mPresentProgram) {
        QN_LOG_ERROR(L"RenderGL: the program that presents the back buffer does not build\n");
        return QN_FAIL;
    }
    return QN_OK;
}

void BackBufferGL::ReleaseNames() {
    if (mOwnFramebuffer) QN_GL(glDeleteFramebuffers(1, &mOwnFramebuffer));
    if (mColor) QN_GL(glDeleteTextures(1, &mColor));
    if (mDepthStencil) QN_GL(glDeleteRenderbuffers(1, &mDepthStencil));
    if (mPresentProgram) QN_GL(glDeleteProgram(mPresentProgram));
    if (mPresentArray) QN_GL(glDeleteVertexArrays(1, &mPresentArray));
    if (mPresentSampler) QN_GL(glDeleteSamplers(1, &mPresentSampler));
    mFramebuffer = mOwnFramebuffer = mColor = mDepthStencil = 0;
    mPresentProgram = mPresentArray = mPresentSampler = 0;
    mPresentFilter = 0;
    mShowsParts = false;
    mDirect = false;
    mShownWidth = mShownHeight = 0;
    mDepthAttached = false;
}

void BackBufferGL::UseOwn() {
    mDirect = false;
    mFramebuffer = mOwnFramebuffer;
}

void BackBufferGL::UseWindow() {
    mDirect = true;
    mFramebuffer = 0;
    // The own picture's pixels are given back; its names stay.
    GLint texture = 0;
    QN_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture));
    QN_GL(glBindTexture(GL_TEXTURE_2D, mColor));
    QN_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr));
    QN_GL(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture)));
}

void BackBufferGL::SizePicture() {
    GLint bound = 0;
    QN_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound));
    QN_GL(glBindTexture(GL_TEXTURE_2D, mColor));
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0));
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0));
    QN_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr));
    QN_GL(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound)));
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mOwnFramebuffer));
    QN_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColor, 0));
}

void BackBufferGL::TakeWindowPicture() {
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    QN_GL(glDisable(GL_SCISSOR_TEST));
    QN_GL(glBlitFramebuffer(0, 0, mWidth, mHeight, 0, mHeight, mWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST));
}

bool BackBufferGL::DropDepth() {
    const bool had = mDepthAttached;
    mDepthAttached = false;
    return had;
}

void BackBufferGL::AttachDepth() {
    QN_GL(glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil));
    QN_GL(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mWidth, mHeight));
    QN_GL(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mOwnFramebuffer));
    QN_GL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil));
    mDepthAttached = true;
}

void BackBufferGL::SetDamageClip(const PixelBox* box) {
    mDamageClipOn = box != nullptr;
    if (box) mDamageClip = *box;
}

void BackBufferGL::DrawOverWindow(int width, int height, const std::vector<PixelBox>* boxes) {
    // Texel for pixel at the same size; filtered where the window is
    // larger or smaller than the back buffer.
    const GLint filter = Fits(width, height) ? GL_NEAREST : GL_LINEAR;
    if (filter != mPresentFilter) {
        QN_GL(glSamplerParameteri(mPresentSampler, GL_TEXTURE_MIN_FILTER, filter));
        QN_GL(glSamplerParameteri(mPresentSampler, GL_TEXTURE_MAG_FILTER, filter));
        mPresentFilter = filter;
    }
    QN_GL(glBindSampler(0, mPresentSampler));
    QN_GL(glBindTexture(GL_TEXTURE_2D, mColor));
    QN_GL(glUseProgram(mPresentProgram));
    QN_GL(glBindVertexArray(mPresentArray));
    if (boxes) {
        // Only the boxes, turned to the window's rows (from the bottom).
        QN_GL(glEnable(GL_SCISSOR_TEST));
        for (const PixelBox& box : *boxes) {
            if (box.IsEmpty()) continue;
            const WindowRect rect = InWindowRows(box, height);
            QN_GL(glScissor(rect.x, rect.y, rect.width, rect.height));
            QN_GL(glDrawArrays(GL_TRIANGLES, 0, 3));
        }
    } else {
        QN_GL(glDrawArrays(GL_TRIANGLES, 0, 3));
    }
    // The draw must have read the back buffer before the next frame draws
    // into it. A window's swap waits for it anyway; a drawable that is no
    // window (SDL's offscreen driver) swaps without waiting, and llvmpipe
    // then lets the next frame's pixels be lost.
    QN_GL(glFinish());
}

void BackBufferGL::ReadWindow(int x, int y, int width, int height, std::vector<uint32_t>& argb,
                              unsigned int readBack) const {
    std::vector<uint32_t> rows(argb.size());
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    // The window's rows count from the bottom.
    QN_GL(glReadPixels(x, mHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data()));
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, readBack));
    const auto rowLength = static_cast<std::size_t>(width);
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowLength), rowLength,
                    argb.begin() + static_cast<std::ptrdiff_t>(row * rowLength));
}

}  // namespace render
