#include "Core/App/SDL/DisplayConnectionSDL.h"

#include <gtest/gtest.h>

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
