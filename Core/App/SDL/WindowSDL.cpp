#include "Core/App/SDL/WindowSDL.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "Core/App/Application.h"
#include "Core/App/InstanceLock.h"
#include "Core/App/Posix/GraphicsLibrariesPosix.h"
#include "Core/App/SDL/DisplayConnectionSDL.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Input/SDL/EventTranslatorSDL.h"
#include "Core/Input/SDL/InputSDL.h"

namespace app {

namespace {

// SDL fell back to a headless driver, so the reason the window system it
// tried first gave is gone; asking that one alone again brings it back.
std::string ReasonWindowSystemRefused() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = display && *display ? "x11" : wayland && *wayland ? "wayland" : nullptr;
    if (!driver) return std::string();
    if (SDL_VideoInit(driver) == 0) {
        SDL_VideoQuit();
        return "it answered only when asked again";
    }
    return SDL_GetError();
}

// One of SDL's own sequences on the display, during which a lost display
// ends the process at once (see SetInsideVideoCall).
template <typename Call>
auto VideoCall(Call call) {
    SetInsideVideoCall(true);
    auto result = call();
    SetInsideVideoCall(false);
    return result;
}

void LogSdlError(const wchar_t* what) {
    QN_LOG_ERROR(L"%s: %s\n") % what % base::ToWide(SDL_GetError(), base::ENCODING_UTF8);
}

// What the renderer needs: an OpenGL 3.3 core context on a double-buffered
// window with no alpha channel. No depth or stencil either: the renderer
// gives them to a back buffer of its own at the first draw that tests
// depth, and draws into the window's only where none does; the window
// would hold them for nothing.
void SetGLAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
}

}  // namespace

const wchar_t* const WindowSDL::kNoDisplayText = L"No display found: set DISPLAY, or run under xvfb-run";

class WindowSDL::Events : public input::WindowEventHandler {
public:
    explicit Events(WindowSDL& window) : mWindow(window) {}

    void OnCloseRequested() override {
        if (mWindow.CanClose()) mWindow.FinishAll();
    }
    void OnScreenModeSwitchRequested() override { mWindow.mScreenModeSwitchRequested = true; }
    void OnFocusChanged(bool focused) override { mWindow.SetActiveState(focused, mWindow.mMinimized); }
    void OnMinimizedChanged(bool minimized) override { mWindow.SetActiveState(mWindow.mApplicationActive, minimized); }
    void OnMoved(int x, int y) override {
        mWindow.RememberPosition(x, y);
        // It may have moved to another display.
        mWindow.ReadRefreshRate();
    }
    void OnMouseInsideChanged(bool inside) override {
        mWindow.mMouseInside = inside;
        mWindow.ApplyCursorRule();
    }

private:
    WindowSDL& mWindow;
};

WindowSDL::WindowSDL(input::InputSDL* input, bool owned, bool autoFinish, bool keepsParentAlive)
    : base::Task(owned, autoFinish, keepsParentAlive, true), mInput(input), mEvents(std::make_unique<Events>(*this)) {
    mPacer.SetEnabled(!FramePacer::IsTurnedOffBy(std::getenv(FramePacer::kEnvironmentVariable)));
}

WindowSDL::~WindowSDL() {
    Destroy();
    // Closing SDL's connections to a display that is gone would end the
    // process from inside Xlib; they go with the process instead.
    if (mVideoStarted && !IsDisplayConnectionLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

QNResultEnum WindowSDL::OpenDisplay() {
    if (mVideoStarted) return QN_OK;
    if (mDisplayFailed) return QN_FAIL;
    // A button released outside the window must still reach the game, and
    // closing the window is a request the game may refuse, not a quit.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A driver asked for by name (tests, benchmarks, a player's choice)
    // opens what is wanted; one SDL fell back to opens nothing visible.
    const char* driverAsked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Xlib's own handlers would end the process from inside the call that
    // finds the display gone: the game's are set before SDL connects.
    WatchDisplayConnections();
    const bool started = VideoCall([] { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; });
    if (!started) {
        ReportDisplayFailure(driverAsked, SDL_GetError());
        return QN_FAIL;
    }
    if (!driverAsked && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ReportDisplayFailure(nullptr, ReasonWindowSystemRefused());
        return QN_FAIL;
    }
    mVideoStarted = true;
    return QN_OK;
}

QNResultEnum WindowSDL::Create(int x, int y, int width, int height, int clientWidth, int clientHeight, bool windowed,
                               const std::wstring& title) {
    if (mCreated) return QN_OK;
    if (!mInput) return QN_FAIL;
    mTitle = title;
    mX = x;
    mY = y;
    mWindowWidth = width;
    mWindowHeight = height;
    mClientWidth = clientWidth;
    mClientHeight = clientHeight;
    mWindowed = windowed;

    if (QNResultEnum r = OpenDisplay()) return r;
    if (EndIfDisplayLost()) return QN_FAIL;
    SetGLAttributes();

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    const int clientX = windowed ? x + mDecorationLeft : x;
    const int clientY = windowed ? y + mDecorationTop : y;
    const std::string narrowTitle = base::ToNarrow(title, base::ENCODING_UTF8);
    // The GL driver loads and makes a first context of its own in there,
    // and from then on its threads draw outside the video calls too.
    KeepDisplayFaultGuardArmed(true);
    mHandle = VideoCall(
        [&] { return SDL_CreateWindow(narrowTitle.c_str(), clientX, clientY, clientWidth, clientHeight, flags); });
    if (!mHandle) {
        KeepDisplayFaultGuardArmed(false);
        if (!EndIfDisplayLost()) LogSdlError(L"Window creation failed");
        return QN_FAIL;
    }
    KeepGraphicsLibrariesLoaded();
    WatchDisplayConnection(mHandle);
    // Lost since: the window goes with the process.
    if (EndIfDisplayLost()) return QN_FAIL;
    MeasureDecoration();
    ReadRefreshRate();
    mTranslator = std::make_unique<input::EventTranslatorSDL>(*mInput, *mEvents, SDL_GetWindowID(mHandle));
    mCreated = true;
    ApplyCursorRule();
    OnCreate();
    return QN_OK;
}

void WindowSDL::ReportDisplayFailure(const char* driverAsked, const std::string& reason) {
    mDisplayFailed = true;
    const std::wstring text =
        DescribeDisplayFailure(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), driverAsked, reason);
    QN_LOG_ERROR(L"%s\n") % text;
    // The log's copy on standard error may not be there yet (or ever, in a
    // tool): the player who started the game from a terminal reads it here.
    if (base::MainLog::WasDeleted() || base::MainLog::Get().GetPlainOutputs().empty())
        std::fprintf(stderr, "%s\n", base::ToNarrow(text, base::ENCODING_UTF8).c_str());
}

bool WindowSDL::EndIfDisplayLost() {
    if (!mDisplayLost && CheckDisplayConnectionLost(mHandle)) ReportDisplayLost();
    return mDisplayLost;
}

void WindowSDL::ReportDisplayLost() {
    mDisplayLost = true;
    LogDisplayLost();
    // Nothing can be shown any more: the game ends in its normal order,
    // whatever it would ask the player first, and says it did not end well.
    if (Application* application = Application::Peek()) {
        application->SetExitCode(Application::kFailureExitCode);
        application->FinishAll();
    } else {
        FinishAll();
    }
}

void WindowSDL::ReadRefreshRate() {
    if (!mHandle) return;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(mHandle);
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    mPacer.SetRefreshRate(known ? mode.refresh_rate : 0.0);
}

bool WindowSDL::IsHidden() const {
    if (mMinimized) return true;
    return mHandle && (SDL_GetWindowFlags(mHandle) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

std::string WindowSDL::GetVideoDriverName() const {
    const char* driver = mVideoStarted ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? driver : "";
}

void WindowSDL::MeasureDecoration() {
    int top = 0, left = 0, bottom = 0, right = 0;
    // Fails without a window manager, and on some Wayland setups.
    if (SDL_GetWindowBordersSize(mHandle, &top, &left, &bottom, &right) != 0 || top <= 0) return;
    mDecorationTop = top;
    mDecorationLeft = left;
    mDecorationBottom = bottom;
    mDecorationRight = right;
}

QNResultEnum WindowSDL::SwitchWindowMode(int width, int height, bool windowed) {
    if (windowed == mWindowed && width == mWindowWidth && height == mWindowHeight) return QN_OK;
    if (mHandle && !mDestroyed) {
        if (windowed) {
            if (SDL_SetWindowFullscreen(mHandle, 0) != 0) {
                LogSdlError(L"Leaving full screen failed");
                return QN_FAIL;
            }
            SDL_SetWindowSize(mHandle, width - mDecorationLeft - mDecorationRight,
                              height - mDecorationTop - mDecorationBottom);
            SDL_SetWindowPosition(mHandle, mX + mDecorationLeft, mY + mDecorationTop);
        } else if (SDL_SetWindowFullscreen(mHandle, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            LogSdlError(L"Entering full screen failed");
            return QN_FAIL;
        }
        SDL_ShowWindow(mHandle);
        SDL_RaiseWindow(mHandle);
    }
    mWindowed = windowed;
    mWindowWidth = width;
    mWindowHeight = height;
    mClientWidth = windowed ? width - mDecorationLeft - mDecorationRight : width;
    mClientHeight = windowed ? height - mDecorationTop - mDecorationBottom : height;
    ApplyCursorRule();
    return QN_OK;
}

QNResultEnum WindowSDL::SetWindowedSize(int width, int height) {
    mWindowWidth = width;
    mWindowHeight = height;
    if (mWindowed) {
        mClientWidth = width - mDecorationLeft - mDecorationRight;
        mClientHeight = height - mDecorationTop - mDecorationBottom;
    }
    if (mHandle && !mDestroyed) {
        // While full screen SDL keeps these for the return to a window.
        SDL_SetWindowSize(mHandle, width - mDecorationLeft - mDecorationRight,
                          height - mDecorationTop - mDecorationBottom);
        SDL_SetWindowPosition(mHandle, mX + mDecorationLeft, mY + mDecorationTop);
    }
    return QN_OK;
}

void WindowSDL::GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const {
    width = clientWidth + mDecorationLeft + mDecorationRight;
    height = clientHeight + mDecorationTop + mDecorationBottom;
}

const input::Point& WindowSDL::GetCursorPosition() {
    int x = 0, y = 0;
    if (mHandle && SDL_GetMouseFocus() == mHandle) {
        SDL_GetMouseState(&x, &y);
    } else {
        int windowX = 0, windowY = 0;
        SDL_GetGlobalMouseState(&x, &y);
        if (mHandle) SDL_GetWindowPosition(mHandle, &windowX, &windowY);
        x -= windowX;
        y -= windowY;
    }
    mCursor = {static_cast<float>(x), static_cast<float>(y)};
    return mCursor;
}

void WindowSDL::ShowSystemCursor(bool visible) {
    if (visible == mSystemCursorVisible) return;
    mSystemCursorVisible = visible;
    ApplyCursorRule();
}

void WindowSDL::ApplyCursorRule() {
    if (!mHandle) return;
    // Over a window's frame and beyond, the desktop's arrow belongs; over the
    // game it draws its own unless told otherwise.
    const bool arrow = mSystemCursorVisible || (mWindowed && !mMouseInside);
    SDL_ShowCursor(arrow ? SDL_ENABLE : SDL_DISABLE);
}

void WindowSDL::SetActiveState(bool applicationActive, bool minimized) {
    mApplicationActive = applicationActive;
    mMinimized = minimized;
    const bool active = applicationActive && !minimized;
    if (active == mActive) return;
    mActive = active;
    if (active) {
        OnActivate();
    } else {
        OnDeactivate();
        SDL_CaptureMouse(SDL_FALSE);
    }
}

void WindowSDL::RememberPosition(int clientX, int clientY) {
    if (!mWindowed || !mHandle) return;
    const Uint32 notNormal = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED;
    if (SDL_GetWindowFlags(mHandle) & notNormal) return;
    mX = clientX - mDecorationLeft;
    mY = clientY - mDecorationTop;
}

QNResultEnum WindowSDL::OnUpdate(float dt) {
    // The pacer keeps its own time: the window's turn needs no step.
    (void)dt;
    if (!mCreated) return QN_OK;
    if (!mDisplayLost && IsDisplayConnectionLost()) ReportDisplayLost();
    // The platform window stays until the window object goes, after the game
    // has saved: a display lost while it is taken down ends the process at
    // once, and nothing may be left unsaved by then.
    if (mCloseRequested) {
        SetFinished(true);
        return QN_OK;
    }
    if (mInstanceLock && mInstanceLock->PollRaiseRequest()) {
        QN_LOG(L"Another instance asked for this window\n").SetStyle(base::LogStyle::Default());
        SDL_RestoreWindow(mHandle);
        SDL_RaiseWindow(mHandle);
    }
    // Nothing to show: the turn waits for something to happen.
    if (IsHidden())
        SDL_WaitEventTimeout(nullptr, kHiddenWaitMs);
    else
        mPacer.WaitForNextFrame();
    PumpEvents();
    return QN_OK;
}

void WindowSDL::PumpEvents() {
    mPending.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        mPending.push_back(event);
        switch (event.type) {
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                mPacer.OnInput();
                break;
            default:
                break;
        }
        if (event.type != SDL_WINDOWEVENT) continue;
        switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                mPacer.OnInput();
                break;
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                ++mSizeChanges;
                ++mPictureLosses;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                ++mPictureLosses;
                break;
            default:
                break;
        }
    }
    mTranslator->TranslateAll(mPending.data(), mPending.size());
    // A release the window never saw (lost while another window had the
    // pointer) would leave the game dragging with no button held.
    mTranslator->ReleaseButtonsNotIn(SDL_GetMouseState(nullptr, nullptr));
}

void WindowSDL::Finish() {
    mCloseRequested = true;
    if (!mHandle) SetFinished(true);
}

QNResultEnum WindowSDL::CreateGLContext() {
    if (!mHandle || mGLContext.Exists() || EndIfDisplayLost()) return QN_FAIL;
    if (!VideoCall([this] { return mGLContext.Create(mHandle); })) {
        if (!EndIfDisplayLost()) LogSdlError(L"OpenGL context creation failed");
        return QN_FAIL;
    }
    // The driver proper is loaded with the first context.
    KeepGraphicsLibrariesLoaded();
    return QN_OK;
}

void WindowSDL::DestroyGLContext() {
    // SDL and the driver wait on the server in there too (making the context
    // current, deleting it): a loss found inside ends the process at once.
    if (mGLContext.Exists()) VideoCall([this] { return mGLContext.Destroy(), true; });
}

void WindowSDL::SwapGLBuffers() { mGLContext.SwapBuffers(); }

void WindowSDL::RefreshGLDrawable() { mGLContext.RefreshDrawable(); }

void WindowSDL::NoteGLPresent() { mGLContext.NotePresent(); }

bool WindowSDL::SetGLSwapInterval(int interval) { return mGLContext.SetSwapInterval(interval); }

void WindowSDL::GetGLDrawableSize(int& width, int& height) {
    width = 0;
    height = 0;
    // Mesa's software driver asks the server for the window's size before
    // drawing into it, and takes what a dead server leaves unwritten (stack
    // garbage): one frame drawn there can take gigabytes. The connection is
    // read right before, so a server that closed it during the frame is
    // found; one that dies while the driver waits for its answer is not.
    if (!mHandle || CheckDisplayConnectionLost(mHandle)) return;
    // On X the driver draws into the window at the server's size, which is
    // not always the one SDL believes (a full-screen request no window
    // manager carried out).
    if (!ReadServerWindowSize(mHandle, width, height)) SDL_GL_GetDrawableSize(mHandle, &width, &height);
}

void WindowSDL::Destroy() {
    if (!mHandle) return;
    DestroyGLContext();
    mTranslator.reset();
    // SDL waits for the server to confirm that the window is gone, which a
    // server that is gone never does: the window of a display found gone is
    // left to the process's end, and a loss found in there ends it at once.
    if (!IsDisplayConnectionLost()) VideoCall([this] { return SDL_DestroyWindow(mHandle), true; });
    mHandle = nullptr;
    mDestroyed = true;
    KeepDisplayFaultGuardArmed(false);
}

}  // namespace app
