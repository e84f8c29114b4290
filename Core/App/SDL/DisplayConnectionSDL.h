#pragma once

#include <string>

#include "Core/App/Posix/DisplayFaultGuardPosix.h"

struct SDL_Window;

namespace app {

// Losing the display (the X server ends: a log-out, a crashed server, a
// dropped forwarded display). Xlib's own answer is to end the process from
// inside whichever call found the connection broken, while a frame or the
// start is half done and the audio thread and the game's objects live on.
// Watched, the loss is only noted: Xlib marks the connection dead, its calls
// on it return at once, and the game ends in its normal order.
//
// Only X11 needs this; on other window systems it does nothing.
//
// Sets Xlib's handlers for a broken connection and for protocol errors;
// done before SDL opens its first connection, so that no moment of the
// start is left to Xlib's defaults.
void WatchDisplayConnections();
// Watches the window's connection: from here on, a loss found on it
// outside SDL's own start calls leaves the game running to its normal end.
// A loss on a connection no window watches (before the window, or SDL's
// second one) ends the process at once, as below.
void WatchDisplayConnection(SDL_Window* window);
// While SDL opens its connections, makes the window or its GL context:
// SDL goes on asking a connection that broke under it, and Xlib faults on
// the requests it can no longer send, so a loss found then ends the process
// at once, with the failure's exit code and the message, and without the
// destructors (they would call into the half-done SDL). Between those calls
// the game looks for the loss itself and ends in its normal order. Inside
// them the display fault guard is armed too (on an X11 display, writing to
// the log file): a fault the GL driver takes from a server that is gone ends
// the same way.
void SetInsideVideoCall(bool inside);
// From the window's making to its end the display fault guard stays armed
// between those calls too: the GL driver's worker threads go on drawing a
// frame after a call returned, and a fault they take from a server that is
// gone ends the game as inside one. A real fault still ends with its own
// stack (the guard puts it back whenever the display is alive). True arms
// it once, with the display's socket as it is when the window is made; the
// calls made meanwhile leave it as it stands, so that it is never missing
// for a moment. False ends that; the guard is then armed only inside the
// calls again.
void KeepDisplayFaultGuardArmed(bool keep);
// True once Xlib found a connection broken.
bool IsDisplayConnectionLost();
// The same, after reading what the window's server sent, without waiting: a
// server that closed the connection since the last events is found here, and
// not by the next Xlib call that waits for an answer (which, under Mesa's
// software driver, takes what the dead server never wrote as the window's
// size). Without a window, only what the handlers noted.
bool CheckDisplayConnectionLost(SDL_Window* window);
// The window's size as its X server has it now (a round trip): SDL takes a
// full-screen request as carried out when it makes it, and a server with
// no window manager never carries it out. False, with the sizes untouched,
// where the window is no X window or the display is gone.
bool ReadServerWindowSize(SDL_Window* window, int& width, int& height);
// What the handlers note, for a test that has no X server to lose; false
// brings the display back for the next test.
void SetDisplayConnectionLost(bool lost);
// Says in the log that the display went away and the game ends.
void LogDisplayLost();
// A fault guard that says the same, as the log writes it to its file and to
// standard error, and ends with the failure's exit code.
DisplayFaultGuard DisplayLostFaultGuard(const char* display, const char* socketFolder, int logDescriptor);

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
