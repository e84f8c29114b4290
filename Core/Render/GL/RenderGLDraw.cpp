#include "Core/Render/GL/RenderGL.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "Core/Base/Log.h"
#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/GL/IndexBufferImplGL.h"
#include "Core/Render/GL/ShaderImplGL.h"
#include "Core/Render/GL/TextureGL.h"
#include "Core/Render/GL/VertexBufferImplGL.h"
#include "Core/Render/GL/WindowRect.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// The device operations the replay performs: the default state, targets,
// clears, state changes and draws.

namespace {

// Every target keeps row 0 at the design top.
constexpr float kYFlip = -1.0f;

}  // namespace

void RenderGL::SetDefaultStates() {
    // Exactly what ResetState assumes: back buffer, no program, no buffers,
    // blending, scissor and depth off.
    BindBackBuffer();
    UseProgram(0);
    mStream.SetDefaults();

    QN_GL(glActiveTexture(GL_TEXTURE0));
    QN_GL(glBindTexture(GL_TEXTURE_2D, 0));
    QN_GL(glBindSampler(0, mSampler));

    QN_GL(glDisable(GL_BLEND));
    QN_GL(glBlendEquation(GL_FUNC_ADD));
    QN_GL(glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE));
    QN_GL(glDisable(GL_SCISSOR_TEST));
    mScissorEnabled = false;
    mBack.SetDamageClip(nullptr);
    QN_GL(glScissor(0, 0, mBack.GetWidth(), mBack.GetHeight()));
    mScissorRect[0] = mScissorRect[1] = 0;
    mScissorRect[2] = mBack.GetWidth();
    mScissorRect[3] = mBack.GetHeight();
    QN_GL(glDisable(GL_DEPTH_TEST));
    QN_GL(glDepthMask(GL_TRUE));
    QN_GL(glDepthFunc(GL_LEQUAL));
    mDepthTest = false;
    mDepthWrite = true;
    QN_GL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    QN_GL(glDisable(GL_STENCIL_TEST));

    // Clockwise on screen is front: on a target, whose rows are turned, it
    // is counter-clockwise in GL's window coordinates (BindTarget).
    QN_GL(glEnable(GL_CULL_FACE));
    QN_GL(glCullFace(GL_BACK));
    QN_GL(glFrontFace(OnWindowRows() ? GL_CW : GL_CCW));

    QN_GL(glDisable(GL_DITHER));
    QN_GL(glDisable(GL_FRAMEBUFFER_SRGB));
    QN_GL(glDisable(GL_MULTISAMPLE));
    QN_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    QN_GL(glPixelStorei(GL_PACK_ALIGNMENT, 4));
}

void RenderGL::BindBackBuffer() { BindTarget(mBack.GetFramebuffer(), mBack.GetWidth(), mBack.GetHeight()); }

void RenderGL::BindTarget(unsigned int framebuffer, int width, int height) {
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    // GL keeps the viewport across a target change; the original device
    // reset it to the whole target.
    QN_GL(glViewport(0, 0, width, height));
    mFramebuffer = framebuffer;
    // The window's rows count from the bottom; a target's are turned so that
    // its row 0 is the design top, which turns the faces' winding too.
    const bool window = OnWindowRows();
    QN_GL(glFrontFace(window ? GL_CW : GL_CCW));
    // A depth test set on a target goes on over the back buffer. Where that
    // turns from the window's back buffer to the own one, the turn binds
    // the own one itself. Best effort: BindTarget has no result to carry a
    // failure in.
    if (mDepthTest && framebuffer == mBack.GetFramebuffer()) static_cast<void>(AttachBackDepth());
    if (mFramebuffer != framebuffer) return;
    mTargetWidth = width;
    mTargetHeight = height;
    if (mBack.GetDamageClip()) ApplyScissor();
    const float values[4] = {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height),
                             window ? 1.0f : kYFlip, 0.0f};
    bool same = true;
    for (int i = 0; i < 4; ++i) same = same && values[i] == mTargetBlockValues[i];
    if (same) return;
    for (int i = 0; i < 4; ++i) mTargetBlockValues[i] = values[i];
    QN_GL(glBindBuffer(GL_UNIFORM_BUFFER, mTargetBlock));
    QN_GL(glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(values), values));
}

QNResultEnum RenderGL::DoClear(uint32_t flags, const math::Color* color, float depth, uint32_t stencil) {
    if (!mContext) return QN_FAIL;
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if (flags & CLEAR_DEPTH) mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & CLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
    if (mFramebuffer == mBack.GetFramebuffer() && !mBack.HasDepth()) {
        if (flags & CLEAR_DEPTH) mBack.SetDepthClear(depth);
        if (flags & CLEAR_STENCIL) mBack.SetStencilClear(stencil);
        mask &= ~static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    if (!mask) return QN_OK;
    ClearWhole(mask, color ? *color : math::Color{0.0f, 0.0f, 0.0f, 0.0f}, depth, stencil);
    return QN_OK;
}

void RenderGL::ClearWhole(unsigned int mask, const math::Color& c, float depth, uint32_t stencil) {
    // The clear covers the whole target, past the recorded scissor and the
    // depth mask; a partial frame's back buffer is cleared inside its clip.
    const bool scissored = mScissorEnabled || mBack.GetDamageClip() != nullptr;
    const bool recorded = mScissorEnabled;
    mScissorEnabled = false;
    if (scissored) ApplyScissor();
    if (!mDepthWrite) QN_GL(glDepthMask(GL_TRUE));
    QN_GL(glClearColor(c.r, c.g, c.b, c.a));
    QN_GL(glClearDepth(depth));
    QN_GL(glClearStencil(static_cast<GLint>(stencil)));
    QN_GL(glClear(mask));
    mScissorEnabled = recorded;
    if (scissored) ApplyScissor();
    if (!mDepthWrite) QN_GL(glDepthMask(GL_FALSE));
}

void RenderGL::ApplyScissor() {
    const PixelBox* clip = mFramebuffer == mBack.GetFramebuffer() ? mBack.GetDamageClip() : nullptr;
    if (!mScissorEnabled && !clip) {
        QN_GL(glDisable(GL_SCISSOR_TEST));
        return;
    }
    PixelBox box{mScissorRect[0], mScissorRect[1], mScissorRect[0] + std::max(mScissorRect[2], 0),
                 mScissorRect[1] + std::max(mScissorRect[3], 0)};
    if (clip) box = mScissorEnabled ? box.Intersection(*clip) : *clip;
    QN_GL(glEnable(GL_SCISSOR_TEST));
    if (OnWindowRows()) {
        const WindowRect rect = InWindowRows(box, mTargetHeight);
        QN_GL(glScissor(rect.x, rect.y, rect.width, rect.height));
    } else {
        QN_GL(glScissor(box.x0, box.y0, std::max(box.x1 - box.x0, 0), std::max(box.y1 - box.y0, 0)));
    }
}

QNResultEnum RenderGL::DoBeginScene() { return mContext ? QN_OK : QN_FAIL; }

QNResultEnum RenderGL::DoEndScene() { return mContext ? QN_OK : QN_FAIL; }

void RenderGL::FinishReplayed() {
    if (mContext) QN_GL(glFinish());
}

QNResultEnum RenderGL::DoSetRenderTarget(Texture* texture) {
    if (!mContext) return QN_FAIL;
    if (!texture) {
        BindBackBuffer();
        return QN_OK;
    }
    auto* target = static_cast<TextureGL*>(texture);
    if (!target->IsRenderTarget() || !target->GetFramebuffer()) {
        QN_LOG_ERROR(L"RenderGL: a texture of %d x %d that is not a render target was set as one\n") %
            target->GetWidth() % target->GetHeight();
        return QN_FAIL;
    }
    BindTarget(target->GetFramebuffer(), target->GetWidth(), target->GetHeight());
    return QN_OK;
}

void RenderGL::UseProgram(unsigned int program) {
    QN_GL(glUseProgram(program));
    mProgram = program;
}

void RenderGL::OnProgramDeleted(unsigned int program) {
    if (program && program == mProgram) UseProgram(0);
}

void RenderGL::OnFramebufferDeleted(unsigned int framebuffer) {
    // GL would fall back to the window's framebuffer.
    if (framebuffer && framebuffer == mFramebuffer) BindBackBuffer();
}

QNResultEnum RenderGL::DoSetShaderImpl(ShaderImpl* impl) {
    if (!mContext) return QN_FAIL;
    UseProgram(impl ? static_cast<ShaderImplGL*>(impl)->GetProgram() : 0);
    return QN_OK;
}

QNResultEnum RenderGL::DoSetVertexFormat(uint32_t formatIndex) {
    if (!mContext) return QN_FAIL;
    if (!GetVertexFormat(static_cast<int>(formatIndex))) {
        QN_LOG_ERROR(L"RenderGL: no vertex format %d\n") % formatIndex;
        return QN_FAIL;
    }
    mStream.SetFormatIndex(formatIndex);
    return QN_OK;
}

QNResultEnum RenderGL::DoSetVertexBuffer(VertexBufferImpl* buffer) {
    if (!mContext) return QN_FAIL;
    if (!buffer) {
        mStream.ClearVertexBuffer();
        return QN_OK;
    }
    // The layout set by the format command; a stream that never set one
    // uses the buffer's own.
    const VertexFormat* format = GetVertexFormat(static_cast<int>(mStream.GetFormatIndex()));
    if (!format) format = GetVertexFormat(buffer->GetFormatIndex());
    if (!format) return QN_FAIL;
    mStream.SetVertexBuffer(static_cast<VertexBufferImplGL*>(buffer)->GetName(), *format);
    return QN_OK;
}

QNResultEnum RenderGL::DoSetIndexBuffer(IndexBufferImpl* buffer) {
    if (!mContext) return QN_FAIL;
    mStream.SetIndexBuffer(buffer ? static_cast<IndexBufferImplGL*>(buffer)->GetName() : 0);
    return QN_OK;
}

QNResultEnum RenderGL::DoSetBlendMode(uint32_t mode) {
    if (!mContext) return QN_FAIL;
    // A target's alpha is what its layers cover: one over another covers
    // a + b (1 - a), so a picture of translucent layers, drawn
    // premultiplied, blends as they would one by one. Alpha added up (one,
    // one) would reach full alpha where two translucent layers overlap, and
    // the picture would hide what lies below it there. Additive draws let
    // it accumulate. No window shows the alpha, and a target cleared opaque
    // stays opaque either way.
    switch (mode) {
        case BLEND_OPAQUE:
            // The shader still takes the draw's colour: the opaque middles of
            // alpha-blended pictures are drawn in this mode (the renderer
            // splits them off), and a coloured picture keeps its colour
            // there.
            QN_GL(glDisable(GL_BLEND));
            break;
        case BLEND_ALPHA:
            QN_GL(glEnable(GL_BLEND));
            QN_GL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
            break;
        case BLEND_ADDITIVE:
            QN_GL(glEnable(GL_BLEND));
            QN_GL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE));
            break;
        case BLEND_PREMULTIPLIED:
            QN_GL(glEnable(GL_BLEND));
            QN_GL(glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
            break;
        default:
            break;
    }
    return QN_OK;
}

QNResultEnum RenderGL::DoEnableScissor(bool enable) {
    if (!mContext) return QN_FAIL;
    mScissorEnabled = enable;
    ApplyScissor();
    return QN_OK;
}

QNResultEnum RenderGL::DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!mContext) return QN_FAIL;
    // Row 0 is the top on every target, so the rectangle stands as
    // recorded; GL refuses negative sizes.
    mScissorRect[0] = x;
    mScissorRect[1] = y;
    mScissorRect[2] = width > 0 ? width : 0;
    mScissorRect[3] = height > 0 ? height : 0;
    ApplyScissor();
    return QN_OK;
}

QNResultEnum RenderGL::DoSetDepth(bool enable, bool write) {
    if (!mContext) return QN_FAIL;
    if (enable) {
        if (mFramebuffer == mBack.GetFramebuffer())
            if (QNResultEnum r = AttachBackDepth()) return r;
        QN_GL(glEnable(GL_DEPTH_TEST));
        QN_GL(glDepthMask(write ? GL_TRUE : GL_FALSE));
        mDepthWrite = write;
    } else {
        QN_GL(glDisable(GL_DEPTH_TEST));
    }
    mDepthTest = enable;
    return QN_OK;
}

bool RenderGL::CanDraw() {
    if (mProgram) return true;
    // Core GL has no fixed-function fallback for a draw without a shader.
    if (!mToldDrawWithoutShader) {
        mToldDrawWithoutShader = true;
        QN_LOG(L"RenderGL: draws without a shader are skipped\n").SetStyle(base::LogStyle::Default());
    }
    return false;
}

QNResultEnum RenderGL::DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!mContext) return QN_FAIL;
    const uint64_t count = PrimitiveElementCount(type, primitiveCount);
    if (count == 0 || !CanDraw()) return QN_OK;
    return mStream.Draw(type, startVertex, count);
}

QNResultEnum RenderGL::DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex,
                                              uint32_t primitiveCount, uint32_t lowestVertex, uint32_t vertexCount) {
    if (!mContext) return QN_FAIL;
    if (indexSize != 2 && indexSize != 4) return QN_FAIL;
    const uint64_t count = PrimitiveElementCount(type, primitiveCount);
    if (count == 0 || !CanDraw()) return QN_OK;
    return mStream.DrawIndexed(type, indexSize, startIndex, count, lowestVertex, vertexCount);
}

}  // namespace render
