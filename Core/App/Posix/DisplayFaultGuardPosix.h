#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <sys/un.h>
#include <ctime>

#include <string>

namespace app {

// Where a local X display (":N", ":N.S") listens: its socket in the given
// folder, and the abstract name Linux's X servers listen on beside it; and
// which socket file that is now, so that a server started since under the
// same number is told from the one the game spoke to. Built before the
// guard is armed, since its handler may not format.
struct DisplaySocket {
    bool local = false;
    sockaddr_un path{};
    socklen_t pathLength = 0;
    sockaddr_un abstract{};
    socklen_t abstractLength = 0;
    // The socket file's identity: a new file may get the old one's inode.
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    // The process's descriptors are looked through below this number.
    int descriptors = 0;
};
inline constexpr const char* kDisplaySocketFolder = "/tmp/.X11-unix";
// Any other display (a host's, a name too long for a socket address, none)
// is not local.
DisplaySocket FindDisplaySocket(const char* display, const char* folder = kDisplaySocketFolder);
// True only when the local display's server is gone: a connection of the
// process's own to it was closed by the server, or its socket file is
// another one now, or each of its addresses refused a new connection or
// holds no socket. Any other answer, and a display that is not local, counts
// as a live server (so another server under the same number is never taken
// for the game's). Safe to call from a signal handler.
bool IsDisplayGone(const DisplaySocket& socket);

// What a fault says and does when it comes from a display that went away.
struct DisplayFaultGuard {
    DisplaySocket socket;
    // Written whole, as they stand: to the log's descriptor (none when
    // negative) and to standard error.
    std::string logText;
    std::string errorText;
    int logDescriptor = -1;
    int exitCode = 1;
};

// The GL driver faults (a null read) on the answer a server that went away
// never sent, before any handler of Xlib's or the game's is asked. While
// armed, a SIGSEGV or SIGBUS asks whether the display is gone: if so, the
// guard's texts are written and the process ends at once with its exit
// code; if not, the action it replaced (the default, or a sanitizer's) is
// put back and the fault happens again under it, so a real fault still
// ends with its own stack and report. Arming replaces a guard armed before.
void ArmDisplayFaultGuard(DisplayFaultGuard guard);
// Puts back the actions the arming replaced; nothing when not armed.
void DisarmDisplayFaultGuard();

}  // namespace app
