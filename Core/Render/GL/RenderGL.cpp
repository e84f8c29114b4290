#include "Core/Render/GL/RenderGL.h"

#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Core/App/Application.h"
#include "Core/App/Window.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/GL/IndexBufferImplGL.h"
#include "Core/Render/GL/ShaderImplGL.h"
#include "Core/Render/GL/SubBufferGLX.h"
#include "Core/Render/GL/TextureGL.h"
#include "Core/Render/GL/VertexBufferImplGL.h"
#include "Core/Render/GL/WindowRect.h"
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

constexpr uint32_t kInactiveSleepMs = 100;
constexpr GLuint kTargetBlockBinding = 0;

}  // namespace

RenderGL::RenderGL() = default;

RenderGL::~RenderGL() {
    // Here, not in the base destructor: the device objects still see this
    // renderer as a RenderGL while they go.
    DestroyDeviceObjects();
    // The window runs the release hook (ReleaseGLObjects) with the context
    // current, then deletes the context.
    if (mContext) mWindow->DestroyGLContext();
    mContext = false;
}

QNResultEnum RenderGL::InitRender(app::Window* window, const RenderInitParam& param) {
    if (!window || mWindow || param.width == 0 || param.height == 0) {
        const wchar_t* why = L"a back buffer of size 0";
        if (!window) why = L"no window";
        if (mWindow) why = L"started twice";
        QN_LOG_ERROR(L"RenderGL::InitRender: %s\n") % why;
        return QN_FAIL;
    }
    mWindow = window;
    mWindowed = param.windowed;
    mBack.SetSize(static_cast<int>(param.width), static_cast<int>(param.height));

    // A display lost while the context was made ends the start here.
    if (CreateContext() || mWindow->EndIfDisplayLost()) {
        FailContext();
        return QN_FAIL;
    }
    LogDevice();
    ReadCaps();
    // Frames go at the display's pace; where the swap cannot wait for it, the
    // window paces the loop instead. With pacing turned off (benchmarks that
    // measure a frame's cost) frames are presented at once. A refusal is no
    // failure: the window paces the loop then.
    const bool paced = mWindow->GetFramePacer().IsEnabled();
    const bool swapWaits = SetSwapInterval(1);
    if (!paced) static_cast<void>(SetSwapInterval(0));
    // Where the swap does not wait for the display anyway (Mesa's software
    // driver: every swap copies the whole window), only what changed is
    // shown, and the window's back buffer keeps the rest.
    if (!swapWaits && mWindow->GetVideoDriverName() == "x11" && CanCopyGLXSubBuffers()) {
        QN_LOG(L"The swap does not wait for the display: frames are shown where they changed\n")
            .SetStyle(base::LogStyle::Default());
        // Nothing needs a back buffer of the renderer's own then, unless the
        // window is of another size.
        int width = 0, height = 0;
        mWindow->GetGLDrawableSize(width, height);
        mBack.ShowParts(mBack.Fits(width, height));
    }
    if (QNResultEnum r = CreateOwnObjects()) return r;
    if (QNResultEnum r = InitDeviceState()) return r;
    return Render::InitRender(window, param);
}

QNResultEnum RenderGL::CreateContext() {
    if (mWindow->CreateGLContext()) return QN_FAIL;
    mContext = true;
    GLint profile = 0;
    if (epoxy_gl_version() >= 33) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    if (!(profile & GL_CONTEXT_CORE_PROFILE_BIT)) {
        const GLubyte* version = glGetString(GL_VERSION);
        QN_LOG_ERROR(L"OpenGL %s is not a 3.3 core context\n") %
            base::ToWide(version ? reinterpret_cast<const char*>(version) : "(unknown)", base::ENCODING_UTF8);
        return QN_FAIL;
    }
    // Whoever destroys the window first, the GL names go while the context
    // is still there.
    mWindow->SetGLContextReleaseHook([this] { ReleaseGLObjects(); });
    return QN_OK;
}

void RenderGL::FailContext() {
    // A display that went away is no fault of the GL: the window said so.
    const bool displayLost = mWindow->IsDisplayLost();
    if (mContext) {
        // Nothing was made on a context that is not good enough.
        mWindow->SetGLContextReleaseHook(nullptr);
        mWindow->DestroyGLContext();
    }
    mContext = false;
    mWindow = nullptr;
    if (app::Application* application = app::Application::Peek()) {
        if (!displayLost) application->SetRenderInitFailed(true);
        application->FinishAll();
    }
}

void RenderGL::LogDevice() {
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return base::ToWide(value ? reinterpret_cast<const char*>(value) : "(unknown)", base::ENCODING_UTF8);
    };
    // One line that tells a report at once whether software GL ran.
    QN_LOG(L"Video driver %s; OpenGL vendor %s, renderer %s, version %s\n").SetStyle(base::LogStyle::Default()) %
        base::ToWide(mWindow->GetVideoDriverName(), base::ENCODING_UTF8) % text(GL_VENDOR) % text(GL_RENDERER) %
        text(GL_VERSION);
}

void RenderGL::ReadCaps() {
    GLint maxSize = 0;
    QN_GL(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize));
    mCaps.maxTextureWidth = static_cast<uint32_t>(maxSize);
    mCaps.maxTextureHeight = static_cast<uint32_t>(maxSize);
    QN_LOG(L"Max texture Width: %d\n").SetStyle(base::LogStyle::Default()) % mCaps.maxTextureWidth;
    QN_LOG(L"Max texture Height: %d\n").SetStyle(base::LogStyle::Default()) % mCaps.maxTextureHeight;
    // Draws are bounded by memory only; 32-bit indices reach every vertex.
    mCaps.maxPrimitiveCount = 0x7FFFFFFFu;
    mCaps.maxVertexIndex = 0xFFFFFFFFu;
    mCaps.moreThanTwoTextureStages = true;
    mCaps.vertexShader10 = mCaps.vertexShader20 = true;
    mCaps.pixelShader10 = mCaps.pixelShader20 = true;
    mCaps.scissorTest = true;
    const bool s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    mCaps.dxt1 = mCaps.dxt3 = mCaps.dxt5 = s3tc;
    mCaps.dxt2 = mCaps.dxt4 = false;
    const bool anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    mCaps.anisotropicMin = mCaps.anisotropicMag = anisotropic;
}

QNResultEnum RenderGL::CreateOwnObjects() {
    // One vertex array for everything: the vertex buffer's attributes are
    // pointed when it is set, the index buffer is bound into it.
    mStream.CreateNames();

    // The one sampler of unit 0 rules over every texture's own filtering.
    QN_GL(glGenSamplers(1, &mSampler));
    QN_GL(glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR));
    QN_GL(glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    QN_GL(glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    QN_GL(glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));

    QN_GL(glGenBuffers(1, &mTargetBlock));
    QN_GL(glBindBuffer(GL_UNIFORM_BUFFER, mTargetBlock));
    QN_GL(glBufferData(GL_UNIFORM_BUFFER, sizeof(mTargetBlockValues), nullptr, GL_DYNAMIC_DRAW));
    QN_GL(glBindBufferBase(GL_UNIFORM_BUFFER, kTargetBlockBinding, mTargetBlock));
    for (float& value : mTargetBlockValues) value = 0.0f;

    mBack.CreateNames();
    if (!mStream.HasNames() || !mSampler || !mTargetBlock || !mBack.HasNames()) {
        QN_LOG_ERROR(L"RenderGL: the device gave no name for its vertex array, sampler, target block or back buffer\n");
        return QN_FAIL;
    }
    if (QNResultEnum r = mBack.CreatePresent()) return r;
    if (mBack.DrawsIntoWindow()) {
        mFramebuffer = 0;
        return QN_OK;
    }
    mBack.UseOwn();
    return SizeBackBuffer();
}

void RenderGL::ReleaseGLObjects() {
    if (!mContext) return;
    for (Buffer* buffer : GetBuffers())
        if (auto* object = dynamic_cast<GLDeviceObject*>(buffer)) object->ReleaseGLNames();
    for (Texture* texture : GetTextures())
        if (auto* object = dynamic_cast<GLDeviceObject*>(texture)) object->ReleaseGLNames();
    for (ShaderImpl* impl : GetShaderImpls())
        if (auto* object = dynamic_cast<GLDeviceObject*>(impl)) object->ReleaseGLNames();
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    QN_GL(glUseProgram(0));
    mStream.ReleaseNames();
    mBack.ReleaseNames();
    if (mTargetBlock) QN_GL(glDeleteBuffers(1, &mTargetBlock));
    if (mSampler) QN_GL(glDeleteSamplers(1, &mSampler));
    mTargetBlock = mSampler = 0;
    mFramebuffer = 0;
    mProgram = 0;
    mContext = false;
    // The window goes with its context; nothing reads it from here on.
    mWindow = nullptr;
}

// The back buffer's turns, depth, present and read-back, around the target
// the replay has bound, which each puts back.

QNResultEnum RenderGL::SizeBackBuffer() {
    // The window's back buffer follows the window.
    if (mBack.DrawsIntoWindow()) return QN_OK;
    mBack.SizePicture();
    mFramebuffer = mBack.GetOwnFramebuffer();
    if (mBack.DropDepth())
        if (QNResultEnum r = AttachBackDepth()) return r;
    GLenum status = 0;
    QN_GL(status = glCheckFramebufferStatus(GL_FRAMEBUFFER));
    return status == GL_FRAMEBUFFER_COMPLETE ? QN_OK : QN_FAIL;
}

QNResultEnum RenderGL::AttachBackDepth() {
    if (mBack.HasDepth()) return QN_OK;
    if (mBack.DrawsIntoWindow()) {
        if (QNResultEnum r = UseOwnBackBuffer(true)) return r;
        // Binding it again may have attached the depth already.
        if (mBack.HasDepth()) return QN_OK;
    }
    mBack.AttachDepth();
    // Cleared as the clear that was asked for before would have.
    ClearWhole(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, math::Color{0.0f, 0.0f, 0.0f, 0.0f}, mBack.GetDepthClear(),
               mBack.GetStencilClear());
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer));
    GLenum status = 0;
    QN_GL(status = glCheckFramebufferStatus(GL_FRAMEBUFFER));
    return status == GL_FRAMEBUFFER_COMPLETE ? QN_OK : QN_FAIL;
}

void RenderGL::ChooseBackBuffer() {
    if (!mBack.ShowsParts()) return;
    int width = 0, height = 0;
    mWindow->GetGLDrawableSize(width, height);
    if (width <= 0 || height <= 0) return;
    if (!mBack.IsShownAt(width, height)) {
        // Mesa's software driver learns the window's new size at a swap
        // only, and frames shown by parts are not swapped: one swap before
        // drawing, then a whole frame, drawn at that size.
        mWindow->RefreshGLDrawable();
        mBack.SetShownAt(width, height);
        ForceFullFrame();
    }
    // The window's back buffer has no depth: once the own one has, it stays.
    if (mBack.HasDepth()) return;
    const bool fits = mBack.Fits(width, height);
    if (fits == mBack.DrawsIntoWindow()) return;
    if (fits) {
        UseWindowBackBuffer();
    } else if (UseOwnBackBuffer(false) != QN_OK) {
        return;
    }
    ForceFullFrame();
}

QNResultEnum RenderGL::UseOwnBackBuffer(bool keepPicture) {
    if (!mBack.DrawsIntoWindow()) return QN_OK;
    const unsigned int bound = mFramebuffer;
    const int boundWidth = mTargetWidth, boundHeight = mTargetHeight;
    mBack.UseOwn();
    if (QNResultEnum r = SizeBackBuffer()) return r;
    // The frame so far, its rows turned to the target's (top first).
    if (keepPicture) mBack.TakeWindowPicture();
    if (bound == 0) {
        BindBackBuffer();
    } else {
        BindTarget(bound, boundWidth, boundHeight);
    }
    ApplyScissor();
    QN_LOG(L"RenderGL: frames are drawn into a back buffer of the renderer's own\n")
        .SetStyle(base::LogStyle::Default());
    return QN_OK;
}

void RenderGL::UseWindowBackBuffer() {
    const bool backBound = mFramebuffer == mBack.GetFramebuffer();
    mBack.UseWindow();
    if (backBound) BindTarget(0, mBack.GetWidth(), mBack.GetHeight());
    QN_LOG(L"RenderGL: frames are drawn into the window's back buffer\n").SetStyle(base::LogStyle::Default());
}

bool RenderGL::KeepsBackBuffer(int& width, int& height) const {
    width = mBack.GetWidth();
    height = mBack.GetHeight();
    return mContext && mBack.GetOwnFramebuffer() != 0 && width > 0 && height > 0;
}

void RenderGL::SetDamageClip(const PixelBox* box) {
    mBack.SetDamageClip(box);
    if (mContext) ApplyScissor();
}

QNResultEnum RenderGL::DoPresent() {
    if (!mContext) return QN_FAIL;
    int width = 0, height = 0;
    mWindow->GetGLDrawableSize(width, height);
    if (!mBack.ShowsParts() || width <= 0 || height <= 0) {
        if (width > 0 && height > 0) DrawBackBufferToWindow(width, height, nullptr);
        mWindow->SwapGLBuffers();
        return QN_OK;
    }
    // A window resized since the last swap is swapped whole: the driver
    // copies no part of it before it learns the size. The size is the
    // server's (SDL hears of a change later, and a window manager may resize
    // the window at any time). The next frame is then drawn whole at the new
    // size (ChooseBackBuffer).
    if (!mBack.IsShownAt(width, height)) {
        if (!mBack.DrawsIntoWindow()) DrawBackBufferToWindow(width, height, nullptr);
        mWindow->SwapGLBuffers();
        mBack.SetShownAt(0, 0);
        return QN_OK;
    }
    // A partial frame's boxes are the window's pixels only where the window
    // is the back buffer's size; elsewhere the whole window is drawn.
    const std::vector<PixelBox>* damage = GetReplayDamage();
    if (!mBack.Fits(width, height)) damage = nullptr;
    // Drawn into the window's back buffer already, or drawn over it now.
    if (!mBack.DrawsIntoWindow()) DrawBackBufferToWindow(width, height, damage);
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
    // faces are culled, but the present's triangle winds counter-clockwise,
    // the front. Unit 0's texture and the blending are not tracked, so they
    // are read.
    GLint texture = 0;
    QN_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture));
    const bool blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    const bool scissored = mScissorEnabled || mBack.GetDamageClip() != nullptr;

    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    QN_GL(glViewport(0, 0, width, height));
    if (scissored) QN_GL(glDisable(GL_SCISSOR_TEST));
    if (blend) QN_GL(glDisable(GL_BLEND));
    if (mDepthTest) QN_GL(glDisable(GL_DEPTH_TEST));
    mBack.DrawOverWindow(width, height, boxes);

    mStream.Bind();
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
    GLuint framebuffer = mBack.GetFramebuffer();
    if (target) {
        auto* texture = static_cast<TextureGL*>(target);
        if (!texture->GetFramebuffer()) return QN_FAIL;
        framebuffer = texture->GetFramebuffer();
    }
    argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (!target && mBack.DrawsIntoWindow()) {
        mBack.ReadWindow(x, y, width, height, argb, mFramebuffer);
        return QN_OK;
    }
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer));
    // Row y of a target is design row y, so rows come out from the top.
    QN_GL(glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data()));
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer));
    return QN_OK;
}

bool RenderGL::SetSwapInterval(int interval) { return mContext && mWindow->SetGLSwapInterval(interval); }

QNResultEnum RenderGL::PrepareSwitchScreenMode() {
    if (!mContext) return QN_FAIL;
    LostDevice();
    return QN_OK;
}

QNResultEnum RenderGL::SwitchScreenMode(const RenderInitParam& param) {
    if (!mContext || param.width == 0 || param.height == 0) return QN_FAIL;
    mWindowed = param.windowed;
    mBack.SetSize(static_cast<int>(param.width), static_cast<int>(param.height));
    SetScreenParam(param);
    if (QNResultEnum r = SizeBackBuffer()) return r;
    return ResetDevice();
}

void RenderGL::LostDevice() {
    QN_LOG(L"RenderGL::LostDevice()\n").SetStyle(base::LogStyle::Default());
    GetCommandBuffer().Seek(0, 0);
    static_cast<void>(LoseDeviceObjects());  // the loss goes ahead whatever an object answers
}

QNResultEnum RenderGL::ResetDevice() {
    QN_LOG(L"RenderGL::ResetDevice()\n").SetStyle(base::LogStyle::Default());
    const QNResultEnum objects = ResetDeviceObjects();
    const QNResultEnum state = InitDeviceState();
    return objects ? objects : state;
}

QNResultEnum RenderGL::InitDeviceState() {
    QN_LOG(L"RenderGL::InitDeviceState()\n").SetStyle(base::LogStyle::Default());
    if (!mContext) return QN_FAIL;
    BindBackBuffer();
    QN_GL(glDepthRange(0.0, 1.0));
    // Whatever a frame left on must not stop the clear.
    QN_GL(glDisable(GL_SCISSOR_TEST));
    mScissorEnabled = false;
    const math::Color black{0.0f, 0.0f, 0.0f, 1.0f};
    if (QNResultEnum r = DoClear(CLEAR_TARGET | CLEAR_DEPTH | CLEAR_STENCIL, &black, 1.0f, 0)) return r;
    if (QNResultEnum r = DoPresent()) return r;
    SetDefaultStates();
    ResetState();
    return QN_OK;
}

void RenderGL::Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

bool RenderGL::IsWindowMinimized() const { return mWindow && mWindow->IsMinimized(); }

bool RenderGL::IsWindowActive() const { return mWindow && mWindow->IsActive(); }

bool RenderGL::DoCheckDevice() {
    if (!mContext) return false;
    // An expose or a resize: what the window shows must be drawn again.
    if (mWindow->GetPictureLossCount() != mPictureLosses) {
        mPictureLosses = mWindow->GetPictureLossCount();
        ForceFullFrame();
    }
    ChooseBackBuffer();
    const bool testable = mWindowed ? !IsWindowMinimized() : IsWindowActive();
    if (testable) {
        if (!mLostHandled) return true;
        // Back from a loss: the device is reset and the next frame draws.
        if (ResetDevice() == QN_OK) mLostHandled = false;
        return false;
    }
    if (mWindowed) return false;
    if (mLostHandled) {
        Sleep(kInactiveSleepMs);
        return false;
    }
    LostDevice();
    mLostHandled = true;
    return false;
}

void RenderGL::OnFrameSkipped() {
    if (mWindow) mWindow->GetFramePacer().OnPresentSkipped();
}

QNResultEnum RenderGL::CreateTexture(Texture*& out) {
    out = nullptr;
    if (!mContext) {
        QN_LOG_ERROR(L"RenderGL: no texture without a GL context\n");
        return QN_FAIL;
    }
    out = new TextureGL(this);
    return QN_OK;
}

QNResultEnum RenderGL::CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                        ShaderImpl*& out) {
    out = nullptr;
    auto impl = std::make_unique<ShaderImplGL>(this);
    if (QNResultEnum r = impl->Create(vertexSource, pixelSource)) return r;
    out = impl.release();
    return QN_OK;
}

QNResultEnum RenderGL::CreateShaderImplGeom(ShaderImpl*& out) {
    return CreateShaderImpl(ShaderImplGL::kVertexShaderGeomText, ShaderImplGL::kPixelShaderGeomText, out);
}

QNResultEnum RenderGL::CreateShaderImplTexturedMult(ShaderImpl*& out) {
    return CreateShaderImpl(ShaderImplGL::kVertexShaderTexturedMultText, ShaderImplGL::kPixelShaderTexturedMultText,
                            out);
}

QNResultEnum RenderGL::CreateShaderImplTexturedTint(ShaderImpl*& out) {
    return CreateShaderImpl(ShaderImplGL::kVertexShaderTexturedTintText, ShaderImplGL::kPixelShaderTexturedTintText,
                            out);
}

QNResultEnum RenderGL::CreateVertexBufferImpl(const VertexFormat& format, int vertexCount, bool dynamic,
                                              VertexBufferImpl*& out) {
    out = nullptr;
    auto buffer = std::make_unique<VertexBufferImplGL>(this, format, vertexCount);
    if (QNResultEnum r = buffer->Create(dynamic)) {
        QN_LOG_ERROR(L"RenderGL: no vertex buffer of %d vertices\n") % vertexCount;
        return r;
    }
    out = buffer.release();
    return QN_OK;
}

QNResultEnum RenderGL::CreateIndexBufferImpl(int indexSize, int indexCount, bool dynamic, IndexBufferImpl*& out) {
    out = nullptr;
    if (indexSize != 2 && indexSize != 4) {
        QN_LOG_ERROR(L"RenderGL: no index buffer of %d-byte indices\n") % indexSize;
        return QN_FAIL;
    }
    auto buffer = std::make_unique<IndexBufferImplGL>(this, indexSize, indexCount);
    if (QNResultEnum r = buffer->Create(dynamic)) {
        QN_LOG_ERROR(L"RenderGL: no index buffer of %d indices\n") % indexCount;
        return r;
    }
    out = buffer.release();
    return QN_OK;
}

}  // namespace render
