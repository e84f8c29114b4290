#include "Core/App/SDL/DisplayConnectionSDL.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <type_traits>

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
}
