// A level's flow: from the panels sliding in through play to each way it ends
// or goes on, and what it scores on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "support/GameFieldFixture.h"
#include "support/RecordingLogOutput.h"

namespace fieldtest {
namespace {

TEST_F(GameFieldTest, TheFirstLevelAndTheFirstTimeLevelArePlayedToTheirSummaries) {
    for (bool timeLevel : {false, true}) {
        const int level = timeLevel ? FirstLevel(true) : 0;
        SCOPED_TRACE(level);
        ASSERT_GE(level, 0);
        if (screen) {
            ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            screen = nullptr;
        }
        links = RecordingLinks();
        sounds.calls.clear();
        ASSERT_NO_FATAL_FAILURE(Open(level));
        EXPECT_EQ(Field().GetState(), GameField::State::SlideIn);
        EXPECT_TRUE(Field().IsInputLocked());
        int moves = 0;
        ASSERT_TRUE(PlayToSummary(900.0f, &moves)) << "state " << Field().GetState() << " after " << moves << " moves";
        EXPECT_GT(moves, 0);
        ASSERT_EQ(links.summaries, std::vector<int>{level});
        EXPECT_EQ(links.tutorials, std::vector<int>{level}) << "the level's tutorial was offered once";

        // The summary tells what the HUD showed and what was played.
        const LevelResult& result = links.lastResult;
        EXPECT_EQ(result.GetScore(), static_cast<int>(Hud().GetScorePanel()->GetScore()));
        const std::size_t collected = sounds.Count(L"game_chip_collect");
        EXPECT_GE(result.GetScore(), 50 * static_cast<int>(std::min<std::size_t>(collected, 3)));
        bool allDone = true;
        for (const auto& quest : result.GetQuests()) {
            EXPECT_LE(quest.done, quest.required);
            allDone = allDone && quest.done >= quest.required;
        }
        EXPECT_EQ(result.IsWon(), allDone) << "stars only for a level whose quests are done";
        if (!timeLevel) {
            EXPECT_TRUE(allDone) << "the first level is won by a player taking the longest paths";
        }

        // The summary's restart plays the level again from the start.
        ASSERT_TRUE(links.summaryListener);
        ASSERT_EQ(links.summaryListener->OnRestart(), QN_OK);
        EXPECT_EQ(Field().GetState(), GameField::State::SlideIn);
        EXPECT_EQ(Hud().GetScorePanel()->GetScore(), 0u);
    }
}

TEST_F(GameFieldTest, ChipsScoreByTheirPlaceInTheMoveAndTheLevelTableIsBounded) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    ScorePanel& score = *Hud().GetScorePanel();
    Field().OnMoveMade();
    std::vector<unsigned> gains;
    for (int i = 0; i < 5; ++i) {
        const unsigned before = score.GetScore();
        Field().OnChipCollected(1);
        gains.push_back(score.GetScore() - before);
    }
    EXPECT_EQ(gains, (std::vector<unsigned>{50, 50, 50, 60, 70}));
    Field().OnBonusCollected(1);  // a bonus set off by the move counts nothing of its own
    Field().OnChipCollected(2);
    EXPECT_EQ(Peer().GetMoveChips(), 6) << "the chips of a bonus continue the move's count";
    Field().OnMoveMade();
    EXPECT_EQ(Peer().GetMoveChips(), 0);
    EXPECT_EQ(Field().StartLevel(static_cast<int>(config.levels.size())), QN_FAIL);
    EXPECT_EQ(Field().StartLevel(-1), QN_FAIL);
}

TEST_F(GameFieldTest, TheLevelOpensThroughItsStatesAndEachCallbackActsOnlyInItsOwn) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    std::vector<GameField::State> states{Field().GetState()};
    for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) {
        Frame();
        if (Field().GetState() != states.back()) states.push_back(Field().GetState());
    }
    EXPECT_EQ(states, (std::vector<GameField::State>{GameField::State::SlideIn, GameField::State::DropIn,
                                                     GameField::State::StartText, GameField::State::Playing}));
    EXPECT_FALSE(Field().IsInputLocked());
    EXPECT_FALSE(Hud().GetMenuButton()->IsDisabled()) << "the menu opens only while playing";

    // Late callbacks of other states change nothing.
    Field().ShowStartText();
    Field().OnShuffleDone();
    EXPECT_EQ(Field().GetState(), GameField::State::Playing);
    EXPECT_EQ(Peer().GetMessage(), nullptr);

    // The menu's stand-in cannot open: the level goes on.
    ASSERT_EQ(Field().OnClick(static_cast<widget::Button*>(Hud().GetMenuButton())), QN_OK);
    EXPECT_EQ(links.menus, 1);
    EXPECT_FALSE(Field().IsInputLocked());

    // The menu's main-menu choice goes through the game's link.
    ASSERT_EQ(Field().OnMainMenu(), QN_OK);
    EXPECT_EQ(links.mainMenus, 1);
}

TEST_F(GameFieldTest, ARestartChosenDuringTheStartTextRestartsAndNeverSummarises) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    for (int i = 0; i < 600 && Field().GetState() != GameField::State::StartText; ++i) Frame();
    ASSERT_EQ(Field().GetState(), GameField::State::StartText);
    ASSERT_EQ(static_cast<IngameDialogListener&>(Field()).OnRestart(), QN_OK);
    EXPECT_EQ(Field().GetState(), GameField::State::Restart);
    EXPECT_EQ(Peer().GetMessage(), nullptr) << "the slide-out takes the message away";
    bool restarted = false;
    for (int i = 0; i < 300 && !restarted; ++i) {
        Frame();
        restarted = Field().GetState() == GameField::State::SlideIn;
    }
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(links.summaries.empty());
    EXPECT_TRUE(links.tutorials.empty()) << "the start text's end never came";
}

TEST_F(GameFieldTest, TheLastMoveThatCompletesTheQuestsShowsQuestsDoneAndALatePayoutChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    int moves = 0;
    std::vector<std::wstring> messages;
    for (float t = 0.0f; t < 300.0f && Field().GetState() != GameField::State::Summary; t += 1.0f / 30.0f) {
        if (ReadyForAMove()) {
            const std::vector<CellCoord> path = LongestPath();
            if (path.size() >= 3) {
                ASSERT_NO_FATAL_FAILURE(Drag(path));
                ++moves;
            }
        }
        if (Field().GetState() == GameField::State::QuestsDone) {
            const int crystals = profile->GetCrystals();
            Field().OnShuffleFinished({3, 3});
            EXPECT_EQ(Field().GetState(), GameField::State::QuestsDone) << "a payout never restarts the finale";
            EXPECT_GT(profile->GetCrystals(), crystals) << "but its prize is paid";
        }
        if (!Peer().GetMessageText().empty() && (messages.empty() || messages.back() != Peer().GetMessageText()))
            messages.push_back(Peer().GetMessageText());
        ASSERT_NO_FATAL_FAILURE(Frame());
    }
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"StartText", L"QuestsDone"}));
    EXPECT_EQ(links.summaries.size(), 1u);
}

// A board dealt without a path at the start is shuffled once the start
// text has gone; a shuffle that deals none is followed by another.
TEST_F(GameFieldTest, ABoardWithoutAPathIsShuffledAtTheStartAndAfterAShuffleThatFoundNone) {
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    std::vector<GameField::State> states{Field().GetState()};
    for (int i = 0; i < 30 * 60 && !(Field().GetState() == GameField::State::Playing && !Board().IsBlocked()); ++i) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        if (Field().GetState() != states.back()) states.push_back(Field().GetState());
    }
    EXPECT_EQ(states, (std::vector<GameField::State>{GameField::State::SlideIn, GameField::State::DropIn,
                                                     GameField::State::StartText, GameField::State::ShuffleMessage,
                                                     GameField::State::Shuffling, GameField::State::Playing}));
    EXPECT_TRUE(Board().HasGroupOfThree());

    // A move leaves no path; the shuffle that follows deals none either (the
    // board is dealt again as the wave ends).
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(blocked);
    ASSERT_TRUE(RunUntilState(GameField::State::Shuffling));
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    Field().OnShuffleDone();
    EXPECT_EQ(Field().GetState(), GameField::State::ShuffleMessage) << "shuffled again, not played";
    EXPECT_TRUE(Board().IsBlocked());
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    EXPECT_TRUE(Board().HasGroupOfThree());
    EXPECT_FALSE(Board().IsBlocked());
}

// A level started again while its finale flies meteors: none of them goes
// on looping over the new level.
TEST_F(GameFieldTest, StartingALevelDuringItsFinaleStopsTheMeteors) {
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    const std::size_t looping = LoopingEffectsAtRest();

    QuestPanel& quests = *Hud().GetQuestPanel();
    for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
        quests.AddLuck(100000);
        static_cast<void>(quests.AddScore(10000000));
    }
    ASSERT_TRUE(quests.AreAllDone());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(RunUntilState(GameField::State::Meteors));
    // Two meteors in flight.
    const unsigned moves = Hud().GetLimitBar()->GetMovesLeft();
    ASSERT_GE(moves, 3u);
    for (int i = 0; i < 300 && Hud().GetLimitBar()->GetMovesLeft() + 2 > moves; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_EQ(Field().GetState(), GameField::State::Meteors);

    ASSERT_EQ(Field().StartLevel(level), QN_OK);
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    EXPECT_EQ(LoopingEffectsAtRest(), looping);
}

// The states a level passes through as its screen updates it, frame by
// frame, once play has begun and something ends or interrupts it: the
// quests done (with the finale's meteors in a level with figures), the moves
// or the time used up, a board left without a path (also while the reels
// spin and the time runs out meanwhile: play waits for the payout), the
// in-game menu's restart. A debug build logs every change, the restart's
// "restart due" too, which lasts only within one update.
TEST_F(GameFieldTest, EachWayALevelGoesOnFromPlayPassesThroughItsStatesInOrder) {
    auto completeQuests = [&] {
        QuestPanel& quests = *Hud().GetQuestPanel();
        for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
            quests.AddLuck(100000);
            static_cast<void>(quests.AddScore(10000000));
        }
        ASSERT_TRUE(quests.AreAllDone());
    };
    auto moveFinished = [&] {
        bool blocked = false;
        ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
        EXPECT_TRUE(blocked);
    };
    auto firstWithoutFigures = [&] {
        for (std::size_t i = 0; i < config.levels.size(); ++i)
            if (config.levels[i].moves > 0 && config.levels[i].figureCount == 0) return static_cast<int>(i);
        return -1;
    };
    // Back in play after a shuffle during which the time ran out, with the
    // reels still spinning: a path is dragged, which the board must refuse.
    // True when one was tried.
    auto dragBeforeThePayout = [&] {
        if (Field().GetState() != State::Playing || Field().GetSlotMachine()->IsIdle() ||
            !Board().GetExecutions().empty())
            return false;
        EXPECT_LE(Hud().GetLimitBar()->GetTimeLeft(), 0.0f) << "the time ran out during the shuffle";
        EXPECT_TRUE(Field().IsEndPending());
        const std::vector<CellCoord> path = LongestPath();
        if (path.size() < 3) return false;
        Drag(path);
        EXPECT_TRUE(Board().GetExecutions().empty()) << "a move was taken after the time ran out";
        return true;
    };
    enum class End { Summary, Play };
    struct Case {
        const char* name;
        int level;
        std::function<void()> act;  // once the level is played
        std::vector<State> after;   // the states that follow play
        End end;
        bool won;
        std::function<bool()> probe;  // after every frame; true when it tried something
    };
    const Case cases[] = {
        {"won with figures",
         FirstSlotLevel(),
         [&] {
             ASSERT_NO_FATAL_FAILURE(completeQuests());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::QuestsDone, State::Meteors, State::Leftovers, State::SlideOut, State::Summary},
         End::Summary,
         true,
         nullptr},
        {"won without figures",
         firstWithoutFigures(),
         [&] {
             ASSERT_NO_FATAL_FAILURE(completeQuests());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::QuestsDone, State::SlideOut, State::Summary},
         End::Summary,
         true,
         nullptr},
        {"lost on its moves",
         0,
         [&] {
             UseUpMoves();
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::LimitMessage, State::SlideOut, State::Summary},
         End::Summary,
         false,
         nullptr},
        {"lost on its time",
         FirstLevel(true),
         [] {},
         {State::LimitMessage, State::SlideOut, State::Summary},
         End::Summary,
         false,
         nullptr},
        {"shuffled",
         FirstSlotLevel(),
         [&] {
             ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::ShuffleMessage, State::Shuffling, State::Playing},
         End::Play,
         false,
         nullptr},
        {"timed out during a shuffle while the reels spin",
         FirstTimeSlotLevel(),
         [&] {
             // A second spin waits for the first one's payout; neither gives
             // time back.
             ASSERT_NO_FATAL_FAILURE(
                 SeedNextSpin(Field().GetSlotMachine()->GetReels().size(), {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}, 2));
             Spin();
             Spin();
             ASSERT_TRUE(Field().GetSlotMachine()->IsSpinPending());
             ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::ShuffleMessage, State::Shuffling, State::Playing, State::LimitMessage, State::SlideOut,
          State::Summary},
         End::Summary,
         false,
         dragBeforeThePayout},
        {"restarted from the menu",
         0,
         [&] { ASSERT_EQ(static_cast<IngameDialogListener&>(Field()).OnRestart(), QN_OK); },
         {State::Restart, State::RestartDue, State::SlideIn, State::DropIn, State::StartText, State::Playing},
         End::Play,
         false,
         nullptr},
    };
    auto log = support::SharedMainLogTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.level, 0);
        // A second of play before the time runs out.
        if (config.levels[static_cast<std::size_t>(c.level)].moves == 0)
            config.levels[static_cast<std::size_t>(c.level)].time = 1.0f;
        if (screen) {
            ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            screen = nullptr;
        }
        links = RecordingLinks();
        ASSERT_NO_FATAL_FAILURE(Open(c.level));
        std::vector<State> states{Field().GetState()};
        auto note = [&] {
            if (Field().GetState() != states.back()) states.push_back(Field().GetState());
        };
        for (int i = 0; i < 600 && Field().GetState() != State::Playing; ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            note();
        }
        ASSERT_EQ(states, (std::vector<State>{State::SlideIn, State::DropIn, State::StartText, State::Playing}));
        states.clear();
        states.push_back(State::Playing);
        log->clear();
        ASSERT_NO_FATAL_FAILURE(c.act());
        note();
        const State last = c.end == End::Summary ? State::Summary : State::Playing;
        auto done = [&] {
            return states.size() > 1 && Field().GetState() == last && (c.end == End::Summary || !Board().IsBlocked());
        };
        int probed = 0;
        for (int i = 0; i < 30 * 120 && !done(); ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            note();
            if (c.probe && c.probe()) ++probed;
        }
        if (c.probe) {
            EXPECT_GT(probed, 0) << "the moment to probe never came";
        }
        // And nothing follows of itself.
        for (int i = 0; i < 30; ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            note();
        }
        std::vector<State> expected{State::Playing};
        for (State state : c.after)
            if (state != State::RestartDue) expected.push_back(state);
        EXPECT_EQ(states, expected);
#ifndef NDEBUG
        const std::wstring prefix = L"Game field: ";
        std::vector<std::wstring> logged;
        for (const std::wstring& text : *log) {
            const std::size_t at = text.find(prefix);
            if (at != std::wstring::npos) logged.push_back(text.substr(at + prefix.size()));
        }
        std::vector<std::wstring> changes;
        State from = State::Playing;
        for (State to : c.after) {
            changes.push_back(std::wstring(GameField::GetStateName(from)) + L" -> " + GameField::GetStateName(to) +
                              L"\n");
            from = to;
        }
        EXPECT_EQ(logged, changes);
#endif
        if (c.end == End::Summary) {
            ASSERT_EQ(links.summaries, std::vector<int>{c.level});
            EXPECT_EQ(links.lastResult.IsWon(), c.won);
        } else {
            EXPECT_TRUE(links.summaries.empty());
            EXPECT_TRUE(Board().HasGroupOfThree());
        }
    }
}

}  // namespace
}  // namespace fieldtest
