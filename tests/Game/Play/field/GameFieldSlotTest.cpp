// The slot machine's payouts to the level: the prizes of each icon, and a
// limit used up while the reels spin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "support/GameFieldFixture.h"
#include "support/Sheets.h"

namespace fieldtest {
namespace {

// What a payout changed: seconds and moves left, the red quest's count,
// the score and the crystals.
struct Payout {
    float time = 0.0f;
    int moves = 0;
    int luck = 0;
    int score = 0;
    int crystals = 0;
    bool operator==(const Payout& o) const {
        return std::abs(time - o.time) < 1e-3f && moves == o.moves && luck == o.luck && score == o.score &&
               crystals == o.crystals;
    }
};

void PrintTo(const Payout& p, std::ostream* out) {
    *out << "time " << p.time << ", moves " << p.moves << ", luck " << p.luck << ", score " << p.score << ", crystals "
         << p.crystals;
}

// The slot payout the field makes from the reels' icons, with the prizes of
// the test sheet, in a moves level and a time level, with a chip quest
// left for the luck and with only a score quest left.
TEST_F(GameFieldTest, EverySlotPayoutPaysItsRowsColumnForEachIconInIconOrder) {
    ASSERT_EQ(config.slotRewards.Load(*playtest::Book(playtest::SlotMachineSheet())), QN_OK);
    // The sheet's columns for one to five equal icons.
    const int time[5] = {2, 4, 8, 12, 20};
    const int moves[5] = {1, 1, 2, 3, 5};
    const int luck[5] = {1, 2, 3, 4, 5};
    const int luckScore[5] = {100, 200, 300, 400, 500};
    const int score[5] = {50, 150, 300, 600, 1000};
    const int crystals[5] = {0, 1, 2, 3, 5};
    const LevelQuest redChips{1, 500};
    const LevelQuest points{15, 10000000};

    // The field's state as a payout measures it.
    auto now = [&] {
        const QuestPanel& quests = *Hud().GetQuestPanel();
        return Payout{Hud().GetLimitBar()->GetTimeLeft(), static_cast<int>(Hud().GetLimitBar()->GetMovesLeft()),
                      quests.GetKind(0) == redChips.kind ? static_cast<int>(quests.GetDone(0)) : 0,
                      static_cast<int>(Hud().GetScorePanel()->GetScore()), profile->GetCrystals()};
    };
    auto pay = [&](const std::vector<int>& icons) {
        const Payout before = now();
        Field().OnShuffleFinished(icons);
        const Payout after = now();
        return Payout{after.time - before.time, after.moves - before.moves, after.luck - before.luck,
                      after.score - before.score, after.crystals - before.crystals};
    };

    for (bool timeLevel : {false, true}) {
        for (bool onlyScoreLeft : {false, true}) {
            SCOPED_TRACE(std::string(timeLevel ? "time level" : "moves level") +
                         (onlyScoreLeft ? ", only a score quest left" : ", a chip quest left"));
            const int level = FirstLevel(timeLevel);
            ASSERT_GE(level, 0);
            config.levels[static_cast<std::size_t>(level)].quests =
                onlyScoreLeft ? std::vector<LevelQuest>{points} : std::vector<LevelQuest>{redChips, points};
            if (screen) {
                ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            }
            ASSERT_NO_FATAL_FAILURE(Open(level));
            for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
            ASSERT_EQ(Field().GetState(), GameField::State::Playing);

            // Every kind on one to five reels: its row's column for that many.
            for (int n = 1; n <= 5; ++n) {
                SCOPED_TRACE(n);
                const std::size_t i = static_cast<std::size_t>(n - 1);
                const auto reels = [n](int icon) { return std::vector<int>(static_cast<std::size_t>(n), icon); };
                Payout clock;
                if (timeLevel)
                    clock.time = static_cast<float>(time[i]);
                else
                    clock.moves = moves[i];
                EXPECT_EQ(pay(reels(SLOT_ICON_CLOCK)), clock) << "clock";
                Payout lucky;
                if (onlyScoreLeft)
                    lucky.score = luckScore[i];
                else
                    lucky.luck = luck[i];
                EXPECT_EQ(pay(reels(SLOT_ICON_LUCK)), lucky) << "luck";
                EXPECT_EQ(pay(reels(SLOT_ICON_SCORE)), (Payout{0.0f, 0, 0, score[i], 0})) << "score";
                EXPECT_EQ(pay(reels(SLOT_ICON_CRYSTAL)), (Payout{0.0f, 0, 0, 0, crystals[i]})) << "crystal";
            }
            // Mixed reels pay each icon for its own count: clock, clock, luck,
            // crystal pays the clock for two, luck for one, the crystal for one.
            Payout mixed;
            if (timeLevel)
                mixed.time = static_cast<float>(time[1]);
            else
                mixed.moves = moves[1];
            if (onlyScoreLeft)
                mixed.score = luckScore[0];
            else
                mixed.luck = luck[0];
            mixed.crystals = crystals[0];
            EXPECT_EQ(pay({SLOT_ICON_CRYSTAL, SLOT_ICON_CLOCK, SLOT_ICON_LUCK, SLOT_ICON_CLOCK}), mixed);
            // The bought fifth reel counts like the others.
            EXPECT_EQ(pay({SLOT_ICON_SCORE, SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL, SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}),
                      (Payout{0.0f, 0, 0, score[2], crystals[1]}));
            // A value no reel shows pays nothing.
            EXPECT_EQ(pay({4, -1}), Payout{});
            EXPECT_EQ(Field().GetState(), GameField::State::Playing) << "no payout here ends the level";
        }
    }
}

// The limit used up while the reels spin: the level waits for the payout. A
// clock among its icons gives moves or time and play goes on; without one the
// level ends, once.
TEST_F(GameFieldTest, ALimitUsedUpMidSpinWaitsForThePayoutWhichRevivesOrEndsTheLevelOnce) {
    // A seed of the slot generator whose first spin of four reels shows a
    // clock, or shows none.
    auto seedFor = [](bool clock) {
        for (uint32_t seed = 1; seed < 1000; ++seed) {
            SlotRandom random;
            random.Seed(seed);
            bool hasClock = false;
            for (int reel = 0; reel < SlotMachine::kMaxReels; ++reel) {
                const int kind = random.NextStop() % 4;
                if (reel < SlotMachine::kCellCount) hasClock = hasClock || kind == SLOT_ICON_CLOCK;
            }
            if (hasClock == clock) return seed;
        }
        return 0u;
    };
    // The first level of the kind that has a slot machine.
    auto slotLevel = [&](bool timeLevel) {
        for (std::size_t i = 0; i < config.levels.size(); ++i) {
            std::vector<int> colours;
            if ((config.levels[i].moves == 0) == timeLevel && config.levels[i].GetChipColours(&colours) == QN_OK &&
                colours.size() == 4)
                return static_cast<int>(i);
        }
        return -1;
    };
    for (bool timeLevel : {false, true}) {
        for (bool clock : {true, false}) {
            const std::string name =
                std::string(timeLevel ? "time level" : "moves level") + (clock ? ", a clock" : ", no clock");
            SCOPED_TRACE(name);
            const int level = slotLevel(timeLevel);
            ASSERT_GE(level, 0);
            // Quests the level cannot finish, so only the limit ends it.
            config.levels[static_cast<std::size_t>(level)].quests = {{1, 5000}};
            if (screen) {
                ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            }
            links = RecordingLinks();
            ASSERT_NO_FATAL_FAILURE(Open(level));
            for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
            ASSERT_EQ(Field().GetState(), GameField::State::Playing);
            SlotMachine* machine = Field().GetSlotMachine();
            ASSERT_NE(machine, nullptr);
            const uint32_t seed = seedFor(clock);
            ASSERT_NE(seed, 0u);
            SlotRandom::Shared().Seed(seed);
            auto spin = [&] {
                for (const SlotColourCell& cell : machine->GetCells())
                    machine->AddChips(cell.GetColour(), cell.GetCapacity());
                ASSERT_FALSE(machine->IsIdle());
            };

            // The limit runs out while the reels spin.
            TimeLine& limit = *Hud().GetLimitBar();
            if (timeLevel) {
                while (limit.GetTimeLeft() > 0.5f) ASSERT_NO_FATAL_FAILURE(Frame());
                ASSERT_NO_FATAL_FAILURE(spin());
            } else {
                while (limit.GetMovesLeft() > 1) Field().OnMoveMade();
                ASSERT_NO_FATAL_FAILURE(spin());
                ASSERT_NO_FATAL_FAILURE(Drag(LongestPath()));
            }
            for (int i = 0; i < 300 && !Field().IsEndPending(); ++i) ASSERT_NO_FATAL_FAILURE(Frame());
            ASSERT_TRUE(Field().IsEndPending());
            EXPECT_FALSE(machine->IsIdle());
            EXPECT_TRUE(Board().IsBlocked());
            EXPECT_FALSE(Field().IsEnding());

            // The payout decides.
            std::vector<std::wstring> messages;
            for (int i = 0; i < 30 * 60 && Field().GetState() != GameField::State::Summary; ++i) {
                ASSERT_NO_FATAL_FAILURE(Frame());
                if (!Peer().GetMessageText().empty() &&
                    (messages.empty() || messages.back() != Peer().GetMessageText()))
                    messages.push_back(Peer().GetMessageText());
                if (clock && machine->IsIdle()) break;
            }
            ASSERT_EQ(machine->GetStoppedKinds().size(), 4u);
            const bool paidAClock =
                std::count(machine->GetStoppedKinds().begin(), machine->GetStoppedKinds().end(), SLOT_ICON_CLOCK) > 0;
            ASSERT_EQ(paidAClock, clock) << "the seed's spin";
            EXPECT_FALSE(Field().IsEndPending());
            if (clock) {
                EXPECT_EQ(Field().GetState(), GameField::State::Playing);
                EXPECT_FALSE(Field().IsEnding());
                EXPECT_FALSE(Board().IsBlocked()) << "play goes on";
                EXPECT_TRUE(timeLevel ? limit.GetTimeLeft() > 0.0f : limit.GetMovesLeft() > 0u);
                EXPECT_TRUE(messages.empty());
                EXPECT_TRUE(links.summaries.empty());
            } else {
                EXPECT_EQ(messages, std::vector<std::wstring>{timeLevel ? L"TimeGone" : L"MovesGone"});
                EXPECT_EQ(links.summaries, std::vector<int>{level}) << "ended once";
            }
        }
    }
}

// A spin that pays moves brings a level whose moves were used up back to
// play; its board, left without a path by the last move, is shuffled.
TEST_F(GameFieldTest, APayoutThatRevivesTheLevelShufflesABoardWithoutAPath) {
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    ASSERT_NO_FATAL_FAILURE(SeedNextSpin(Field().GetSlotMachine()->GetReels().size(), {0}));
    UseUpMoves();
    Spin();
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(Field().IsEndPending());
    ASSERT_TRUE(RunUntilState(GameField::State::ShuffleMessage, 20.0f)) << "state " << Field().GetState();
    EXPECT_FALSE(Hud().GetLimitBar()->IsOutOfMoves());
    EXPECT_FALSE(Field().IsEnding());
    ASSERT_TRUE(RunUntilState(GameField::State::Playing, 20.0f));
    EXPECT_TRUE(Board().HasGroupOfThree());
    EXPECT_FALSE(Board().IsBlocked());
}

}  // namespace
}  // namespace fieldtest
