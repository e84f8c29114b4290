#include "Core/App/Posix/DisplayFaultGuardPosix.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace app {

namespace {

// The display's number: digits, then at most a screen's (".S").
bool IsDisplayNumber(const char* text) {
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

// The peer's address is one of the local display's: the path's name, or
// the abstract name's bytes.
bool IsLocalDisplayAddress(const sockaddr_un& peer, socklen_t length, const DisplaySocket& socket) {
    const socklen_t start = offsetof(sockaddr_un, sun_path);
    if (peer.sun_family != AF_UNIX || length <= start) return false;
    if (peer.sun_path[0] == '\0') {
        return length == socket.abstractLength &&
               std::memcmp(peer.sun_path, socket.abstract.sun_path, length - start) == 0;
    }
    const std::size_t size = strnlen(peer.sun_path, length - start);
    return size == std::strlen(socket.path.sun_path) && std::memcmp(peer.sun_path, socket.path.sun_path, size) == 0;
}

// The same host and port (the flow and scope of an IPv6 address aside).
bool IsSameTcpAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof(x.sin6_addr)) == 0;
    }
    return false;
}

bool IsDisplayAddress(const sockaddr_storage& peer, socklen_t length, const DisplaySocket& socket) {
    if (socket.local) return IsLocalDisplayAddress(reinterpret_cast<const sockaddr_un&>(peer), length, socket);
    for (int i = 0; i < socket.addressCount; ++i)
        if (IsSameTcpAddress(peer, socket.addresses[i])) return true;
    return false;
}

// Among the process's descriptors, one connected to the display that its
// server has closed (the game's own connection, SDL's or the GL driver's).
bool AConnectionWasClosedByTheServer(const DisplaySocket& socket) {
    for (int fd = 0; fd < socket.descriptors; ++fd) {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        if (!IsDisplayAddress(peer, length, socket)) continue;
        pollfd end{fd, POLLIN | POLLRDHUP, 0};
        if (poll(&end, 1, 0) > 0 && (end.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) return true;
    }
    return false;
}

// A TCP connection of the process's to the port, on any host.
bool AConnectionGoesToPort(int port, int descriptors) {
    for (int fd = 0; fd < descriptors; ++fd) {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        if (peer.ss_family == AF_INET && ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port) == port)
            return true;
        if (peer.ss_family == AF_INET6 && ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port) == port)
            return true;
    }
    return false;
}

// Which file the path names: device, inode and, where the file system
// keeps it, birth time. statx is one system call, as stat is (no lock, no
// allocation, nothing buffered), so the handler may ask it too.
bool ReadFileIdentity(const char* path, dev_t& device, ino_t& inode, bool& bornKnown, timespec& born) {
    struct statx file;
    if (statx(AT_FDCWD, path, 0, STATX_INO | STATX_BTIME, &file) != 0) return false;
    device = makedev(file.stx_dev_major, file.stx_dev_minor);
    inode = file.stx_ino;
    bornKnown = (file.stx_mask & STATX_BTIME) != 0;
    born = bornKnown ? timespec{file.stx_btime.tv_sec, file.stx_btime.tv_nsec} : timespec{};
    return true;
}

// The socket file is another one than when the guard was armed.
bool IsAnotherFile(const DisplaySocket& socket) {
    if (!socket.known) return false;
    dev_t device = 0;
    ino_t inode = 0;
    bool bornKnown = false;
    timespec born{};
    if (!ReadFileIdentity(socket.path.sun_path, device, inode, bornKnown, born)) return false;
    if (device != socket.device || inode != socket.inode) return true;
    return bornKnown && socket.bornKnown && (born.tv_sec != socket.born.tv_sec || born.tv_nsec != socket.born.tv_nsec);
}

bool IsSameAddress(const sockaddr_un& a, socklen_t aLength, const sockaddr_un& b, socklen_t bLength) {
    return aLength == bLength && std::memcmp(&a, &b, aLength) == 0;
}

bool IsSameSocket(const DisplaySocket& a, const DisplaySocket& b) {
    if (a.local != b.local || a.known != b.known || a.device != b.device || a.inode != b.inode ||
        a.bornKnown != b.bornKnown || a.born.tv_sec != b.born.tv_sec || a.born.tv_nsec != b.born.tv_nsec ||
        a.addressCount != b.addressCount || a.descriptors != b.descriptors)
        return false;
    if (!IsSameAddress(a.path, a.pathLength, b.path, b.pathLength) ||
        !IsSameAddress(a.abstract, a.abstractLength, b.abstract, b.abstractLength))
        return false;
    for (int i = 0; i < a.addressCount; ++i)
        if (std::memcmp(&a.addresses[i], &b.addresses[i], sizeof(a.addresses[i])) != 0) return false;
    return true;
}

bool IsSameGuard(const DisplayFaultGuard& a, const DisplayFaultGuard& b) {
    return IsSameSocket(a.socket, b.socket) && a.logText == b.logText && a.errorText == b.errorText &&
           a.logDescriptor == b.logDescriptor && a.exitCode == b.exitCode;
}

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS};
struct sigaction gReplaced[std::size(kGuardedSignals)];
volatile sig_atomic_t gArmed = 0;

// A guard as the handler reads it: published whole, never changed after.
// None is ever freed: a handler that loaded one on another thread may read
// it at any later moment, and nothing tells when it is done (it may be the
// GL driver's thread, faulting as the main thread arms again). The leak is
// one guard for each different one armed; each links the one published
// before it, so that all stay reachable from here and the leak checker
// takes none of them for lost.
struct PublishedGuard {
    DisplayFaultGuard guard;
    const PublishedGuard* previous;
};
std::atomic<const PublishedGuard*> gGuard{nullptr};
static_assert(std::atomic<const PublishedGuard*>::is_always_lock_free, "the handler reads it");

void PutBackReplaced() {
    gArmed = 0;
    for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i) sigaction(kGuardedSignals[i], &gReplaced[i], nullptr);
}

// Only async-signal-safe calls from here on: the fault may have come from
// inside the allocator or with any lock held.
void OnFault(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const PublishedGuard* published = gGuard.load(std::memory_order_acquire);
    if (published && IsDisplayGone(published->guard.socket)) {
        const DisplayFaultGuard& guard = published->guard;
        WriteWhole(guard.logDescriptor, guard.logText);
        WriteWhole(STDERR_FILENO, guard.errorText);
        _exit(guard.exitCode);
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
    const char* colon = display ? std::strrchr(display, ':') : nullptr;
    if (!colon || !IsDisplayNumber(colon + 1)) return socket;
    const std::string host(display, colon);
    // "host::N" is DECnet's.
    if (!host.empty() && host.back() == ':') return socket;
    const std::string number(colon + 1, std::strcspn(colon + 1, "."));
    const long open = sysconf(_SC_OPEN_MAX);
    socket.descriptors = static_cast<int>(open > 0 && open < kDescriptorsLooked ? open : kDescriptorsLooked);
    if (!host.empty() && host != "unix") {
        // X's TCP ports start at 6000.
        const long port = number.size() > 5 ? 0 : 6000 + std::strtol(number.c_str(), nullptr, 10);
        if (port <= 0 || port > 65535 || !AConnectionGoesToPort(static_cast<int>(port), socket.descriptors))
            return socket;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return socket;
        for (const addrinfo* a = found; a && socket.addressCount < DisplaySocket::kMostAddresses; a = a->ai_next) {
            if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
            std::memcpy(&socket.addresses[socket.addressCount], a->ai_addr, a->ai_addrlen);
            ++socket.addressCount;
        }
        freeaddrinfo(found);
        return socket;
    }
    if (!folder) return socket;
    std::string path = folder;
    // Spelled as the server binds it, so that a connection's peer compares.
    if (path.empty() || path.back() != '/') path += '/';
    path += "X" + number;
    // The abstract name is the path after a zero byte, so it needs one more.
    if (path.size() + 1 >= sizeof(socket.path.sun_path)) return socket;
    socket.path.sun_family = AF_UNIX;
    std::memcpy(socket.path.sun_path, path.c_str(), path.size() + 1);
    socket.pathLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    socket.abstract.sun_family = AF_UNIX;
    std::memcpy(socket.abstract.sun_path + 1, path.data(), path.size());
    socket.abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    socket.local = true;
    socket.known = ReadFileIdentity(socket.path.sun_path, socket.device, socket.inode, socket.bornKnown, socket.born);
    return socket;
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

bool IsDisplayGone(const DisplaySocket& socket) {
    // A TCP display is judged by the game's own connection alone: asking its
    // host anew from a handler would wait on the network.
    if (!socket.local) return socket.addressCount > 0 && AConnectionWasClosedByTheServer(socket);
    if (AConnectionWasClosedByTheServer(socket)) return true;
    // Another server took the number since: the one the game spoke to is gone.
    if (IsAnotherFile(socket)) return true;
    return Refuses(socket.abstract, socket.abstractLength) && Refuses(socket.path, socket.pathLength);
}

void ArmDisplayFaultGuard(DisplayFaultGuard guard) {
    const PublishedGuard* published = gGuard.load(std::memory_order_relaxed);
    if (!published || !IsSameGuard(published->guard, guard))
        gGuard.store(new PublishedGuard{std::move(guard), published}, std::memory_order_release);
    // A handler in place stays: taking it away, even for a moment, would
    // leave a fault on another thread to the action it replaced.
    if (gArmed) return;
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
