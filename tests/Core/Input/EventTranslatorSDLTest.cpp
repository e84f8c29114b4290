/*
 * Tests EventTranslatorSDL, which takes batches of SDL events for one window id and turns them
 * into calls on InputSDL (keys, characters, buttons, moves, wheel) and on a WindowEventHandler
 * (close, mode switch, focus, minimise, move, pointer inside). The builder functions zero an
 * SDL_Event and fill only the union member a case needs. RunCases builds a fresh listener,
 * converter, input, handler and translator for each case, so no state carries from one case to the
 * next. Input and window calls go into one list, so each expected log fixes their interleaving as
 * well as their content. Logged positions are design coordinates, twice the client ones.
 */
#include "Core/Input/SDL/EventTranslatorSDL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Input/SDL/InputSDL.h"
#include "support/RecordingInputListener.h"

namespace {

// The translator is bound to kWindowId; the cases tagged with kOtherWindowId must produce no call
// at all.
const uint32_t kWindowId = 7;
const uint32_t kOtherWindowId = 8;

// Writes the window-level happenings into the same list as the input, so a
// case shows their order.
class RecordingWindow : public input::WindowEventHandler {
public:
    // Holds a reference to the listener's vector, so that vector must outlive this handler.
    explicit RecordingWindow(std::vector<std::string>& events) : mEvents(events) {}
    void OnCloseRequested() override { mEvents.push_back("close"); }
    void OnScreenModeSwitchRequested() override { mEvents.push_back("switch"); }
    void OnFocusChanged(bool focused) override { mEvents.push_back(focused ? "focus" : "unfocus"); }
    void OnMinimizedChanged(bool minimized) override { mEvents.push_back(minimized ? "minimized" : "restored"); }
    void OnMoved(int x, int y) override { mEvents.push_back("moved " + std::to_string(x) + "," + std::to_string(y)); }
    void OnMouseInsideChanged(bool inside) override { mEvents.push_back(inside ? "inside" : "outside"); }

private:
    std::vector<std::string>& mEvents;
};

SDL_Event Key(uint32_t type, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE, bool repeat = false,
              uint32_t window = kWindowId) {
    // The whole union is zeroed first, so fields left unset here read as zero. state follows the
    // type (pressed for a key-down, released otherwise), and repeat is stored as 0 or 1.
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Down(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE) {
    return Key(SDL_KEYDOWN, scancode, keycode, mod);
}
SDL_Event Repeat(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE) {
    return Key(SDL_KEYDOWN, scancode, keycode, mod, true);
}
SDL_Event Up(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod = KMOD_NONE) {
    return Key(SDL_KEYUP, scancode, keycode, mod);
}

SDL_Event Text(const char* utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    e.text.windowID = kWindowId;
    // The buffer is already zeroed and at most size-1 bytes are copied, so the text stays
    // NUL-terminated even when it fills the buffer.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event Motion(int x, int y, uint32_t window = kWindowId) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Button(uint32_t type, uint8_t button, uint8_t clicks, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.button.windowID = kWindowId;
    e.button.button = button;
    // As with keys, state follows the type, and clicks carries the series count. That count is
    // what the double-click cases below vary.
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Press(uint8_t button, int x, int y, uint8_t clicks = 1) {
    return Button(SDL_MOUSEBUTTONDOWN, button, clicks, x, y);
}
SDL_Event Release(uint8_t button, int x, int y, uint8_t clicks = 1) {
    return Button(SDL_MOUSEBUTTONUP, button, clicks, x, y);
}

SDL_Event Wheel(int y, int mouseX, int mouseY, bool flipped = false) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = kWindowId;
    e.wheel.y = y;
    // Sets both the integer and the float delta to the same value. flipped marks the device as
    // reversed, which the expectations turn into a negated delta.
    e.wheel.preciseY = static_cast<float>(y);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = mouseX;
    e.wheel.mouseY = mouseY;
    return e;
}

SDL_Event Window(SDL_WindowEventID id, int data1 = 0, int data2 = 0, uint32_t window = kWindowId) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    // data1 and data2 carry the event's arguments, such as the position of a move.
    e.window.event = id;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event Quit() {
    // A quit event carries no window id; the window test expects it to reach the handler as a
    // close request, like the close box.
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_QUIT;
    return e;
}

struct SequenceCase {
    const char* title;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
};

// The window's path: a batch of events through TranslateAll into a real
// input, whose listener records in design coordinates (client x 2).
class TranslatorTest : public ::testing::Test {
protected:
    // The initialiser list follows the member order below: listener and converter exist before
    // input uses them, and input and window exist before translator.
    TranslatorTest() : input(&listener, &converter), window(listener.events), translator(input, window, kWindowId) {}

    // Returns the whole log so far, not just this batch's part, because nothing here clears
    // listener.events.
    std::vector<std::string> Run(const std::vector<SDL_Event>& events) {
        translator.TranslateAll(events.data(), events.size());
        return listener.events;
    }

    support::RecordingInputListener listener;
    support::DoublingConverter converter;
    input::InputSDL input;
    RecordingWindow window;
    input::EventTranslatorSDL translator;
};

void RunCases(const std::vector<SequenceCase>& cases) {
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.title);
        support::RecordingInputListener listener;
        support::DoublingConverter converter;
        input::InputSDL input(&listener, &converter);
        RecordingWindow window(listener.events);
        input::EventTranslatorSDL translator(input, window, kWindowId);
        translator.TranslateAll(c.events.data(), c.events.size());
        EXPECT_EQ(listener.events, c.expected);
    }
}

}  // namespace

// A character follows the key-down that produced it. Repeats add characters but no key-downs. The
// engine key of the digit row comes from the scancode, so a layout whose 1 key types '&' still
// gives 49. Shift maps to the generic key 0.
TEST(EventTranslatorSDL, KeySequencesGiveOneKeyDownPerPressAndTheirCharactersRightAfter) {
    RunCases({
        {"Return alone is engine key 271",
         {Down(SDL_SCANCODE_RETURN, SDLK_RETURN), Up(SDL_SCANCODE_RETURN, SDLK_RETURN)},
         {"keydown 271", "keyup 271"}},
        {"a held letter: one key-down, a character for the press and for each repeat",
         {Down(SDL_SCANCODE_A, SDLK_a), Text("a"), Repeat(SDL_SCANCODE_A, SDLK_a), Text("a"),
          Repeat(SDL_SCANCODE_A, SDLK_a), Text("a"), Up(SDL_SCANCODE_A, SDLK_a)},
         {"keydown 97", "char U+0061", "char U+0061", "char U+0061", "keyup 97"}},
        {"each key-down is followed by its character before the next key-down",
         {Down(SDL_SCANCODE_H, SDLK_h), Text("h"), Down(SDL_SCANCODE_I, SDLK_i), Text("i"), Up(SDL_SCANCODE_H, SDLK_h),
          Up(SDL_SCANCODE_I, SDLK_i)},
         {"keydown 104", "char U+0068", "keydown 105", "char U+0069", "keyup 104", "keyup 105"}},
        {"a key tapped twice within one turn gives two key-downs",
         {Down(SDL_SCANCODE_B, SDLK_b), Text("b"), Up(SDL_SCANCODE_B, SDLK_b), Down(SDL_SCANCODE_B, SDLK_b), Text("b"),
          Up(SDL_SCANCODE_B, SDLK_b)},
         {"keydown 98", "char U+0062", "keyup 98", "keydown 98", "char U+0062", "keyup 98"}},
        {"the digit row types digits by position on a layout whose top row types symbols",
         {Down(SDL_SCANCODE_1, '&'), Text("1"), Up(SDL_SCANCODE_1, '&')},
         {"keydown 49", "char U+0031", "keyup 49"}},
        {"Shift is the generic key 0; the shifted letter still types its character",
         {Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), Down(SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT), Text("Q"),
          Up(SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT), Up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)},
         {"keydown 0", "keydown 113", "char U+0051", "keyup 113", "keyup 0"}},
        {"events of another window are ignored",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, false, kOtherWindowId)},
         {}},
    });
}

// The first Return pressed with an Alt held requests one mode switch instead of a key-down, and
// its repeats are dropped. Its key-up still arrives as keyup 271. A focus loss between Alt's press
// and Return clears the Alt, so Return is then ordinary.
TEST(EventTranslatorSDL, AltReturnRequestsOneModeSwitchAndNeverTypesReturn) {
    RunCases({
        {"Alt down, Return: one switch, no key-down for Return; held Return does not switch back",
         {Down(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
          Repeat(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), Repeat(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
          Up(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), Up(SDL_SCANCODE_LALT, SDLK_LALT)},
         {"keydown 0", "switch", "keyup 271", "keyup 0"}},
        {"right Alt with keypad Enter switches too",
         {Down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)},
         {"switch"}},
        {"Alt released elsewhere after Alt+Tab: a later plain Return is a key-down",
         {Down(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), Window(SDL_WINDOWEVENT_FOCUS_LOST),
          Window(SDL_WINDOWEVENT_FOCUS_GAINED), Down(SDL_SCANCODE_RETURN, SDLK_RETURN)},
         {"keydown 0", "unfocus", "focus", "keydown 271"}},
    });
}

// Client points are doubled, so a press at (10, 20) logs @20,40. Even click counts (2, 4) give a
// double click and odd ones a down. A move made while the double click's button is held counts as
// a move, not a drag. The wheel gives 120 per step, so 1 gives 120 and -2 gives -240, negated when
// the device is flipped; 0 gives nothing. Only left (1) and right (3) are passed on.
TEST(EventTranslatorSDL, MouseSequencesReportDragsDoubleClicksAndOnlyTheTwoButtons) {
    RunCases({
        {"right button down and a move is a drag; after the release a move is a move",
         {Press(SDL_BUTTON_RIGHT, 10, 20), Motion(15, 25), Release(SDL_BUTTON_RIGHT, 15, 25), Motion(16, 26)},
         {"down 3 @20,40", "drag @30,50", "up 3 @30,50", "move @32,52"}},
        {"every second click of a series is a double click; moving with it held is a move",
         {Press(SDL_BUTTON_LEFT, 5, 5), Release(SDL_BUTTON_LEFT, 5, 5), Press(SDL_BUTTON_LEFT, 5, 5, 2), Motion(6, 6),
          Release(SDL_BUTTON_LEFT, 6, 6, 2), Press(SDL_BUTTON_LEFT, 6, 6, 3), Motion(7, 7),
          Release(SDL_BUTTON_LEFT, 7, 7, 3), Press(SDL_BUTTON_LEFT, 7, 7, 4)},
         {"down 1 @10,10", "up 1 @10,10", "double 1 @10,10", "move @12,12", "up 1 @12,12", "down 1 @12,12",
          "drag @14,14", "up 1 @14,14", "double 1 @14,14"}},
        {"middle and extra buttons are dropped and never make a drag",
         {Press(SDL_BUTTON_MIDDLE, 1, 1), Press(SDL_BUTTON_X1, 1, 1), Motion(2, 2), Release(SDL_BUTTON_X1, 2, 2),
          Press(SDL_BUTTON_X2, 2, 2), Release(SDL_BUTTON_X2, 2, 2), Release(SDL_BUTTON_MIDDLE, 2, 2)},
         {"move @4,4"}},
        {"a button released outside the client area is delivered there, then the leave",
         {Window(SDL_WINDOWEVENT_ENTER), Press(SDL_BUTTON_LEFT, 10, 10), Motion(-30, 50),
          Release(SDL_BUTTON_LEFT, -30, 50), Window(SDL_WINDOWEVENT_LEAVE)},
         {"inside", "down 1 @20,20", "drag @-60,100", "up 1 @-60,100", "move @-60,100", "leave @-60,100", "outside"}},
        {"leaving: one move at the exit position, then the leave; coming back sends nothing",
         {Window(SDL_WINDOWEVENT_ENTER), Motion(790, 300), Window(SDL_WINDOWEVENT_LEAVE),
          Window(SDL_WINDOWEVENT_ENTER)},
         {"inside", "move @1580,600", "leave @1580,600", "outside", "inside"}},
        {"leaving right after a click adds the move at the click's position",
         {Press(SDL_BUTTON_LEFT, 9, 9), Release(SDL_BUTTON_LEFT, 9, 9), Window(SDL_WINDOWEVENT_LEAVE)},
         {"down 1 @18,18", "up 1 @18,18", "move @18,18", "leave @18,18", "outside"}},
        {"leaving with a button held reports the last move as a drag",
         {Press(SDL_BUTTON_RIGHT, 3, 4), Window(SDL_WINDOWEVENT_LEAVE)},
         {"down 3 @6,8", "drag @6,8", "leave @6,8", "outside"}},
        {"losing the focus releases the held buttons at the last position",
         {Press(SDL_BUTTON_LEFT, 1, 1), Press(SDL_BUTTON_RIGHT, 1, 1), Motion(20, 20),
          Window(SDL_WINDOWEVENT_FOCUS_LOST), Motion(21, 21)},
         {"down 1 @2,2", "down 3 @2,2", "drag @40,40", "up 1 @40,40", "up 3 @40,40", "unfocus", "move @42,42"}},
        {"the wheel gives multiples of 120 at the pointer, flipped when the device says so",
         {Wheel(1, 5, 6), Wheel(-2, 5, 6), Wheel(1, 7, 8, true), Wheel(0, 7, 8)},
         {"wheel 120 @10,12", "wheel -240 @10,12", "wheel -120 @14,16"}},
        {"pointer events of another window are ignored", {Motion(1, 1, kOtherWindowId)}, {}},
    });
}

TEST(EventTranslatorSDL, RunsOfMovesArriveAsTheirLastMoveOnly) {
    // The three moves before the press collapse into the last one, (3, 3), logged @6,6. Likewise
    // (4, 4) and (5, 5) become one drag @10,10. A key-down ends a run, so the moves on either side
    // of it stay separate.
    RunCases({
        {"moves before and after a press",
         {Motion(1, 1), Motion(2, 2), Motion(3, 3), Press(SDL_BUTTON_LEFT, 3, 3), Motion(4, 4), Motion(5, 5),
          Release(SDL_BUTTON_LEFT, 5, 5), Motion(6, 6)},
         {"move @6,6", "down 1 @6,6", "drag @10,10", "up 1 @10,10", "move @12,12"}},
        {"a key between moves splits the run",
         {Motion(1, 1), Down(SDL_SCANCODE_X, SDLK_x), Motion(2, 2), Motion(3, 3)},
         {"move @2,2", "keydown 120", "move @6,6"}},
    });
}

TEST(EventTranslatorSDL, WindowEventsReachTheWindowOnlyForItsOwnWindow) {
    // Window moves pass data1 and data2 through as given: (30, 40) is not doubled like pointer
    // positions. Minimise and restore map to OnMinimizedChanged with true and false.
    RunCases({
        {"close box, quit request, minimise, restore, move",
         {Window(SDL_WINDOWEVENT_CLOSE), Quit(), Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED),
          Window(SDL_WINDOWEVENT_MOVED, 30, 40)},
         {"close", "close", "minimized", "restored", "moved 30,40"}},
        {"another window's close and focus",
         {Window(SDL_WINDOWEVENT_CLOSE, 0, 0, kOtherWindowId),
          Window(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, kOtherWindowId)},
         {}},
    });
}

TEST_F(TranslatorTest, ReleasesOnlyTheButtonsSdlNoLongerHolds) {
    // Both buttons go down; the right one last, at (5, 5), which becomes the last known position
    // @10,10 that every release below uses.
    Run({Press(SDL_BUTTON_LEFT, 4, 4), Press(SDL_BUTTON_RIGHT, 5, 5)});
    listener.events.clear();

    // The mask lists the buttons SDL still holds. Both are listed, so nothing is released.
    translator.ReleaseButtonsNotIn(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK);
    EXPECT_TRUE(listener.events.empty());

    // Only the left is still held, so the right one gets its up.
    translator.ReleaseButtonsNotIn(SDL_BUTTON_LMASK);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"up 3 @10,10"}));

    // The second call with an empty mask adds nothing, since the left button was already released
    // by the first.
    translator.ReleaseButtonsNotIn(0);
    translator.ReleaseButtonsNotIn(0);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"up 3 @10,10", "up 1 @10,10"}));
    // With no button left held, a later motion is a move and not a drag.
    EXPECT_EQ(Run({Motion(6, 6)}).back(), "move @12,12");
}
