// The options dialog: its volume sliders, its window switches and the
// player's record it writes.

#include "Game/Screens/options/OptionsDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VolumeDialogsFixture.h"

namespace {

using screenstest::Append;
using screenstest::ButtonEntries;
using screenstest::ModeApplication;
using screenstest::PictureEntry;
using screenstest::Point;
using screenstest::SliderEntries;

// Opens the options dialog directly through AddDialog, over a test picture of the dialog's entries
// and a game application whose window only records its mode.
class OptionsDialogTest : public screenstest::VolumeDialogsFixture {
protected:
    void SetUp() override {
        // Stops here if the base setup failed, before any entry or singleton below is used.
        ASSERT_NO_FATAL_FAILURE(VolumeDialogsFixture::SetUp());
        std::vector<PictureEntry> entries = {{"title", 232, 140, 560, 476},
                                             {"main_options/quests_2", 262, 194, 500, 196},
                                             {"main_options/quests_4", 262, 404, 500, 176},
                                             {"main_options/options_title", 352, 115, 320, 50},
                                             {"main_options/sound_music", 302, 202, 420, 42},
                                             {"main_options/window_type", 302, 414, 420, 42}};
        Append(entries, ButtonEntries("buttons/menu", 437, 584, 150));
        Append(entries, SliderEntries("main_options/sound/sound_", 292, 240));
        Append(entries, SliderEntries("main_options/music/music_", 292, 320));
        // Two switches, window at x 271 and full screen at 517, each with four faces at the same
        // place.
        for (const std::string mode : {"window", "fullscreen"}) {
            const int x = mode == "window" ? 271 : 517;
            for (const char* face : {"nonsel", "ac", "in", "sh"})
                entries.push_back({"main_options/" + mode + "/" + face, x, 474, 236, 70});
        }
        screenstest::WritePicture(folder.Path(), "data/gui/options", entries);

        application = new ModeApplication(registry);  // the registry deletes it
        // Registered as the app::Application singleton, the base type through which it is looked
        // up.
        base::SetSingletonInstance(static_cast<app::Application*>(application));
        ASSERT_EQ(application->StartScreen(), QN_OK);
        ASSERT_TRUE(application->Window().IsWindowed());
        // The profile learns the mode from the test window, so the is_windowed attribute follows
        // real switches.
        profile.SetWindowedQuery([this] { return application->Window().IsWindowed(); });

        ASSERT_NE(AddDialog(new OptionsDialog()), nullptr);
        ASSERT_NO_FATAL_FAILURE(Run(1));
        dialog = Top<OptionsDialog>();
        ASSERT_NE(dialog, nullptr);
        // A disabled dialog would ignore the clicks the tests make.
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
        // Each call flips the mode: first to full screen, then back to windowed.
        ASSERT_EQ(application->SwitchScreenMode(), QN_OK);
        ASSERT_EQ(application->Window().IsWindowed(), windowed);
        EXPECT_EQ(dialog->GetWindowSwitch()->IsOn(), windowed);
        EXPECT_EQ(dialog->GetFullScreenSwitch()->IsOn(), !windowed);
    }
    // Subscribed exactly once, so each switch reaches it once.
    EXPECT_EQ(SwitchScreenModeMessage::Subscribers().count(dialog), 1u);

    Click(CentreOf(dialog->GetBackButton()));
    // Twelve updates give the back click time to close and delete the dialog.
    ASSERT_NO_FATAL_FAILURE(Run(12));
    EXPECT_EQ(Top<OptionsDialog>(), nullptr);
    EXPECT_TRUE(SwitchScreenModeMessage::Subscribers().empty()) << "the deleted dialog hears no more switches";
    // A switch after the deletion must not touch the dialog, and it leaves the window in full
    // screen for the reopening below.
    ASSERT_EQ(application->SwitchScreenMode(), QN_OK);

    // Opened in full screen, it shows full screen.
    ASSERT_FALSE(application->Window().IsWindowed());
    ASSERT_NE(AddDialog(new OptionsDialog()), nullptr);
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
        // The other volume, which dragging this slider must leave alone.
        const float other = c.other();
        const std::string before = store.ReadFile();
        const Point knob = KnobOf(slider);
        ASSERT_EQ(manager.OnMouseDown(knob, 1), QN_OK) << c.name;
        // The drag ends 100 to the left of the knob and 30 below it, off the track.
        const Point to{knob.x - 100.0f, knob.y + 30.0f};
        ASSERT_EQ(manager.OnMouseDrag(to), QN_OK) << c.name;
        ASSERT_NO_FATAL_FAILURE(Run(2));
        // The expected volume is the slider's value at the knob's final x, whatever clamping the
        // drag met.
        const float dragged = slider->ValueAt(slider->GetKnobX());
        EXPECT_FLOAT_EQ(c.volume(), dragged) << c.name;
        EXPECT_EQ(store.ReadFile(), before) << "nothing written while dragging: " << c.name;

        // Only the release writes the record.
        ASSERT_EQ(manager.OnMouseUp(to, 1), QN_OK) << c.name;
        char text[32];
        // The record is expected to hold the value printed with %f, six decimals, so 0.25 would
        // read 0.250000.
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
    // Clicking the switch that is already on does nothing, with no mode change and no write. The
    // other switch flips the mode once and writes 0 for full screen or 1 for windowed. Clicked
    // again, it is now the selected one and does nothing, so switches stays at 1.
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
        // switches counts real mode changes only.
        EXPECT_EQ(application->Window().switches, s.switches) << s.what;
        EXPECT_EQ(application->Window().IsWindowed(), s.windowed) << s.what;
        EXPECT_EQ(dialog->GetWindowSwitch()->IsOn(), s.windowed) << s.what;
        EXPECT_EQ(dialog->GetFullScreenSwitch()->IsOn(), !s.windowed) << s.what;
        EXPECT_EQ(Saved("is_windowed"), s.saved) << s.what;
    }
}

}  // namespace
