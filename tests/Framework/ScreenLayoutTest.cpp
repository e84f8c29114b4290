// Where the design space lands on an output: the layout for each kind of
// display, the window's place and the widest design's area.

#include <gtest/gtest.h>

#include <vector>

#include "Framework/AspectRatio.h"
#include "Framework/GameApplication.h"
#include "GameApplicationFixture.h"

namespace {

using apptest::Box;
using apptest::CaseName;
using apptest::GameApplicationTest;
using apptest::Monitor;
using apptest::TestGameApplication;

// What a layout is expected to give, in the groups a case names.

// The renderer's client: its mode and size.
struct Client {
    // doesNotFit is set when a window was asked for but the layout falls back to full screen.
    bool windowed;
    bool doesNotFit;
    unsigned width, height;
};
Client FullScreenClient(unsigned width, unsigned height) { return {false, false, width, height}; }
Client WindowedClient(unsigned width, unsigned height) { return {true, false, width, height}; }
// A window was asked for and cannot fit: full screen instead.
Client FullScreenClientForAWindowThatDoesNotFit(unsigned width, unsigned height) {
    return {false, true, width, height};
}

struct Bars {
    // The bar boxes are in client pixels when a target is used, and in design space when drawing
    // directly.
    bool active;
    Box bar1, bar2;
};
const Bars kNoBars{false, {}, {}};
Bars BarsAt(const Box& bar1, const Box& bar2) { return {true, bar1, bar2}; }

// The part of the design space on the output.
struct Visible {
    // x is negative when the visible part extends left of the design's origin. The height is
    // always 768 and is checked separately.
    float x, width;
};

// The picture the design is drawn into before it is scaled to the output.
struct Target {
    bool used;
    // The target's size in pixels. The design is drawn into it and then scaled to the client by
    // DrawScale.
    int width, height;
};
const Target kNoTarget{false, 0, 0};
Target TargetOf(int width, int height) { return {true, width, height}; }

struct DrawScale {
    float x, y;
};
// Without a target the renderer maps a design point to client = (design + offset) * scale. In
// SmallWide, (-143 + 143) * 1024 / 1310 = 0 puts the visible left edge at the client's left edge.
struct RenderScale {
    float x, y;
};
struct RenderOffset {
    float x, y;
};

// Client points of the area's top-left and bottom-right corners.
struct Area {
    // ToGame must map these client corners onto the visible area's corners.
    float left, top, right, bottom;
};

// These name the second argument of Start and ComputeScreenLayout.
constexpr bool kFullScreen = false;
constexpr bool kWindowed = true;

struct LayoutCase {
    const char* name;
    framework::MonitorInfo monitor;
    bool windowed;
    // Expected.
    Client client;
    Bars bars;
    Visible visible;
    Target target;
    DrawScale drawScale;
    RenderScale renderScale;
    RenderOffset renderOffset;
    Area area;
};

// The design is 1024x768, and its width is extended to fill the output up to 1366. FullHd gives
// 768 * 16 / 9 = 1365.33, rounded to 1365, so x = -(1365 - 1024) / 2 = -170.5. FiveByFour scales
// 1024 by 1.25 to 1280x960, with (1024 - 960) / 2 = 32 px bars. SmallWide gives 768 * 1024 / 600 =
// 1310 and draws directly. UltraWide caps the width at 1366, which scales to 1920 px, leaving
// (2560 - 1920) / 2 = 320 px bars. TallNoTarget leaves (900 - 768) / 2 = 66 px above and below.
const LayoutCase kLayoutCases[] = {
    {"FullHd", Monitor(1920, 1080, 1040), kFullScreen, FullScreenClient(1920, 1080), kNoBars, Visible{-170.5f, 1365},
     TargetOf(1365, 768), DrawScale{1920.0f / 1365, 1080.0f / 768}, RenderScale{1, 1}, RenderOffset{0, 0},
     Area{0, 0, 1920, 1080}},
    {"FiveByFour", Monitor(1280, 1024, 984), kFullScreen, FullScreenClient(1280, 1024),
     BarsAt({0, 0, 1280, 32}, {0, 992, 1280, 32}), Visible{0, 1024}, TargetOf(1024, 768), DrawScale{1.25f, 1.25f},
     RenderScale{1, 1}, RenderOffset{0, 0}, Area{0, 32, 1280, 992}},
    {"SmallWide", Monitor(1024, 600, 600), kFullScreen, FullScreenClient(1024, 600), kNoBars, Visible{-143, 1310},
     kNoTarget, DrawScale{1, 1}, RenderScale{1024.0f / 1310, 600.0f / 768}, RenderOffset{143, 0},
     Area{0, 0, 1024, 600}},
    {"UltraWide", Monitor(2560, 1080, 1080), kFullScreen, FullScreenClient(2560, 1080),
     BarsAt({0, 0, 320, 1080}, {2240, 0, 320, 1080}), Visible{-171, 1366}, TargetOf(1366, 768),
     DrawScale{1920.0f / 1366, 1080.0f / 768}, RenderScale{1, 1}, RenderOffset{0, 0}, Area{320, 0, 2240, 1080}},
    // Bars without a target are drawn in design space.
    {"TallNoTarget", Monitor(1024, 900, 900), kFullScreen, FullScreenClient(1024, 900),
     BarsAt({0, -66, 1024, 66}, {0, 768, 1024, 66}), Visible{0, 1024}, kNoTarget, DrawScale{1, 1}, RenderScale{1, 1},
     RenderOffset{0, 66}, Area{0, 66, 1024, 834}},
    {"WindowFits", Monitor(1920, 1080, 1040), kWindowed, WindowedClient(1366, 768), kNoBars, Visible{-171, 1366},
     kNoTarget, DrawScale{1, 1}, RenderScale{1, 1}, RenderOffset{171, 0}, Area{0, 0, 1366, 768}},
    {"WindowTooHigh", Monitor(1366, 768, 740), kWindowed, FullScreenClientForAWindowThatDoesNotFit(1366, 768), kNoBars,
     Visible{-171, 1366}, kNoTarget, DrawScale{1, 1}, RenderScale{1, 1}, RenderOffset{171, 0}, Area{0, 0, 1366, 768}},
    // Only 1280 wide: the 1366-wide window would hang off both edges.
    {"WindowTooWide", Monitor(1280, 1024, 984), kWindowed, FullScreenClientForAWindowThatDoesNotFit(1280, 1024),
     BarsAt({0, 0, 1280, 32}, {0, 992, 1280, 32}), Visible{0, 1024}, TargetOf(1024, 768), DrawScale{1.25f, 1.25f},
     RenderScale{1, 1}, RenderOffset{0, 0}, Area{0, 32, 1280, 992}},
};

class LayoutTest : public GameApplicationTest, public ::testing::WithParamInterface<LayoutCase> {};

// Boxes are compared with float equality, labelled by what so a failure names the bar.
void ExpectBox(const math::Rect& actual, const Box& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

TEST_P(LayoutTest, PlacesTheDesignSpaceOnTheOutput) {
    const LayoutCase& c = GetParam();
    auto application = Start(c.monitor, c.windowed);
    framework::ScreenLayout layout;
    // Start already applied this layout. Recomputing it here lets the fields be checked while
    // ToGame below uses the started one.
    ASSERT_EQ(application->ComputeScreenLayout(c.windowed, layout), QN_OK);

    EXPECT_EQ(layout.render.windowed, c.client.windowed);
    EXPECT_EQ(layout.doesNotFit, c.client.doesNotFit);
    EXPECT_EQ(layout.render.width, c.client.width);
    EXPECT_EQ(layout.render.height, c.client.height);
    EXPECT_EQ(layout.barsActive, c.bars.active);
    if (c.bars.active) {
        ExpectBox(layout.bar1, c.bars.bar1, "bar 1");
        ExpectBox(layout.bar2, c.bars.bar2, "bar 2");
    }
    EXPECT_FLOAT_EQ(layout.visible.width, c.visible.width);
    EXPECT_FLOAT_EQ(layout.visible.x, c.visible.x);
    EXPECT_FLOAT_EQ(layout.visible.height, 768.0f);
    EXPECT_EQ(layout.useTarget, c.target.used);
    // The renderer builds its own projection exactly when a target is used.
    EXPECT_EQ(layout.render.buildProjection, c.target.used);
    EXPECT_EQ(layout.targetWidth, c.target.width);
    EXPECT_EQ(layout.targetHeight, c.target.height);
    EXPECT_FLOAT_EQ(layout.drawScaleX, c.drawScale.x);
    EXPECT_FLOAT_EQ(layout.drawScaleY, c.drawScale.y);
    EXPECT_FLOAT_EQ(layout.render.scaleX, c.renderScale.x);
    EXPECT_FLOAT_EQ(layout.render.scaleY, c.renderScale.y);
    EXPECT_NEAR(layout.render.offsetX, c.renderOffset.x, 1e-3);
    EXPECT_NEAR(layout.render.offsetY, c.renderOffset.y, 1e-3);

    // Started in this layout: the area's corners are the visible corners.
    const input::Point topLeft = application->ToGame({c.area.left, c.area.top});
    const input::Point bottomRight = application->ToGame({c.area.right, c.area.bottom});
    EXPECT_NEAR(topLeft.x, c.visible.x, 1e-3);
    EXPECT_NEAR(topLeft.y, 0.0f, 1e-3);
    EXPECT_NEAR(bottomRight.x, c.visible.x + c.visible.width, 1e-3);
    EXPECT_NEAR(bottomRight.y, 768.0f, 1e-3);
    EXPECT_EQ(application->GetScreenTarget() != nullptr, c.target.used);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LayoutTest, ::testing::ValuesIn(kLayoutCases), CaseName<LayoutCase>);

TEST_F(GameApplicationTest, AWindowThatFitsIsCentredInTheWorkArea) {
    framework::MonitorInfo monitor = Monitor(1920, 1080, 1040);
    monitor.x = 1920;
    monitor.workX = 1920;
    monitor.workY = 40;
    auto application = Start(monitor, true);
    // Outer 1366 x 798 with the title bar.
    EXPECT_EQ(application->Window().createdAt, (std::vector<int>{1920 + 277, 40 + 121, 1366, 798, 1366, 768}));
    // The board spans the widest design, centred on the design.
    EXPECT_FLOAT_EQ(application->GetBoardRect().x, -171.0f);
    EXPECT_FLOAT_EQ(application->GetBoardRect().width, 1366.0f);
    EXPECT_FLOAT_EQ(application->GetBoardRect().height, 768.0f);
}

TEST_F(GameApplicationTest, FullScreenIsOnThePrimaryDisplayElseTheFirstElseAnOutputOfTheWidestDesign) {
    framework::MonitorInfo left = Monitor(1280, 1024, 984);
    left.primary = false;
    framework::MonitorInfo right = Monitor(1920, 1080, 1040);
    right.x = right.workX = 1280;
    framework::MonitorInfo rightSecondary = right;
    rightSecondary.primary = false;
    const struct {
        const char* name;
        std::vector<framework::MonitorInfo> monitors;
        std::vector<int> window;  // x, y, width, height
    } cases[] = {
        {"primary second", {left, right}, {1280, 0, 1920, 1080}},
        {"no primary", {left, rightSecondary}, {0, 0, 1280, 1024}},
        {"no displays", {}, {0, 0, 1366, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts its own application on its own monitor list. With no monitors the
        // layout falls back to a 1366x768 output at the origin.
        auto* application = new TestGameApplication(registry, c.monitors, calls);
        ASSERT_EQ(application->StartIn(false), QN_OK);
        framework::ScreenLayout layout;
        ASSERT_EQ(application->ComputeScreenLayout(false, layout), QN_OK);
        EXPECT_EQ((std::vector<int>{layout.windowX, layout.windowY, layout.windowWidth, layout.windowHeight}),
                  c.window);
        EXPECT_EQ(static_cast<int>(layout.render.width), c.window[2]);
        EXPECT_EQ(static_cast<int>(layout.render.height), c.window[3]);
    }
}

TEST_F(GameApplicationTest, WithoutSideBarsAnOutputWiderThanTheWidestDesignIsFilledByIt) {
    auto application = Start(Monitor(2560, 1080, 1080), false);
    // Side bars are turned off after Start, and the next ComputeScreenLayout reflects it.
    application->AllowSideBars(false);
    framework::ScreenLayout layout;
    ASSERT_EQ(application->ComputeScreenLayout(false, layout), QN_OK);
    EXPECT_FALSE(layout.barsActive);
    EXPECT_TRUE(layout.widerThanDesign);
    EXPECT_FLOAT_EQ(layout.visible.x, -171.0f);
    EXPECT_FLOAT_EQ(layout.visible.width, 1366.0f);
    ASSERT_TRUE(layout.useTarget);
    // Without bars the 1366-wide design is stretched across 2560, so the horizontal scale differs
    // from the vertical. Input uses the inverse scale, and its offset is -171 in output pixels.
    EXPECT_FLOAT_EQ(layout.drawScaleX, 2560.0f / 1366);
    EXPECT_FLOAT_EQ(layout.drawScaleY, 1080.0f / 768);
    EXPECT_FLOAT_EQ(layout.inputScaleX, 1366.0f / 2560);
    EXPECT_FLOAT_EQ(layout.inputOffsetX, -171.0f * 2560 / 1366);
}

TEST(AspectRatioTest, ReducesByTheGreatestCommonDivisor) {
    const struct {
        unsigned w, h, rw, rh;
    } cases[] = {{1920, 1080, 16, 9}, {1366, 768, 683, 384}, {1024, 600, 128, 75}, {1024, 768, 4, 3},
                 {1280, 1024, 5, 4},  {7, 0, 1, 0},          {0, 0, 0, 0}};
    for (const auto& c : cases) {
        const framework::AspectRatio ratio(c.w, c.h);
        EXPECT_EQ(ratio.width, c.rw) << c.w << "x" << c.h;
        EXPECT_EQ(ratio.height, c.rh) << c.w << "x" << c.h;
    }
}

}  // namespace
