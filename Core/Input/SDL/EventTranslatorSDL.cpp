/*
 * Turns SDL events into calls on one InputSDL (keys, text, pointer) and one WindowEventHandler
 * (close, focus, minimize, move, enter and leave), dropping events stamped with another window's
 * ID. TranslateAll walks a batch, skips every motion that is directly followed by another motion,
 * and hands the rest to Translate, which dispatches by event type. mClient keeps the last
 * client-pixel position from motion, button and wheel events, so leaves and forced releases, which
 * carry no position of their own, reuse it. mMovedLast records whether the last pointer event
 * delivered was a move, so a leave can avoid sending a second move.
 */
#include "Core/Input/SDL/EventTranslatorSDL.h"

#include "Core/Input/SDL/InputSDL.h"

namespace input {

namespace {

// The engine knows the left and right buttons only; 0 drops the others.
int EngineButton(uint8_t sdlButton) {
    // Middle and extra buttons map to 0, so TranslateButton returns before it touches mClient or
    // mMovedLast.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return InputSDL::kLeftButton;
        case SDL_BUTTON_RIGHT:
            return InputSDL::kRightButton;
        default:
            return 0;
    }
}

bool IsMotion(const SDL_Event& event) { return event.type == SDL_MOUSEMOTION; }

}  // namespace

EventTranslatorSDL::EventTranslatorSDL(InputSDL& input, WindowEventHandler& window, uint32_t windowId)
    : mInput(input), mWindow(window), mWindowId(windowId) {}

void EventTranslatorSDL::TranslateAll(const SDL_Event* events, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // For example, motion, motion, motion, key-down delivers only the third motion and then
        // the key. A motion followed by a button event is still delivered, so the button lands at
        // the position already reached.
        if (IsMotion(events[i]) && i + 1 < count && IsMotion(events[i + 1])) continue;
        Translate(events[i]);
    }
}

void EventTranslatorSDL::Translate(const SDL_Event& event) {
    switch (event.type) {
        // A quit event names no window, so it is passed on without the window check.
        case SDL_QUIT:
            mWindow.OnCloseRequested();
            break;
        case SDL_WINDOWEVENT:
            if (!IsForeign(event.window.windowID)) TranslateWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
            if (!IsForeign(event.key.windowID)) TranslateKeyDown(event.key);
            break;
        case SDL_KEYUP:
            if (!IsForeign(event.key.windowID)) {
                mInput.OnKeyUp(event.key.keysym.scancode, event.key.keysym.sym);
            }
            break;
        case SDL_TEXTINPUT:
            if (!IsForeign(event.text.windowID)) mInput.OnText(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (!IsForeign(event.motion.windowID)) {
                // Kept so that a later leave or forced release has a position to report.
                mClient = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
                mInput.OnMouseMove(mClient);
                mMovedLast = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!IsForeign(event.button.windowID)) TranslateButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            // Only vertical scrolling counts, so a horizontal-only event (y == 0) is dropped. A
            // flipped direction is negated back, and y = 2 becomes a delta of 240.
            if (!IsForeign(event.wheel.windowID) && event.wheel.y != 0) {
                const int clicks = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                mClient = {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)};
                mInput.OnMouseWheel(mClient, clicks * 120);
                mMovedLast = false;
            }
            break;
        default:
            break;
    }
}

void EventTranslatorSDL::TranslateKeyDown(const SDL_KeyboardEvent& key) {
    const int platformKey = InputSDL::PlatformKeyFromEvent(key.keysym.scancode, key.keysym.sym);
    // Alt comes from the event itself: a flag kept from the Alt key's own
    // events would stick when its release goes to another window (Alt+Tab).
    if (platformKey == SDLK_RETURN && (key.keysym.mod & KMOD_ALT)) {
        // Return is recorded as down so the key states stay in step, but the listener hears no
        // key-down for it.
        mInput.SetKeyboardKey(key.keysym.scancode, true);
        // Auto-repeat would flip the screen mode back and forth.
        if (!key.repeat) mWindow.OnScreenModeSwitchRequested();
        return;
    }
    mInput.OnKeyDown(key.keysym.scancode, key.keysym.sym, key.repeat != 0);
}

void EventTranslatorSDL::TranslateButton(const SDL_MouseButtonEvent& button) {
    const int engineButton = EngineButton(button.button);
    if (engineButton == 0) return;
    mClient = {static_cast<float>(button.x), static_cast<float>(button.y)};
    // A press or release is now the last pointer event, so a later window leave sends its own move
    // first.
    mMovedLast = false;
    // Releases go through whatever the click count. Only presses split by count: clicks 1, 3 and 5
    // are downs, and clicks 2 and 4 are double clicks.
    if (button.type == SDL_MOUSEBUTTONUP) {
        mInput.OnMouseUp(mClient, engineButton);
    } else if (button.clicks % 2 == 0) {
        // Every second click of a series is a double click, as the engine's
        // widgets expect: down, up, double, up, down, up, double, ...
        mInput.OnMouseDoubleClick(mClient, engineButton);
    } else {
        mInput.OnMouseDown(mClient, engineButton);
    }
}

void EventTranslatorSDL::TranslateWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            mWindow.OnCloseRequested();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            mWindow.OnFocusChanged(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The releases of buttons held now would go to another window.
            ReleaseHeldButtons(true, true);
            mWindow.OnFocusChanged(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            mWindow.OnMinimizedChanged(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // Both a restore and a maximize mean the window is no longer minimized.
        case SDL_WINDOWEVENT_MAXIMIZED:
            mWindow.OnMinimizedChanged(false);
            break;
        case SDL_WINDOWEVENT_MOVED:
            mWindow.OnMoved(window.data1, window.data2);
            break;
        case SDL_WINDOWEVENT_ENTER:
            mWindow.OnMouseInsideChanged(true);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // One move at the exit position, so hover effects end there,
            // unless the last pointer event already was that move.
            if (!mMovedLast) mInput.OnMouseMove(mClient);
            mInput.OnMouseLeave(mClient);
            mMovedLast = false;
            mWindow.OnMouseInsideChanged(false);
            break;
        default:
            break;
    }
}

void EventTranslatorSDL::ReleaseButtonsNotIn(uint32_t buttonMask) {
    // A clear mask bit means SDL sees that button up. With only SDL_BUTTON_LMASK set, just the
    // right button is released, and only if the input still holds it.
    ReleaseHeldButtons(!(buttonMask & SDL_BUTTON_LMASK), !(buttonMask & SDL_BUTTON_RMASK));
}

void EventTranslatorSDL::ReleaseHeldButtons(bool left, bool right) {
    // Any state other than up, including double-clicked, counts as held. The up is sent at
    // mClient, the last known client position.
    if (left && mInput.GetButtonState(InputSDL::kLeftButton) != InputSDL::kButtonUp) {
        mInput.OnMouseUp(mClient, InputSDL::kLeftButton);
        mMovedLast = false;
    }
    if (right && mInput.GetButtonState(InputSDL::kRightButton) != InputSDL::kButtonUp) {
        mInput.OnMouseUp(mClient, InputSDL::kRightButton);
        mMovedLast = false;
    }
}

}  // namespace input
