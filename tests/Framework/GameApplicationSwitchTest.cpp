// Switching between full screen and a window, and what a resized window
// or a failed step of a switch leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "GameApplicationFixture.h"

namespace {

using apptest::GameApplicationTest;
using apptest::Monitor;
using apptest::Subscriber;
using apptest::TestGameApplication;

// The switch's log lines and the calls they announce, in order.
TEST_F(GameApplicationTest, SwitchingGoesThroughRendererAndWindowInOrderAndTellsTheSubscribers) {
    auto application = Start(Monitor(1920, 1080, 1040), true);
    Subscriber subscriber;
    subscriber.Subscribe();

    ASSERT_EQ(application->SwitchScreenMode(), QN_OK);
    EXPECT_EQ(Calls(),
              (std::vector<std::wstring>{L"mRender->PrepareSwitchScreenMode()", L"render.PrepareSwitchScreenMode",
                                         L"SwitchWindowMode(false)", L"window.SwitchWindowMode(1920,1080,false)",
                                         L"mRender->SwitchScreenMode()", L"render.SwitchScreenMode(1920x1080)",
                                         L"Screen 1920x1080 full screen, visible design width 1365, target 1365x768"}));
    EXPECT_FALSE(application->Window().IsWindowed());
    ASSERT_NE(application->GetScreenTarget(), nullptr);
    EXPECT_EQ(application->GetScreenTarget()->GetWidth(), 1365);

    calls->clear();
    ASSERT_EQ(application->SwitchScreenMode(), QN_OK);
    EXPECT_EQ(Calls(),
              (std::vector<std::wstring>{L"mRender->PrepareSwitchScreenMode()", L"render.PrepareSwitchScreenMode",
                                         L"mWindow->SetWindowedSize()", L"window.SetWindowedSize(1366,798)",
                                         L"mRender->SwitchScreenMode()", L"render.SwitchScreenMode(1366x768)",
                                         L"SwitchWindowMode(true)", L"window.SwitchWindowMode(1366,798,true)",
                                         L"Screen 1366x768 windowed, visible design width 1366, target 0x0"}));
    EXPECT_TRUE(application->Window().IsWindowed());
    EXPECT_EQ(application->GetScreenTarget(), nullptr);
    EXPECT_EQ(subscriber.told, (std::vector<bool>{false, true}));
}

// A full-screen request that no window manager carries out leaves the
// window at its windowed size: the game lays out for that, not for the
// display.
TEST_F(GameApplicationTest, FullScreenThatKeepsTheWindowsSizeIsLaidOutForTheWindow) {
    auto application = Start(Monitor(1920, 1080, 1040), true);
    application->Window().shownWidth = 1366;
    application->Window().shownHeight = 768;

    ASSERT_EQ(application->SwitchScreenMode(), QN_OK);
    const std::vector<std::wstring> lines = Calls();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"render.SwitchScreenMode(1366x768)"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), L"render.SwitchScreenMode(1920x1080)"), lines.end());
    EXPECT_FALSE(application->Window().IsWindowed());
    EXPECT_EQ(application->Render().screen.width, 1366u);
    EXPECT_FALSE(application->Render().screen.windowed);
    EXPECT_EQ(application->GetScreenTarget(), nullptr);
    const input::Point corner = application->ToGame({1366, 768});
    EXPECT_NEAR(corner.x, 1195.0f, 1e-3);
    EXPECT_NEAR(corner.y, 768.0f, 1e-3);

    // The frame after the switch looks again and finds the layout right.
    calls->clear();
    EXPECT_EQ(application->Frame(0.01f), QN_OK);
    EXPECT_TRUE(Calls().empty());
}

// The window manager resizes the window: at the next frame the renderer
// takes the new size and the design is fitted to it; a size change event
// that changed nothing switches nothing.
TEST_F(GameApplicationTest, AFrameAfterTheWindowWasResizedLaysOutForItsNewSize) {
    struct Case {
        const char* title;
        bool windowed;
        int width, height;
        const wchar_t* switched;  // null: no switch
        bool target;
        // Where the client's bottom-right corner lands in design space.
        float cornerX, cornerY;
    };
    const Case cases[] = {
        {"full screen kept at a smaller size", false, 1366, 768, L"render.SwitchScreenMode(1366x768)", false, 1195,
         768},
        // Bars above and below: the corner is in the lower bar.
        {"a window made taller than the design", true, 1280, 1024, L"render.SwitchScreenMode(1280x1024)", true, 1024,
         793.6f},
        // Bars at the sides: the corner is in the right one.
        {"a window made wider than the widest design", true, 1600, 768, L"render.SwitchScreenMode(1600x768)", false,
         1312, 768},
        {"the same size again", true, 1366, 768, nullptr, false, 1195, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        base::SingletoneRegistry own;
        auto* application = new TestGameApplication(own, {Monitor(1920, 1080, 1040)}, calls);
        ASSERT_EQ(application->StartIn(c.windowed), QN_OK);
        ASSERT_EQ(application->Window().IsWindowed(), c.windowed);
        const unsigned startWidth = application->Render().screen.width;
        // The window is as asked at the first frame.
        application->Window().shownWidth = static_cast<int>(startWidth);
        application->Window().shownHeight = static_cast<int>(application->Render().screen.height);
        ASSERT_EQ(application->Frame(0.01f), QN_OK);

        application->Window().shownWidth = c.width;
        application->Window().shownHeight = c.height;
        calls->clear();
        // No event, no question: the round trip to the server is not made every frame.
        ASSERT_EQ(application->Frame(0.01f), QN_OK);
        EXPECT_EQ(application->Render().screen.width, startWidth);

        ++application->Window().sizeChanges;
        ASSERT_EQ(application->Frame(0.01f), QN_OK);
        const std::vector<std::wstring> lines = Calls();
        const bool switched = std::find_if(lines.begin(), lines.end(), [](const std::wstring& line) {
                                  return line.rfind(L"render.SwitchScreenMode(", 0) == 0;
                              }) != lines.end();
        EXPECT_EQ(switched, c.switched != nullptr);
        if (c.switched) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.switched), lines.end());
        }
        EXPECT_EQ(application->Render().screen.width, static_cast<unsigned>(c.width));
        EXPECT_EQ(application->Render().screen.height, static_cast<unsigned>(c.height));
        EXPECT_EQ(application->Render().screen.windowed, c.windowed);
        EXPECT_EQ(application->GetScreenTarget() != nullptr, c.target);
        const input::Point corner = application->ToGame({static_cast<float>(c.width), static_cast<float>(c.height)});
        EXPECT_NEAR(corner.x, c.cornerX, 1e-3);
        EXPECT_NEAR(corner.y, c.cornerY, 1e-3);
    }
}

TEST_F(GameApplicationTest, SwitchingToAWindowThatCannotFitChangesNothing) {
    auto application = Start(Monitor(1366, 768, 740), true);
    ASSERT_FALSE(application->Window().IsWindowed());
    Subscriber subscriber;
    subscriber.Subscribe();
    const input::Point before = application->ToGame({0, 0});

    EXPECT_EQ(application->SwitchScreenMode(), QN_OK);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(application->Window().IsWindowed());
    EXPECT_TRUE(subscriber.told.empty());
    EXPECT_FLOAT_EQ(application->ToGame({0, 0}).x, before.x);
}

TEST_F(GameApplicationTest, AFailedSwitchLeavesATargetForTheModeTheWindowIsIn) {
    auto application = Start(Monitor(1920, 1080, 1040), true);
    application->Render().failSwitches = 1;
    EXPECT_EQ(application->SwitchScreenMode(), QN_FAIL);
    // The window went full screen before the renderer failed.
    ASSERT_FALSE(application->Window().IsWindowed());
    ASSERT_NE(application->GetScreenTarget(), nullptr);
    EXPECT_EQ(application->GetScreenTarget()->GetWidth(), 1365);
    EXPECT_NEAR(application->ToGame({0, 0}).x, -170.5f, 1e-3);

    application->Render().record = support::NullRecord();
    EXPECT_EQ(application->Frame(0.01f), QN_OK);
    EXPECT_TRUE(application->Render().record.errors.empty());
    ASSERT_EQ(application->Render().record.draws.size(), 1u);
    const math::Rect drawn = application->Render().record.draws[0].Bounds();
    EXPECT_NEAR(drawn.width, 1920.0f, 0.01f);
    EXPECT_NEAR(drawn.height, 1080.0f, 0.01f);
}

// Each step of a switch that fails says so in the log, whether or not the
// switch as a whole goes on.
TEST_F(GameApplicationTest, AFailedStepOfASwitchIsLoggedAsAnError) {
    struct Case {
        const char* title;
        bool windowed;
        bool failResize, failSwitch;
        int renderFailures;
        QNResultEnum result;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"resize", false, true, false, 0, QN_OK, L"The window cannot take the size 1366x798"},
        {"leaving full screen", false, false, true, 0, QN_OK, L"The window cannot leave full screen"},
        {"renderer's way back", true, false, false, 2, QN_FAIL,
         L"The renderer cannot return to the screen mode the window is in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        base::SingletoneRegistry own;
        auto* application = new TestGameApplication(own, {Monitor(1920, 1080, 1040)}, calls);
        ASSERT_EQ(application->StartIn(c.windowed), QN_OK);
        application->Window().failResize = c.failResize;
        application->Window().failSwitch = c.failSwitch;
        application->Render().failSwitches = c.renderFailures;
        calls->clear();
        EXPECT_EQ(application->SwitchScreenMode(), c.result);
        const std::vector<std::wstring> lines = Calls();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.error), lines.end());
    }
}

}  // namespace
