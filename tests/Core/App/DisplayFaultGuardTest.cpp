#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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
// or before.
enum class Server { Listening, Killed, Removed, Replaced, ReplacedBefore };

class DisplaySocketFile {
public:
    DisplaySocketFile(const std::string& path, Server server) {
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

private:
    void Close() {
        if (mFd >= 0) close(mFd);
        mFd = -1;
    }
    int mFd = -1;
    bool mBound = true;
};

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
    struct Case {
        const char* what;
        const char* display;
        Server server;
        bool connected;
        bool armed;
        bool disarmed;
        Fault fault;
        bool saysGone;
    };
    const Case cases[] = {
        {"armed, the server killed", ":5", Server::Killed, false, true, false, Fault::Segv, true},
        {"armed, the server killed and its socket removed", ":5.0", Server::Removed, false, true, false, Fault::Segv,
         true},
        {"armed, a bus error, the server killed", ":5", Server::Killed, false, true, false, Fault::Bus, true},
        {"armed, another server under the number since", ":5", Server::Replaced, false, true, false, Fault::Segv, true},
        {"armed, the game's connection closed, another server under the number before", ":5", Server::ReplacedBefore,
         true, true, false, Fault::Segv, true},
        {"armed, the server listening", ":5", Server::Listening, false, true, false, Fault::Segv, false},
        {"armed, the server listening, the game connected", ":5", Server::Listening, true, true, false, Fault::Segv,
         false},
        {"armed, a bus error, the server listening", ":5", Server::Listening, false, true, false, Fault::Bus, false},
        {"armed, a display on another host", "elsewhere:5", Server::Killed, false, true, false, Fault::Segv, false},
        {"not armed, the server killed", ":5", Server::Killed, false, false, false, Fault::Segv, false},
        {"armed and disarmed, the server killed", ":5", Server::Killed, false, true, true, Fault::Segv, false},
    };
    for (const Case& c : cases) {
        support::TempFolder folder;
        const std::string socketPath = folder.Path() + "X5";
        const bool listens = c.server != Server::Killed && c.server != Server::Removed;
        auto server = std::make_unique<DisplaySocketFile>(socketPath, listens ? Server::Listening : c.server);
        ASSERT_FALSE(server->Failed()) << c.what << ": no socket for the server";
        const int connection = c.connected ? ConnectTo(socketPath) : -1;
        ASSERT_EQ(connection >= 0, c.connected) << c.what;
        if (c.server == Server::ReplacedBefore) {
            server.reset();
            server = std::make_unique<DisplaySocketFile>(socketPath, Server::Replaced);
        }
        const std::string logPath = folder.Path() + "log.html";
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(log, 0);
        auto faultInVideoCall = [&] {
            if (c.armed) app::ArmDisplayFaultGuard(app::DisplayLostFaultGuard(c.display, folder.Path().c_str(), log));
            if (c.disarmed) app::DisarmDisplayFaultGuard();
            std::unique_ptr<DisplaySocketFile> next;
            if (c.server == Server::Replaced) next = std::make_unique<DisplaySocketFile>(socketPath, c.server);
            Take(c.fault);
        };
        const std::string line = std::string("The display \"") + c.display + "\" went away; the game ends";
        if (c.saysGone) {
            EXPECT_EXIT(faultInVideoCall(), ::testing::ExitedWithCode(1), line) << c.what;
            EXPECT_EQ(support::ReadFileBytes(logPath), "<div class=\"error\">" + line + "\n</div>") << c.what;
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
