#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"

namespace input {

// Button and key states over SDL's key codes, and delivery of the window's
// events to the listener with positions converted to design space.
//
// Platform keys are SDL key codes, except that the digit row is named by its
// scan code (its key codes follow the layout, which would leave typing digits
// impossible on layouts whose top row types symbols), keypad Enter is Return,
// and the left and right Shift, Ctrl and Alt are one generic key each, with no
// engine key (0). Key states are kept per scan code.
class InputSDL {
public:
    static constexpr int kEngineKeyCount = 324;
    static constexpr int kKeyStateCount = 512;
    static constexpr int kButtonCount = 4;
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 3;

    // Key states, advanced only by Update.
    static constexpr uint8_t kKeyUp = 0;
    static constexpr uint8_t kKeyPressed = 1;  // went down since the last update
    static constexpr uint8_t kKeyHeld = 2;
    static constexpr uint8_t kKeyReleased = 3;  // went up since the last update

    // Button states, changed only by button events.
    static constexpr uint8_t kButtonUp = 0;
    static constexpr uint8_t kButtonDown = 1;
    static constexpr uint8_t kButtonDoubleClicked = 4;

    // Neither is owned; both must outlive the input.
    InputSDL(InputListener* listener, CoordConverter* converter);
    virtual ~InputSDL() = default;
    InputSDL(const InputSDL&) = delete;
    InputSDL& operator=(const InputSDL&) = delete;

    // Advances every key state from the keyboard state: down keys become
    // pressed (from up or released) or held; up keys become released (from
    // held) or up. Called once per frame and before each key-down.
    QNResultEnum Update();

    // A key event with SDL's scan code and key code. Auto-repeated key-downs
    // advance the states but reach the listener no more (their characters
    // still come as text).
    void OnKeyDown(int scancode, int keycode, bool repeat);
    void OnKeyUp(int scancode, int keycode);
    // Records a key as down or up without telling the listener (a key the
    // window consumed itself, such as Return of Alt+Return).
    void SetKeyboardKey(int scancode, bool down);
    // Typed text (UTF-8): one OnChar per character.
    void OnText(const std::string& utf8);

    // Points are client pixels; buttons outside 0..3 are ignored.
    void OnMouseDown(const Point& client, int button);
    void OnMouseUp(const Point& client, int button);
    void OnMouseDoubleClick(const Point& client, int button);
    // A drag while a button is down (a double-clicked button does not count).
    void OnMouseMove(const Point& client);
    void OnMouseWheel(const Point& client, int delta);
    void OnMouseLeave(const Point& client);

    uint8_t GetKeyState(int scancode) const;
    uint8_t GetButtonState(int button) const;

    // The engine key table (engine key -> platform key, 0 for none) and its
    // reverse, in which the higher of two engine keys sharing a platform key
    // wins (Return reports 271, the semicolon key 59).
    static int GetPlatformKey(int engineKey);
    static int GetEngineKey(int platformKey);
    // The platform key of a key event.
    static int PlatformKeyFromEvent(int scancode, int keycode);

private:
    void Convert(const Point& client);

    InputListener* mListener;
    CoordConverter* mConverter;
    Point mPosition;
    std::array<uint8_t, kButtonCount> mButtons{};
    std::array<uint8_t, kKeyStateCount> mKeyStates{};
    // The keyboard as the events delivered so far left it. SDL's own state
    // runs ahead of the event being handled once the queue has been pumped.
    std::array<bool, kKeyStateCount> mKeyboard{};
};

}  // namespace input
