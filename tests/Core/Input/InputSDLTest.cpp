/*
 * Tests InputSDL's key mapping and its state tracking. PlatformKeyFromEvent turns an SDL scancode
 * and keycode into a platform key. GetEngineKey and GetPlatformKey translate between platform keys
 * and engine codes in [0, kEngineKeyCount), and 0 stands for no key in both directions. The
 * fixture calls OnKeyDown, OnKeyUp, OnText and the mouse handlers directly, reads key and button
 * states around Update calls, and checks the order of calls reaching the listener.
 */
#include "Core/Input/SDL/InputSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingInputListener.h"

using input::InputSDL;

namespace {

struct KeyCase {
    const char* title;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int engineKey;
};

// Goes through the same two steps a real key event takes: SDL codes to platform key, then platform
// key to engine key.
int EngineKeyOf(SDL_Scancode scancode, SDL_Keycode keycode) {
    return InputSDL::GetEngineKey(InputSDL::PlatformKeyFromEvent(scancode, keycode));
}

}  // namespace

TEST(InputSDLKeys, KeyEventsMapToTheEngineKeyCodes) {
    // In these cases a Latin letter keycode decides the letter: a on the Q key gives 97. With a
    // non-Latin keycode, a letter or digit-row scancode falls back to its position, so the A key
    // gives 97. Other scancodes with a non-Latin keycode give 0. Modifier keys map to 0, and so
    // does a key the table lacks, such as minus.
    const std::vector<KeyCase> cases = {
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 271},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 271},
        {"semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 59},
        {"a", SDL_SCANCODE_A, SDLK_a, 97},
        {"z", SDL_SCANCODE_Z, SDLK_z, 122},
        {"the letter follows the layout (a on the Q key)", SDL_SCANCODE_Q, SDLK_a, 97},
        {"Russian: the A key types ef", SDL_SCANCODE_A, 0x444, 97},
        {"Russian: the Z key types ya", SDL_SCANCODE_Z, 0x44F, 122},
        {"Russian: the Q key types short i", SDL_SCANCODE_Q, 0x439, 113},
        {"Greek: the A key types alpha", SDL_SCANCODE_A, 0x3B1, 97},
        {"Greek: the V key types omega", SDL_SCANCODE_V, 0x3C9, 118},
        {"Greek: the Q key types a semicolon", SDL_SCANCODE_Q, ';', 59},
        {"Dvorak: the Z key types a semicolon", SDL_SCANCODE_Z, SDLK_SEMICOLON, 59},
        {"Dvorak: the S key types o", SDL_SCANCODE_S, SDLK_o, 111},
        {"a key beyond the letters keeps its non-Latin code", SDL_SCANCODE_SEMICOLON, 0x436, 0},
        {"digit-row 1 where it types '&'", SDL_SCANCODE_1, '&', 49},
        {"digit-row 0 where it types a-grave", SDL_SCANCODE_0, 0xE0, 48},
        {"digit-row 9 on a US layout", SDL_SCANCODE_9, SDLK_9, 57},
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0},
        {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0},
        {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, 0},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 282},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, 293},
        {"F15", SDL_SCANCODE_F15, SDLK_F15, 296},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 127},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, 256},
        {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, 265},
        {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 266},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 270},
        {"left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, 276},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 281},
        {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 301},
        {"left Super", SDL_SCANCODE_LGUI, SDLK_LGUI, 311},
        {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 317},
        {"a key without an engine code", SDL_SCANCODE_MINUS, SDLK_MINUS, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(EngineKeyOf(c.scancode, c.keycode), c.engineKey);
    }
}

TEST(InputSDLKeys, EveryEngineKeyRoundTripsExceptTheLowerOfASharedPair) {
    // Return (13) and the colon (58) share their platform key with 271 and
    // 59, which win; every other mapped engine key must come back as itself.
    int mapped = 0;
    // Every engine code is tried; one whose platform key is 0 has no mapping and is skipped, not
    // counted.
    for (int engineKey = 0; engineKey < InputSDL::kEngineKeyCount; ++engineKey) {
        const int platformKey = InputSDL::GetPlatformKey(engineKey);
        if (platformKey == 0) continue;
        ++mapped;
        SCOPED_TRACE(engineKey);
        // 13 comes back as 271 and 58 as 59. Every other mapped code must come back unchanged.
        const int expected = engineKey == 13 ? 271 : engineKey == 58 ? 59 : engineKey;
        EXPECT_EQ(InputSDL::GetEngineKey(platformKey), expected);
    }
    // The table's 100 keys less the old separate Print key, which SDL lacks.
    EXPECT_EQ(mapped, 99);
    // Codes just outside the range on either side map to no key, and platform key 0 maps back to
    // engine key 0.
    EXPECT_EQ(InputSDL::GetPlatformKey(-1), 0);
    EXPECT_EQ(InputSDL::GetPlatformKey(InputSDL::kEngineKeyCount), 0);
    EXPECT_EQ(InputSDL::GetEngineKey(0), 0);
}

class InputSDLTest : public ::testing::Test {
protected:
    InputSDLTest() : input(&listener, &converter) {}

    support::RecordingInputListener listener;
    support::DoublingConverter converter;
    InputSDL input;
};

TEST_F(InputSDLTest, KeyStatesAdvanceOnlyWithUpdates) {
    const int a = SDL_SCANCODE_A;
    const int b = SDL_SCANCODE_B;
    input.OnKeyDown(a, SDLK_a, false);
    EXPECT_EQ(input.GetKeyState(a), InputSDL::kKeyPressed);
    // Update turns pressed into held.
    EXPECT_EQ(QN_OK, input.Update());
    EXPECT_EQ(input.GetKeyState(a), InputSDL::kKeyHeld);
    input.OnKeyUp(a, SDLK_a);
    EXPECT_EQ(input.GetKeyState(a), InputSDL::kKeyHeld) << "a release waits for the next update";
    // Another key's press updates every state on its way.
    input.OnKeyDown(b, SDLK_b, false);
    // a goes from held to released here without an Update, because b's press advances every state.
    EXPECT_EQ(input.GetKeyState(a), InputSDL::kKeyReleased);
    EXPECT_EQ(input.GetKeyState(b), InputSDL::kKeyPressed);
    EXPECT_EQ(QN_OK, input.Update());
    // The next Update turns released into up and b's pressed into held.
    EXPECT_EQ(input.GetKeyState(a), InputSDL::kKeyUp);
    EXPECT_EQ(input.GetKeyState(b), InputSDL::kKeyHeld);
    // Pressed and released between two updates: straight back to up.
    input.OnKeyUp(b, SDLK_b);
    input.OnKeyDown(a, SDLK_a, false);
    input.OnKeyUp(a, SDLK_a);
    EXPECT_EQ(QN_OK, input.Update());
    EXPECT_EQ(input.GetKeyState(a), InputSDL::kKeyUp);
    EXPECT_EQ(input.GetKeyState(b), InputSDL::kKeyUp);
    // The listener gets each key-down and key-up at the moment of the call, whatever the state
    // machine shows. That includes the press and release made between two updates.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"keydown 97", "keyup 97", "keydown 98", "keyup 98", "keydown 97", "keyup 97"}));
}

TEST_F(InputSDLTest, ALetterOnARussianLayoutGivesItsKeyThenItsCharacter) {
    input.OnKeyDown(SDL_SCANCODE_A, 0x444, false);
    // The character comes only from the text call. Key-down and key-up carry the position-based
    // code 97, while the char entry carries the code point of the text.
    input.OnText("\xD1\x84");
    input.OnKeyUp(SDL_SCANCODE_A, 0x444);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"keydown 97", "char U+0444", "keyup 97"}));
}

TEST_F(InputSDLTest, TextArrivesAsWholeCodePoints) {
    // Characters of one to four UTF-8 bytes each arrive as a single char call, in order.
    input.OnText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(listener.events, (std::vector<std::string>{"char U+0061", "char U+00E9", "char U+20AC", "char U+1F600"}));
}

TEST_F(InputSDLTest, ButtonsOutsideTheFourSlotsAreIgnored) {
    // Indexes 4, -1 and 200 all lie outside the slots, so none reaches the listener and slot 4
    // reads as up. Only the move gets through, doubled to @4,4.
    input.OnMouseDown({1, 1}, 4);
    input.OnMouseUp({1, 1}, -1);
    input.OnMouseDoubleClick({1, 1}, 200);
    input.OnMouseMove({2, 2});
    EXPECT_EQ(listener.events, (std::vector<std::string>{"move @4,4"}));
    EXPECT_EQ(input.GetButtonState(4), InputSDL::kButtonUp);
}
