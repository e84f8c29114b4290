#include "Core/Render/GL/RenderGL.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "Core/App/Window.h"
#include "Core/Base/Log.h"
#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/GL/SubBufferGLX.h"
#include "Core/Render/GL/TextureGL.h"
#include "Core/Render/GL/WindowRect.h"

namespace render {

// The back buffer: the renderer's own or the window's, which one a frame
// draws into, and how it reaches the window and is read back.

QNResultEnum RenderGL::SizeBackBuffer() {
    // The window's back buffer follows the window.
    if (mDirect) return QN_OK;
    // Unit 0's texture is the one a shader variable may think bound.
    GLint bound = 0;
    QN_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound));
    QN_GL(glBindTexture(GL_TEXTURE_2D, mBackColor));
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0));
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0));
    QN_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr));
    QN_GL(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound)));
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mOwnFramebuffer));
    QN_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mBackColor, 0));
    mFramebuffer = mOwnFramebuffer;
    if (mBackDepthAttached) {
        mBackDepthAttached = false;
        if (QNResultEnum r = AttachBackDepth()) return r;
    }
    GLenum status = 0;
    QN_GL(status = glCheckFramebufferStatus(GL_FRAMEBUFFER));
    return status == GL_FRAMEBUFFER_COMPLETE ? QN_OK : QN_FAIL;
}

QNResultEnum RenderGL::AttachBackDepth() {
    if (mBackDepthAttached) return QN_OK;
    if (mDirect) {
        if (QNResultEnum r = UseOwnBackBuffer(true)) return r;
        // Binding it again may have attached the depth already.
        if (mBackDepthAttached) return QN_OK;
    }
    QN_GL(glBindRenderbuffer(GL_RENDERBUFFER, mBackDepthStencil));
    QN_GL(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mWidth, mHeight));
    QN_GL(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mOwnFramebuffer));
    QN_GL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mBackDepthStencil));
    mBackDepthAttached = true;
    // Cleared as the clear that was asked for before would have.
    ClearWhole(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, math::Color{0.0f, 0.0f, 0.0f, 0.0f}, mBackDepthClear,
               mBackStencilClear);
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer));
    GLenum status = 0;
    QN_GL(status = glCheckFramebufferStatus(GL_FRAMEBUFFER));
    return status == GL_FRAMEBUFFER_COMPLETE ? QN_OK : QN_FAIL;
}

void RenderGL::ChooseBackBuffer() {
    if (!mShowsParts) return;
    int width = 0, height = 0;
    mWindow->GetGLDrawableSize(width, height);
    if (width <= 0 || height <= 0) return;
    if (width != mShownWidth || height != mShownHeight) {
        // Mesa's software driver learns the window's new size at a swap
        // only, and frames shown by parts are not swapped: one swap before
        // drawing, then a whole frame, drawn at that size.
        mWindow->RefreshGLDrawable();
        mShownWidth = width;
        mShownHeight = height;
        ForceFullFrame();
    }
    // The window's back buffer has no depth: once the own one has, it stays.
    if (mBackDepthAttached) return;
    const bool fits = width == mWidth && height == mHeight;
    if (fits == mDirect) return;
    if (fits) {
        UseWindowBackBuffer();
    } else if (UseOwnBackBuffer(false) != QN_OK) {
        return;
    }
    ForceFullFrame();
}

QNResultEnum RenderGL::UseOwnBackBuffer(bool keepPicture) {
    if (!mDirect) return QN_OK;
    const unsigned int bound = mFramebuffer;
    const int boundWidth = mTargetWidth, boundHeight = mTargetHeight;
    mDirect = false;
    mBackFramebuffer = mOwnFramebuffer;
    if (QNResultEnum r = SizeBackBuffer()) return r;
    if (keepPicture) {
        // The frame so far, its rows turned to the target's (top first).
        QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
        QN_GL(glDisable(GL_SCISSOR_TEST));
        QN_GL(glBlitFramebuffer(0, 0, mWidth, mHeight, 0, mHeight, mWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST));
    }
    if (bound == 0) {
        BindTarget(mBackFramebuffer, mWidth, mHeight);
    } else {
        BindTarget(bound, boundWidth, boundHeight);
    }
    ApplyScissor();
    QN_LOG(L"RenderGL: frames are drawn into a back buffer of the renderer's own\n")
        .SetStyle(base::LogStyle::Default());
    return QN_OK;
}

void RenderGL::UseWindowBackBuffer() {
    const bool backBound = mFramebuffer == mBackFramebuffer;
    mDirect = true;
    mBackFramebuffer = 0;
    // The own back buffer's pixels are given back; its names stay.
    GLint texture = 0;
    QN_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture));
    QN_GL(glBindTexture(GL_TEXTURE_2D, mBackColor));
    QN_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr));
    QN_GL(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture)));
    if (backBound) BindTarget(0, mWidth, mHeight);
    QN_LOG(L"RenderGL: frames are drawn into the window's back buffer\n").SetStyle(base::LogStyle::Default());
}

bool RenderGL::KeepsBackBuffer(int& width, int& height) const {
    width = mWidth;
    height = mHeight;
    return mContext && mOwnFramebuffer != 0 && width > 0 && height > 0;
}

void RenderGL::SetDamageClip(const PixelBox* box) {
    mDamageClipOn = box != nullptr;
    if (box) mDamageClip = *box;
    if (mContext) ApplyScissor();
}

QNResultEnum RenderGL::DoPresent() {
    if (!mContext) return QN_FAIL;
    int width = 0, height = 0;
    mWindow->GetGLDrawableSize(width, height);
    if (!mShowsParts || width <= 0 || height <= 0) {
        if (width > 0 && height > 0) DrawBackBufferToWindow(width, height, nullptr);
        mWindow->SwapGLBuffers();
        return QN_OK;
    }
    // A window resized since the last swap is swapped whole: the driver
    // copies no part of it before it learns the size. The size is the
    // server's (SDL hears of a change later, and a window manager may resize
    // the window at any time). The next frame is then drawn whole at the new
    // size (ChooseBackBuffer).
    if (width != mShownWidth || height != mShownHeight) {
        if (!mDirect) DrawBackBufferToWindow(width, height, nullptr);
        mWindow->SwapGLBuffers();
        mShownWidth = mShownHeight = 0;
        return QN_OK;
    }
    // A partial frame's boxes are the window's pixels only where the window
    // is the back buffer's size; elsewhere the whole window is drawn.
    const std::vector<PixelBox>* damage = GetReplayDamage();
    if (width != mWidth || height != mHeight) damage = nullptr;
    // Drawn into the window's back buffer already, or drawn over it now.
    if (!mDirect) DrawBackBufferToWindow(width, height, damage);
    if (damage) {
        for (const PixelBox& box : *damage) {
            const WindowRect rect = InWindowRows(box, height);
            CopyGLXSubBuffer(rect.x, rect.y, rect.width, rect.height);
        }
    } else {
        CopyGLXSubBuffer(0, 0, width, height);
    }
    mWindow->NoteGLPresent();
    return QN_OK;
}

void RenderGL::DrawBackBufferToWindow(int width, int height, const std::vector<PixelBox>* boxes) {
    // What the replay has set is put back after. Unit 0 is the active one,
    // the colour mask stays whole and the stencil test off (SetDefaultStates);
    // faces are culled, but the triangle below winds counter-clockwise, the
    // front. Unit 0's texture and the blending are not tracked, so they are
    // read.
    GLint texture = 0;
    QN_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture));
    const bool blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    const bool scissored = mScissorEnabled || mDamageClipOn;

    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    QN_GL(glViewport(0, 0, width, height));
    if (scissored) QN_GL(glDisable(GL_SCISSOR_TEST));
    if (blend) QN_GL(glDisable(GL_BLEND));
    if (mDepthTest) QN_GL(glDisable(GL_DEPTH_TEST));
    // Texel for pixel at the same size; filtered where the window is
    // larger or smaller than the back buffer.
    const GLint filter = width == mWidth && height == mHeight ? GL_NEAREST : GL_LINEAR;
    if (filter != mPresentFilter) {
        QN_GL(glSamplerParameteri(mPresentSampler, GL_TEXTURE_MIN_FILTER, filter));
        QN_GL(glSamplerParameteri(mPresentSampler, GL_TEXTURE_MAG_FILTER, filter));
        mPresentFilter = filter;
    }
    QN_GL(glBindSampler(0, mPresentSampler));
    QN_GL(glBindTexture(GL_TEXTURE_2D, mBackColor));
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

    QN_GL(glBindVertexArray(mVertexArray));
    QN_GL(glUseProgram(mProgram));
    QN_GL(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture)));
    QN_GL(glBindSampler(0, mSampler));
    if (mDepthTest) QN_GL(glEnable(GL_DEPTH_TEST));
    if (blend) QN_GL(glEnable(GL_BLEND));
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer));
    QN_GL(glViewport(0, 0, mTargetWidth, mTargetHeight));
    if (scissored || boxes) ApplyScissor();
}

QNResultEnum RenderGL::ReadPixels(Texture* target, int x, int y, int width, int height, std::vector<uint32_t>& argb) {
    argb.clear();
    if (!mContext || width <= 0 || height <= 0) return QN_FAIL;
    GLuint framebuffer = mBackFramebuffer;
    if (target) {
        auto* texture = static_cast<TextureGL*>(target);
        if (!texture->GetFramebuffer()) return QN_FAIL;
        framebuffer = texture->GetFramebuffer();
    }
    argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (!target && mDirect) {
        ReadWindowBackBuffer(x, y, width, height, argb);
        return QN_OK;
    }
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer));
    // Row y of a target is design row y, so rows come out from the top.
    QN_GL(glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data()));
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer));
    return QN_OK;
}

void RenderGL::ReadWindowBackBuffer(int x, int y, int width, int height, std::vector<uint32_t>& argb) {
    std::vector<uint32_t> rows(argb.size());
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    // The window's rows count from the bottom.
    QN_GL(glReadPixels(x, mHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data()));
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer));
    const auto rowLength = static_cast<std::size_t>(width);
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowLength), rowLength,
                    argb.begin() + static_cast<std::ptrdiff_t>(row * rowLength));
}

}  // namespace render
