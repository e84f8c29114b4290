#include "Core/App/Posix/DisplayFaultGuardPosix.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <utility>

namespace app {

namespace {

// The display's number: digits, then at most a screen's (".S").
bool IsLocalDisplayNumber(const char* text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    while (std::isdigit(static_cast<unsigned char>(*text))) ++text;
    if (*text == '.') {
        ++text;
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
        while (std::isdigit(static_cast<unsigned char>(*text))) ++text;
    }
    return *text == '\0';
}

// Nothing listens there: refused, or no socket at all (the server's files
// may have been removed after it was killed).
bool Refuses(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool refused = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 &&
                         (errno == ECONNREFUSED || errno == ENOENT);
    close(fd);
    return refused;
}

// Enough for the connections a game opens early; each is one system call.
constexpr long kDescriptorsLooked = 65536;

// The peer's address is one of the display's: the path's name, or the
// abstract name's bytes.
bool IsDisplayAddress(const sockaddr_un& peer, socklen_t length, const DisplaySocket& socket) {
    const socklen_t start = offsetof(sockaddr_un, sun_path);
    if (peer.sun_family != AF_UNIX || length <= start) return false;
    if (peer.sun_path[0] == '\0') {
        return length == socket.abstractLength &&
               std::memcmp(peer.sun_path, socket.abstract.sun_path, length - start) == 0;
    }
    const std::size_t size = strnlen(peer.sun_path, length - start);
    return size == std::strlen(socket.path.sun_path) && std::memcmp(peer.sun_path, socket.path.sun_path, size) == 0;
}

// Among the process's descriptors, one connected to the display that its
// server has closed (the game's own connection, SDL's or the GL driver's).
bool AConnectionWasClosedByTheServer(const DisplaySocket& socket) {
    for (int fd = 0; fd < socket.descriptors; ++fd) {
        sockaddr_un peer{};
        socklen_t length = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        if (!IsDisplayAddress(peer, length, socket)) continue;
        pollfd end{fd, POLLIN | POLLRDHUP, 0};
        if (poll(&end, 1, 0) > 0 && (end.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) return true;
    }
    return false;
}

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS};
struct sigaction gReplaced[std::size(kGuardedSignals)];
volatile sig_atomic_t gArmed = 0;
DisplayFaultGuard gGuard;

void PutBackReplaced() {
    gArmed = 0;
    for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i) sigaction(kGuardedSignals[i], &gReplaced[i], nullptr);
}

void WriteWhole(int fd, const std::string& text) {
    if (fd < 0) return;
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Only async-signal-safe calls from here on: the fault may have come from
// inside the allocator or with any lock held.
void OnFault(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (IsDisplayGone(gGuard.socket)) {
        WriteWhole(gGuard.logDescriptor, gGuard.logText);
        WriteWhole(STDERR_FILENO, gGuard.errorText);
        _exit(gGuard.exitCode);
    }
    PutBackReplaced();
    // A fault comes again when the instruction runs again on return; a
    // signal that was sent is sent once more.
    if (!info || info->si_code <= 0) raise(signal);
    errno = savedErrno;
}

}  // namespace

DisplaySocket FindDisplaySocket(const char* display, const char* folder) {
    DisplaySocket socket;
    if (!display || display[0] != ':' || !IsLocalDisplayNumber(display + 1) || !folder) return socket;
    std::size_t number = 1;
    while (display[number] && display[number] != '.') ++number;
    std::string path = folder;
    // Spelled as the server binds it, so that a connection's peer compares.
    if (path.empty() || path.back() != '/') path += '/';
    path += "X" + std::string(display + 1, number - 1);
    // The abstract name is the path after a zero byte, so it needs one more.
    if (path.size() + 1 >= sizeof(socket.path.sun_path)) return socket;
    socket.path.sun_family = AF_UNIX;
    std::memcpy(socket.path.sun_path, path.c_str(), path.size() + 1);
    socket.pathLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    socket.abstract.sun_family = AF_UNIX;
    std::memcpy(socket.abstract.sun_path + 1, path.data(), path.size());
    socket.abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    socket.local = true;
    struct stat file;
    if (stat(socket.path.sun_path, &file) == 0) {
        socket.known = true;
        socket.device = file.st_dev;
        socket.inode = file.st_ino;
        socket.changed = file.st_ctim;
    }
    const long open = sysconf(_SC_OPEN_MAX);
    socket.descriptors = static_cast<int>(open > 0 && open < kDescriptorsLooked ? open : kDescriptorsLooked);
    return socket;
}

bool IsDisplayGone(const DisplaySocket& socket) {
    if (!socket.local) return false;
    if (AConnectionWasClosedByTheServer(socket)) return true;
    // Another server took the number since: the one the game spoke to is gone.
    struct stat file;
    if (socket.known && stat(socket.path.sun_path, &file) == 0 &&
        (file.st_dev != socket.device || file.st_ino != socket.inode || file.st_ctim.tv_sec != socket.changed.tv_sec ||
         file.st_ctim.tv_nsec != socket.changed.tv_nsec))
        return true;
    return Refuses(socket.abstract, socket.abstractLength) && Refuses(socket.path, socket.pathLength);
}

void ArmDisplayFaultGuard(DisplayFaultGuard guard) {
    DisarmDisplayFaultGuard();
    gGuard = std::move(guard);
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    // On the thread's alternate stack where it has one (a sanitizer sets one
    // up), so that a fault from an overflowed stack still gets its report.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i) sigaction(kGuardedSignals[i], &action, &gReplaced[i]);
    gArmed = 1;
}

void DisarmDisplayFaultGuard() {
    if (gArmed) PutBackReplaced();
}

}  // namespace app
