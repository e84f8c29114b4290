#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Core/App/Posix/DisplayFaultGuardPosix.h"
#include "Core/App/SDL/DisplayConnectionSDL.h"
#include "support/TempFolder.h"

#if defined(__SANITIZE_ADDRESS__)
#define QN_FAULTS_REPORTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_FAULTS_REPORTED 1
#endif
#endif

namespace {

// A real fault, as the GL driver's: a read of a page that may not be read,
// or of a file's page past its end.
enum class Fault { Segv, Bus };

void Take(Fault fault) {
    if (fault == Fault::Segv) {
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) _exit(99);
        static_cast<void>(*static_cast<volatile char*>(page));
    } else {
        char name[] = "/tmp/qn-faultXXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) _exit(99);
        unlink(name);
        void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
        if (page == MAP_FAILED) _exit(99);
        static_cast<void>(*static_cast<volatile char*>(page));
    }
    _exit(98);  // no fault came
}

// The game's own connection to the server.
int ConnectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
    close(fd);
    return -1;
}

int SignalOf(Fault fault) { return fault == Fault::Segv ? SIGSEGV : SIGBUS; }

// The X server's socket in a folder of the test's: listening, or left behind
// by a server that was killed (bound, then closed), or removed; or killed,
// and another server listening under its number, after the guard was armed
// or before; or listening, its file's mode set again after the guard was
// armed (as a chmod, chown or touch do). Or a TCP display's server on the
// loopback address: listening, or its end of the game's connection closed.
enum class Server { Listening, Killed, Removed, Replaced, ReplacedBefore, ModeSetAgain, TcpListening, TcpClosed };

class DisplaySocketFile {
public:
    DisplaySocketFile(const std::string& path, Server server) : mPath(path) {
        if (server == Server::Removed) return;
        if (server == Server::Replaced || server == Server::ReplacedBefore) std::remove(path.c_str());
        mFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        mBound = bind(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && listen(mFd, 4) == 0;
        if (server == Server::Killed) Close();
    }
    ~DisplaySocketFile() { Close(); }
    DisplaySocketFile(const DisplaySocketFile&) = delete;
    DisplaySocketFile& operator=(const DisplaySocketFile&) = delete;
    bool Failed() const { return mFd >= 0 && !mBound; }
    // The mode it has, set again: the same file, a new change time.
    bool SetModeAgain() const {
        struct stat file;
        return stat(mPath.c_str(), &file) == 0 && chmod(mPath.c_str(), file.st_mode & 07777) == 0;
    }

private:
    void Close() {
        if (mFd >= 0) close(mFd);
        mFd = -1;
    }
    std::string mPath;
    int mFd = -1;
    bool mBound = true;
};

// A TCP display's server on 127.0.0.1, at the port of the first display
// number whose port is free, and the game's connection to it.
class LoopbackDisplay {
public:
    LoopbackDisplay() {
        for (int number = 50; number < 1000 && mListener < 0; ++number) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && listen(fd, 4) == 0) {
                mListener = fd;
                mNumber = number;
                mAddress = address;
            } else {
                close(fd);
            }
        }
        if (mListener < 0) return;
        mGame = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(mGame, reinterpret_cast<const sockaddr*>(&mAddress), sizeof(mAddress)) == 0)
            mServerEnd = accept(mListener, nullptr, nullptr);
    }
    ~LoopbackDisplay() {
        EndServer();
        if (mGame >= 0) close(mGame);
    }
    LoopbackDisplay(const LoopbackDisplay&) = delete;
    LoopbackDisplay& operator=(const LoopbackDisplay&) = delete;

    bool Connected() const { return mServerEnd >= 0; }
    int Number() const { return mNumber; }
    // The server ends: its end of the connection and its listener close.
    void EndServer() {
        for (int* fd : {&mServerEnd, &mListener}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
    }

private:
    int mListener = -1;
    int mServerEnd = -1;
    int mGame = -1;
    int mNumber = 0;
    sockaddr_in mAddress{};
};

// The display's name with "N" read as the number.
std::string DisplayName(const char* display, int number) {
    std::string name = display;
    const std::size_t at = name.find('N');
    if (at != std::string::npos) name.replace(at, 1, std::to_string(number));
    return name;
}

// How the process ends when the fault goes on as it came: by its signal, or
// through a sanitizer's report of it.
bool DiedOfTheFault(int status, int signal) {
#if defined(QN_FAULTS_REPORTED)
    static_cast<void>(signal);
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
#else
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
#endif
}
#if defined(QN_FAULTS_REPORTED)
const char* const kFaultReport = "AddressSanitizer";
#else
const char* const kFaultReport = "";
#endif

}  // namespace

TEST(DisplayFaultGuard, AFaultWhileArmedEndsWithTheLineWhenTheDisplayIsGoneAndGoesOnAsAFaultOtherwise) {
    // How the guard is armed when the fault comes: not at all; armed (as
    // inside a video call); armed and disarmed; kept armed for the window's
    // life, with a video call made and ended since (the game's own arming,
    // whose texts go to standard error alone without the game's log); the
    // same after the window went.
    enum class Arming { None, Armed, Disarmed, ForTheWindow, WindowGone };
    struct Case {
        const char* what;
        // "N": the number of the test's display.
        const char* display;
        Server server;
        bool connected;
        Arming arming;
        Fault fault;
        bool saysGone;
        // The fault comes on a thread of its own, as on the GL driver's.
        bool otherThread = false;
    };
    const Case cases[] = {
        {"armed, the server killed", ":N", Server::Killed, false, Arming::Armed, Fault::Segv, true},
        {"armed, the server killed and its socket removed", ":N.0", Server::Removed, false, Arming::Armed, Fault::Segv,
         true},
        {"armed, a bus error, the server killed", ":N", Server::Killed, false, Arming::Armed, Fault::Bus, true},
        {"armed, another server under the number since", ":N", Server::Replaced, false, Arming::Armed, Fault::Segv,
         true},
        {"armed, the game's connection closed, another server under the number before", ":N", Server::ReplacedBefore,
         true, Arming::Armed, Fault::Segv, true},
        {"armed, \"unix:N\", the server killed", "unix:N", Server::Killed, false, Arming::Armed, Fault::Segv, true},
        {"armed, \"localhost:N\", the server's end of the game's connection closed", "localhost:N", Server::TcpClosed,
         true, Arming::Armed, Fault::Segv, true},
        {"kept armed for the window's life, a video call since, the server gone, a fault on another thread",
         "localhost:N", Server::TcpClosed, true, Arming::ForTheWindow, Fault::Segv, true, true},
        {"armed, the server listening", ":N", Server::Listening, false, Arming::Armed, Fault::Segv, false},
        {"armed, the server listening, the game connected", ":N", Server::Listening, true, Arming::Armed, Fault::Segv,
         false},
        {"armed, a bus error, the server listening", ":N", Server::Listening, false, Arming::Armed, Fault::Bus, false},
        {"armed, the server listening, its socket file's mode set again", ":N", Server::ModeSetAgain, false,
         Arming::Armed, Fault::Segv, false},
        {"armed, \"localhost:N\", the server listening, the game connected", "localhost:N", Server::TcpListening, true,
         Arming::Armed, Fault::Segv, false},
        {"armed, a display on another host", "elsewhere:5", Server::Killed, false, Arming::Armed, Fault::Segv, false},
        {"not armed, the server killed", ":N", Server::Killed, false, Arming::None, Fault::Segv, false},
        {"armed and disarmed, the server killed", ":N", Server::Killed, false, Arming::Disarmed, Fault::Segv, false},
        {"kept armed for the window's life, the window gone since, the server gone", "localhost:N", Server::TcpClosed,
         true, Arming::WindowGone, Fault::Segv, false, true},
    };
    for (const Case& c : cases) {
        support::TempFolder folder;
        const bool tcp = c.server == Server::TcpListening || c.server == Server::TcpClosed;
        std::unique_ptr<LoopbackDisplay> tcpServer;
        if (tcp) {
            tcpServer = std::make_unique<LoopbackDisplay>();
            ASSERT_TRUE(tcpServer->Connected()) << c.what << ": no loopback server";
            if (c.server == Server::TcpClosed) tcpServer->EndServer();
        }
        const std::string display = DisplayName(c.display, tcp ? tcpServer->Number() : 5);
        const std::string socketPath = folder.Path() + "X5";
        const bool listens = c.server != Server::Killed && c.server != Server::Removed;
        auto server = std::make_unique<DisplaySocketFile>(socketPath, listens ? Server::Listening : c.server);
        ASSERT_FALSE(server->Failed()) << c.what << ": no socket for the server";
        const int connection = c.connected && !tcp ? ConnectTo(socketPath) : -1;
        ASSERT_EQ(connection >= 0, c.connected && !tcp) << c.what;
        if (c.server == Server::ReplacedBefore) {
            server.reset();
            server = std::make_unique<DisplaySocketFile>(socketPath, Server::Replaced);
        }
        const std::string logPath = folder.Path() + "log.html";
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(log, 0);
        auto faultInVideoCall = [&] {
            if (c.arming == Arming::ForTheWindow || c.arming == Arming::WindowGone) {
                setenv("DISPLAY", display.c_str(), 1);
                setenv("SDL_VIDEODRIVER", "x11", 1);
                app::KeepDisplayFaultGuardArmed(true);
                app::SetInsideVideoCall(true);
                app::SetInsideVideoCall(false);
                if (c.arming == Arming::WindowGone) app::KeepDisplayFaultGuardArmed(false);
            } else if (c.arming != Arming::None) {
                app::ArmDisplayFaultGuard(app::DisplayLostFaultGuard(display.c_str(), folder.Path().c_str(), log));
                if (c.arming == Arming::Disarmed) app::DisarmDisplayFaultGuard();
            }
            std::unique_ptr<DisplaySocketFile> next;
            if (c.server == Server::Replaced) {
                // A server starts far later than one tick of the clock that
                // stamps a new file's birth after the last one was killed.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                next = std::make_unique<DisplaySocketFile>(socketPath, c.server);
            }
            if (c.server == Server::ModeSetAgain && !server->SetModeAgain()) _exit(97);
            if (c.otherThread)
                std::thread([&] { Take(c.fault); }).join();
            else
                Take(c.fault);
        };
        const std::string line = "The display \"" + display + "\" went away; the game ends";
        if (c.saysGone) {
            EXPECT_EXIT(faultInVideoCall(), ::testing::ExitedWithCode(1), line) << c.what;
            const bool logged = c.arming == Arming::Armed;
            EXPECT_EQ(support::ReadFileBytes(logPath), logged ? "<div class=\"error\">" + line + "\n</div>" : "")
                << c.what;
        } else {
            const int signal = SignalOf(c.fault);
            EXPECT_EXIT(
                faultInVideoCall(), [signal](int status) { return DiedOfTheFault(status, signal); }, kFaultReport)
                << c.what;
            EXPECT_EQ(support::ReadFileBytes(logPath), "") << c.what;
        }
        close(log);
        if (connection >= 0) close(connection);
    }
}

namespace {

// What a fault on any thread would run now: the actions of both signals
// the guard takes.
struct FaultActions {
    struct sigaction segv {};
    struct sigaction bus {};
};

FaultActions ReadFaultActions() {
    FaultActions actions;
    sigaction(SIGSEGV, nullptr, &actions.segv);
    sigaction(SIGBUS, nullptr, &actions.bus);
    return actions;
}

bool IsSameAction(const struct sigaction& a, const struct sigaction& b) {
    const bool info = (a.sa_flags & SA_SIGINFO) != 0;
    if (info != ((b.sa_flags & SA_SIGINFO) != 0)) return false;
    return info ? a.sa_sigaction == b.sa_sigaction : a.sa_handler == b.sa_handler;
}

bool AreSameActions(const FaultActions& a, const FaultActions& b) {
    return IsSameAction(a.segv, b.segv) && IsSameAction(a.bus, b.bus);
}

}  // namespace

TEST(DisplayFaultGuard, ArmedItsHandlerStaysInPlaceThroughEveryVideoCallAndEveryNewGuard) {
    // The GL driver's threads may fault at any moment while the guard is
    // armed: a thread of the test's looks at the actions all along, as such
    // a fault would find them. Kept armed for the window's life, with the
    // window's video calls made one after another (the close's among them);
    // or armed, then armed again with another guard each time.
    enum class Use { VideoCalls, ArmedAgain };
    struct Case {
        const char* what;
        // Its figures' name in the test's report.
        const char* name;
        Use use;
        int times;
    };
    const Case cases[] = {
        {"kept armed for the window's life, its video calls", "VideoCalls", Use::VideoCalls, 2000},
        {"armed, then armed again with another guard", "ArmedAgain", Use::ArmedAgain, 200},
    };
    support::TempFolder folder;
    const app::DisplayFaultGuard guards[] = {
        app::DisplayLostFaultGuard(":5", folder.Path().c_str(), -1),
        app::DisplayLostFaultGuard(":6", folder.Path().c_str(), -1),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FaultActions before = ReadFaultActions();
        if (c.use == Use::VideoCalls)
            app::KeepDisplayFaultGuardArmed(true);
        else
            app::ArmDisplayFaultGuard(guards[0]);
        const FaultActions armed = ReadFaultActions();
        ASSERT_FALSE(AreSameActions(armed, before)) << "no handler was put in place";

        std::atomic<bool> done{false};
        std::atomic<long> looks{0};
        long missing = 0;
        std::thread looker([&] {
            while (!done) {
                if (!AreSameActions(ReadFaultActions(), armed)) ++missing;
                ++looks;
            }
        });
        for (int i = 0; i < c.times; ++i) {
            // Each step waits for a look of the other thread since the last,
            // so that looks fall among the steps on a busy machine too.
            const long seen = looks;
            while (looks == seen) std::this_thread::yield();
            if (c.use == Use::VideoCalls) {
                app::SetInsideVideoCall(true);
                app::SetInsideVideoCall(false);
            } else {
                app::ArmDisplayFaultGuard(guards[(i + 1) % 2]);
            }
        }
        done = true;
        looker.join();
        EXPECT_EQ(missing, 0) << missing << " of " << looks << " looks found the handler missing";
        RecordProperty(std::string(c.name) + "Looks", std::to_string(looks.load()));
        RecordProperty(std::string(c.name) + "LooksFindingNoHandler", std::to_string(missing));

        if (c.use == Use::VideoCalls) {
            app::KeepDisplayFaultGuardArmed(false);
            // The window gone, a video call (the next start's) is guarded
            // while it runs alone.
            app::SetInsideVideoCall(true);
            EXPECT_TRUE(AreSameActions(ReadFaultActions(), armed)) << "not armed inside a video call";
            app::SetInsideVideoCall(false);
        } else {
            app::DisarmDisplayFaultGuard();
        }
        EXPECT_TRUE(AreSameActions(ReadFaultActions(), before)) << "the replaced actions are not back";
    }
}
