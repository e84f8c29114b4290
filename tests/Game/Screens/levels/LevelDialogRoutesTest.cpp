// Where the level dialogs' buttons lead, by the player's progress: each
// dialog is shown on its own, with the dialog routes and the screen moves
// recorded instead of the game's navigator.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/data/LevelResult.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "Game/Screens/levels/LevelSummaryDialog.h"
#include "LevelDialogsFixture.h"
#include "LevelMapFixture.h"
#include "support/RecordingDialogRoutes.h"
#include "support/RecordingLogOutput.h"

namespace {

using Calls = std::vector<std::string>;

class LevelMapRoutesTest : public screenstest::LevelMapFixture {
protected:
    // Initialised and added over nothing, as the game would.
    LevelSelectDialog* ShowMap() {
        auto* map = new LevelSelectDialog();
        EXPECT_EQ(static_cast<widget::Dialog*>(map)->Init(), QN_OK);
        EXPECT_EQ(manager.AddModalFrame(map, true), QN_OK);
        return map;
    }
    // Both overloads click at the control's position, read through gui::GameControl.
    void Press(ZorvekButton* button) { Click(button->gui::GameControl::GetPosition()); }
    void Press(LevelButton* button) { Click(button->gui::GameControl::GetPosition()); }
};

TEST_F(LevelMapRoutesTest, EachButtonLeadsWhereThePlayersProgressAllows) {
    enum Button { LEVEL, UPGRADES, MENU };
    const struct {
        const char* name;
        int starred;  // the first levels, three stars each
        bool menuCurrent;
        int pages;  // clusters paged forward before the press
        Button button;
        int index;  // the level within the cluster
        Calls dialogs;
        Calls screens;
    } cases[] = {
        {"level 3's button, the first without stars", 2, true, 0, LEVEL, 2, {"start 2 from map"}, {}},
        {"level 1's button, played", 2, true, 0, LEVEL, 0, {"start 0 from map"}, {}},
        {"level 4's button, beyond the first without stars", 2, true, 0, LEVEL, 3, {}, {}},
        {"a new player's first level", 0, true, 0, LEVEL, 0, {"start 0 from map"}, {}},
        {"the first level of a cluster the stars open", 20, true, 1, LEVEL, 0, {"start 20 from map"}, {}},
        {"a locked cluster", 20, true, 2, LEVEL, 0, {}, {}},
        {"the shop", 2, true, 0, UPGRADES, 0, {"shop from map"}, {}},
        {"the menu over the main menu", 2, true, 0, MENU, 0, {}, {}},
        {"the menu over a level", 2, false, 0, MENU, 0, {}, {"menu active"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewPlayer();
        for (int level = 0; level < c.starred; ++level) profile->SetLevelStars(level, 3);
        // The flag decides what the menu button does: nothing over the main menu, a "menu active"
        // move over a level.
        game::gMainMenuCurrent = c.menuCurrent;
        LevelSelectDialog* map = ShowMap();
        Run(1);
        for (int page = 0; page < c.pages; ++page) {
            Click(map->GetNextArrow()->gui::GameControl::GetPosition());
            // Twenty updates let the page change finish before the next click.
            Run(20);
        }
        // The records are cleared after setup, so only the press's routes and moves are compared.
        dialogRoutes.calls.clear();
        routes.moves.clear();
        if (c.button == LEVEL) Press(map->GetPage()[static_cast<std::size_t>(c.index)]);
        if (c.button == UPGRADES) Press(map->GetUpgradesButton());
        if (c.button == MENU) Press(map->GetMenuButton());
        EXPECT_EQ(dialogRoutes.calls, c.dialogs);
        EXPECT_EQ(routes.moves, c.screens);
        // All frames are removed between cases, so each case's map starts alone.
        static_cast<void>(manager.RemoveAllFrames(true, true));
    }
}

class StartAndSummaryRoutesTest : public screenstest::LevelDialogsFixture {
protected:
    void CloseAll() { static_cast<void>(manager.RemoveAllFrames(true, true)); }

    // A moment after the dialog is shown, the button it gives (null when it
    // shows none, which is expected exactly when not shown) is pressed; the
    // routes and the moves asked for from then on are those given. The
    // dialogs then go.
    void ExpectPressLeadsTo(const std::function<ZorvekButton*()>& button, bool shown, const Calls& dialogs,
                            const Calls& screens) {
        Run(0.1f);
        dialogRoutes.calls.clear();
        routes.moves.clear();
        // The button is fetched after the first run, and null must mean the dialog shows none.
        ZorvekButton* pressed = button();
        EXPECT_EQ(pressed != nullptr, shown);
        if (pressed) {
            EXPECT_EQ(pressed->Click(), QN_OK);
        }
        // The second run lets the pressed button's route be taken before the records are read.
        Run(0.1f);
        EXPECT_EQ(dialogRoutes.calls, dialogs);
        EXPECT_EQ(routes.moves, screens);
        CloseAll();
    }
};

TEST_F(StartAndSummaryRoutesTest, TheStartDialogsButtonsLeadWhereThePlayersProgressAllows) {
    enum Button { START, MENU, UPGRADES };
    const struct {
        const char* name;
        Button button;
        bool hasStars;
        bool menuCurrent;
        Calls dialogs;
        Calls screens;
    } cases[] = {
        {"start", START, false, true, {}, {"start 2"}},
        {"the menu over the main menu", MENU, false, true, {"map from start"}, {}},
        {"the menu over a level", MENU, false, false, {}, {"menu play active"}},
        {"the shop, for a player with stars", UPGRADES, true, true, {"shop then start 2 from start"}, {}},
        // Without stars the shop's button is not shown at all.
        {"the shop, for a new player", UPGRADES, false, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewPlayer();
        if (c.hasStars) profile->SetLevelStars(0, 1);
        game::gMainMenuCurrent = c.menuCurrent;
        // A start dialog for level index 2, so Start moves to "start 2".
        LevelStartDialog* dialog = Show(new LevelStartDialog(2));
        ExpectPressLeadsTo(
            [&] {
                return c.button == START  ? dialog->GetStartButton()
                       : c.button == MENU ? dialog->GetMenuButton()
                                          : dialog->GetUpgradesButton();
            },
            c.hasStars || c.button != UPGRADES, c.dialogs, c.screens);
    }
}

TEST_F(StartAndSummaryRoutesTest, TheSummarysButtonsLeadWhereThePlayersProgressAllows) {
    enum Button { NEXT, MENU, RESTART };
    const struct {
        const char* name;
        Button button;
        int level;
        int stars;  // the level's result; 0 is lost
        std::size_t tableSize;
        Calls dialogs;
        Calls screens;
    } cases[] = {
        {"next after the first level", NEXT, 0, 2, 160, {"shop then start 1 from summary"}, {}},
        {"next within a cluster", NEXT, 5, 2, 160, {"start 6 from summary"}, {}},
        {"next at the end of a cluster", NEXT, 19, 2, 160, {}, {"menu play active"}},
        {"next at the end of the table", NEXT, 5, 2, 6, {}, {"menu play active"}},
        // A lost level shows no next button.
        {"next after a lost level", NEXT, 5, 0, 160, {}, {}},
        {"the menu", MENU, 5, 2, 160, {}, {"menu play active"}},
        // The level itself restarts, through its listener.
        {"restart", RESTART, 5, 2, 160, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A table of tableSize levels with one quest each. With 6 levels, index 5 is the last, so
        // Next goes to the menu. With 160, index 19 ends a cluster of 20 and also goes to the
        // menu.
        SetLevels(std::vector<std::vector<LevelQuest>>(c.tableSize, std::vector<LevelQuest>{{0, 10}}));
        LevelResult result(1000);
        // The quest's star count is the result; 0 stars is a lost level.
        result.AddQuest(1, 3, static_cast<unsigned>(c.stars));
        LevelSummaryDialog* dialog = Show(new LevelSummaryDialog(c.level, &result));
        ExpectPressLeadsTo(
            [&] {
                return c.button == NEXT   ? dialog->GetNextButton()
                       : c.button == MENU ? dialog->GetMenuButton()
                                          : dialog->GetRestartButton();
            },
            c.stars > 0 || c.button != NEXT, c.dialogs, c.screens);
    }
}

// Without the routes a button asks for, the press is refused and logged
// once, wherever it was pressed.
TEST_F(StartAndSummaryRoutesTest, AMissingRouteIsLoggedOnceAndRefused) {
    // The log lines are shared, and only lines containing the refusal text are counted.
    const auto texts = support::SharedMainLogTexts();
    const std::wstring refused = L"No route to ";
    enum Button { START, UPGRADES, NEXT };
    const struct {
        const char* name;
        bool dialogRoutesGone;
        Button button;
        const wchar_t* logged;
    } cases[] = {
        {"a level start without screens", false, START, L"No route to start a level\n"},
        {"the shop without dialogs", true, UPGRADES, L"No route to open the upgrade shop\n"},
        {"the next level without dialogs", true, NEXT, L"No route to open a level's start dialog\n"},
    };
    // A star on level 0 makes the start dialog show its shop button.
    profile->SetLevelStars(0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes away one kind of route. Start needs the screen routes, while the shop
        // and the next level need the dialog routes.
        game::gDialogRoutes = c.dialogRoutesGone ? nullptr : &dialogRoutes;
        game::gScreenRoutes = c.dialogRoutesGone ? &routes : nullptr;
        LevelResult result(1000);
        result.AddQuest(1, 3, 2);
        ZorvekButton* button = nullptr;
        if (c.button == NEXT) {
            button = Show(new LevelSummaryDialog(5, &result))->GetNextButton();
        } else {
            LevelStartDialog* start = Show(new LevelStartDialog(2));
            button = c.button == START ? start->GetStartButton() : start->GetUpgradesButton();
        }
        ASSERT_NE(button, nullptr);
        Run(0.1f);
        texts->clear();
        // The refused press returns an error and logs exactly one matching line.
        EXPECT_NE(button->Click(), QN_OK);
        std::vector<std::wstring> logged;
        for (const std::wstring& text : *texts) {
            if (text.find(refused) != std::wstring::npos) logged.push_back(text);
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged.front().find(c.logged), std::wstring::npos);
        CloseAll();
    }
    // The screen routes are set back for the fixture's later use.
    game::gScreenRoutes = &routes;
}

}  // namespace
