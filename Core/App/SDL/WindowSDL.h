#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/FramePacer.h"
#include "Core/App/SDL/GLContextSDL.h"
#include "Core/Base/Task.h"
#include "Core/Input/InputListener.h"

struct SDL_Window;
union SDL_Event;

namespace input {
class InputSDL;
class EventTranslatorSDL;
}  // namespace input

namespace app {

class InstanceLock;

// The main window over SDL, as a task: each update carries out a pending
// close, then hands every pending event to the input and acts on the
// window's own (close box, activation, Alt+Return, enter and leave). A close
// finishes the task; the platform window and its GL context go with the
// object.
//
// Sizes come in pairs as the layout works with them: the window size is the
// outer size with the decoration, the client size the drawable area. SDL
// places and sizes the client area, and the decoration cannot be known before
// the window is shown, so it is an estimate until the window reports it.
// The window is created without high-DPI scaling: client pixels are drawable
// pixels.
class WindowSDL : public base::Task {
public:
    // The input receives the window's mouse and key events; it is not owned
    // and must outlive the window (without one, Create fails).
    WindowSDL(input::InputSDL* input, bool owned, bool autoFinish, bool keepsParentAlive);
    ~WindowSDL() override;

    // Connects to the window system (once; Create does it when not done). The
    // connection is kept until the window goes, so the display never sees
    // the game leave and come back: an X server that resets when its last
    // client leaves would drop a connection made during its reset. 1, with
    // the case said on standard error and in the log (no display named, or
    // the one named could not be opened, and why), when none answers.
    QNResultEnum OpenDisplay();
    // Opens the window with the OpenGL attributes the renderer needs. (x, y)
    // is the outer top-left while windowed; full screen covers the desktop of
    // the display. 1, with the reason in the log, when SDL cannot open it.
    QNResultEnum Create(int x, int y, int width, int height, int clientWidth, int clientHeight, bool windowed,
                        const std::wstring& title);
    // Nothing when both the mode and the window size are unchanged; windowed
    // it returns to the remembered position. Brings the window to the front.
    QNResultEnum SwitchWindowMode(int width, int height, bool windowed);
    // The windowed outer size, applied at the remembered position (kept for
    // later while full screen).
    QNResultEnum SetWindowedSize(int width, int height);
    // The outer size of a windowed window with that client size.
    void GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const;
    // The pointer relative to the client area's top-left, in pixels.
    const input::Point& GetCursorPosition();
    // Shows or hides the system's arrow over the client area; hidden, the
    // game draws its own cursor.
    void ShowSystemCursor(bool visible);
    // The lock whose raise requests bring this window to the front (not
    // owned; may be null).
    void SetInstanceLock(InstanceLock* lock) { mInstanceLock = lock; }

    // The renderer's OpenGL context lives on the window and goes with it.
    // Created current; 1, with SDL's reason in the log, when it cannot be
    // made (or one exists already).
    QNResultEnum CreateGLContext();
    // Runs the release hook (once, with the context current), then deletes
    // the context. The window's destruction does this too, so GL objects
    // never outlive their context unknowingly.
    void DestroyGLContext();
    // What must happen while the context still exists: the renderer deletes
    // and forgets its GL names.
    void SetGLContextReleaseHook(std::function<void()> hook) { mGLContext.SetReleaseHook(std::move(hook)); }
    bool HasGLContext() const { return mGLContext.Exists(); }
    // Shows the frame; nothing once the display went away.
    void SwapGLBuffers();
    // A frame the renderer showed without a swap (parts of the back buffer
    // copied to the window): counted and paced as a swap is.
    void NoteGLPresent();
    // A swap that shows no new frame and is not counted: Mesa's software
    // driver learns the window's new size at a swap only.
    void RefreshGLDrawable();
    // The frames shown so far.
    unsigned long long GetPresentCount() const { return mGLContext.GetPresentCount(); }
    // 0 presents at once, 1 waits for the display; false when the driver
    // refuses. The frame pacer hears the answer to 1.
    [[nodiscard]] bool SetGLSwapInterval(int interval);
    // Where the swap does not wait for the display, each update first waits
    // for the next frame; a minimised or hidden window waits for events with
    // a short timeout instead. Off through "QN_NO_FRAME_PACING".
    FramePacer& GetFramePacer() { return mPacer; }
    // Counts the events after which the window's picture must be drawn
    // again (exposed, shown, restored, resized).
    uint64_t GetPictureLossCount() const { return mPictureLosses; }
    // Counts the events that say the window's size may have changed (a mode
    // switch, a window manager's resize).
    uint64_t GetSizeChangeCount() const { return mSizeChanges; }
    // SDL's video driver ("x11", "wayland", "offscreen"); empty before the
    // video subsystem starts.
    std::string GetVideoDriverName() const;
    // The window's drawable in pixels, asked right before drawing into it
    // (of the X server, where there is one); 0 x 0 without a window or once
    // its display went away (found here too, from what the connection has):
    // nothing may be drawn into it then.
    void GetGLDrawableSize(int& width, int& height);

    // The display went away (found by a start step, an update or Xlib's
    // handlers): the game ends in its normal order with a failure's exit
    // code, and nothing more is asked of the display.
    bool IsDisplayLost() const { return mDisplayLost; }
    // Reads what the display sent first, so that a server that is gone is
    // found before the next step asks anything of it; the first time, the
    // game is told to end. Each step of the start asks before it goes on.
    bool EndIfDisplayLost();

    SDL_Window* GetHandle() const { return mHandle; }
    bool IsCreated() const { return mCreated; }
    bool IsWindowed() const { return mWindowed; }
    // The application has the focus and the window is not minimised.
    bool IsActive() const { return mActive; }
    bool IsMinimized() const { return mMinimized; }
    bool IsCloseRequested() const { return mCloseRequested; }
    // Alt+Return was pressed; the game switches the screen mode and clears it.
    bool IsScreenModeSwitchRequested() const { return mScreenModeSwitchRequested; }
    void ClearScreenModeSwitchRequest() { mScreenModeSwitchRequested = false; }
    int GetWindowWidth() const { return mWindowWidth; }
    int GetWindowHeight() const { return mWindowHeight; }
    int GetClientWidth() const { return mClientWidth; }
    int GetClientHeight() const { return mClientHeight; }

    // The close box asks this first.
    virtual bool CanClose() { return true; }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnCreate() {}

    QNResultEnum OnUpdate(float dt) override;
    // Only requests the close: the next update finishes the task, nothing
    // pumped or shown any more, and the platform window stays until the
    // object goes. Without a window it finishes at once.
    void Finish() override;

    // Top decoration assumed until the window reports its own: none, as where
    // no window manager decorates it, so a window of the work area's height
    // is not refused for a title bar it may never get.
    static constexpr int kTitleBarEstimate = 0;
    // How long a minimised or hidden window waits for an event per turn.
    static constexpr int kHiddenWaitMs = 50;
    // Said on standard error and in the log when no display is named at all.
    static const wchar_t* const kNoDisplayText;

private:
    class Events;

    void PumpEvents();
    void Destroy();
    void SetActiveState(bool applicationActive, bool minimized);
    void RememberPosition(int clientX, int clientY);
    void ApplyCursorRule();
    void MeasureDecoration();
    void ReadRefreshRate();
    bool IsHidden() const;
    // Logs and prints what DescribeDisplayFailure says; the display is not
    // tried again.
    void ReportDisplayFailure(const char* driverAsked, const std::string& reason);
    // The display went away under the window: the application ends with a
    // failure's exit code.
    void ReportDisplayLost();

    input::InputSDL* mInput;
    std::unique_ptr<Events> mEvents;
    std::unique_ptr<input::EventTranslatorSDL> mTranslator;
    std::vector<SDL_Event> mPending;
    InstanceLock* mInstanceLock = nullptr;
    SDL_Window* mHandle = nullptr;
    FramePacer mPacer;
    // After the pacer, which it tells of each present.
    GLContextSDL mGLContext{mPacer};
    uint64_t mPictureLosses = 0;
    uint64_t mSizeChanges = 0;
    std::wstring mTitle;
    bool mVideoStarted = false;
    bool mDisplayFailed = false;
    bool mDisplayLost = false;
    bool mCreated = false;
    bool mDestroyed = false;
    bool mCloseRequested = false;
    bool mScreenModeSwitchRequested = false;
    bool mApplicationActive = true;
    bool mMinimized = false;
    bool mActive = true;
    bool mWindowed = true;
    bool mSystemCursorVisible = true;
    bool mMouseInside = false;
    int mX = 0;
    int mY = 0;
    int mWindowWidth = 800;
    int mWindowHeight = 600;
    int mClientWidth = 800;
    int mClientHeight = 600;
    int mDecorationLeft = 0;
    int mDecorationTop = kTitleBarEstimate;
    int mDecorationRight = 0;
    int mDecorationBottom = 0;
    input::Point mCursor;
};

}  // namespace app
