#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <sys/un.h>
#include <ctime>

#include <string>

namespace app {

// Where an X display listens. A local one (":N", ":N.S", "unix:N"): its
// socket in the given folder, and the abstract name Linux's X servers
// listen on beside it; and which socket file that is now, so that a server
// started since under the same number is told from the one the game spoke
// to. A TCP one ("host:N", "localhost:10.0" of a forwarded display): its
// host's addresses at the display's port. Built before the guard is armed,
// since its handler may neither format nor resolve names.
struct DisplaySocket {
    bool local = false;
    sockaddr_un path{};
    socklen_t pathLength = 0;
    sockaddr_un abstract{};
    socklen_t abstractLength = 0;
    // The socket file's identity: a new file may get the old one's inode,
    // never its birth time (where the file system keeps one). Its change
    // time would not do: a chmod, chown or touch of a live server's socket
    // changes it too.
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool bornKnown = false;
    timespec born{};
    // A TCP display's addresses, each with its port.
    static constexpr int kMostAddresses = 8;
    sockaddr_storage addresses[kMostAddresses]{};
    int addressCount = 0;
    // The process's descriptors are looked through below this number.
    int descriptors = 0;
};
inline constexpr const char* kDisplaySocketFolder = "/tmp/.X11-unix";
// Any other display (a name too long for a socket address, a host that
// does not resolve, none) is neither. A TCP display's host is resolved only
// when a connection of the process's goes to the display's port: without
// one there is nothing to judge, and a name server is not asked for nothing.
DisplaySocket FindDisplaySocket(const char* display, const char* folder = kDisplaySocketFolder);
// True only when the display's server is gone: a connection of the
// process's own to it was closed by the server; for a local display also
// when its socket file is another one now, or each of its addresses refused
// a new connection or holds no socket. Any other answer, and a display that
// is neither local nor resolved, counts as a live server (so another server
// under the same number is never taken for the game's). Safe to call from a
// signal handler.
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
// ends with its own stack and report. Arming again replaces the guard
// armed before: the new one is handed to the handler whole, and a handler
// in place stays in place, so that no fault on another thread meanwhile
// finds the replaced action. A guard once armed is kept for the process's
// life (a handler on another thread may still be reading it), and so must
// its log descriptor be; one equal to the guard armed last is not kept
// twice.
void ArmDisplayFaultGuard(DisplayFaultGuard guard);
// Puts back the actions the arming replaced; nothing when not armed.
void DisarmDisplayFaultGuard();
// Writes all of the text, or as much as the descriptor takes; nothing to a
// negative one. Async-signal-safe: the guard's handler writes with it.
void WriteWhole(int fd, const std::string& text);

}  // namespace app
