#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "Core/Input/InputListener.h"

namespace input {

class InputSDL;

// The window-level happenings among the events, which the window acts on.
class WindowEventHandler {
public:
    virtual ~WindowEventHandler() = default;
    // The close box, Alt+F4, or a quit request (a termination signal).
    virtual void OnCloseRequested() = 0;
    // Alt+Return.
    virtual void OnScreenModeSwitchRequested() = 0;
    virtual void OnFocusChanged(bool focused) = 0;
    virtual void OnMinimizedChanged(bool minimized) = 0;
    // The client area's new top-left on the desktop.
    virtual void OnMoved(int x, int y) = 0;
    virtual void OnMouseInsideChanged(bool inside) = 0;
};

// Turns SDL events of one window into input calls and window happenings. It
// reads nothing but the events, so it runs without a display.
class EventTranslatorSDL {
public:
    // Events that name another window are ignored.
    EventTranslatorSDL(InputSDL& input, WindowEventHandler& window, uint32_t windowId);

    // In order, except that each run of consecutive pointer moves is
    // delivered as its last move alone (SDL queues every motion; handing each
    // to the game would lag behind the pointer).
    void TranslateAll(const SDL_Event* events, std::size_t count);
    void Translate(const SDL_Event& event);

    // Sends the missing button-up for each button the input holds down while
    // SDL's button mask says it is up (a release that never reached us).
    void ReleaseButtonsNotIn(uint32_t buttonMask);

private:
    bool IsForeign(uint32_t windowId) const { return windowId != mWindowId; }
    void TranslateKeyDown(const SDL_KeyboardEvent& key);
    void TranslateButton(const SDL_MouseButtonEvent& button);
    void TranslateWindowEvent(const SDL_WindowEvent& window);
    void ReleaseHeldButtons(bool left, bool right);

    InputSDL& mInput;
    WindowEventHandler& mWindow;
    uint32_t mWindowId;
    Point mClient;
    // The last pointer event delivered was a move to mClient.
    bool mMovedLast = false;
};

}  // namespace input
