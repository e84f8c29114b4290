#pragma once

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "Audio/Audio.h"
#include "Core/Base/Singletone.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Framework/GameApplication.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/controls/ZorvekSlider.h"
#include "ScreensFixture.h"
#include "support/Clicks.h"
#include "support/FontFiles.h"
#include "support/ProfileStore.h"
#include "support/RecordingDialogKeeper.h"

// The dialogs with volume sliders, the options and the in-game menu, over
// test pictures of the data set's names: their sliders on a sound system of
// their own, the player's record in a folder of its own and, for the
// options, a game application over a window that only keeps its mode.
namespace screenstest {

using input::Point;

using input::Point;

// Keeps the mode it is switched to and counts the switches.
class ModeWindow : public framework::GameWindow {
public:
    explicit ModeWindow(framework::GameApplication* application) : framework::GameWindow(application, nullptr) {}
    QNResultEnum Create(int, int, int, int, int, int, bool windowed, const std::wstring&) override {
        mWindowed = windowed;
        return QN_OK;
    }
    QNResultEnum SwitchWindowMode(int, int, bool windowed) override {
        if (windowed != mWindowed) ++switches;
        mWindowed = windowed;
        return QN_OK;
    }
    QNResultEnum SetWindowedSize(int, int) override { return QN_OK; }
    void GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const override {
        width = clientWidth;
        height = clientHeight + 30;
    }
    bool IsWindowed() const override { return mWindowed; }

    int switches = 0;

private:
    bool mWindowed = true;
};

// Started once, by the application.
class ModeRender : public support::NullRender {
public:
    QNResultEnum InitRender(app::Window*, const render::RenderInitParam& param) override {
        SetScreenParam(param);
        return QN_OK;
    }
};

// The framework's application on a 1920 x 1080 monitor, started windowed.
class ModeApplication : public framework::GameApplication {
public:
    explicit ModeApplication(base::SingletoneRegistry& registry) : framework::GameApplication(registry) {
        mDesignWidth = 1024;
        mDesignHeight = 768;
        mWideDesignWidth = 1366;
        mWindowed = true;
    }
    using framework::GameApplication::StartScreen;
    ModeWindow& Window() { return *static_cast<ModeWindow*>(GetWindow()); }

protected:
    QNResultEnum InitGame() override { return QN_OK; }
    QNResultEnum Update(float) override { return QN_OK; }
    std::unique_ptr<framework::GameWindow> CreateGameWindow() override { return std::make_unique<ModeWindow>(this); }
    std::unique_ptr<render::Render> CreateRender() override { return std::make_unique<ModeRender>(); }
    void EnumerateMonitors() override {
        framework::MonitorInfo monitor;
        monitor.width = monitor.workWidth = 1920;
        monitor.height = 1080;
        monitor.workHeight = 1040;
        monitor.primary = true;
        GetMonitors().monitors = {monitor};
    }
};

// A slider of the pictures below: 440 wide, its knob 40 wide.
inline std::vector<PictureEntry> SliderEntries(const std::string& prefix, int x, int y) {
    return {{prefix + "bar", x, y + 14, 440, 20},
            {prefix + "begunok", x + 8, y + 4, 40, 40},
            {prefix + "frame", x, y, 440, 8},
            {prefix + "back", x - 10, y, 460, 60}};
}

inline std::vector<PictureEntry> ButtonEntries(const std::string& prefix, int x, int y, int width) {
    return {
        {prefix + "/in", x, y, width, 64}, {prefix + "/ac", x, y, width, 64}, {prefix + "/sh", x, y + 4, width, 64}};
}

inline void Append(std::vector<PictureEntry>& to, const std::vector<PictureEntry>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The player "Ann" with the test's record, fonts for every size, a sound
// system at sound 0.3 and music 0.8, and the dialogs' keeper recorded.
class VolumeDialogsFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadTestFont("test", &font));
        for (int i = 0; i < game::FONT_COUNT; ++i) game::PublishedFont(static_cast<game::GameFont>(i)) = font;

        sound = new SoundSystem(registry, audio::kInitManual);  // the registry deletes it
        base::SetSingletonInstance(sound);
        sound->SetSoundVolume(0.3f);
        sound->SetMusicVolume(0.8f);

        store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile.Load(), QN_OK);
        game::gProfile = &profile;
        game::gDialogKeeper = &keeper;
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        game::gDialogKeeper = nullptr;
        registry.DestroySingletons();
        SwitchScreenModeMessage::Subscribers().clear();
        font = resource::ResourcePtr<render::BMFont>();
        ScreensFixture::TearDown();
    }

    void Run(int updates, float dt = 0.1f) {
        for (int i = 0; i < updates; ++i) ASSERT_EQ(manager.Update(dt), QN_OK);
    }
    void Click(const Point& at) { support::ClickAt(manager, at); }
    static Point CentreOf(const gui::GameControl* control) { return support::CentreOf(*control); }
    // The middle of the slider's knob on the screen.
    static Point KnobOf(const ZorvekSlider* slider) {
        const math::Vector3& at = slider->gui::GameControl::GetPosition();
        return Point{at.x + slider->GetKnobX(), at.y + slider->GetKnobHolder()->GetPosition().y};
    }
    // An attribute of Ann's saved record, empty when there is none.
    std::string Saved(const char* attribute) const {
        tinyxml2::XMLDocument document;
        if (document.Parse(store.ReadFile().c_str()) != tinyxml2::XML_SUCCESS) return {};
        const tinyxml2::XMLElement* root = document.RootElement();
        const tinyxml2::XMLElement* player = root ? root->FirstChildElement("Profile") : nullptr;
        const tinyxml2::XMLElement* record = player ? player->FirstChildElement("GameProfile") : nullptr;
        const char* value = record ? record->Attribute(attribute) : nullptr;
        return value ? value : "";
    }
    template <class D>
    D* Top() {
        return manager.GetFrames().empty() ? nullptr : dynamic_cast<D*>(manager.GetFrames().back().frame);
    }

    resource::ResourcePtr<render::BMFont> font;
    base::SingletoneRegistry registry;
    SoundSystem* sound = nullptr;
    playtest::ProfileStore store;
    GameProfile profile{*store.profiles};
    support::RecordingDialogKeeper keeper;
};

}  // namespace screenstest
