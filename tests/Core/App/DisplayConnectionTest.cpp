#include "Core/App/SDL/DisplayConnectionSDL.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <type_traits>

#include "Core/App/AbruptEnd.h"
#include "Core/Base/Log.h"
#include "support/TempFolder.h"

// After gtest: Xlib's macros (None, Bool) would rename gtest's own names.
#include <X11/Xlib.h>

TEST(DisplayConnection, AFailedStartSaysWhetherNoDisplayWasNamedOrTheNamedOneDidNotOpen) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driverAsked;
        const wchar_t* text;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, L"No display found: set DISPLAY, or run under xvfb-run"},
        {"", "", "x11", L"No display found: set DISPLAY, or run under xvfb-run"},
        {":5", nullptr, nullptr, L"The display \":5\" (DISPLAY) could not be opened: x11 not available"},
        {":5", "wayland-0", "x11", L"The display \":5\" (DISPLAY) could not be opened: x11 not available"},
        {"", "wayland-0", nullptr,
         L"The display \"wayland-0\" (WAYLAND_DISPLAY) could not be opened: x11 not available"},
        {":5", nullptr, "offscreen", L"Video initialisation failed: x11 not available"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::DescribeDisplayFailure(c.display, c.wayland, c.driverAsked, "x11 not available"), c.text)
            << (c.display ? c.display : "unset") << " " << (c.wayland ? c.wayland : "unset") << " "
            << (c.driverAsked ? c.driverAsked : "none");
    }
}

namespace {

int gPassedOn = 0;

int RecordError(Display*, XErrorEvent*) {
    ++gPassedOn;
    return 0;
}

// A display as Xlib's handlers see it: its socket, whose other end is the
// server's.
class FakeConnection {
public:
    FakeConnection() {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, mEnds) == 0) mDisplay.fd = mEnds[0];
    }
    ~FakeConnection() {
        for (int end : mEnds)
            if (end >= 0) close(end);
    }
    FakeConnection(const FakeConnection&) = delete;
    FakeConnection& operator=(const FakeConnection&) = delete;

    void EndServer() {
        close(mEnds[1]);
        mEnds[1] = -1;
    }
    Display* Get() { return reinterpret_cast<Display*>(&mDisplay); }

private:
    std::remove_pointer_t<_XPrivDisplay> mDisplay{};
    int mEnds[2] = {-1, -1};
};

}  // namespace

TEST(DisplayConnection, AnXErrorGoesOnToTheHandlerBeforeUnlessItsDisplayIsGoneAndAGoneDisplayEndsTheStartAtOnce) {
    // The game's handlers over a recording one, as they are set over Xlib's
    // default before SDL connects.
    XSetErrorHandler(RecordError);
    app::WatchDisplayConnections();
    const XErrorHandler onError = XSetErrorHandler(RecordError);
    const XIOErrorHandler onBroken = XSetIOErrorHandler(nullptr);
    ASSERT_NE(onError, RecordError) << "no handler of the game's for protocol errors";

    XErrorEvent event{};
    event.error_code = BadDrawable;
    struct Case {
        const char* what;
        bool serverGone;
        bool ioError;
        bool ends;
    };
    const Case cases[] = {
        {"a protocol error from a display that answers", false, false, false},
        {"a protocol error from a display that is gone", true, false, true},
        {"a broken connection no window watches yet", true, true, true},
    };
    for (const Case& c : cases) {
        FakeConnection connection;
        if (c.serverGone) connection.EndServer();
        gPassedOn = 0;
        auto handle = [&] {
            if (c.ioError)
                onBroken(connection.Get());
            else
                onError(connection.Get(), &event);
        };
        if (c.ends) {
            // Said and ended at once with the failure's code: nothing of the
            // half-done start runs on, and the handler before is not asked.
            EXPECT_EXIT(handle(), ::testing::ExitedWithCode(1), "") << c.what;
        } else {
            handle();
            EXPECT_EQ(gPassedOn, 1) << c.what << ": not passed on";
            EXPECT_FALSE(app::IsDisplayConnectionLost()) << c.what;
        }
    }
    // The game's handlers back for the tests after this one.
    XSetErrorHandler(onError);
    XSetIOErrorHandler(onBroken);
}

// A loss that ends the process at once saves first what a normal close
// saves, through the save the game set, on the game's own thread only: on
// another the save would touch the game's objects under that thread's feet.
TEST(DisplayConnection, ALossThatEndsAtOnceRunsTheCloseSaveFirstOnlyOnTheThreadThatSetIt) {
    app::WatchDisplayConnections();
    const XIOErrorHandler onBroken = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(onBroken);
    ASSERT_NE(onBroken, nullptr);
    struct Case {
        const char* what;
        bool saveSet;
        bool otherThread;
        const char* file;  // what the save wrote, before the line
    };
    const Case cases[] = {
        {"the save set, the loss found on its thread", true, false, "saved"},
        {"the save set, the loss found on another thread", true, true, ""},
        {"no save set", false, false, ""},
    };
    setenv("DISPLAY", ":97", 1);
    for (const Case& c : cases) {
        support::TempFolder folder;
        const std::string saved = folder.Path() + "saved";
        auto lose = [&] {
            base::MainLog::Get().AddOutput(new base::LogDebugOutput());
            if (c.saveSet) {
                app::SetCloseSave([&] {
                    support::WriteFileBytes(saved, "saved");
                    std::fprintf(stderr, "the close save ran\n");
                });
            }
            // A connection no window watches: the process ends at once.
            FakeConnection connection;
            connection.EndServer();
            if (c.otherThread)
                std::thread([&] { onBroken(connection.Get()); }).join();
            else
                onBroken(connection.Get());
        };
        // On another thread too, although the log writes only on its own.
        const std::string line = "The display \":97\" went away; the game ends";
        const std::string said = *c.file ? "the close save ran\n.*" + line : line;
        EXPECT_EXIT(lose(), ::testing::ExitedWithCode(1), said) << c.what;
        EXPECT_EQ(support::ReadFileBytes(saved), c.file) << c.what;
    }
}
