#pragma once

#include <functional>
#include <utility>

struct SDL_Window;

namespace app {

class FramePacer;

// The renderer's OpenGL context on a window, and the frames shown through
// it: each present is counted and told to the frame pacer. The window owns
// it and decides when the display may be asked to make one.
class GLContextSDL {
public:
    // The pacer hears of every present and of the swap interval's answer; it
    // must outlive the context.
    explicit GLContextSDL(FramePacer& pacer);
    ~GLContextSDL();
    GLContextSDL(const GLContextSDL&) = delete;
    GLContextSDL& operator=(const GLContextSDL&) = delete;

    // Makes the context on the window, current; false (SDL's reason in its
    // error) when it cannot. The window must outlive the context.
    bool Create(SDL_Window* window);
    // Runs the release hook (once, with the context current), then deletes
    // the context.
    void Destroy();
    void SetReleaseHook(std::function<void()> hook) { mReleaseHook = std::move(hook); }
    bool Exists() const { return mContext != nullptr; }

    // Shows the frame; nothing once the display went away.
    void SwapBuffers();
    // A frame shown without a swap: counted and paced as a swap is.
    void NotePresent();
    // A swap that shows no new frame and is not counted.
    void RefreshDrawable();
    unsigned long long GetPresentCount() const { return mPresents; }
    // 0 presents at once, 1 waits for the display; false when the driver
    // refuses (or there is no context).
    [[nodiscard]] bool SetSwapInterval(int interval);

private:
    // SDL's swap; false (nothing done) once the display went away.
    bool Swap();

    FramePacer& mPacer;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    std::function<void()> mReleaseHook;
    // QN_PRESENT_COUNT_FILE: the number of presents so far, rewritten at
    // each one, for the scripts that measure frames per second.
    int mPresentCountFile = -1;
    unsigned long long mPresents = 0;
};

}  // namespace app
