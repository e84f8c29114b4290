/*
 * The fakes below write their calls into the same shared list that the main log writes its texts
 * to, so a test reads log lines and window or renderer calls as one ordered sequence.
 * TestGameApplication plugs the fakes in through its factory overrides, fixes the design size and
 * supplies the monitors to enumerate. GameApplicationTest starts it on one monitor, with the list
 * cleared before and after the start. The fakes keep the state a switch reads back: the window's
 * windowed flag and shown size, and the renderer's last screen.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Delegate.h"
#include "Framework/GameApplication.h"
#include "support/NullRender.h"
#include "support/RecordingLogOutput.h"

namespace apptest {

// The application over a fake window and renderer whose calls land in the
// log's shared list, and the fixture that starts it on one display.

// Window operations land in the shared list, between the log lines.
class FakeWindow : public framework::GameWindow {
public:
    FakeWindow(framework::GameApplication* application, std::shared_ptr<std::vector<std::wstring>> calls)
        : framework::GameWindow(application, nullptr), mCalls(std::move(calls)) {}

    // Only stores the geometry and mode; nothing goes into the list.
    QNResultEnum Create(int x, int y, int width, int height, int clientWidth, int clientHeight, bool windowed,
                        const std::wstring&) override {
        createdAt = {x, y, width, height, clientWidth, clientHeight};
        mWindowed = windowed;
        return QN_OK;
    }
    // The call is logged before the failure check, so a failed switch still shows in the list and
    // leaves the windowed flag as it was.
    QNResultEnum SwitchWindowMode(int width, int height, bool windowed) override {
        mCalls->push_back(L"window.SwitchWindowMode(" + std::to_wstring(width) + L"," + std::to_wstring(height) + L"," +
                          (windowed ? L"true" : L"false") + L")");
        if (failSwitch) return QN_FAIL;
        mWindowed = windowed;
        return QN_OK;
    }
    // Logged whether or not it fails; failResize changes only the result.
    QNResultEnum SetWindowedSize(int width, int height) override {
        mCalls->push_back(L"window.SetWindowedSize(" + std::to_wstring(width) + L"," + std::to_wstring(height) + L")");
        return failResize ? QN_FAIL : QN_OK;
    }
    // With the default 30-pixel title bar and no border, a 1366 x 768 client needs a 1366 x 798
    // window.
    void GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const override {
        width = clientWidth + 2 * border;
        height = clientHeight + titleBar + border;
    }
    bool IsWindowed() const override { return mWindowed; }
    // Reports the size only when both sides are positive; the default 0 x 0 answers false.
    bool GetShownClientSize(int& width, int& height) override {
        width = shownWidth;
        height = shownHeight;
        return width > 0 && height > 0;
    }
    // Tests raise sizeChanges to stand for a size change event from the window system.
    uint64_t GetSizeChangeCount() const override { return sizeChanges; }

    // Filled by Create as x, y, width, height, client width, client height.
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

    // Takes the screen without logging, so starting the application adds no renderer line.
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
        // failSwitches counts down, failing that many calls in a row; each failed call is already
        // logged and none of them takes the screen.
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
        // A design of 1024 x 768 with a wide width of 1366.
        mDesignWidth = 1024;
        mDesignHeight = 768;
        mWideDesignWidth = 1366;
    }

    using framework::GameApplication::StartScreen;

    // The mode is set before StartScreen so the start happens in it.
    QNResultEnum StartIn(bool windowed) {
        mWindowed = windowed;
        return StartScreen();
    }
    void AllowSideBars(bool allowed) { mSideBarsAllowed = allowed; }
    // The casts rely on CreateGameWindow and CreateRender below making these types.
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
    // Replaces whatever the base would find with the monitors given at construction.
    void EnumerateMonitors() override { GetMonitors().monitors = mMonitorsToUse; }

private:
    std::vector<framework::MonitorInfo> mMonitorsToUse;
    std::shared_ptr<std::vector<std::wstring>> mCalls;
};

// A parameterised case is named by its own name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    // The case needs a name member; gtest accepts only letters, digits and underscores in
    // parameter names.
    return param.param.name;
}

// Records what the switch tells.
struct Subscriber {
    std::vector<bool> told;
    // Keeps the windowed flag of each message in the order received.
    void OnSwitch(const SwitchScreenModeMessage& message) { told.push_back(message.windowed); }
    void Subscribe() {
        // Keyed by this subscriber's address; TearDown clears the whole map before a test's
        // Subscriber goes out of scope.
        SwitchScreenModeMessage::Subscribers()[this].Reset(
            new base::MemberDelegate1<Subscriber, const SwitchScreenModeMessage&, void>(this, &Subscriber::OnSwitch));
    }
};

inline framework::MonitorInfo Monitor(int width, int height, int workHeight) {
    // A primary monitor whose work area has full width but the given height, so (1920, 1080, 1040)
    // leaves it 40 pixels shorter than the display.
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
    // The list is the main log's and may still hold lines from earlier tests.
    void SetUp() override { calls->clear(); }
    // Drops every subscription so no delegate outlives the Subscriber it points at.
    void TearDown() override { SwitchScreenModeMessage::Subscribers().clear(); }

    // Owned by the registry, as the application is by the process's.
    TestGameApplication* Start(const framework::MonitorInfo& monitor, bool windowed) {
        auto* application = new TestGameApplication(registry, std::vector{monitor}, calls);
        EXPECT_EQ(application->StartIn(windowed), QN_OK);
        // Start-up lines are dropped so a test sees only what its own steps produce.
        calls->clear();
        return application;
    }

    // The log's lines and the fakes' calls, without the log's line ends.
    std::vector<std::wstring> Calls() const {
        std::vector<std::wstring> out;
        // Taken by copy so trimming leaves the shared list as it was; at most one trailing newline
        // is removed per line.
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

}  // namespace apptest
