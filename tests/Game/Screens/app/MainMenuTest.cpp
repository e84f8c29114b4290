/*
 * Tests of the main menu loaded from the built data set: the fixture makes a MainMenu, initialises
 * it and adds it to the manager, and each test then drives it with frames, clicks, pause requests
 * and profile loads. The tests read the results from routes.moves (each play road taken), the
 * navigator's open count, layer opacities and the saved profiles file. A pause is requested on the
 * profile, and its overlay shows up as a ShadowFrame among the manager's frames.
 */
#include "Game/Screens/app/MainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltDataFixture.h"
#include "Core/Base/Strings.h"
#include "Core/File/Profiles.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "support/Clicks.h"

namespace {

// A profile with this name does not count as a named player: while it is the only one in the file,
// the menu shows the guest name and a zero record.
const std::string kPlaceholder = "Player01234567890123456789";

// The main menu of the built data set, added to the manager as the board.
class MainMenuTest : public screenstest::BuiltDataFixture {
protected:
    // The base fixture must be ready before the menu is made, and Init must succeed before the
    // menu joins the manager, because the tests only update the menu through the manager.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BuiltDataFixture::SetUp());
        menu = new MainMenu();
        ASSERT_EQ(menu->Init(), QN_OK);
        ASSERT_EQ(manager.AddFrame(menu, false, true, false), QN_OK);
    }

    // Counts the pause overlays among the manager's frames; the tests expect 0 or 1, so a 2 means
    // the overlay was added twice.
    int PauseOverlaysListed() const {
        int count = 0;
        for (const widget::FrameEntry& entry : manager.GetFrames())
            count += dynamic_cast<ShadowFrame*>(entry.frame) != nullptr;
        return count;
    }

    // The click goes through the manager's hit testing at the button's centre, not straight to
    // OnClick, so it is subject to the same visibility and activeness rules as real input.
    void Click(MainMenuButton* button) { support::ClickAt(manager, support::CentreOf(*button)); }

    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, ShowsItsButtonsEffectsAndCopyrightFromTheDataSet) {
    for (MainMenuButton* button :
         {menu->GetPlayButton(), menu->GetProfileButton(), menu->GetOptionsButton(), menu->GetExitButton()})
        EXPECT_NE(button, nullptr);
    // "clouds", "vol_a" and "fly" twice.
    EXPECT_EQ(menu->GetEffects().size(), 4u);
    ASSERT_NE(menu->GetCopyrightText(), nullptr);
    EXPECT_EQ(menu->GetCopyrightText()->GetText().rfind(L"Copyright", 0), 0u);
    EXPECT_EQ(menu->GetNameText()->GetText(), L"ProfileName");
    EXPECT_EQ(menu->GetMusicName(), "Menu");
}

TEST_F(MainMenuTest, RequestedPlayRunsOnTheSecondUpdateAndNotWhilePaused) {
    menu->RequestPlay();
    // Before its first update the menu is fully transparent.
    EXPECT_EQ(menu->GetOpacity(), 0.0f);
    Frame();
    EXPECT_TRUE(routes.moves.empty()) << "the first update only shows the menu";
    // The request is still pending here; a pause must hold it back for as many frames as the pause
    // lasts.
    profile->RequestPause();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(routes.moves.empty()) << "played under the pause overlay";
    profile->ClearPauseRequest();
    Frame();
    // The first frame after the pause ends runs the pending play, and the next frame does not run
    // it again.
    EXPECT_EQ(routes.moves, std::vector<std::string>{"play"});
    Frame();
    EXPECT_EQ(routes.moves.size(), 1u);
}

// As the game shows it on the way back from a level: the play road runs by
// itself, and the buttons, invisible until then, take no click.
TEST_F(MainMenuTest, TheButtonsTakeNoClickUntilTheMenuIsActiveAndShown) {
    // These clicks land while the menu is still invisible, so only the requested play counts.
    menu->RequestPlay();
    menu->SetActive(true);
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetPlayButton()));
    Frame();
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetPlayButton()));
    Frame();
    EXPECT_EQ(routes.moves, std::vector<std::string>{"play"}) << "the play road ran once";

    // Still fading in.
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetPlayButton()));
    EXPECT_EQ(routes.moves.size(), 1u);
    // The fade moves opacity by 2 per second (see the inactive fade test), so 0.5 s takes it from
    // 0 to fully shown.
    Frame(0.5f);
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetPlayButton()));
    EXPECT_EQ(routes.moves.size(), 2u) << "shown and active: the button works";

    // Inactive behind a dialog, even before it has faded out.
    menu->SetActive(false);
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetOptionsButton()));
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetPlayButton()));
    EXPECT_EQ(routes.moves.size(), 2u);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
}

// The overlay has faded out and left the manager; the focus goes again
// before the menu's next update. The overlay comes back and a click ends
// the pause.
TEST_F(MainMenuTest, APauseRightAfterTheOverlayHasGoneBringsItBack) {
    profile->RequestPause();
    // Forty frames let the overlay come up fully before the click that ends the pause.
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_EQ(PauseOverlaysListed(), 1);
    const input::Point anywhere{500, 400};
    ASSERT_EQ(manager.OnMouseDown(anywhere, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(anywhere, 1), QN_OK);
    for (int i = 0; i < 100 && profile->IsPauseRequested(); ++i) Frame();
    ASSERT_FALSE(profile->IsPauseRequested());
    ASSERT_EQ(PauseOverlaysListed(), 0);

    // The pause starts again right after the overlay has left the manager; two frames are enough
    // to bring it back once.
    profile->RequestPause();
    Frame();
    Frame();
    EXPECT_EQ(PauseOverlaysListed(), 1);
    EXPECT_TRUE(menu->IsPauseShown());
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_EQ(manager.OnMouseDown(anywhere, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(anywhere, 1), QN_OK);
    for (int i = 0; i < 100 && profile->IsPauseRequested(); ++i) Frame();
    EXPECT_FALSE(profile->IsPauseRequested()) << "the click ended the pause";
    // Once unpaused, the fade starts again: a 0.1 s frame lowers the opacity.
    const float opacity = menu->GetOpacity();
    menu->SetActive(false);
    Frame(0.1f);
    EXPECT_LT(menu->GetOpacity(), opacity) << "the menu moves again";
}

TEST_F(MainMenuTest, APauseAddsTheOverlayOnceAndTheMenuStandsStill) {
    menu->SetActive(false);
    profile->RequestPause();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(PauseOverlaysListed(), 1);
    EXPECT_TRUE(menu->IsPauseShown());
    // The menu is inactive, so it would have faded had the pause not held it at 1.
    EXPECT_EQ(menu->GetOpacity(), 1.0f) << "the fade ran while paused";
    profile->ClearPauseRequest();
    Frame(0.1f);
    // 1.0 minus 0.1 s at 2 per second gives 0.8.
    EXPECT_FLOAT_EQ(menu->GetOpacity(), 0.8f);
}

TEST_F(MainMenuTest, AnInactiveMenuFadesItsControlsButNotTheBackground) {
    menu->SetActive(false);
    struct Step {
        float dt, opacity;
    };
    // 1.0 - 0.25 = 0.75, then 0.5; the 0.25 s step reaches 0, and the last step shows that the
    // opacity stops at 0 instead of going negative.
    for (const Step& step : {Step{0.125f, 0.75f}, Step{0.125f, 0.5f}, Step{0.25f, 0.0f}, Step{0.25f, 0.0f}}) {
        Frame(step.dt);
        EXPECT_FLOAT_EQ(menu->GetOpacity(), step.opacity);
    }
    EXPECT_EQ(menu->GetPlayButton()->GetLayer()->GetOpacity(), 0.0f);
    EXPECT_EQ(menu->GetExitButton()->GetLayer()->GetOpacity(), 0.0f);
    EXPECT_EQ(menu->GetNameText()->GetOpacity(), 0.0f);
    EXPECT_EQ(menu->GetNamePlate()->GetOpacity(), 0.0f);
    EXPECT_EQ(menu->GetCopyrightText()->GetOpacity(), 1.0f);
    for (layer::Layer* layer : menu->GetCreatedLayers()) {
        if (layer != menu->GetNamePlate() && layer != menu->GetNameText()) {
            EXPECT_EQ(layer->GetOpacity(), 1.0f);
        }
    }
    menu->SetActive(true);
    Frame(0.5f);
    EXPECT_EQ(menu->GetOpacity(), 1.0f);
    EXPECT_EQ(menu->GetNamePlate()->GetOpacity(), 1.0f);
}

// Each call to enter goes to normal and then to hover to make a fresh hover, and it reports
// whether a new effect started.
TEST_F(MainMenuTest, AButtonPlaysItsEffectAtMostOnceInHalfASecond) {
    MainMenuButton* play = menu->GetPlayButton();
    auto enter = [&] {
        const std::size_t before = play->GetRunningEffects().size();
        EXPECT_EQ(play->OnStateChanged(widget::Button::STATE_NORMAL), QN_OK);
        EXPECT_EQ(play->OnStateChanged(widget::Button::STATE_HOVER), QN_OK);
        return play->GetRunningEffects().size() > before;
    };
    Frame(0.6f);
    EXPECT_TRUE(enter());
    Frame(0.2f);
    EXPECT_FALSE(enter()) << "a second effect within half a second";
    // The last effect started 0.6 s ago, past the half-second limit, so this hover plays again.
    Frame(0.4f);
    EXPECT_TRUE(enter());
    // Each effect plays once and then leaves the button.
    for (int i = 0; i < 300 && !play->GetRunningEffects().empty(); ++i) Frame(0.1f);
    EXPECT_TRUE(play->GetRunningEffects().empty());
}

TEST_F(MainMenuTest, AButtonWithAnEffectTheFileLacksPlaysNothing) {
    MainMenuButton button;
    // Loading succeeds with an effect name the data lacks; the fault only shows as an empty list
    // of running effects.
    ASSERT_EQ(button.Load(menu->GetPicture(), L"buttons/exit/in", L"buttons/exit/ac", L"buttons/exit/sh", "no_such"),
              QN_OK);
    button.PlayEffect();
    EXPECT_TRUE(button.GetRunningEffects().empty());
}

TEST_F(MainMenuTest, ThePlayerShownIsANamedOneAndItsRecordIsLoaded) {
    const std::string ann =
        "  <Profile name=\"Ann\">\n"
        "    <GameProfile crystals=\"9\" last_cluster=\"0\">\n"
        "      <Level num=\"0\" stars=\"3\"/>\n"
        "      <Level num=\"1\" stars=\"2\"/>\n"
        "    </GameProfile>\n"
        "  </Profile>\n";
    // The guest name comes from the GUI texts; it must not be empty, or the guest cases could not
    // be told apart from a blank name.
    const std::string guest = base::ToNarrow(GetGuiText(L"Guest"), base::ENCODING_UTF8);
    ASSERT_FALSE(guest.empty());
    struct Case {
        const char* title;
        std::string file;
        std::string shown;
        int crystals;
    };
    const Case cases[] = {
        {"no file", "", guest, 0},
        {"only the placeholder",
         "<Profiles currentProfile=\"" + kPlaceholder + "\"><Profile name=\"" + kPlaceholder + "\"/></Profiles>", guest,
         0},
        // The placeholder stays first in the file; the named player takes over
        // with the record that is really hers.
        {"placeholder current beside a player",
         "<Profiles currentProfile=\"" + kPlaceholder + "\">\n  <Profile name=\"" + kPlaceholder + "\"/>\n" + ann +
             "</Profiles>\n",
         "Ann", 9},
        {"a player current", "<Profiles currentProfile=\"Ann\">\n" + ann + "</Profiles>\n", "Ann", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // An empty string stands for no profiles file at all.
        ASSERT_NO_FATAL_FAILURE(LoadProfiles(c.file));
        menu->SetActive(true);
        EXPECT_EQ(base::ToNarrow(menu->GetNameText()->GetText(), base::ENCODING_UTF8), c.shown);
        EXPECT_EQ(profile->GetCrystals(), c.crystals);
        // What is saved now is the shown player's own progress.
        ASSERT_EQ(profile->Save(), QN_OK);
        if (c.shown == "Ann") {
            const std::string saved = store.ReadFile();
            EXPECT_NE(saved.find("<Level num=\"1\" stars=\"2\"/>"), std::string::npos) << saved;
            EXPECT_NE(saved.find("crystals=\"9\""), std::string::npos) << saved;
        }
    }
}

TEST_F(MainMenuTest, TheButtonsOpenTheirDialogsOrThePlayRoad) {
    // OnClick is called directly, so unlike Click it skips hit testing and the fade.
    ASSERT_EQ(menu->OnClick(menu->GetPlayButton()), QN_OK);
    EXPECT_EQ(routes.moves, std::vector<std::string>{"play"});
    ASSERT_EQ(menu->OnClick(menu->GetExitButton()), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 1);
    EXPECT_EQ(navigator.GetMainMenu(), menu);
    // The backdrop makes the menu inactive.
    EXPECT_FALSE(menu->IsActive());
}

// Closing the game while a dialog is open and the pause overlay is up: the
// manager leaves the overlay to the menu that owns it.
TEST_F(MainMenuTest, TearingDownWithADialogAndThePauseOverlayIsClean) {
    ASSERT_EQ(menu->OnClick(menu->GetExitButton()), QN_OK);
    profile->RequestPause();
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(PauseOverlaysListed(), 1);
    // RemoveAllFrames must leave the overlay to the menu and unhook it from the navigator, leaving
    // no frames and no main menu behind.
    EXPECT_EQ(manager.RemoveAllFrames(true, false), QN_OK);
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_EQ(navigator.GetMainMenu(), nullptr);
}

}  // namespace
