#pragma once

#include <string>

struct SDL_Window;

namespace app {

// Losing the display under a running window (the X server ends: a log-out, a
// crashed server, a dropped forwarded display). Xlib's own answer is to end
// the process from inside whichever call found the connection broken, while
// a frame is half done and the audio thread and the game's objects live on.
// Watched, the loss is only noted: Xlib marks the connection dead, its calls
// on it return at once, and the window ends the game in its normal order.
//
// Only X11 needs this; on other window systems it does nothing.
void WatchDisplayConnection(SDL_Window* window);
// True once Xlib found the watched connection broken.
bool IsDisplayConnectionLost();
// The same, after reading what the window's server sent, without waiting: a
// server that closed the connection since the last events is found here, and
// not by the next Xlib call that waits for an answer (which, under Mesa's
// software driver, takes what the dead server never wrote as the window's
// size).
bool CheckDisplayConnectionLost(SDL_Window* window);
// The window's size as its X server has it now (a round trip): SDL takes a
// full-screen request as carried out when it makes it, and a server with
// no window manager never carries it out. False, with the sizes untouched,
// where the window is no X window or the display is gone.
bool ReadServerWindowSize(SDL_Window* window, int& width, int& height);
// What the handlers note, for a test that has no X server to lose; false
// brings the display back for the next test.
void SetDisplayConnectionLost(bool lost);

// A driver SDL falls back to when it finds no display ("offscreen",
// "dummy"): it opens windows nobody can see.
bool IsHeadlessDriver(const char* driver);

// The texts the player reads when no window system answered at the start:
// none named at all, or the one named (by DISPLAY, else WAYLAND_DISPLAY)
// could not be opened, with SDL's reason. A headless driver asked for by
// name fails for reasons of its own, said as they are.
std::wstring DescribeDisplayFailure(const char* display, const char* waylandDisplay, const char* driverAsked,
                                    const std::string& reason);

}  // namespace app
