#include "Framework/GameApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Delegate.h"
#include "Core/Render/Image.h"
#include "Framework/AspectRatio.h"
#include "support/NullRender.h"
#include "support/RecordingLogOutput.h"

namespace {

// Window operations land in the shared list, between the log lines.
class FakeWindow : public framework::GameWindow {
public:
    FakeWindow(framework::GameApplication* application, std::shared_ptr<std::vector<std::wstring>> calls)
        : framework::GameWindow(application, nullptr), mCalls(std::move(calls)) {}

    QNResultEnum Create(int x, int y, int width, int height, int clientWidth, int clientHeight, bool windowed,
                        const std::wstring&) override {
        createdAt = {x, y, width, height, clientWidth, clientHeight};
        mWindowed = windowed;
        return QN_OK;
    }
    QNResultEnum SwitchWindowMode(int width, int height, bool windowed) override {
        mCalls->push_back(L"window.SwitchWindowMode(" + std::to_wstring(width) + L"," + std::to_wstring(height) + L"," +
                          (windowed ? L"true" : L"false") + L")");
        if (failSwitch) return QN_FAIL;
        mWindowed = windowed;
        return QN_OK;
    }
    QNResultEnum SetWindowedSize(int width, int height) override {
        mCalls->push_back(L"window.SetWindowedSize(" + std::to_wstring(width) + L"," + std::to_wstring(height) + L")");
        return failResize ? QN_FAIL : QN_OK;
    }
    void GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const override {
        width = clientWidth + 2 * border;
        height = clientHeight + titleBar + border;
    }
    bool IsWindowed() const override { return mWindowed; }
    bool GetShownClientSize(int& width, int& height) override {
        width = shownWidth;
        height = shownHeight;
        return width > 0 && height > 0;
    }
    uint64_t GetSizeChangeCount() const override { return sizeChanges; }

    std::vector<int> createdAt;
    // The client size the window system reports; 0 x 0 when it cannot tell.
    int shownWidth = 0;
    int shownHeight = 0;
    uint64_t sizeChanges = 0;
    int titleBar = 30;
    int border = 0;
    bool failSwitch = false;
    bool failResize = false;

private:
    std::shared_ptr<std::vector<std::wstring>> mCalls;
    bool mWindowed = true;
};

class FakeRender : public support::NullRender {
public:
    explicit FakeRender(std::shared_ptr<std::vector<std::wstring>> calls) : mCalls(std::move(calls)) {}

    QNResultEnum InitRender(app::Window*, const render::RenderInitParam& param) override {
        SetScreenParam(param);
        screen = param;
        return QN_OK;
    }
    QNResultEnum PrepareSwitchScreenMode() override {
        mCalls->push_back(L"render.PrepareSwitchScreenMode");
        return QN_OK;
    }
    QNResultEnum SwitchScreenMode(const render::RenderInitParam& param) override {
        mCalls->push_back(L"render.SwitchScreenMode(" + std::to_wstring(param.width) + L"x" +
                          std::to_wstring(param.height) + L")");
        if (failSwitches > 0) {
            --failSwitches;
            return QN_FAIL;
        }
        SetScreenParam(param);
        screen = param;
        return QN_OK;
    }

    int failSwitches = 0;
    // The screen it last took.
    render::RenderInitParam screen;

private:
    std::shared_ptr<std::vector<std::wstring>> mCalls;
};

class TestGameApplication : public framework::GameApplication {
public:
    TestGameApplication(base::SingletoneRegistry& registry, std::vector<framework::MonitorInfo> monitors,
                        std::shared_ptr<std::vector<std::wstring>> calls)
        : framework::GameApplication(registry), mMonitorsToUse(std::move(monitors)), mCalls(std::move(calls)) {
        mDesignWidth = 1024;
        mDesignHeight = 768;
        mWideDesignWidth = 1366;
    }

    using framework::GameApplication::StartScreen;

    QNResultEnum StartIn(bool windowed) {
        mWindowed = windowed;
        return StartScreen();
    }
    void AllowSideBars(bool allowed) { mSideBarsAllowed = allowed; }
    FakeWindow& Window() { return *static_cast<FakeWindow*>(GetWindow()); }
    FakeRender& Render() { return *static_cast<FakeRender*>(GetRender()); }

    int updates = 0;

protected:
    QNResultEnum InitGame() override { return QN_OK; }
    QNResultEnum Update(float) override {
        ++updates;
        return QN_OK;
    }
    std::unique_ptr<framework::GameWindow> CreateGameWindow() override {
        return std::make_unique<FakeWindow>(this, mCalls);
    }
    std::unique_ptr<render::Render> CreateRender() override { return std::make_unique<FakeRender>(mCalls); }
    void EnumerateMonitors() override { GetMonitors().monitors = mMonitorsToUse; }

private:
    std::vector<framework::MonitorInfo> mMonitorsToUse;
    std::shared_ptr<std::vector<std::wstring>> mCalls;
};

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// Records what the switch tells.
struct Subscriber {
    std::vector<bool> told;
    void OnSwitch(const SwitchScreenModeMessage& message) { told.push_back(message.windowed); }
    void Subscribe() {
        SwitchScreenModeMessage::Subscribers()[this].Reset(
            new base::MemberDelegate1<Subscriber, const SwitchScreenModeMessage&, void>(this, &Subscriber::OnSwitch));
    }
};

framework::MonitorInfo Monitor(int width, int height, int workHeight) {
    framework::MonitorInfo m;
    m.width = width;
    m.height = height;
    m.workWidth = width;
    m.workHeight = workHeight;
    m.primary = true;
    return m;
}

class GameApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { calls->clear(); }
    void TearDown() override { SwitchScreenModeMessage::Subscribers().clear(); }

    // Owned by the registry, as the application is by the process's.
    TestGameApplication* Start(const framework::MonitorInfo& monitor, bool windowed) {
        auto* application = new TestGameApplication(registry, std::vector{monitor}, calls);
        EXPECT_EQ(application->StartIn(windowed), QN_OK);
        calls->clear();
        return application;
    }

    // The log's lines and the fakes' calls, without the log's line ends.
    std::vector<std::wstring> Calls() const {
        std::vector<std::wstring> out;
        for (std::wstring text : *calls) {
            if (!text.empty() && text.back() == L'\n') text.pop_back();
            out.push_back(text);
        }
        return out;
    }

    base::SingletoneRegistry registry;
    std::shared_ptr<std::vector<std::wstring>> calls = support::SharedMainLogTexts();
};

struct Box {
    float x, y, width, height;
};

struct LayoutCase {
    const char* name;
    framework::MonitorInfo monitor;
    bool windowed;
    // Expected.
    bool windowedResult;
    bool doesNotFit;
    unsigned clientWidth, clientHeight;
    bool bars;
    Box bar1, bar2;
    float visibleWidth, visibleX;
    bool useTarget;
    int targetWidth, targetHeight;
    float drawScaleX, drawScaleY;
    float renderScaleX, renderScaleY, renderOffsetX, renderOffsetY;
    // Client points of the area's top-left and bottom-right corners.
    float left, top, right, bottom;
};

const LayoutCase kLayoutCases[] = {
    {"FullHd",
     Monitor(1920, 1080, 1040),
     false,
     false,
     false,
     1920,
     1080,
     false,
     {},
     {},
     1365,
     -170.5f,
     true,
     1365,
     768,
     1920.0f / 1365,
     1080.0f / 768,
     1,
     1,
     0,
     0,
     0,
     0,
     1920,
     1080},
    {"FiveByFour",
     Monitor(1280, 1024, 984),
     false,
     false,
     false,
     1280,
     1024,
     true,
     {0, 0, 1280, 32},
     {0, 992, 1280, 32},
     1024,
     0,
     true,
     1024,
     768,
     1.25f,
     1.25f,
     1,
     1,
     0,
     0,
     0,
     32,
     1280,
     992},
    {"SmallWide",
     Monitor(1024, 600, 600),
     false,
     false,
     false,
     1024,
     600,
     false,
     {},
     {},
     1310,
     -143,
     false,
     0,
     0,
     1,
     1,
     1024.0f / 1310,
     600.0f / 768,
     143,
     0,
     0,
     0,
     1024,
     600},
    {"UltraWide",
     Monitor(2560, 1080, 1080),
     false,
     false,
     false,
     2560,
     1080,
     true,
     {0, 0, 320, 1080},
     {2240, 0, 320, 1080},
     1366,
     -171,
     true,
     1366,
     768,
     1920.0f / 1366,
     1080.0f / 768,
     1,
     1,
     0,
     0,
     320,
     0,
     2240,
     1080},
    // Bars without a target are drawn in design space.
    {"TallNoTarget",
     Monitor(1024, 900, 900),
     false,
     false,
     false,
     1024,
     900,
     true,
     {0, -66, 1024, 66},
     {0, 768, 1024, 66},
     1024,
     0,
     false,
     0,
     0,
     1,
     1,
     1,
     1,
     0,
     66,
     0,
     66,
     1024,
     834},
    {"WindowFits",
     Monitor(1920, 1080, 1040),
     true,
     true,
     false,
     1366,
     768,
     false,
     {},
     {},
     1366,
     -171,
     false,
     0,
     0,
     1,
     1,
     1,
     1,
     171,
     0,
     0,
     0,
     1366,
     768},
    {"WindowTooHigh",
     Monitor(1366, 768, 740),
     true,
     false,
     true,
     1366,
     768,
     false,
     {},
     {},
     1366,
     -171,
     false,
     0,
     0,
     1,
     1,
     1,
     1,
     171,
     0,
     0,
     0,
     1366,
     768},
    // Only 1280 wide: the 1366-wide window would hang off both edges.
    {"WindowTooWide",
     Monitor(1280, 1024, 984),
     true,
     false,
     true,
     1280,
     1024,
     true,
     {0, 0, 1280, 32},
     {0, 992, 1280, 32},
     1024,
     0,
     true,
     1024,
     768,
     1.25f,
     1.25f,
     1,
     1,
     0,
     0,
     0,
     32,
     1280,
     992},
};

class LayoutTest : public GameApplicationTest, public ::testing::WithParamInterface<LayoutCase> {};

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
    ASSERT_EQ(application->ComputeScreenLayout(c.windowed, layout), QN_OK);

    EXPECT_EQ(layout.render.windowed, c.windowedResult);
    EXPECT_EQ(layout.doesNotFit, c.doesNotFit);
    EXPECT_EQ(layout.render.width, c.clientWidth);
    EXPECT_EQ(layout.render.height, c.clientHeight);
    EXPECT_EQ(layout.barsActive, c.bars);
    if (c.bars) {
        ExpectBox(layout.bar1, c.bar1, "bar 1");
        ExpectBox(layout.bar2, c.bar2, "bar 2");
    }
    EXPECT_FLOAT_EQ(layout.visible.width, c.visibleWidth);
    EXPECT_FLOAT_EQ(layout.visible.x, c.visibleX);
    EXPECT_FLOAT_EQ(layout.visible.height, 768.0f);
    EXPECT_EQ(layout.useTarget, c.useTarget);
    EXPECT_EQ(layout.render.buildProjection, c.useTarget);
    EXPECT_EQ(layout.targetWidth, c.targetWidth);
    EXPECT_EQ(layout.targetHeight, c.targetHeight);
    EXPECT_FLOAT_EQ(layout.drawScaleX, c.drawScaleX);
    EXPECT_FLOAT_EQ(layout.drawScaleY, c.drawScaleY);
    EXPECT_FLOAT_EQ(layout.render.scaleX, c.renderScaleX);
    EXPECT_FLOAT_EQ(layout.render.scaleY, c.renderScaleY);
    EXPECT_NEAR(layout.render.offsetX, c.renderOffsetX, 1e-3);
    EXPECT_NEAR(layout.render.offsetY, c.renderOffsetY, 1e-3);

    // Started in this layout: the area's corners are the visible corners.
    const input::Point topLeft = application->ToGame({c.left, c.top});
    const input::Point bottomRight = application->ToGame({c.right, c.bottom});
    EXPECT_NEAR(topLeft.x, c.visibleX, 1e-3);
    EXPECT_NEAR(topLeft.y, 0.0f, 1e-3);
    EXPECT_NEAR(bottomRight.x, c.visibleX + c.visibleWidth, 1e-3);
    EXPECT_NEAR(bottomRight.y, 768.0f, 1e-3);
    EXPECT_EQ(application->GetScreenTarget() != nullptr, c.useTarget);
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
    application->AllowSideBars(false);
    framework::ScreenLayout layout;
    ASSERT_EQ(application->ComputeScreenLayout(false, layout), QN_OK);
    EXPECT_FALSE(layout.barsActive);
    EXPECT_TRUE(layout.widerThanDesign);
    EXPECT_FLOAT_EQ(layout.visible.x, -171.0f);
    EXPECT_FLOAT_EQ(layout.visible.width, 1366.0f);
    ASSERT_TRUE(layout.useTarget);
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

TEST(GameApplicationArgumentsTest, OnlyTheFirstArgumentWithExactlyOneValueSelectsAMode) {
    using Mode = framework::GameApplication::StartMode;
    const struct {
        std::vector<std::wstring> arguments;
        QNResultEnum result;
        Mode mode;
        std::wstring value;
    } cases[] = {
        {{}, QN_OK, Mode::Game, L""},
        {{L"--data_path"}, QN_FAIL, Mode::DataPath, L""},
        {{L"--data_path", L"/tmp/x"}, QN_OK, Mode::DataPath, L"/tmp/x"},
        {{L"--data_path", L"a", L"b"}, QN_FAIL, Mode::DataPath, L""},
        {{L"--pack"}, QN_FAIL, Mode::Pack, L""},
        {{L"--pack", L"anything"}, QN_OK, Mode::Pack, L"anything"},
        {{L"--window", L"--pack"}, QN_OK, Mode::Game, L""},
    };
    for (const auto& c : cases) {
        Mode mode = Mode::Game;
        std::wstring value;
        const std::wstring joined = c.arguments.empty() ? L"(none)" : c.arguments[0];
        EXPECT_EQ(framework::GameApplication::ParseArguments(c.arguments, mode, value), c.result)
            << std::string(joined.begin(), joined.end()) << " " << c.arguments.size();
        if (c.result == QN_OK) {
            EXPECT_EQ(mode, c.mode);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(GameApplicationTest, InitRefusesAModeArgumentWithoutExactlyOneValue) {
    for (std::vector<std::wstring> arguments :
         {std::vector<std::wstring>{L"--pack"}, {L"--data_path", L"a", L"b"}, {L"--data_path"}}) {
        base::SingletoneRegistry own;
        auto* application = new TestGameApplication(own, {Monitor(1920, 1080, 1040)}, calls);
        application->SwapArguments(arguments);
        EXPECT_EQ(application->Init(), QN_FAIL);
        EXPECT_EQ(application->GetWindow(), nullptr);
    }
}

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

struct FrameCase {
    const char* name;
    framework::MonitorInfo monitor;
    bool windowed;
    bool target;
    // Expected draws: the target's area, then the two bars (one batch).
    std::vector<Box> draws;
    bool bars;
};

class FrameTest : public GameApplicationTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, DrawsTheTargetScaledAtTheCentreAndTheBarsOnTop) {
    const FrameCase& c = GetParam();
    auto application = Start(c.monitor, c.windowed);
    FakeRender& render = application->Render();
    render.record = support::NullRecord();
    ASSERT_EQ(application->Frame(0.01f), QN_OK);
    EXPECT_EQ(application->updates, 1);
    const support::NullRecord& record = render.record;
    EXPECT_TRUE(record.errors.empty());

    const render::Texture* target =
        application->GetScreenTarget() ? application->GetScreenTarget()->GetTexture() : nullptr;
    EXPECT_EQ(target != nullptr, c.target);
    // The screen is cleared to opaque black, and so is the target.
    ASSERT_EQ(record.clears.size(), c.target ? 2u : 1u);
    for (const support::NullClear& clear : record.clears) {
        EXPECT_FLOAT_EQ(clear.color.a, 1.0f);
        EXPECT_FLOAT_EQ(clear.color.r, 0.0f);
    }
    if (c.target) {
        EXPECT_EQ(record.clears[1].target, target);
    }

    ASSERT_EQ(record.draws.size(), c.draws.size());
    for (std::size_t i = 0; i < c.draws.size(); ++i) {
        EXPECT_EQ(record.draws[i].target, nullptr);
        const math::Rect bounds = record.draws[i].Bounds();
        // Images are snapped by half a pixel.
        EXPECT_NEAR(bounds.x, c.draws[i].x, 0.51f) << i;
        EXPECT_NEAR(bounds.y, c.draws[i].y, 0.51f) << i;
        EXPECT_NEAR(bounds.width, c.draws[i].width, 0.01f) << i;
        EXPECT_NEAR(bounds.height, c.draws[i].height, 0.01f) << i;
    }
    if (c.bars) {
        EXPECT_EQ(record.draws.back().primitiveCount, 4u);
        EXPECT_EQ(record.draws.back().vertices.front().diffuse, 0xFF000000u);
    }
}

const FrameCase kFrameCases[] = {
    {"TargetNoBars", Monitor(1920, 1080, 1040), false, true, {{0, 0, 1920, 1080}}, false},
    {"TargetAndBars", Monitor(1280, 1024, 984), false, true, {{0, 32, 1280, 960}, {0, 0, 1280, 1024}}, true},
    {"Direct", Monitor(1920, 1080, 1040), true, false, {}, false},
    {"DirectBars", Monitor(1024, 900, 900), false, false, {{0, -66, 1024, 900}}, true},
};

INSTANTIATE_TEST_SUITE_P(Outputs, FrameTest, ::testing::ValuesIn(kFrameCases), CaseName<FrameCase>);

TEST_F(GameApplicationTest, AFrameIsSkippedWhileTheDeviceCannotDraw) {
    auto application = Start(Monitor(1920, 1080, 1040), true);
    application->Render().deviceReady = false;
    application->Render().record = support::NullRecord();
    EXPECT_EQ(application->Frame(0.01f), QN_OK);
    EXPECT_EQ(application->updates, 0);
    EXPECT_TRUE(application->Render().record.opcodes.empty());
}

}  // namespace
