// The level stood still under the in-game menu, and what each of the menu's
// answers does to it: the game field through the game's own links, menu and
// summary.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/Layer/SceneLWLayer.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/field/GameMovie.h"
#include "Game/Play/field/PathExecution.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"
#include "Game/Screens/levels/IngameDialog.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "Game/Screens/levels/LevelSummaryDialog.h"
#include "support/GameFieldFixture.h"
#include "support/RecordingLogOutput.h"
#include "support/RecordingScreenRoutes.h"

namespace fieldtest {
namespace {

// The topmost dialog of that kind once it takes clicks, or null.
template <class Dialog>
Dialog* ClickableTop(widget::FrameManager& manager) {
    auto* dialog = manager.GetFrames().empty() ? nullptr : dynamic_cast<Dialog*>(manager.GetFrames().back().frame);
    return dialog && !dialog->IsDisabled() ? dialog : nullptr;
}

class LevelMenuTest : public GameFieldTest {
protected:
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        if (DialogNavigator::Instance() == &navigator) DialogNavigator::SetInstance(nullptr);
        GameFieldTest::TearDown();
    }

    // The level's dialogs through the game's own navigator.
    void UseRealMenu() {
        DialogNavigator::SetInstance(&navigator);
        links.through = &gameLinks;
        links.realMenu = true;
    }
    // Opens the in-game menu from its button and waits for it to be shown.
    IngameDialog* OpenMenu() {
        EXPECT_EQ(Field().OnClick(static_cast<widget::Button*>(Hud().GetMenuButton())), QN_OK);
        for (int i = 0; i < 60; ++i) {
            Frame();
            auto* menu = dynamic_cast<IngameDialog*>(manager.GetFrames().back().frame);
            if (menu && !menu->IsDisabled()) return menu;
        }
        return nullptr;
    }
    // Every quest done, on the last move: the summary once it takes clicks,
    // or null.
    LevelSummaryDialog* WinOnTheLastMove() {
        QuestPanel& quests = *Hud().GetQuestPanel();
        for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
            quests.AddLuck(100000);
            static_cast<void>(quests.AddScore(10000000));
        }
        UseUpMoves();
        bool blocked = false;
        EXPECT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
        if (!RunUntilState(State::Summary)) return nullptr;
        LevelSummaryDialog* summary = nullptr;
        for (int i = 0; i < 30 * 5 && !summary && !HasFatalFailure(); ++i) {
            Frame();
            summary = ClickableTop<LevelSummaryDialog>(manager);
        }
        return summary;
    }

    DialogNavigator navigator;
    FieldDialogLinks gameLinks;
};

// The moves are used up while the reels spin, and the spin pays no clock:
// the level waits for the payout to end. The menu opened meanwhile holds
// everything: the reels, the payout and the end. Resumed, the level ends
// once.
TEST_F(LevelMenuTest, UnderTheInGameMenuTheLevelStandsStillAndEndsOnceAfterResume) {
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

TEST_F(LevelMenuTest, TheInGameMenuRestartsLeavesOrResumesTheLevelOnceItHasGone) {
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

// The screen moves the summary and the level start ask for: the game
// replaces the level's screen, which goes at the next update.
class ReplacingRoutes : public support::RecordingScreenRoutes {
public:
    QNResultEnum StartLevel(int level) override {
        replace();
        return RecordingScreenRoutes::StartLevel(level);
    }
    QNResultEnum ShowMainMenu(bool playAtOnce, bool active) override {
        replace();
        return RecordingScreenRoutes::ShowMainMenu(playAtOnce, active);
    }
    std::function<void()> replace;
};

// Every try of a level logs its start, whichever way it began: opened, the
// in-game menu's restart (after the panels slide out) or the summary's
// restart (at once); every try played to its summary logs its end. A try
// given up from the menu has no end to log.
TEST_F(LevelMenuTest, EachTryOfALevelLogsOneStartAndEachSummaryOneEnd) {
    UseRealMenu();
    links.realSummary = true;
    auto log = support::SharedMainLogTexts();
    log->clear();
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    const std::wstring name = L"Level " + LevelConfig::NumberAndLabel(level);
    // The level's own lines, "started" or "ended", in order.
    auto levelLines = [&] {
        std::vector<std::wstring> lines;
        for (const std::wstring& text : *log) {
            const std::size_t at = text.find(name + L" ");
            if (at == std::wstring::npos) continue;
            const std::wstring rest = text.substr(at + name.size() + 1);
            if (rest.rfind(L"started", 0) == 0) lines.push_back(L"started");
            if (rest.rfind(L"ended", 0) == 0) lines.push_back(L"ended");
        }
        return lines;
    };

    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_TRUE(RunUntilState(State::Playing));
    EXPECT_EQ(levelLines(), std::vector<std::wstring>{L"started"});
    IngameDialog* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetRestartButton()));
    ASSERT_TRUE(RunUntilState(State::Restart));
    ASSERT_TRUE(RunUntilState(State::Playing));
    EXPECT_EQ(levelLines(), (std::vector<std::wstring>{L"started", L"started"})) << "the menu's restart";

    LevelSummaryDialog* summary = WinOnTheLastMove();
    ASSERT_NE(summary, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(summary->GetRestartButton()));
    ASSERT_TRUE(RunUntilState(State::Playing));
    EXPECT_EQ(levelLines(), (std::vector<std::wstring>{L"started", L"started", L"ended", L"started"}))
        << "the summary's restart";

    ASSERT_NE(WinOnTheLastMove(), nullptr);
    EXPECT_EQ(levelLines(), (std::vector<std::wstring>{L"started", L"started", L"ended", L"started", L"ended"}));
}

// The player leaves the level while a spin runs, its reels still turning or
// its prizes on their way: through the in-game menu, or from the summary of
// a level won while the reels turn (its restart, its main menu, its next
// level started), or the screen goes with the program. The crystals the
// reels show outlive the level: they are paid as it is left, with one save.
// Its points go with the level, and no payout reaches it afterwards, not
// even one that arrives while the panels slide out for the restart.
TEST_F(LevelMenuTest, LeavingALevelMidSpinPaysTheSpinsCrystalsOnceAndNothingElse) {
    enum class Way { MenuRestart, MenuMainMenu, SummaryRestart, SummaryMainMenu, SummaryNext, ScreenRemoved };
    struct Case {
        const char* name;
        Way way;
        SlotMachine::State machine;  // as the player sets off to leave
        float later;                 // seconds it has been in that state by then
        bool paysAfterLeaving;       // the old machine reaches its payout before it goes
    };
    const Case cases[] = {
        {"restart while the reels turn", Way::MenuRestart, SlotMachine::State::Spinning, 0.0f, false},
        {"restart while the prizes fly", Way::MenuRestart, SlotMachine::State::Paying, 0.0f, false},
        // The prizes arrive while the panels slide out.
        {"restart as the prizes arrive", Way::MenuRestart, SlotMachine::State::Paying, 1.3f, true},
        {"main menu while the reels turn", Way::MenuMainMenu, SlotMachine::State::Spinning, 0.0f, false},
        {"main menu while the prizes fly", Way::MenuMainMenu, SlotMachine::State::Paying, 0.0f, false},
        {"the summary's restart while the reels turn", Way::SummaryRestart, SlotMachine::State::Spinning, 0.0f, false},
        {"the summary's main menu while the reels turn", Way::SummaryMainMenu, SlotMachine::State::Spinning, 0.0f,
         false},
        {"the summary's next level started while the reels turn", Way::SummaryNext, SlotMachine::State::Spinning, 0.0f,
         false},
        {"the screen removed while the reels turn", Way::ScreenRemoved, SlotMachine::State::Spinning, 0.0f, false},
    };
    UseRealMenu();
    links.realSummary = true;
    ReplacingRoutes routes;
    routes.replace = [&] {
        // Deferred, as the game replaces its screen.
        ASSERT_EQ(manager.RemoveFrame(screen, true, true), QN_OK);
        screen = nullptr;
    };
    game::gScreenRoutes = &routes;
    // Withdrawn before the routes go, whatever ends the test.
    struct Withdraw {
        ~Withdraw() { game::gScreenRoutes = nullptr; }
    } withdraw;
    // A player whose progress reaches the file.
    store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
    store.profiles->Load();
    ASSERT_EQ(profile->Load(), QN_OK);
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    ASSERT_NE((level + 1) % GameProfile::kClusterSize, 0) << "the next level starts from the summary";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
        links.mainMenus = 0;
        routes.moves.clear();
        ASSERT_NO_FATAL_FAILURE(Open(level));
        ASSERT_TRUE(RunUntilState(State::Playing));
        const bool fromSummary =
            c.way == Way::SummaryRestart || c.way == Way::SummaryMainMenu || c.way == Way::SummaryNext;
        LevelSummaryDialog* summary = nullptr;
        if (fromSummary) {
            summary = WinOnTheLastMove();
            ASSERT_NE(summary, nullptr);
        }
        SlotMachine* machine = Field().GetSlotMachine();
        ASSERT_NE(machine, nullptr);
        ASSERT_NO_FATAL_FAILURE(SeedNextSpin(machine->GetReels().size(), {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}, 1,
                                             {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}));
        Spin();
        for (int i = 0; i < 30 * 10 && machine->GetState() != c.machine; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
        ASSERT_EQ(machine->GetState(), c.machine);
        for (float t = 0.0f; t < c.later; t += 1.0f / 30.0f) ASSERT_NO_FATAL_FAILURE(Frame());
        ASSERT_EQ(machine->GetState(), c.machine);
        const std::vector<int>& kinds = machine->GetStoppedKinds();
        const int prize = config.slotRewards.Get(
            L"crystall", static_cast<int>(std::count(kinds.begin(), kinds.end(), static_cast<int>(SLOT_ICON_CRYSTAL))));
        ASSERT_GT(prize, 0);
        // The summary has paid the level's stars as it opened.
        const int crystals = profile->GetCrystals();
        const int saves = store.profiles->saves;
        const unsigned score = Hud().GetScorePanel()->GetScore();
        const State left = Field().GetState();

        switch (c.way) {
            case Way::MenuRestart:
            case Way::MenuMainMenu: {
                IngameDialog* menu = OpenMenu();
                ASSERT_NE(menu, nullptr);
                ASSERT_NO_FATAL_FAILURE(
                    Click(c.way == Way::MenuRestart ? menu->GetRestartButton() : menu->GetMainMenuButton()));
                break;
            }
            case Way::SummaryRestart:
                ASSERT_NO_FATAL_FAILURE(Click(summary->GetRestartButton()));
                break;
            case Way::SummaryMainMenu:
                ASSERT_NO_FATAL_FAILURE(Click(summary->GetMenuButton()));
                break;
            case Way::SummaryNext: {
                ASSERT_NE(summary->GetNextButton(), nullptr);
                ASSERT_NO_FATAL_FAILURE(Click(summary->GetNextButton()));
                LevelStartDialog* start = nullptr;
                for (int i = 0; i < 30 * 5 && !start; ++i) {
                    ASSERT_NO_FATAL_FAILURE(Frame());
                    start = ClickableTop<LevelStartDialog>(manager);
                }
                ASSERT_NE(start, nullptr);
                ASSERT_EQ(start->GetLevel(), level + 1);
                ASSERT_NO_FATAL_FAILURE(Click(start->GetStartButton()));
                break;
            }
            case Way::ScreenRemoved:
                ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
                screen = nullptr;
                break;
        }
        // Until the level starts again or its screen has gone, or five
        // seconds of the level left for the main menu; the old level's score
        // stays as it was left.
        SlotMachine::State last = c.machine;
        for (int i = 0; i < 30 * 5 && screen && Field().GetState() != State::SlideIn; ++i) {
            last = machine->GetState();
            ASSERT_NO_FATAL_FAILURE(Frame());
            if (screen && Field().GetState() != State::SlideIn) {
                EXPECT_EQ(Hud().GetScorePanel()->GetScore(), score) << "points paid after the level was left";
            }
        }
        // A replaced screen goes at the next update.
        if (!screen) {
            ASSERT_NO_FATAL_FAILURE(Frame());
        }
        // The machine as the level went: still running, or (the late row)
        // paid out after the player had left.
        EXPECT_EQ(last, c.paysAfterLeaving ? SlotMachine::State::Idle : c.machine);
        const bool restarts = c.way == Way::MenuRestart || c.way == Way::SummaryRestart;
        const bool stays = restarts || c.way == Way::MenuMainMenu;
        ASSERT_EQ(screen != nullptr, stays);
        if (stays) {
            EXPECT_EQ(Field().GetState(), restarts ? State::SlideIn : left);
        }
        EXPECT_EQ(links.mainMenus, c.way == Way::MenuMainMenu ? 1 : 0);
        const std::vector<std::string> moves =
            c.way == Way::SummaryMainMenu ? std::vector<std::string>{"menu play active"}
            : c.way == Way::SummaryNext   ? std::vector<std::string>{"start " + std::to_string(level + 1)}
                                          : std::vector<std::string>{};
        EXPECT_EQ(routes.moves, moves);
        EXPECT_EQ(profile->GetCrystals(), crystals + prize);
        EXPECT_EQ(store.profiles->saves, saves + 1);
        EXPECT_NE(store.ReadFile().find("crystals=\"" + std::to_string(crystals + prize) + "\""), std::string::npos)
            << store.ReadFile();
        if (!restarts) continue;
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

// The program ends (its screen removed) at any moment between the level's
// end and its summary, or the summary cannot open: the stars the quests done
// so far give, and their crystals, are in the player's progress and its file
// all the same, with one save; a spin's prize goes in that save too. Only
// stars above the player's best are paid; a level that earns none gets no
// stars entry (the next level stays locked), and one left before its
// summary no save. A summary that opens pays them itself (and saves, even
// when nothing was earned) and shows what it paid, and the level pays
// nothing more as it goes, nor logs that it paid.
TEST_F(LevelMenuTest, ALevelWhoseEndHasBegunKeepsItsStarsWhenItsScreenIsRemoved) {
    enum class Way { QuestsDoneOnTheLastMove, QuestsDoneWithMovesLeft, TimeRunOut };
    struct Case {
        const char* name;
        Way way;
        State removedIn;
        bool spinning;      // the reels turn as the screen goes
        bool summary;       // the game's own summary opens
        bool summaryFails;  // it cannot open
        int best;           // the player's stars for the level before it
        int stars;          // the quests done give
        int kept;           // the player's stars for the level afterwards
        int crystals;       // for the stars, over the best
        int saves;          // of the player's file
    };
    const Case cases[] = {
        {"quests done on the last move", Way::QuestsDoneOnTheLastMove, State::QuestsDone, false, false, false, 0, 3, 3,
         30, 1},
        {"the leftover bonuses fire", Way::QuestsDoneWithMovesLeft, State::Leftovers, false, false, false, 0, 3, 3, 30,
         1},
        {"the meteors fly", Way::QuestsDoneWithMovesLeft, State::Meteors, false, false, false, 0, 3, 3, 30, 1},
        {"the panels slide out", Way::QuestsDoneWithMovesLeft, State::SlideOut, false, false, false, 0, 3, 3, 30, 1},
        {"a time level's limit message, 1 star", Way::TimeRunOut, State::LimitMessage, false, false, false, 0, 1, 1, 5,
         1},
        {"quests done on the last move, the reels turning", Way::QuestsDoneOnTheLastMove, State::QuestsDone, true,
         false, false, 0, 3, 3, 30, 1},
        {"the summary cannot open", Way::QuestsDoneOnTheLastMove, State::Summary, false, true, true, 0, 3, 3, 30, 1},
        {"played on to the summary", Way::QuestsDoneOnTheLastMove, State::Summary, false, true, false, 0, 3, 3, 30, 1},
        {"quests done on the last move over a best of 1", Way::QuestsDoneOnTheLastMove, State::QuestsDone, false, false,
         false, 1, 3, 3, 25, 1},
        {"the panels slide out over a best of 2", Way::QuestsDoneWithMovesLeft, State::SlideOut, false, false, false, 2,
         3, 3, 15, 1},
        {"played on to the summary over a best of 1", Way::QuestsDoneOnTheLastMove, State::Summary, false, true, false,
         1, 3, 3, 25, 1},
        {"a time level's limit message, 1 star under a best of 2", Way::TimeRunOut, State::LimitMessage, false, false,
         false, 2, 1, 2, 0, 0},
        {"a time level's limit message, 0 stars", Way::TimeRunOut, State::LimitMessage, false, false, false, 0, 0, 0, 0,
         0},
        {"a time level played on to its summary, 0 stars", Way::TimeRunOut, State::Summary, false, true, false, 0, 0, 0,
         0, 1},
    };
    UseRealMenu();
    auto log = support::SharedMainLogTexts();
    const int movesLevel = FirstSlotLevel();
    const int timeLevel = FirstLevel(true);
    ASSERT_GE(movesLevel, 0);
    ASSERT_GE(timeLevel, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
        DialogNavigator::SetInstance(c.summaryFails ? nullptr : &navigator);
        links.realSummary = c.summary;
        links.mainMenus = 0;
        const int level = c.way == Way::TimeRunOut ? timeLevel : movesLevel;
        // A player with the level's best so far, whose progress reaches the file.
        const std::string best =
            c.best > 0 ? "<Level num=\"" + std::to_string(level) + "\" stars=\"" + std::to_string(c.best) + "\"/>" : "";
        store.WriteFile(
            "<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"><GameProfile crystals=\"0\" last_cluster=\"0\">" +
            best + "</GameProfile></Profile>\n</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile->Load(), QN_OK);
        ASSERT_EQ(profile->GetCrystals(), 0);
        ASSERT_EQ(profile->GetLevelStars(level), c.best);
        const int saves = store.profiles->saves;
        log->clear();
        ASSERT_NO_FATAL_FAILURE(Open(level));
        ASSERT_TRUE(RunUntilState(State::Playing));
        QuestPanel& quests = *Hud().GetQuestPanel();
        int prize = 0;
        if (c.way == Way::TimeRunOut) {
            // One quest of the level's two done: one star; none: no star.
            ASSERT_EQ(quests.GetCount(), 2);
            if (c.stars > 0) quests.AddLuck(100000);
            LevelResult result;
            quests.FillResult(&result);
            ASSERT_EQ(result.GetStars(), c.stars);
            Field().OnTimeOut();
        } else {
            if (c.spinning) {
                SlotMachine* machine = Field().GetSlotMachine();
                ASSERT_NE(machine, nullptr);
                ASSERT_NO_FATAL_FAILURE(SeedNextSpin(machine->GetReels().size(), {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL},
                                                     1, {SLOT_ICON_CRYSTAL}));
                Spin();
                ASSERT_EQ(machine->GetState(), SlotMachine::State::Spinning);
                const std::vector<int>& kinds = machine->GetStoppedKinds();
                prize = config.slotRewards.Get(
                    L"crystall",
                    static_cast<int>(std::count(kinds.begin(), kinds.end(), static_cast<int>(SLOT_ICON_CRYSTAL))));
                ASSERT_GT(prize, 0);
            }
            for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
                quests.AddLuck(100000);
                static_cast<void>(quests.AddScore(10000000));
            }
            ASSERT_TRUE(quests.AreAllDone());
            if (c.way == Way::QuestsDoneOnTheLastMove) UseUpMoves();
            bool blocked = false;
            ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
        }
        ASSERT_TRUE(RunUntilState(c.removedIn));
        if (c.spinning) {
            ASSERT_EQ(Field().GetSlotMachine()->GetState(), SlotMachine::State::Spinning);
        }
        if (c.summary) {
            LevelSummaryDialog* summary = nullptr;
            for (int i = 0; i < 30 * 5 && !summary; ++i) {
                ASSERT_NO_FATAL_FAILURE(Frame());
                summary = ClickableTop<LevelSummaryDialog>(manager);
            }
            if (c.summaryFails) {
                EXPECT_EQ(summary, nullptr);
                EXPECT_EQ(links.mainMenus, 1);
            } else {
                ASSERT_NE(summary, nullptr);
                EXPECT_EQ(summary->GetEarned(), c.crystals);
                EXPECT_EQ(summary->GetCrystalsText()->GetText(), std::to_wstring(c.crystals));
            }
        }
        ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
        screen = nullptr;
        // It goes at the next update.
        ASSERT_NO_FATAL_FAILURE(Frame());
        static_cast<void>(manager.RemoveAllFrames(true, true));

        EXPECT_EQ(profile->GetLevelStars(level), c.kept);
        EXPECT_EQ(profile->GetCrystals(), c.crystals + prize);
        EXPECT_EQ(store.profiles->saves, saves + c.saves);
        const std::string file = store.ReadFile();
        const std::string entry = "num=\"" + std::to_string(level) + "\"";
        if (c.saves > 0) {
            EXPECT_NE(file.find("crystals=\"" + std::to_string(c.crystals + prize) + "\""), std::string::npos) << file;
        }
        if (c.kept > 0) {
            EXPECT_NE(file.find(entry + " stars=\"" + std::to_string(c.kept) + "\""), std::string::npos) << file;
        } else {
            EXPECT_EQ(file.find(entry), std::string::npos) << file;
            EXPECT_EQ(profile->GetLevelCount(), 0);
            EXPECT_TRUE(LevelSelectDialog::IsLevelLocked(*profile, config, level + 1, false));
        }
        // The level says it paid only where no summary did.
        const bool summaryPaid = c.summary && !c.summaryFails;
        const auto unsummarised = std::count_if(log->begin(), log->end(), [](const std::wstring& text) {
            return text.find(L"left without its summary") != std::wstring::npos;
        });
        EXPECT_EQ(unsummarised, summaryPaid ? 0 : 1);
    }
}

}  // namespace
}  // namespace fieldtest
