#include "Core/Render/GL/RenderGL.h"

#include <epoxy/gl.h>

#include <algorithm>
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
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

constexpr uint32_t kInactiveSleepMs = 100;
// Every target keeps row 0 at the design top.
constexpr float kYFlip = -1.0f;
// Attribute locations shared with the shader texts.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kDiffuseAttribute = 1;
constexpr GLuint kSpecularAttribute = 2;
constexpr GLuint kTexCoordAttribute = 3;
constexpr GLuint kAttributeCount = 4;
constexpr GLuint kTargetBlockBinding = 0;

GLenum ToGLPrimitive(uint32_t type) {
    switch (type) {
        case PRIMITIVE_POINT_LIST:
            return GL_POINTS;
        case PRIMITIVE_LINE_LIST:
            return GL_LINES;
        case PRIMITIVE_LINE_STRIP:
            return GL_LINE_STRIP;
        case PRIMITIVE_TRIANGLE_STRIP:
            return GL_TRIANGLE_STRIP;
        case PRIMITIVE_TRIANGLE_FAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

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

// A box of rows counted from the top, as GL's x, y, width and height on a
// target of that height whose rows count from the bottom (the window's).
struct WindowRect {
    GLint x, y;
    GLsizei width, height;
};
WindowRect InWindowRows(const PixelBox& box, int targetHeight) {
    return WindowRect{box.x0, targetHeight - box.y1, std::max(box.x1 - box.x0, 0), std::max(box.y1 - box.y0, 0)};
}

// An offset into the bound buffer, as GL takes it.
const void* ByteOffset(uint64_t offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); }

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
    mWidth = static_cast<int>(param.width);
    mHeight = static_cast<int>(param.height);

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
    mShowsParts = !swapWaits && mWindow->GetVideoDriverName() == "x11" && CanCopyGLXSubBuffers();
    if (mShowsParts) {
        QN_LOG(L"The swap does not wait for the display: frames are shown where they changed\n")
            .SetStyle(base::LogStyle::Default());
        // Nothing needs a back buffer of the renderer's own then, unless the
        // window is of another size.
        int width = 0, height = 0;
        mWindow->GetGLDrawableSize(width, height);
        mDirect = width == mWidth && height == mHeight;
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
    QN_GL(glGenVertexArrays(1, &mVertexArray));
    QN_GL(glBindVertexArray(mVertexArray));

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

    QN_GL(glGenFramebuffers(1, &mOwnFramebuffer));
    QN_GL(glGenTextures(1, &mBackColor));
    QN_GL(glGenRenderbuffers(1, &mBackDepthStencil));
    QN_GL(glGenVertexArrays(1, &mPresentArray));
    QN_GL(glGenSamplers(1, &mPresentSampler));
    if (!mVertexArray || !mSampler || !mTargetBlock || !mOwnFramebuffer || !mBackColor || !mBackDepthStencil ||
        !mPresentArray || !mPresentSampler) {
        QN_LOG_ERROR(L"RenderGL: the device gave no name for its vertex array, sampler, target block or back buffer\n");
        return QN_FAIL;
    }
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
    if (mDirect) {
        mBackFramebuffer = 0;
        mFramebuffer = 0;
        return QN_OK;
    }
    mBackFramebuffer = mOwnFramebuffer;
    return SizeBackBuffer();
}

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
    QN_GL(glBindVertexArray(0));
    if (mOwnFramebuffer) QN_GL(glDeleteFramebuffers(1, &mOwnFramebuffer));
    if (mBackColor) QN_GL(glDeleteTextures(1, &mBackColor));
    if (mBackDepthStencil) QN_GL(glDeleteRenderbuffers(1, &mBackDepthStencil));
    if (mTargetBlock) QN_GL(glDeleteBuffers(1, &mTargetBlock));
    if (mSampler) QN_GL(glDeleteSamplers(1, &mSampler));
    if (mVertexArray) QN_GL(glDeleteVertexArrays(1, &mVertexArray));
    if (mPresentProgram) QN_GL(glDeleteProgram(mPresentProgram));
    if (mPresentArray) QN_GL(glDeleteVertexArrays(1, &mPresentArray));
    if (mPresentSampler) QN_GL(glDeleteSamplers(1, &mPresentSampler));
    mBackFramebuffer = mOwnFramebuffer = mBackColor = mBackDepthStencil = mTargetBlock = mSampler = mVertexArray = 0;
    mPresentProgram = mPresentArray = mPresentSampler = 0;
    mPresentFilter = 0;
    mShowsParts = false;
    mDirect = false;
    mShownWidth = mShownHeight = 0;
    mBackDepthAttached = false;
    mFramebuffer = 0;
    mProgram = 0;
    mContext = false;
    // The window goes with its context; nothing reads it from here on.
    mWindow = nullptr;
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
    mWidth = static_cast<int>(param.width);
    mHeight = static_cast<int>(param.height);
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
    BindTarget(mBackFramebuffer, mWidth, mHeight);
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

void RenderGL::SetDefaultStates() {
    // Exactly what ResetState assumes: back buffer, no program, no buffers,
    // blending, scissor and depth off.
    BindTarget(mBackFramebuffer, mWidth, mHeight);
    UseProgram(0);
    QN_GL(glBindVertexArray(mVertexArray));
    QN_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
    QN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    for (GLuint i = 0; i < kAttributeCount; ++i) QN_GL(glDisableVertexAttribArray(i));
    // What an absent vertex part reads: white diffuse, black specular, as
    // the original device supplied.
    QN_GL(glVertexAttrib4f(kDiffuseAttribute, 1.0f, 1.0f, 1.0f, 1.0f));
    QN_GL(glVertexAttrib4f(kSpecularAttribute, 0.0f, 0.0f, 0.0f, 0.0f));
    QN_GL(glVertexAttrib4f(kTexCoordAttribute, 0.0f, 0.0f, 0.0f, 1.0f));
    mFormatIndex = 0xFFFFFFFFu;

    QN_GL(glActiveTexture(GL_TEXTURE0));
    QN_GL(glBindTexture(GL_TEXTURE_2D, 0));
    QN_GL(glBindSampler(0, mSampler));

    QN_GL(glDisable(GL_BLEND));
    QN_GL(glBlendEquation(GL_FUNC_ADD));
    QN_GL(glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE));
    QN_GL(glDisable(GL_SCISSOR_TEST));
    mScissorEnabled = false;
    mDamageClipOn = false;
    QN_GL(glScissor(0, 0, mWidth, mHeight));
    mScissorRect[0] = mScissorRect[1] = 0;
    mScissorRect[2] = mWidth;
    mScissorRect[3] = mHeight;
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
    // the own one itself.
    if (mDepthTest && framebuffer == mBackFramebuffer) static_cast<void>(AttachBackDepth());
    if (mFramebuffer != framebuffer) return;
    mTargetWidth = width;
    mTargetHeight = height;
    if (mDamageClipOn) ApplyScissor();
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
    if (mFramebuffer == mBackFramebuffer && !mBackDepthAttached) {
        if (flags & CLEAR_DEPTH) mBackDepthClear = depth;
        if (flags & CLEAR_STENCIL) mBackStencilClear = stencil;
        mask &= ~static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    if (!mask) return QN_OK;
    ClearWhole(mask, color ? *color : math::Color{0.0f, 0.0f, 0.0f, 0.0f}, depth, stencil);
    return QN_OK;
}

void RenderGL::ClearWhole(unsigned int mask, const math::Color& c, float depth, uint32_t stencil) {
    // The clear covers the whole target, past the recorded scissor and the
    // depth mask; a partial frame's back buffer is cleared inside its clip.
    const bool scissored = mScissorEnabled || mDamageClipOn;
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
    const bool clipped = mDamageClipOn && mFramebuffer == mBackFramebuffer;
    if (!mScissorEnabled && !clipped) {
        QN_GL(glDisable(GL_SCISSOR_TEST));
        return;
    }
    PixelBox box{mScissorRect[0], mScissorRect[1], mScissorRect[0] + std::max(mScissorRect[2], 0),
                 mScissorRect[1] + std::max(mScissorRect[3], 0)};
    if (clipped) box = mScissorEnabled ? box.Intersection(mDamageClip) : mDamageClip;
    QN_GL(glEnable(GL_SCISSOR_TEST));
    if (OnWindowRows()) {
        const WindowRect rect = InWindowRows(box, mTargetHeight);
        QN_GL(glScissor(rect.x, rect.y, rect.width, rect.height));
    } else {
        QN_GL(glScissor(box.x0, box.y0, std::max(box.x1 - box.x0, 0), std::max(box.y1 - box.y0, 0)));
    }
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

QNResultEnum RenderGL::DoBeginScene() { return mContext ? QN_OK : QN_FAIL; }

QNResultEnum RenderGL::DoEndScene() { return mContext ? QN_OK : QN_FAIL; }

void RenderGL::FinishReplayed() {
    if (mContext) QN_GL(glFinish());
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

QNResultEnum RenderGL::DoSetRenderTarget(Texture* texture) {
    if (!mContext) return QN_FAIL;
    if (!texture) {
        BindTarget(mBackFramebuffer, mWidth, mHeight);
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
    if (framebuffer && framebuffer == mFramebuffer) BindTarget(mBackFramebuffer, mWidth, mHeight);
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
    mFormatIndex = formatIndex;
    return QN_OK;
}

void RenderGL::ApplyVertexLayout(const VertexFormat& format) {
    const auto stride = static_cast<GLsizei>(format.stride);
    bool used[kAttributeCount] = {};
    QN_GL(glVertexAttribPointer(kPositionAttribute, format.positionComponents, GL_FLOAT, GL_FALSE, stride,
                                ByteOffset(static_cast<uint64_t>(format.positionOffset))));
    used[kPositionAttribute] = true;
    // Packed 0xAARRGGBB colours lie in memory as B, G, R, A.
    if (const VertexElement* diffuse = format.FindElement("diff")) {
        QN_GL(glVertexAttribPointer(kDiffuseAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                    ByteOffset(static_cast<uint64_t>(diffuse->offset))));
        used[kDiffuseAttribute] = true;
    }
    if (const VertexElement* specular = format.FindElement("spec")) {
        QN_GL(glVertexAttribPointer(kSpecularAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                    ByteOffset(static_cast<uint64_t>(specular->offset))));
        used[kSpecularAttribute] = true;
    }
    if (!format.texCoordSets.empty()) {
        const TexCoordSet& set = format.texCoordSets.front();
        QN_GL(glVertexAttribPointer(kTexCoordAttribute, set.components, GL_FLOAT, GL_FALSE, stride,
                                    ByteOffset(static_cast<uint64_t>(set.offset))));
        used[kTexCoordAttribute] = true;
    }
    for (GLuint i = 0; i < kAttributeCount; ++i) {
        if (used[i])
            QN_GL(glEnableVertexAttribArray(i));
        else
            QN_GL(glDisableVertexAttribArray(i));
    }
}

QNResultEnum RenderGL::DoSetVertexBuffer(VertexBufferImpl* buffer) {
    if (!mContext) return QN_FAIL;
    if (!buffer) {
        QN_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
        for (GLuint i = 0; i < kAttributeCount; ++i) QN_GL(glDisableVertexAttribArray(i));
        return QN_OK;
    }
    // The layout set by the format command; a stream that never set one
    // uses the buffer's own.
    const VertexFormat* format = GetVertexFormat(static_cast<int>(mFormatIndex));
    if (!format) format = GetVertexFormat(buffer->GetFormatIndex());
    if (!format) return QN_FAIL;
    QN_GL(glBindBuffer(GL_ARRAY_BUFFER, static_cast<VertexBufferImplGL*>(buffer)->GetName()));
    ApplyVertexLayout(*format);
    return QN_OK;
}

QNResultEnum RenderGL::DoSetIndexBuffer(IndexBufferImpl* buffer) {
    if (!mContext) return QN_FAIL;
    QN_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer ? static_cast<IndexBufferImplGL*>(buffer)->GetName() : 0));
    return QN_OK;
}

QNResultEnum RenderGL::DoSetBlendMode(uint32_t mode) {
    if (!mContext) return QN_FAIL;
    // A target's alpha is what its layers cover: one over another covers
    // a + b (1 - a), so a picture of translucent layers, drawn
    // premultiplied, blends as they would one by one. Additive draws let it
    // accumulate.
    switch (mode) {
        case BLEND_OPAQUE:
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
        if (mFramebuffer == mBackFramebuffer)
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
    if (count > 0x7FFFFFFFull || startVertex > 0x7FFFFFFFu) return QN_FAIL;
    QN_GL(glDrawArrays(ToGLPrimitive(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count)));
    return QN_OK;
}

QNResultEnum RenderGL::DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex,
                                              uint32_t primitiveCount, uint32_t lowestVertex, uint32_t vertexCount) {
    if (!mContext) return QN_FAIL;
    if (indexSize != 2 && indexSize != 4) return QN_FAIL;
    const uint64_t count = PrimitiveElementCount(type, primitiveCount);
    if (count == 0 || !CanDraw()) return QN_OK;
    if (count > 0x7FFFFFFFull) return QN_FAIL;
    const GLuint last = vertexCount ? lowestVertex + vertexCount - 1 : lowestVertex;
    QN_GL(glDrawRangeElements(ToGLPrimitive(type), lowestVertex, last, static_cast<GLsizei>(count),
                              indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                              ByteOffset(static_cast<uint64_t>(startIndex) * indexSize)));
    return QN_OK;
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
