// The level stood still: under the pause overlay and under the in-game menu,
// and what each of the menu's answers does to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/Layer/SceneLWLayer.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/field/GameMovie.h"
#include "Game/Play/field/PathExecution.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "GameFieldFixture.h"

namespace fieldtest {
namespace {

TEST_F(GameFieldTest, WhileThePauseIsRequestedNothingAdvancesAndTheOverlayIsShownOnce) {
    ASSERT_NO_FATAL_FAILURE(Open(FirstLevel(true)));
    for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
    ASSERT_EQ(Field().GetState(), GameField::State::Playing);
    Drag(LongestPath());
    ASSERT_FALSE(Board().GetExecutions().empty());
    const float time = Hud().GetLimitBar()->GetTimeLeft();
    const uint32_t next = Board().GetExecutions()[0]->GetNext();
    profile->RequestPause();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(Hud().GetLimitBar()->GetTimeLeft(), time);
    ASSERT_FALSE(Board().GetExecutions().empty());
    EXPECT_EQ(Board().GetExecutions()[0]->GetNext(), next) << "the move waits too";
    std::size_t overlays = 0;
    for (const auto& entry : manager.GetFrames())
        overlays += entry.frame == static_cast<widget::Frame*>(screen->GetPauseOverlay());
    EXPECT_EQ(overlays, 1u);
    profile->ClearPauseRequest();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_LT(Hud().GetLimitBar()->GetTimeLeft(), time);
}

// The overlay has faded out and left the manager; the focus goes again
// before the screen's next update. The overlay comes back, and a click ends
// the pause.
TEST_F(GameFieldTest, APauseRightAfterTheOverlayHasGoneBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(Open(FirstLevel(true)));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    auto overlayListed = [&] {
        return std::any_of(manager.GetFrames().begin(), manager.GetFrames().end(), [&](const widget::FrameEntry& e) {
            return e.frame == static_cast<widget::Frame*>(screen->GetPauseOverlay());
        });
    };
    auto clickAway = [&] {
        const input::Point anywhere{500, 400};
        ASSERT_EQ(manager.OnMouseDown(anywhere, 1), QN_OK);
        ASSERT_EQ(manager.OnMouseUp(anywhere, 1), QN_OK);
        for (int i = 0; i < 100 && profile->IsPauseRequested(); ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    };
    profile->RequestPause();
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_TRUE(overlayListed());
    ASSERT_NO_FATAL_FAILURE(clickAway());
    ASSERT_FALSE(profile->IsPauseRequested());
    ASSERT_FALSE(overlayListed());

    profile->RequestPause();
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(overlayListed());
    EXPECT_TRUE(screen->IsPauseShown());
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_NO_FATAL_FAILURE(clickAway());
    EXPECT_FALSE(profile->IsPauseRequested()) << "the click ended the pause";
    const float time = Hud().GetLimitBar()->GetTimeLeft();
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_LT(Hud().GetLimitBar()->GetTimeLeft(), time) << "the level goes on";
}

// The moves are used up while the reels spin, and the spin pays no clock:
// the level waits for the payout to end. The menu opened meanwhile holds
// everything: the reels, the payout and the end. Resumed, the level ends
// once.
TEST_F(GameFieldTest, UnderTheInGameMenuTheLevelStandsStillAndEndsOnceAfterResume) {
    UseRealMenu();
    const int level = FirstSlotLevel(true);
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    ASSERT_NE(Field().GetSlotMachine(), nullptr);
    // Points only: neither moves nor quest luck.
    ASSERT_NO_FATAL_FAILURE(SeedNextSpin(Field().GetSlotMachine()->GetReels().size(), {2}));
    UseUpMoves();
    Spin();
    ASSERT_FALSE(Field().GetSlotMachine()->IsIdle());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(Field().IsEndPending());

    IngameDialog* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const unsigned score = Hud().GetScorePanel()->GetScore();
    const float backgroundTime = screen->GetMovie()->GetScene()->GetTime();
    for (int i = 0; i < 30 * 30; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(screen->GetMovie()->GetScene()->GetTime(), backgroundTime) << "the background stands still too";
    EXPECT_EQ(Field().GetState(), GameField::State::Playing);
    EXPECT_FALSE(Field().IsEnding());
    EXPECT_TRUE(links.summaries.empty());
    EXPECT_FALSE(Field().GetSlotMachine()->IsIdle()) << "the reels wait too";
    EXPECT_EQ(Hud().GetScorePanel()->GetScore(), score) << "nothing was paid";

    ASSERT_NO_FATAL_FAILURE(Click(menu->GetResumeButton()));
    std::vector<std::wstring> messages;
    for (int i = 0; i < 30 * 60 && links.summaries.empty(); ++i) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        const std::wstring& text = Peer().GetMessageText();
        if (!text.empty() && (messages.empty() || messages.back() != text)) messages.push_back(text);
    }
    EXPECT_GT(Hud().GetScorePanel()->GetScore(), score) << "paid after the menu";
    EXPECT_EQ(messages, std::vector<std::wstring>{L"MovesGone"});
    EXPECT_EQ(links.summaries, std::vector<int>{level});
}

TEST_F(GameFieldTest, TheInGameMenuRestartsLeavesOrResumesTheLevelOnceItHasGone) {
    struct Case {
        const char* button;
        std::function<ZorvekButton*(IngameDialog*)> get;
        GameField::State state;  // the field's, once the menu has gone
        bool locked;
        int mainMenus;
    };
    const Case cases[] = {
        {"resume", [](IngameDialog* d) { return d->GetResumeButton(); }, GameField::State::Playing, false, 0},
        {"restart", [](IngameDialog* d) { return d->GetRestartButton(); }, GameField::State::Restart, true, 0},
        {"main menu", [](IngameDialog* d) { return d->GetMainMenuButton(); }, GameField::State::Playing, true, 1},
    };
    UseRealMenu();
    for (const Case& c : cases) {
        links.mainMenus = 0;
        ASSERT_NO_FATAL_FAILURE(Open(0));
        for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
        ASSERT_EQ(Field().GetState(), GameField::State::Playing) << c.button;
        IngameDialog* menu = OpenMenu();
        EXPECT_TRUE(Field().IsInputLocked()) << c.button;
        ASSERT_NE(menu, nullptr) << c.button;
        ASSERT_NO_FATAL_FAILURE(Click(c.get(menu))) << c.button;
        bool gone = false;
        for (int i = 0; i < 120 && !gone; ++i) {
            Frame();
            gone = std::none_of(manager.GetFrames().begin(), manager.GetFrames().end(),
                                [](const auto& entry) { return dynamic_cast<IngameDialog*>(entry.frame) != nullptr; });
        }
        ASSERT_TRUE(gone) << c.button;
        EXPECT_EQ(Field().GetState(), c.state) << c.button;
        EXPECT_EQ(Field().IsInputLocked(), c.locked) << c.button;
        EXPECT_EQ(links.mainMenus, c.mainMenus) << c.button;
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
    }
}

// The player leaves the level through its menu while a spin runs, its reels
// still turning or its prizes on their way. The crystals the reels show
// outlive the level: they are paid as it is left, with one save. Its points
// go with the level, and no payout reaches it afterwards: neither while the
// panels slide out for the restart nor while the main menu comes.
TEST_F(GameFieldTest, LeavingThroughTheMenuMidSpinPaysTheSpinsCrystalsOnceAndNothingElse) {
    const auto restart = [](IngameDialog* d) { return d->GetRestartButton(); };
    const auto mainMenu = [](IngameDialog* d) { return d->GetMainMenuButton(); };
    struct Case {
        const char* name;
        std::function<ZorvekButton*(IngameDialog*)> button;
        bool restarts;
        SlotMachine::State machine;  // as the menu opens
    };
    const Case cases[] = {
        {"restart while the reels turn", restart, true, SlotMachine::State::Spinning},
        {"restart while the prizes fly", restart, true, SlotMachine::State::Paying},
        {"main menu while the reels turn", mainMenu, false, SlotMachine::State::Spinning},
        {"main menu while the prizes fly", mainMenu, false, SlotMachine::State::Paying},
    };
    UseRealMenu();
    // A player whose progress reaches the file.
    store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
    store.profiles->Load();
    ASSERT_EQ(profile->Load(), QN_OK);
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
        links.mainMenus = 0;
        ASSERT_NO_FATAL_FAILURE(Open(level));
        ASSERT_TRUE(RunUntilState(State::Playing));
        SlotMachine* machine = Field().GetSlotMachine();
        ASSERT_NE(machine, nullptr);
        ASSERT_NO_FATAL_FAILURE(SeedNextSpin(machine->GetReels().size(), {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}, 1,
                                             {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}));
        Spin();
        for (int i = 0; i < 30 * 10 && machine->GetState() != c.machine; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
        ASSERT_EQ(machine->GetState(), c.machine);
        const std::vector<int>& kinds = machine->GetStoppedKinds();
        const int prize = config.slotRewards.Get(
            L"crystall", static_cast<int>(std::count(kinds.begin(), kinds.end(), static_cast<int>(SLOT_ICON_CRYSTAL))));
        ASSERT_GT(prize, 0);
        const int crystals = profile->GetCrystals();
        const int saves = store.profiles->saves;
        const unsigned score = Hud().GetScorePanel()->GetScore();

        IngameDialog* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(c.button(menu)));
        // Until the level starts again, or five seconds of the level left
        // for the main menu; the old level's score stays as it was left.
        for (int i = 0; i < 30 * 5 && Field().GetState() != State::SlideIn; ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            if (Field().GetState() != State::SlideIn) {
                EXPECT_EQ(Hud().GetScorePanel()->GetScore(), score) << "points paid after the level was left";
            }
        }
        EXPECT_EQ(Field().GetState(), c.restarts ? State::SlideIn : State::Playing);
        EXPECT_EQ(links.mainMenus, c.restarts ? 0 : 1);
        EXPECT_EQ(profile->GetCrystals(), crystals + prize);
        EXPECT_EQ(store.profiles->saves, saves + 1);
        EXPECT_NE(store.ReadFile().find("crystals=\"" + std::to_string(crystals + prize) + "\""), std::string::npos)
            << store.ReadFile();
        if (!c.restarts) continue;
        // The level played again pays its own spins in full.
        ASSERT_TRUE(RunUntilState(State::Playing));
        machine = Field().GetSlotMachine();
        ASSERT_NE(machine, nullptr);
        const std::size_t reels = machine->GetReels().size();
        ASSERT_NO_FATAL_FAILURE(SeedNextSpin(reels, {SLOT_ICON_CRYSTAL}));
        Spin();
        for (int i = 0; i < 30 * 10 && !machine->IsIdle(); ++i) ASSERT_NO_FATAL_FAILURE(Frame());
        EXPECT_EQ(profile->GetCrystals(),
                  crystals + prize + config.slotRewards.Get(L"crystall", static_cast<int>(reels)));
    }
}

}  // namespace
}  // namespace fieldtest
