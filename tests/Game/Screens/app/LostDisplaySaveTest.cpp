// The display lost where the game cannot go on (a connection no window
// watches): the process ends at once, and what the game's normal end would
// have saved is in the profiles file first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/App/AbruptEnd.h"
#include "Core/Base/Log.h"
#include "Core/Base/Singletone.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"
#include "Game/Screens/app/Game.h"
#include "support/GameFieldFixture.h"

namespace fieldtest {
namespace {

// The level's summary through the game's own navigator.
class LostDisplaySaveTest : public GameFieldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameFieldTest::SetUp());
        DialogNavigator::SetInstance(&navigator);
        links.through = &gameLinks;
        links.realSummary = true;
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        if (DialogNavigator::Instance() == &navigator) DialogNavigator::SetInstance(nullptr);
        GameFieldTest::TearDown();
    }

    DialogNavigator navigator;
    FieldDialogLinks gameLinks;
};

// A level won, the end begun or its summary open, and a spin's reels still
// turning: the display goes, and the game ends at once through the save it
// set, as the loss the Xlib handler finds outside the game's reach. The file
// holds the level's stars, their crystals and the spin's prize, each paid
// once.
TEST_F(LostDisplaySaveTest, ALevelInItsEndKeepsItsStarsAndTheSpinsPrizeWhenTheGameEndsAtOnce) {
    struct Case {
        const char* name;
        State ended;  // where the level is as the display goes
    };
    const Case cases[] = {
        {"quests done on the last move, the reels turning", State::QuestsDone},
        {"played on to the summary, the reels turning", State::Summary},
    };
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    setenv("DISPLAY", ":97", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
        // A player new to the level, whose progress reaches the file.
        store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile->Load(), QN_OK);
        ASSERT_NO_FATAL_FAILURE(Open(level));
        ASSERT_TRUE(RunUntilState(State::Playing));
        QuestPanel& quests = *Hud().GetQuestPanel();
        for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
            quests.AddLuck(100000);
            static_cast<void>(quests.AddScore(10000000));
        }
        ASSERT_TRUE(quests.AreAllDone());
        UseUpMoves();
        bool blocked = false;
        ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
        ASSERT_TRUE(RunUntilState(c.ended));
        if (c.ended == State::Summary) {
            // Open: it has paid the level's stars.
            for (int i = 0; i < 30 * 5 && profile->GetLevelStars(level) == 0; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
            ASSERT_EQ(profile->GetCrystals(), 30);
        }
        SlotMachine* machine = Field().GetSlotMachine();
        ASSERT_NE(machine, nullptr);
        ASSERT_NO_FATAL_FAILURE(
            SeedNextSpin(machine->GetReels().size(), {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}, 1, {SLOT_ICON_CRYSTAL}));
        Spin();
        ASSERT_EQ(machine->GetState(), SlotMachine::State::Spinning);
        const std::vector<int>& kinds = machine->GetStoppedKinds();
        const int prize = config.slotRewards.Get(
            L"crystall", static_cast<int>(std::count(kinds.begin(), kinds.end(), static_cast<int>(SLOT_ICON_CRYSTAL))));
        ASSERT_GT(prize, 0);

        auto loseTheDisplay = [] {
            base::MainLog::Get().AddOutput(new base::LogDebugOutput());
            // The game sets its save as it is made.
            base::SingletoneRegistry registry;
            Game game(registry);
            app::EndForLostDisplay();
        };
        EXPECT_EXIT(loseTheDisplay(), ::testing::ExitedWithCode(1), "The display \":97\" went away; the game ends");
        const std::string file = store.ReadFile();
        EXPECT_NE(file.find("num=\"" + std::to_string(level) + "\" stars=\"3\""), std::string::npos) << file;
        EXPECT_NE(file.find("crystals=\"" + std::to_string(30 + prize) + "\""), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace fieldtest
