/*
 * Wraps SDL's OpenGL context for one window: Create makes it, and swaps show frames only while the
 * display lives. Each frame shown is counted and told to the pacer, and the count can be written
 * to a file. Destroy runs the release hook with the context current before deleting it, and the
 * destructor calls Destroy.
 */
#include "Core/App/SDL/GLContextSDL.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Core/App/FramePacer.h"
#include "Core/App/SDL/DisplayConnectionSDL.h"

namespace app {

GLContextSDL::GLContextSDL(FramePacer& pacer) : mPacer(pacer) {
    if (const char* path = std::getenv("QN_PRESENT_COUNT_FILE"); path && *path)
        mPresentCountFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

GLContextSDL::~GLContextSDL() {
    Destroy();
    if (mPresentCountFile >= 0) close(mPresentCountFile);
}

bool GLContextSDL::Create(SDL_Window* window) {
    if (!window || mContext) return false;
    mContext = SDL_GL_CreateContext(window);
    if (!mContext) return false;
    mWindow = window;
    return true;
}

void GLContextSDL::Destroy() {
    if (!mContext) return;
    std::function<void()> hook;
    // The hook is cleared before it runs, so a later Destroy never runs it again.
    hook.swap(mReleaseHook);
    if (hook) {
        SDL_GL_MakeCurrent(mWindow, mContext);
        hook();
    }
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
    mWindow = nullptr;
}

bool GLContextSDL::Swap() {
    // Nothing reaches a display that is gone.
    if (!mContext || IsDisplayConnectionLost()) return false;
    SDL_GL_SwapWindow(mWindow);
    return true;
}

void GLContextSDL::SwapBuffers() {
    if (Swap()) NotePresent();
}

void GLContextSDL::RefreshDrawable() { Swap(); }

void GLContextSDL::NotePresent() {
    mPacer.OnPresented();
    ++mPresents;
    if (mPresentCountFile >= 0) {
        char text[24];
        // The count is padded to 20 characters and written at offset 0, so each write replaces the
        // last in place: 5 is nineteen spaces, then 5 and a newline.
        const int length = std::snprintf(text, sizeof text, "%20llu\n", mPresents);
        // A short or failed write closes the file, and counting to it stops for good.
        if (pwrite(mPresentCountFile, text, static_cast<std::size_t>(length), 0) != length) {
            close(mPresentCountFile);
            mPresentCountFile = -1;
        }
    }
}

bool GLContextSDL::SetSwapInterval(int interval) {
    const bool accepted = mContext && SDL_GL_SetSwapInterval(interval) == 0;
    // Only a request to wait for the display tells the pacer whether it was accepted; a request
    // for 0 is not reported.
    if (interval == 1) mPacer.OnSwapIntervalAnswer(accepted);
    return accepted;
}

}  // namespace app
