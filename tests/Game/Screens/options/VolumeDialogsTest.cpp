// The options dialog and the in-game menu over test pictures of the data
// set's names: their volume sliders on a sound system of their own, the
// player's record in a folder of its own and, for the options, a game
// application over a window that only keeps its mode.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Audio/Audio.h"
#include "Core/Base/Singletone.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/DialogFakes.h"
#include "Framework/GameApplication.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/DialogListeners.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/controls/ZorvekSlider.h"
#include "Game/Screens/levels/IngameDialog.h"
#include "Game/Screens/options/OptionsDialog.h"
#include "ScreensFixture.h"
#include "support/FontFiles.h"
#include "support/ProfileStore.h"

namespace {

using input::Point;

// Keeps the mode it is switched to and counts the switches.
class ModeWindow : public framework::GameWindow {
public:
    explicit ModeWindow(framework::GameApplication* application) : framework::GameWindow(application, nullptr) {}
    // Creation only records the requested mode; size, position and title are ignored.
    QNResultEnum Create(int, int, int, int, int, int, bool windowed, const std::wstring&) override {
        mWindowed = windowed;
        return QN_OK;
    }
    // Counts a switch only when the mode really changes, so asking for the current mode adds
    // nothing.
    QNResultEnum SwitchWindowMode(int, int, bool windowed) override {
        if (windowed != mWindowed) ++switches;
        mWindowed = windowed;
        return QN_OK;
    }
    QNResultEnum SetWindowedSize(int, int) override { return QN_OK; }
    // Adds 30 pixels to the height only, so a 1024 x 768 client needs a 1024 x 798 window.
    void GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const override {
        width = clientWidth;
        height = clientHeight + 30;
    }
    bool IsWindowed() const override { return mWindowed; }

    // Public so tests can read how many real switches happened.
    int switches = 0;

private:
    // Windowed until Create or a switch says otherwise.
    bool mWindowed = true;
};

// Started once, by the application.
class ModeRender : public support::NullRender {
public:
    QNResultEnum InitRender(app::Window*, const render::RenderInitParam& param) override {
        // Keeps the screen parameters the application asks for, with no device behind them.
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
        // Starts windowed, which the fixtures assert after StartScreen.
        mWindowed = true;
    }
    using framework::GameApplication::StartScreen;
    // CreateGameWindow below only ever makes a ModeWindow, which this cast relies on.
    ModeWindow& Window() { return *static_cast<ModeWindow*>(GetWindow()); }

protected:
    // Nothing game-specific is set up, and updates do nothing.
    QNResultEnum InitGame() override { return QN_OK; }
    QNResultEnum Update(float) override { return QN_OK; }
    std::unique_ptr<framework::GameWindow> CreateGameWindow() override { return std::make_unique<ModeWindow>(this); }
    std::unique_ptr<render::Render> CreateRender() override { return std::make_unique<ModeRender>(); }
    // One primary monitor of 1920 x 1080, whose work area is 40 pixels shorter.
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
std::vector<screenstest::PictureEntry> SliderEntries(const std::string& prefix, int x, int y) {
    // For a slider at (x, y): the bar sits 14 below, the knob 8 right and 4 below, the frame at
    // (x, y), and the back 10 wider on each side. The sound slider at (292, 240) gets its knob at
    // (300, 244).
    return {{prefix + "bar", x, y + 14, 440, 20},
            {prefix + "begunok", x + 8, y + 4, 40, 40},
            {prefix + "frame", x, y, 440, 8},
            {prefix + "back", x - 10, y, 460, 60}};
}

// Three faces of one button; the sh face sits 4 pixels lower than the other two.
std::vector<screenstest::PictureEntry> ButtonEntries(const std::string& prefix, int x, int y, int width) {
    return {
        {prefix + "/in", x, y, width, 64}, {prefix + "/ac", x, y, width, 64}, {prefix + "/sh", x, y + 4, width, 64}};
}

void Append(std::vector<screenstest::PictureEntry>& to, const std::vector<screenstest::PictureEntry>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The player "Ann" with the test's record, fonts for every size, a sound
// system at sound 0.3 and music 0.8, and the navigator.
class VolumeDialogsTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Stops the setup if the font could not be loaded.
        ASSERT_NO_FATAL_FAILURE(LoadTestFont("test", &font));
        // Every game font slot gets the same test font, so any text a dialog draws finds one.
        for (int i = 0; i < game::FONT_COUNT; ++i) game::PublishedFont(static_cast<game::GameFont>(i)) = font;

        sound = new SoundSystem(registry, audio::kInitManual);  // the registry deletes it
        base::SetSingletonInstance(sound);
        // Known starting volumes that the sliders must show on opening.
        sound->SetSoundVolume(0.3f);
        sound->SetMusicVolume(0.8f);

        // Ann with no game record yet, so anything written later shows up as a new GameProfile
        // element.
        store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile.Load(), QN_OK);
        // Dialogs reach the profile through this global.
        game::gProfile = &profile;
        DialogNavigator::SetInstance(&navigator);
    }
    void TearDown() override {
        // Frames are removed first, while the singletons they may use still exist.
        static_cast<void>(manager.RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
        // Deletes the sound system and any application the tests registered.
        registry.DestroySingletons();
        // Clears any subscriptions a failed test could leave, so the next test starts with none.
        SwitchScreenModeMessage::Subscribers().clear();
        // Releases the font before the base fixture tears down.
        font = resource::ResourcePtr<render::BMFont>();
        ScreensFixture::TearDown();
    }

    // An ASSERT inside a helper returns only from the helper, so callers wrap Run in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    void Run(int updates, float dt = 0.1f) {
        for (int i = 0; i < updates; ++i) ASSERT_EQ(manager.Update(dt), QN_OK);
    }
    // Moves the pointer to the point before pressing and releasing button 1 there, as a real click
    // would.
    void Click(const Point& at) {
        ASSERT_EQ(manager.OnMouseMove(at), QN_OK);
        ASSERT_EQ(manager.OnMouseDown(at, 1), QN_OK);
        ASSERT_EQ(manager.OnMouseUp(at, 1), QN_OK);
    }
    // The control's position is used as the point to click.
    static Point CentreOf(const gui::GameControl* control) {
        const math::Vector3& at = control->GetPosition();
        return Point{at.x, at.y};
    }
    // The middle of the slider's knob on the screen.
    static Point KnobOf(const ZorvekSlider* slider) {
        // Called through gui::GameControl to get the base control's position rather than any
        // GetPosition the slider declares.
        const math::Vector3& at = slider->gui::GameControl::GetPosition();
        // x adds the knob's offset along the track, and y comes from the knob holder.
        return Point{at.x + slider->GetKnobX(), at.y + slider->GetKnobHolder()->GetPosition().y};
    }
    // An attribute of Ann's saved record, empty when there is none.
    std::string Saved(const char* attribute) const {
        tinyxml2::XMLDocument document;
        // Unparsable text, a missing Profile or GameProfile, or a missing attribute all return an
        // empty string.
        if (document.Parse(store.ReadFile().c_str()) != tinyxml2::XML_SUCCESS) return {};
        const tinyxml2::XMLElement* root = document.RootElement();
        const tinyxml2::XMLElement* player = root ? root->FirstChildElement("Profile") : nullptr;
        const tinyxml2::XMLElement* record = player ? player->FirstChildElement("GameProfile") : nullptr;
        const char* value = record ? record->Attribute(attribute) : nullptr;
        return value ? value : "";
    }
    template <class D>
    D* Top() {
        // The topmost frame, or null when there are no frames or the top one is not a D.
        return manager.GetFrames().empty() ? nullptr : dynamic_cast<D*>(manager.GetFrames().back().frame);
    }

    resource::ResourcePtr<render::BMFont> font;
    // Owns the sound system and the application once they are registered.
    base::SingletoneRegistry registry;
    SoundSystem* sound = nullptr;
    playtest::ProfileStore store;
    // Built from store's profiles, which exist because store is declared above and members are
    // constructed in declaration order.
    GameProfile profile{*store.profiles};
    DialogNavigator navigator;
};

// The options dialog opened through the navigator, with the same picture and application as the
// direct-opening tests.
class OptionsDialogTest : public VolumeDialogsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(VolumeDialogsTest::SetUp());
        std::vector<screenstest::PictureEntry> entries = {{"title", 232, 140, 560, 476},
                                                          {"main_options/quests_2", 262, 194, 500, 196},
                                                          {"main_options/quests_4", 262, 404, 500, 176},
                                                          {"main_options/options_title", 352, 115, 320, 50},
                                                          {"main_options/sound_music", 302, 202, 420, 42},
                                                          {"main_options/window_type", 302, 414, 420, 42}};
        Append(entries, ButtonEntries("buttons/menu", 437, 584, 150));
        Append(entries, SliderEntries("main_options/sound/sound_", 292, 240));
        Append(entries, SliderEntries("main_options/music/music_", 292, 320));
        for (const std::string mode : {"window", "fullscreen"}) {
            const int x = mode == "window" ? 271 : 517;
            for (const char* face : {"nonsel", "ac", "in", "sh"})
                entries.push_back({"main_options/" + mode + "/" + face, x, 474, 236, 70});
        }
        screenstest::WritePicture(folder.Path(), "data/gui/options", entries);

        application = new ModeApplication(registry);  // the registry deletes it
        base::SetSingletonInstance(static_cast<app::Application*>(application));
        ASSERT_EQ(application->StartScreen(), QN_OK);
        ASSERT_TRUE(application->Window().IsWindowed());
        profile.SetWindowedQuery([this] { return application->Window().IsWindowed(); });

        // Opened through the navigator; the null argument is passed as is.
        ASSERT_EQ(navigator.OpenOptions(nullptr), QN_OK);
        ASSERT_NO_FATAL_FAILURE(Run(1));
        dialog = Top<OptionsDialog>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_FALSE(dialog->IsDisabled());
    }

    ModeApplication* application = nullptr;
    OptionsDialog* dialog = nullptr;
};

TEST_F(OptionsDialogTest, TheSwitchesShowTheModeAndFollowASwitchMadeElsewhereUntilTheDialogHasGone) {
    EXPECT_EQ(dialog->GetName(), "Options");
    EXPECT_FLOAT_EQ(dialog->GetSoundSlider()->GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(dialog->GetMusicSlider()->GetValue(), 0.8f);
    EXPECT_TRUE(dialog->GetWindowSwitch()->IsOn());
    EXPECT_FALSE(dialog->GetFullScreenSwitch()->IsOn());

    // Alt+Enter switches through the application while the dialog is open.
    for (bool windowed : {false, true}) {
        // Flips to full screen, then back to windowed.
        ASSERT_EQ(application->SwitchScreenMode(), QN_OK);
        ASSERT_EQ(application->Window().IsWindowed(), windowed);
        EXPECT_EQ(dialog->GetWindowSwitch()->IsOn(), windowed);
        EXPECT_EQ(dialog->GetFullScreenSwitch()->IsOn(), !windowed);
    }
    // The dialog subscribes once for the switches it follows.
    EXPECT_EQ(SwitchScreenModeMessage::Subscribers().count(dialog), 1u);

    Click(CentreOf(dialog->GetBackButton()));
    // Enough updates for the back click to close and delete the dialog.
    ASSERT_NO_FATAL_FAILURE(Run(12));
    EXPECT_EQ(Top<OptionsDialog>(), nullptr);
    EXPECT_TRUE(SwitchScreenModeMessage::Subscribers().empty()) << "the deleted dialog hears no more switches";
    // With no subscriber left, this switch must reach no dialog, and it leaves full screen for the
    // reopening.
    ASSERT_EQ(application->SwitchScreenMode(), QN_OK);

    // Opened in full screen, it shows full screen.
    ASSERT_FALSE(application->Window().IsWindowed());
    ASSERT_EQ(navigator.OpenOptions(nullptr), QN_OK);
    ASSERT_NO_FATAL_FAILURE(Run(1));
    dialog = Top<OptionsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetWindowSwitch()->IsOn());
    EXPECT_TRUE(dialog->GetFullScreenSwitch()->IsOn());
}

TEST_F(OptionsDialogTest, ADraggedVolumeSoundsAtOnceAndIsSavedOnlyOnRelease) {
    struct Case {
        const char* name;
        std::function<ZorvekSlider*()> slider;
        std::function<float()> volume;
        const char* attribute;
        std::function<float()> other;
    };
    const Case cases[] = {
        {"sound", [&] { return dialog->GetSoundSlider(); }, [&] { return sound->GetSoundVolume(); }, "sounds_volume",
         [&] { return sound->GetMusicVolume(); }},
        {"music", [&] { return dialog->GetMusicSlider(); }, [&] { return sound->GetMusicVolume(); }, "music_volume",
         [&] { return sound->GetSoundVolume(); }},
    };
    for (const Case& c : cases) {
        ZorvekSlider* slider = c.slider();
        // The other volume, which must not move.
        const float other = c.other();
        const std::string before = store.ReadFile();
        const Point knob = KnobOf(slider);
        ASSERT_EQ(manager.OnMouseDown(knob, 1), QN_OK) << c.name;
        // Ends the drag 100 to the left of the knob and 30 below it, off the track.
        const Point to{knob.x - 100.0f, knob.y + 30.0f};
        ASSERT_EQ(manager.OnMouseDrag(to), QN_OK) << c.name;
        ASSERT_NO_FATAL_FAILURE(Run(2));
        // The volume must equal the value at the knob's final x, however the drag was clamped.
        const float dragged = slider->ValueAt(slider->GetKnobX());
        EXPECT_FLOAT_EQ(c.volume(), dragged) << c.name;
        // The drag alone writes nothing.
        EXPECT_EQ(store.ReadFile(), before) << "nothing written while dragging: " << c.name;

        ASSERT_EQ(manager.OnMouseUp(to, 1), QN_OK) << c.name;
        char text[32];
        // %f gives six decimals, the form the record is expected to hold.
        std::snprintf(text, sizeof text, "%f", static_cast<double>(dragged));
        EXPECT_EQ(Saved(c.attribute), text) << c.name;
        EXPECT_FLOAT_EQ(c.other(), other) << c.name;
    }
}

TEST_F(OptionsDialogTest, OnlyTheUnselectedSwitchTogglesTheModeAndTheRecordKeepsTheNewMode) {
    struct Step {
        const char* what;
        bool fullScreenSwitch;
        int switches;
        bool windowed;
        const char* saved;  // "is_windowed", empty while nothing was written
    };
    // Window switch when already windowed: nothing happens. Full screen: one switch, and 0 is
    // written. Full screen again: it is already selected, so the count stays at one. Window: a
    // second switch, and 1 is written.
    const Step steps[] = {
        {"the selected window switch", false, 0, true, ""},
        {"the full-screen switch", true, 1, false, "0"},
        {"the full-screen switch again", true, 1, false, "0"},
        {"the window switch", false, 2, true, "1"},
    };
    for (const Step& s : steps) {
        ZorvekSwitchButton* target = s.fullScreenSwitch ? dialog->GetFullScreenSwitch() : dialog->GetWindowSwitch();
        ASSERT_NO_FATAL_FAILURE(Click(CentreOf(target)));
        ASSERT_NO_FATAL_FAILURE(Run(2));
        // Counts only real mode changes.
        EXPECT_EQ(application->Window().switches, s.switches) << s.what;
        EXPECT_EQ(application->Window().IsWindowed(), s.windowed) << s.what;
        EXPECT_EQ(dialog->GetWindowSwitch()->IsOn(), s.windowed) << s.what;
        EXPECT_EQ(dialog->GetFullScreenSwitch()->IsOn(), !s.windowed) << s.what;
        EXPECT_EQ(Saved("is_windowed"), s.saved) << s.what;
    }
}

// Hears the menu's choice.
class RecordingLevel : public IngameDialogListener {
public:
    QNResultEnum OnRestart() override { return Note("restart"); }
    QNResultEnum OnMainMenu() override { return Note("main menu"); }
    QNResultEnum OnResume() override { return Note("resume"); }
    std::vector<std::string> calls;

private:
    QNResultEnum Note(const char* what) {
        calls.push_back(what);
        return QN_OK;
    }
};

// The menu shows and hides with effects of three updates each.
class IngameDialogTest : public VolumeDialogsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(VolumeDialogsTest::SetUp());
        // The frame of the in-game menu; three buttons and two sliders follow.
        std::vector<screenstest::PictureEntry> entries = {{"ingame_menu/ingame_frame", 312, 80, 400, 540}};
        Append(entries, ButtonEntries("ingame_menu/resume", 362, 206, 300));
        Append(entries, ButtonEntries("ingame_menu/restart", 362, 286, 300));
        Append(entries, ButtonEntries("ingame_menu/main_menu", 362, 366, 300));
        Append(entries, SliderEntries("ingame_menu/sound/sound_", 292, 450));
        Append(entries, SliderEntries("ingame_menu/music/music_", 292, 520));
        screenstest::WritePicture(folder.Path(), "data/gui/ingame_menu", entries);
        // The scripted effects write into effectsLog, and the pop effect below takes three
        // updates.
        ASSERT_EQ(effects.manager->RegisterDataCreator(
                      "Scripted", std::make_unique<widgettest::ScriptedEffectsCreator>(&effectsLog)),
                  QN_OK);
        // Gives IngameDialog the three-step pop effect for showing and hiding.
        ASSERT_EQ(effects.Load("<DialogEffects><Data><Scripted name='pop' steps='3'/></Data>"
                               "<Dialogs><IngameDialog effects='pop'/></Dialogs></DialogEffects>"),
                  QN_OK);
    }
    void TearDown() override {
        // Frames are removed before the base teardown, while the effects this fixture owns still
        // exist.
        static_cast<void>(manager.RemoveAllFrames(true, true));
        VolumeDialogsTest::TearDown();
    }

    IngameDialog* OpenMenu(IngameDialogListener* listener) {
        // EXPECT rather than ASSERT, because googletest's ASSERT cannot be used in a helper that
        // returns a value.
        EXPECT_EQ(navigator.OpenIngameMenu(listener, nullptr), QN_OK);
        // Five updates cover the three-step show effect.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(manager.Update(0.1f), QN_OK);
        IngameDialog* menu = Top<IngameDialog>();
        EXPECT_NE(menu, nullptr);
        // Guarded so a missing menu does not crash here; callers assert on the result.
        if (menu) {
            EXPECT_FALSE(menu->IsDisabled()) << "shown";
        }
        return menu;
    }

    widgettest::Log effectsLog;
    widgettest::ScopedDialogEffects effects;
};

TEST_F(IngameDialogTest, EachButtonReachesTheLevelOnceAfterTheMenuHasGone) {
    struct Case {
        const char* button;
        std::function<ZorvekButton*(IngameDialog*)> get;
        const char* heard;
        int choice;
    };
    const Case cases[] = {
        {"restart", [](IngameDialog* d) { return d->GetRestartButton(); }, "restart", IngameDialog::CHOICE_RESTART},
        {"main menu", [](IngameDialog* d) { return d->GetMainMenuButton(); }, "main menu",
         IngameDialog::CHOICE_MAIN_MENU},
        {"resume", [](IngameDialog* d) { return d->GetResumeButton(); }, "resume", IngameDialog::CHOICE_RESUME},
    };
    for (const Case& c : cases) {
        RecordingLevel level;
        IngameDialog* menu = OpenMenu(&level);
        ASSERT_NE(menu, nullptr) << c.button;
        EXPECT_EQ(menu->GetName(), "IngameDialog");
        const Point at = CentreOf(c.get(menu));
        ASSERT_NO_FATAL_FAILURE(Click(at));
        // The choice is recorded at the click, before the hide.
        EXPECT_EQ(menu->GetChoice(), c.choice) << c.button;
        EXPECT_TRUE(level.calls.empty()) << "not before the hide effect has ended: " << c.button;
        // A second press while it hides does nothing.
        ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetResumeButton())));
        // Twenty updates let the hide end and the dialog go.
        ASSERT_NO_FATAL_FAILURE(Run(20));
        // Only the first choice is heard, and only once.
        EXPECT_EQ(level.calls, (std::vector<std::string>{c.heard})) << c.button;
        EXPECT_EQ(Top<IngameDialog>(), nullptr) << c.button;
    }

    // Without a listener the menu only closes.
    IngameDialog* menu = OpenMenu(nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetRestartButton())));
    ASSERT_NO_FATAL_FAILURE(Run(20));
    EXPECT_EQ(Top<IngameDialog>(), nullptr);
    // Closing leaves no dialog counted as open by the navigator.
    EXPECT_EQ(navigator.GetOpenCount(), 0);
}

// The level is deleted with its screen while its menu is still up: the
// menu closes and tells nobody.
TEST_F(IngameDialogTest, AMenuWhoseLevelHasGoneTellsNobody) {
    // Held on the heap so it can die while the menu is open.
    auto level = std::make_unique<RecordingLevel>();
    IngameDialog* menu = OpenMenu(level.get());
    ASSERT_NE(menu, nullptr);
    // Destroyed here; the resume click below must not reach it.
    level.reset();
    ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetResumeButton())));
    ASSERT_NO_FATAL_FAILURE(Run(20));
    EXPECT_EQ(Top<IngameDialog>(), nullptr);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
}

TEST_F(IngameDialogTest, TheSlidersSetTheVolumesAsTheyMoveAndNothingIsWritten) {
    RecordingLevel level;
    IngameDialog* menu = OpenMenu(&level);
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->GetSoundSlider()->GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(menu->GetMusicSlider()->GetValue(), 0.8f);
    // The file before any slider move, kept to show that the menu writes nothing.
    const std::string before = store.ReadFile();

    struct Case {
        const char* name;
        ZorvekSlider* slider;
        std::function<float()> volume;
    };
    const Case cases[] = {
        {"sound", menu->GetSoundSlider(), [&] { return sound->GetSoundVolume(); }},
        {"music", menu->GetMusicSlider(), [&] { return sound->GetMusicVolume(); }},
    };
    for (const Case& c : cases) {
        const Point knob = KnobOf(c.slider);
        ASSERT_EQ(manager.OnMouseDown(knob, 1), QN_OK) << c.name;
        // Drags of 40 and 80 move along the track, and 500 passes its end. The volume matches the
        // knob after every drag, not only on release.
        for (float dx : {40.0f, 80.0f, 500.0f}) {
            ASSERT_EQ(manager.OnMouseDrag(Point{knob.x + dx, knob.y}), QN_OK) << c.name;
            EXPECT_FLOAT_EQ(c.volume(), c.slider->ValueAt(c.slider->GetKnobX())) << c.name << " " << dx;
        }
        ASSERT_EQ(manager.OnMouseUp(Point{knob.x + 500.0f, knob.y}, 1), QN_OK) << c.name;
        EXPECT_FLOAT_EQ(c.volume(), 1.0f) << "at the end of its track, never beyond: " << c.name;
    }
    ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetResumeButton())));
    ASSERT_NO_FATAL_FAILURE(Run(20));
    EXPECT_EQ(level.calls, (std::vector<std::string>{"resume"}));
    // Volume changes stay in the sound system after the menu has gone.
    EXPECT_FLOAT_EQ(sound->GetSoundVolume(), 1.0f) << "kept after the menu";
    // Nothing is written, unlike the options dialog, which writes on release.
    EXPECT_EQ(store.ReadFile(), before);
}

}  // namespace
