// The in-game menu: its buttons reach the level once it has gone, its
// sliders set the volumes and write nothing.

#include "Game/Screens/levels/IngameDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Widget/DialogFakes.h"
#include "Game/Play/ui/DialogListeners.h"
#include "VolumeDialogsFixture.h"

namespace {

using screenstest::Append;
using screenstest::ButtonEntries;
using screenstest::PictureEntry;
using screenstest::Point;
using screenstest::SliderEntries;

// Hears the menu's choice.
class RecordingLevel : public IngameDialogListener {
public:
    // Each override records its name and returns QN_OK, so the tests compare the order and count
    // of the menu's calls.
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
class IngameDialogTest : public screenstest::VolumeDialogsFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(VolumeDialogsFixture::SetUp());
        // The layout the menu's picture is written with. The three buttons sit at x 362, each 300
        // wide, 80 apart from y 206. The sliders sit at y 450 and 520. CentreOf and KnobOf find
        // the controls from this layout.
        std::vector<PictureEntry> entries = {{"ingame_menu/ingame_frame", 312, 80, 400, 540}};
        Append(entries, ButtonEntries("ingame_menu/resume", 362, 206, 300));
        Append(entries, ButtonEntries("ingame_menu/restart", 362, 286, 300));
        Append(entries, ButtonEntries("ingame_menu/main_menu", 362, 366, 300));
        Append(entries, SliderEntries("ingame_menu/sound/sound_", 292, 450));
        Append(entries, SliderEntries("ingame_menu/music/music_", 292, 520));
        screenstest::WritePicture(folder.Path(), "data/gui/ingame_menu", entries);
        // A scripted effect creator is registered and logs to effectsLog. The XML then gives
        // IngameDialog a 'pop' effect of three steps, which is what makes show and hide take three
        // updates.
        ASSERT_EQ(effects.manager->RegisterDataCreator(
                      "Scripted", std::make_unique<widgettest::ScriptedEffectsCreator>(&effectsLog)),
                  QN_OK);
        ASSERT_EQ(effects.Load("<DialogEffects><Data><Scripted name='pop' steps='3'/></Data>"
                               "<Dialogs><IngameDialog effects='pop'/></Dialogs></DialogEffects>"),
                  QN_OK);
    }
    void TearDown() override {
        // Frames left by a failed case are removed before the base fixture tears down. The result
        // is ignored.
        static_cast<void>(manager.RemoveAllFrames(true, true));
        VolumeDialogsFixture::TearDown();
    }

    IngameDialog* OpenMenu(IngameDialogListener* listener) {
        auto* opened = new IngameDialog();
        opened->SetIngameListener(listener);
        EXPECT_NE(AddDialog(opened), nullptr);
        // Five updates of 0.1 s are more than the three the show effect takes. IsDisabled being
        // false is then taken to mean the menu is shown.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(manager.Update(0.1f), QN_OK);
        IngameDialog* menu = Top<IngameDialog>();
        EXPECT_NE(menu, nullptr);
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
        // A getter rather than a pointer, since each case opens a new menu and must pick its
        // button from that one.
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
        // The choice is set at once by the click, but the listener must not hear of it until the
        // hide effect has ended.
        EXPECT_EQ(menu->GetChoice(), c.choice) << c.button;
        EXPECT_TRUE(level.calls.empty()) << "not before the hide effect has ended: " << c.button;
        // A second press while it hides does nothing.
        ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetResumeButton())));
        // Twenty updates are far more than the three the hide effect needs.
        ASSERT_NO_FATAL_FAILURE(Run(20));
        EXPECT_EQ(level.calls, (std::vector<std::string>{c.heard})) << c.button;
        EXPECT_EQ(Top<IngameDialog>(), nullptr) << c.button;
    }

    // Without a listener the menu only closes.
    keeper.calls.clear();
    IngameDialog* menu = OpenMenu(nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetRestartButton())));
    ASSERT_NO_FATAL_FAILURE(Run(20));
    EXPECT_EQ(Top<IngameDialog>(), nullptr);
    EXPECT_EQ(keeper.calls, support::RecordingDialogKeeper::ClosedAndGone("IngameDialog"));
}

// The level is deleted with its screen while its menu is still up: the
// menu closes and tells nobody.
TEST_F(IngameDialogTest, AMenuWhoseLevelHasGoneTellsNobody) {
    auto level = std::make_unique<RecordingLevel>();
    IngameDialog* menu = OpenMenu(level.get());
    ASSERT_NE(menu, nullptr);
    // The listener is destroyed while the menu still holds its pointer. The menu is expected to
    // close without calling it, leaving only the keeper's close record.
    level.reset();
    ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetResumeButton())));
    ASSERT_NO_FATAL_FAILURE(Run(20));
    EXPECT_EQ(Top<IngameDialog>(), nullptr);
    EXPECT_EQ(keeper.calls, support::RecordingDialogKeeper::ClosedAndGone("IngameDialog"));
}

TEST_F(IngameDialogTest, TheSlidersSetTheVolumesAsTheyMoveAndNothingIsWritten) {
    RecordingLevel level;
    IngameDialog* menu = OpenMenu(&level);
    ASSERT_NE(menu, nullptr);
    // Starting values 0.3 and 0.8 come from the fixture's settings.
    EXPECT_FLOAT_EQ(menu->GetSoundSlider()->GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(menu->GetMusicSlider()->GetValue(), 0.8f);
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
        // On each drag of 40, 80 and then 500 px, the volume must equal the slider's value at the
        // knob's x. The volume therefore follows the drag rather than waiting for release.
        for (float dx : {40.0f, 80.0f, 500.0f}) {
            ASSERT_EQ(manager.OnMouseDrag(Point{knob.x + dx, knob.y}), QN_OK) << c.name;
            EXPECT_FLOAT_EQ(c.volume(), c.slider->ValueAt(c.slider->GetKnobX())) << c.name << " " << dx;
        }
        ASSERT_EQ(manager.OnMouseUp(Point{knob.x + 500.0f, knob.y}, 1), QN_OK) << c.name;
        // A drag 500 px past the knob is clamped at the end of the track, so the volume is 1.
        EXPECT_FLOAT_EQ(c.volume(), 1.0f) << "at the end of its track, never beyond: " << c.name;
    }
    ASSERT_NO_FATAL_FAILURE(Click(CentreOf(menu->GetResumeButton())));
    ASSERT_NO_FATAL_FAILURE(Run(20));
    EXPECT_EQ(level.calls, (std::vector<std::string>{"resume"}));
    EXPECT_FLOAT_EQ(sound->GetSoundVolume(), 1.0f) << "kept after the menu";
    // The profile file is byte for byte unchanged, so the menu's volume changes are not saved by
    // it.
    EXPECT_EQ(store.ReadFile(), before);
}

}  // namespace
