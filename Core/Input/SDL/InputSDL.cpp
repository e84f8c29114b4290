#include "Core/Input/SDL/InputSDL.h"

#include <SDL.h>

#include <unordered_map>

#include "Core/Base/Strings.h"

namespace input {

static_assert(InputSDL::kKeyStateCount == SDL_NUM_SCANCODES, "one key state per scan code");

namespace {

using KeyTable = std::array<int, InputSDL::kEngineKeyCount>;

const KeyTable& PlatformKeys() {
    static const KeyTable table = [] {
        KeyTable t{};
        t[8] = SDLK_BACKSPACE;
        t[9] = SDLK_TAB;
        t[12] = SDLK_CLEAR;
        t[13] = SDLK_RETURN;
        t[19] = SDLK_PAUSE;
        t[27] = SDLK_ESCAPE;
        t[32] = SDLK_SPACE;
        for (int d = 0; d < 10; ++d) t[48 + d] = SDLK_0 + d;
        t[58] = SDLK_SEMICOLON;
        t[59] = SDLK_SEMICOLON;
        for (int c = 0; c < 26; ++c) t[97 + c] = SDLK_a + c;
        t[127] = SDLK_DELETE;
        const int keypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                              SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
        for (int d = 0; d < 10; ++d) t[256 + d] = keypad[d];
        t[266] = SDLK_KP_PERIOD;
        t[267] = SDLK_KP_DIVIDE;
        t[268] = SDLK_KP_MULTIPLY;
        t[269] = SDLK_KP_MINUS;
        t[270] = SDLK_KP_PLUS;
        t[271] = SDLK_RETURN;
        t[273] = SDLK_UP;
        t[274] = SDLK_DOWN;
        t[275] = SDLK_RIGHT;
        t[276] = SDLK_LEFT;
        t[277] = SDLK_INSERT;
        t[278] = SDLK_HOME;
        t[279] = SDLK_END;
        t[280] = SDLK_PAGEUP;
        t[281] = SDLK_PAGEDOWN;
        const int functionKeys[] = {SDLK_F1, SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,  SDLK_F7, SDLK_F8,
                                    SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15};
        for (int f = 0; f < 15; ++f) t[282 + f] = functionKeys[f];
        t[300] = SDLK_NUMLOCKCLEAR;
        t[301] = SDLK_CAPSLOCK;
        t[302] = SDLK_SCROLLLOCK;
        // Key events carry the generic modifier keys, so these six are never
        // reported; they stay for lookups by engine key.
        t[303] = SDLK_RSHIFT;
        t[304] = SDLK_LSHIFT;
        t[305] = SDLK_RCTRL;
        t[306] = SDLK_LCTRL;
        t[307] = SDLK_LALT;
        t[308] = SDLK_RALT;
        t[311] = SDLK_LGUI;
        t[312] = SDLK_RGUI;
        t[315] = SDLK_HELP;
        // 316, the old separate Print key, has no SDL counterpart.
        t[317] = SDLK_PRINTSCREEN;
        return t;
    }();
    return table;
}

const std::unordered_map<int, int>& EngineKeys() {
    static const std::unordered_map<int, int> reverse = [] {
        std::unordered_map<int, int> r;
        const KeyTable& forward = PlatformKeys();
        // Ascending, so the higher engine key of a shared platform key wins.
        for (int engineKey = 0; engineKey < InputSDL::kEngineKeyCount; ++engineKey) {
            if (forward[engineKey] != 0) r[forward[engineKey]] = engineKey;
        }
        return r;
    }();
    return reverse;
}

bool IsScancode(int scancode) { return scancode >= 0 && scancode < InputSDL::kKeyStateCount; }

}  // namespace

InputSDL::InputSDL(InputListener* listener, CoordConverter* converter) : mListener(listener), mConverter(converter) {}

int InputSDL::GetPlatformKey(int engineKey) {
    if (engineKey < 0 || engineKey >= kEngineKeyCount) return 0;
    return PlatformKeys()[engineKey];
}

int InputSDL::GetEngineKey(int platformKey) {
    const auto& reverse = EngineKeys();
    auto it = reverse.find(platformKey);
    return it == reverse.end() ? 0 : it->second;
}

int InputSDL::PlatformKeyFromEvent(int scancode, int keycode) {
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return SDLK_1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return SDLK_0;
    // On Cyrillic, Greek and other non-Latin layouts a letter key's code is
    // the layout's own letter, which the engine has no key for: the key's
    // position names it. Latin layouts (AZERTY, QWERTZ) and ASCII signs on
    // letter positions (Dvorak's ';') keep their code.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z && (keycode < 0 || keycode > 0x7F) &&
        !(keycode & SDLK_SCANCODE_MASK))
        return SDLK_a + (scancode - SDL_SCANCODE_A);
    switch (keycode) {
        case SDLK_KP_ENTER:
            return SDLK_RETURN;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
            return 0;
        default:
            return keycode;
    }
}

QNResultEnum InputSDL::Update() {
    for (int i = 0; i < kKeyStateCount; ++i) {
        uint8_t& state = mKeyStates[i];
        if (mKeyboard[i]) {
            state = (state == kKeyUp || state == kKeyReleased) ? kKeyPressed : kKeyHeld;
        } else {
            state = (state == kKeyHeld) ? kKeyReleased : kKeyUp;
        }
    }
    return QN_OK;
}

// The listener's results end here: an input event is delivered once and never
// retried, so a handler's failure has nowhere further to go.
void InputSDL::OnKeyDown(int scancode, int keycode, bool repeat) {
    SetKeyboardKey(scancode, true);
    static_cast<void>(Update());  // cannot fail: it only ages the key states
    if (repeat || !IsScancode(scancode)) return;
    // The event's own repeat flag, not the state: the window hands over all of
    // a turn's events at once, so a key tapped twice within one frame finds
    // its state still pressed from the first tap, and that second press
    // must not be lost.
    mKeyStates[scancode] = kKeyPressed;
    // Delivered once, never retried.
    static_cast<void>(mListener->OnKeyDown(GetEngineKey(PlatformKeyFromEvent(scancode, keycode))));
}

void InputSDL::OnKeyUp(int scancode, int keycode) {
    SetKeyboardKey(scancode, false);
    // Delivered once, never retried.
    static_cast<void>(mListener->OnKeyUp(GetEngineKey(PlatformKeyFromEvent(scancode, keycode))));
}

void InputSDL::SetKeyboardKey(int scancode, bool down) {
    if (IsScancode(scancode)) mKeyboard[scancode] = down;
}

void InputSDL::OnText(const std::string& utf8) {
    // Delivered once, never retried.
    for (wchar_t character : base::ToWide(utf8, base::ENCODING_UTF8)) static_cast<void>(mListener->OnChar(character));
}

void InputSDL::Convert(const Point& client) { mPosition = mConverter->ToGame(client); }

void InputSDL::OnMouseDown(const Point& client, int button) {
    if (button < 0 || button >= kButtonCount) return;
    Convert(client);
    mButtons[button] = kButtonDown;
    static_cast<void>(mListener->OnMouseDown(mPosition, button));  // delivered once, never retried
}

void InputSDL::OnMouseUp(const Point& client, int button) {
    if (button < 0 || button >= kButtonCount) return;
    Convert(client);
    mButtons[button] = kButtonUp;
    static_cast<void>(mListener->OnMouseUp(mPosition, button));  // delivered once, never retried
}

void InputSDL::OnMouseDoubleClick(const Point& client, int button) {
    if (button < 0 || button >= kButtonCount) return;
    Convert(client);
    mButtons[button] = kButtonDoubleClicked;
    static_cast<void>(mListener->OnMouseDoubleClick(mPosition, button));  // delivered once, never retried
}

void InputSDL::OnMouseMove(const Point& client) {
    Convert(client);
    bool dragging = false;
    for (uint8_t state : mButtons) dragging = dragging || state == kButtonDown;
    // Delivered once, never retried.
    if (dragging) {
        static_cast<void>(mListener->OnMouseDrag(mPosition));
    } else {
        static_cast<void>(mListener->OnMouseMove(mPosition));
    }
}

void InputSDL::OnMouseWheel(const Point& client, int delta) {
    Convert(client);
    static_cast<void>(mListener->OnMouseWheel(mPosition, delta));  // delivered once, never retried
}

void InputSDL::OnMouseLeave(const Point& client) {
    Convert(client);
    static_cast<void>(mListener->OnMouseLeave(mPosition));  // delivered once, never retried
}

uint8_t InputSDL::GetKeyState(int scancode) const { return IsScancode(scancode) ? mKeyStates[scancode] : kKeyUp; }

uint8_t InputSDL::GetButtonState(int button) const {
    return (button >= 0 && button < kButtonCount) ? mButtons[button] : kButtonUp;
}

}  // namespace input
