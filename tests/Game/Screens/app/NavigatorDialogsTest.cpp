// The game's navigator opening the game's own dialogs over the fixtures of
// their rooms: what it sets up for each, what it refuses and what it leaves
// on the screen. The dialogs themselves are tested in their rooms, shown on
// their own.

#include "Game/Screens/app/DialogNavigator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/dialogs/TutorialDialog.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "Game/Screens/shop/UpgradeDialog.h"
#include "LevelDialogsFixture.h"
#include "LevelMapFixture.h"
#include "UpgradeDialogFixture.h"
#include "support/RecordingLogOutput.h"

namespace {

using screenstest::kDone;
using screenstest::kTutorialNext;
using screenstest::PlainDialog;
using screenstest::RecordingMap;

// Stands in for the main menu and records every SetMenuActive call in order, so a test can check
// that the menu was made inactive on opening and active again on closing, as the sequence {false,
// true}.
class RecordingMenu : public MainMenuLink {
public:
    void SetMenuActive(bool active) override { states.push_back(active); }
    // Each argument passed to SetMenuActive, oldest first; tests that open more than once clear it
    // per case.
    std::vector<bool> states;
};

// The game's navigator published over the fixture's recorded routes, with
// the main menu it makes inactive recorded.
template <class Fixture>
class WithNavigator : public Fixture {
protected:
    // The fixture is set up first, and a fatal failure there stops here, so the navigator is never
    // published over a half-built fixture. Only then does it become the instance that dialogs find
    // and get the recording menu.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
        DialogNavigator::SetInstance(&navigator);
        navigator.SetMainMenu(&menu);
    }
    void TearDown() override {
        // The backdrop tells the navigator as it goes.
        static_cast<void>(this->manager.RemoveAllFrames(true, true));
        // Unpublished only after the frames above are removed, because their removal still reports
        // to the navigator.
        DialogNavigator::SetInstance(nullptr);
        Fixture::TearDown();
    }

    // Owned by the test object; the pointer published in SetUp points at it and is valid until
    // TearDown clears it.
    DialogNavigator navigator;
    RecordingMenu menu;
};

class NavigatorMapTest : public WithNavigator<screenstest::LevelMapFixture> {
protected:
    // Hands a fresh RecordingMap to the navigator with no parent. On refusal the raw pointer is
    // dropped unused and null comes back; on success one step runs before the map is handed to the
    // caller for clicking.
    RecordingMap* OpenMap() {
        auto* map = new RecordingMap();
        // The navigator deletes a map that cannot be built.
        if (navigator.Open(std::unique_ptr<ZorvekDialog>(map), nullptr) != QN_OK) {
            ADD_FAILURE() << "the map did not open";
            return nullptr;
        }
        Run(1);
        return map;
    }
};

// Both cases expect the menu to go off on opening and on again when the menu button closes the
// map, and nothing left counted as open. Only over a level is the "menu active" route recorded. An
// empty starts list shows that the click started no level.
TEST_F(NavigatorMapTest, TheMenuButtonClosesTheMapAndAsksForTheMenuOnlyOverALevel) {
    struct Case {
        const char* name;
        bool menuCurrent;
        std::vector<std::string> routes;
    };
    const Case cases[] = {
        {"over the main menu", true, {}},
        {"over a level", false, {"menu active"}},
    };
    for (const Case& c : cases) {
        // The same fixture serves both cases, so its shared records are emptied before each one.
        routes.moves.clear();
        menu.states.clear();
        game::gMainMenuCurrent = c.menuCurrent;
        RecordingMap* map = OpenMap();
        ASSERT_NE(map, nullptr);
        // The qualified call takes the button's position as gui::GameControl reports it, and
        // clicks there.
        Click(map->GetMenuButton()->gui::GameControl::GetPosition());
        EXPECT_EQ(navigator.GetOpenCount(), 0) << c.name;
        EXPECT_EQ(menu.states, (std::vector<bool>{false, true})) << c.name;
        EXPECT_EQ(routes.moves, c.routes) << c.name;
        EXPECT_TRUE(map->starts.empty());
        // The map and its backdrop are expected gone only after these twenty steps, not at the
        // moment of the click.
        Run(20);
        EXPECT_TRUE(manager.GetFrames().empty()) << c.name << ": the map and the backdrop are gone";
    }
}

// First the plain path: one dialog is counted, and the topmost frame is an enabled
// LevelSelectDialog named "LevelSelect" that closes and leaves no frame. Then, with no profile,
// the same call is refused.
TEST_F(NavigatorMapTest, TheNavigatorOpensTheMapAndRefusesItWithoutAPlayer) {
    ASSERT_EQ(navigator.OpenLevelSelect(nullptr), QN_OK);
    Run(1);
    EXPECT_EQ(navigator.GetOpenCount(), 1);
    auto* map = dynamic_cast<LevelSelectDialog*>(manager.GetFrames().back().frame);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetName(), "LevelSelect");
    EXPECT_FALSE(map->IsDisabled());
    ASSERT_EQ(map->Close(true), QN_OK);
    Run(20);
    EXPECT_TRUE(manager.GetFrames().empty());

    // With no player profile, the map has nobody to show progress for.
    game::gProfile = nullptr;
    EXPECT_NE(navigator.OpenLevelSelect(nullptr), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    Run(20);
    EXPECT_TRUE(manager.GetFrames().empty()) << "nothing is left to swallow the clicks";
    // After a refusal the menu's last recorded state is active, so it is not left switched off.
    EXPECT_EQ(menu.states.back(), true);
}

// Each entry names one piece of the level map's picture, picked from different parts of it. Each
// is removed in turn, and every attempt must be refused with nothing counted and no frame left.
TEST_F(NavigatorMapTest, AMapWithoutAPieceOfItsPictureIsRefusedAndLeavesNothing) {
    const char* const missing[] = {"back",      "pictures/chapter_1", "1_60",     "upgrades/ac", "arrow_right/sh",
                                   "lock_back", "unlock_txt",         "level/in", "level/star3"};
    for (const char* entry : missing) {
        // The list is rebuilt from the full set each time, so exactly one entry is missing per
        // attempt.
        std::vector<screenstest::PictureEntry> entries = screenstest::LevelMapEntries();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const screenstest::PictureEntry& e) { return e.name == entry; }),
                      entries.end());
        // Overwrites the map's picture in the test folder before each attempt.
        screenstest::WritePicture(folder.Path(), "data/gui/level_select", entries);
        EXPECT_NE(navigator.OpenLevelSelect(nullptr), QN_OK) << entry;
        EXPECT_EQ(navigator.GetOpenCount(), 0) << entry;
        Run(20);
        EXPECT_TRUE(manager.GetFrames().empty()) << entry << ": nothing is left to swallow the clicks";
    }
}

class NavigatorLevelStartTest : public WithNavigator<screenstest::LevelDialogsFixture> {
protected:
    // Opens the dialog through the fixture's Show helper, not through the navigator, to check a
    // level the navigator accepts.
    LevelStartDialog* OpenStart(int level) { return Show(new LevelStartDialog(level)); }
    void CloseAll() { static_cast<void>(manager.RemoveAllFrames(true, true)); }
};

// The table holds six levels, each with the single quest {0, 10}, so only indices 0 to 5 are
// valid. Messages count from one: index 6 is logged as "Level 7", and -1 as "Level -1".
TEST_F(NavigatorLevelStartTest, TheNavigatorOpensOnlyLevelsOfTheTable) {
    SetLevels(std::vector<std::vector<LevelQuest>>(6, std::vector<LevelQuest>{{0, 10}}));
    auto log = support::SharedMainLogTexts();
    // A level past the table is named by its number: a label would name a
    // place no cluster has.
    const struct {
        int level;
        const wchar_t* said;
    } refused[] = {{-1, L"Level -1 is not in the level table\n"},
                   {6, L"Level 7 is not in the level table\n"},
                   {159, L"Level 160 is not in the level table\n"},
                   {160, L"Level 161 is not in the level table\n"}};
    for (const auto& c : refused) {
        // Cleared per case so that each refusal must log exactly its one line.
        log->clear();
        EXPECT_NE(navigator.OpenLevelStart(c.level, nullptr), QN_OK) << c.level;
        EXPECT_EQ(Top<LevelStartDialog>(), nullptr) << c.level;
        EXPECT_EQ(navigator.GetOpenCount(), 0) << c.level;
        EXPECT_EQ(*log, std::vector<std::wstring>{c.said}) << c.level;
    }
    // Index 5 is the table's last level; its one quest is expected to give one cell.
    LevelStartDialog* dialog = OpenStart(5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCells().size(), 1u);
    // The open dialog is removed before the no-config case, so only the refusal is left to check.
    CloseAll();

    // With no config at all, there is no level table to look a level up in.
    game::gConfig = nullptr;
    EXPECT_NE(navigator.OpenLevelStart(0, nullptr), QN_OK) << "no level table at all";
}

using NavigatorShopTest = WithNavigator<screenstest::UpgradeDialogFixture>;

// Three ways of opening the shop: from the map, Done leads back to the map with no level (-1); for
// level 4, it leads to that level's start; after the first level, it leads to level 1.
TEST_F(NavigatorShopTest, DoneLeadsToTheLevelStartAfterAReturnLevelElseToTheMap) {
    struct Case {
        const char* title;
        std::function<QNResultEnum()> open;
        std::string to;
        int level;
    };
    const Case cases[] = {
        {"from the map", [&] { return navigator.OpenUpgrades(nullptr); }, "level map", -1},
        {"from a level's start", [&] { return navigator.OpenUpgradesForLevel(4, nullptr); }, "level start", 4},
        {"after the first level", [&] { return navigator.OpenUpgradesAfterFirstLevel(nullptr); }, "level start", 1},
    };
    // Marking the shop's tutorial complete keeps it from standing over the shop in the
    // after-first-level case.
    profile->SetTutorialComplete(kUpgradeTutorial);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Emptied so each case's records start with none.
        links.calls.clear();
        ASSERT_EQ(c.open(), QN_OK);
        ASSERT_NO_FATAL_FAILURE(ExpectDoneLeadsTo(c.to, c.level));
    }
}

TEST_F(NavigatorShopTest, AfterTheFirstLevelTheShopComesWithItsTutorialAndLeadsToTheSecondLevel) {
    // The summary of the first level hands over to the shop.
    auto* summary = new PlainDialog();
    // The summary is opened through the navigator, which takes ownership, before it hands over to
    // the shop.
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(summary), nullptr), QN_OK);
    Run(1);
    ASSERT_EQ(navigator.OpenUpgradesAfterFirstLevel(summary), QN_OK);
    UpgradeDialog* shop = Shown();
    ASSERT_NE(shop, nullptr);
    // One open dialog is counted after the hand-over, though the summary was opened through the
    // navigator first.
    EXPECT_EQ(navigator.GetOpenCount(), 1);
    Run(1);
    // The shop's tutorial stands over it and takes the clicks.
    std::vector<TutorialDialog*> tutorials = FramesOf<TutorialDialog>();
    ASSERT_EQ(tutorials.size(), 1u);
    EXPECT_EQ(tutorials[0]->GetId(), kUpgradeTutorial);
    EXPECT_EQ(manager.GetFrames().back().frame, tutorials[0]);
    // The click at the Done position lands on the tutorial, so the shop's Done sees nothing.
    Click(kDone);
    EXPECT_TRUE(links.calls.empty()) << "the tutorial is in the way";

    // Finishing the tutorial is expected to mark it complete in the profile at once, before it
    // leaves the screen.
    Click(kTutorialNext);
    EXPECT_TRUE(profile->IsTutorialComplete(kUpgradeTutorial));
    Run(2);
    EXPECT_TRUE(FramesOf<TutorialDialog>().empty());
    Click(kDone);
    ASSERT_EQ(links.calls.size(), 1u);
    EXPECT_EQ(links.calls[0].to, "level start");
    EXPECT_EQ(links.calls[0].level, 1) << "the second level, 0-based";

    // The next visit has no tutorial.
    ASSERT_EQ(shop->Close(true), QN_OK);
    Run(12);
    ASSERT_EQ(navigator.OpenUpgrades(nullptr), QN_OK);
    Run(2);
    EXPECT_EQ(FramesOf<UpgradeDialog>().size(), 1u);
    EXPECT_TRUE(FramesOf<TutorialDialog>().empty());
}

TEST_F(NavigatorShopTest, AShopWithoutItsPictureIsRefusedAndLeavesNothingOpen) {
    // Deleting the whole folder removes the shop's picture, so opening it must be refused with
    // nothing counted and no frame left after the steps.
    std::filesystem::remove_all(folder.Path() + "data/gui/upgrade");
    EXPECT_NE(navigator.OpenUpgrades(nullptr), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    Run(12);
    EXPECT_TRUE(manager.GetFrames().empty());
}

}  // namespace
