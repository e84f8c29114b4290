#include "tools/databuild/LevelGenerator.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>

#include "Game/Play/data/GameConfig.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/databuild/DataSet.h"

namespace {

using tools::LevelRules;

// The game's configuration as the game loads it from the levels and
// settings the builder writes.
class LevelTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(tools::BuildLevels(folder.Path() + "data", error), QN_OK) << error;
        ASSERT_EQ(tools::BuildGameSettings(folder.Path() + "data", error), QN_OK) << error;
        support::ScopedCurrentFolder cwd(folder.Path());
        const std::string text = support::ReadFileBytes(folder.Path() + "data/game.xml");
        ASSERT_EQ(gameXml.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
        ASSERT_EQ(config.Load(gameXml), QN_OK) << "a row was rejected; the log says which";
        ASSERT_EQ(static_cast<int>(config.levels.size()), LevelRules::kLevels);
    }

    static const std::string& Column(const LevelQuest& quest) {
        return LevelRules::Columns()[static_cast<std::size_t>(quest.kind)];
    }

    static bool HasFigure(const LevelConfig& level, int kind) {
        return std::find(level.figureKinds, level.figureKinds + level.figureCount, kind) !=
               level.figureKinds + level.figureCount;
    }

    // What the level's limit allows: moves, or seconds in moves.
    static double Budget(const LevelConfig& level) {
        return level.moves > 0 ? level.moves : static_cast<double>(level.time) / LevelRules::kSecondsPerMove;
    }

    // What the quest asks for, as a share of what a player who played for it
    // alone would collect within the level's limit.
    static double Share(const LevelConfig& level, const LevelQuest& quest) {
        return quest.required /
               (LevelRules::PerMove(Column(quest), static_cast<int>(level.chipColours.size())) * Budget(level));
    }

    // What the quest asks for, as a share of what the simulated expert
    // reaches within the level's limit when it plays for that quest alone.
    static double ReachShare(const LevelConfig& level, const LevelQuest& quest) {
        return quest.required /
               (LevelRules::Reach(Column(quest), static_cast<int>(level.chipColours.size()), level.moves == 0) *
                Budget(level));
    }

    support::TempFolder folder;
    tinyxml2::XMLDocument gameXml;
    GameConfig config;
};

TEST_F(LevelTableTest, EveryRowKeepsTheRulesOfPlay) {
    for (const LevelConfig& level : config.levels) {
        SCOPED_TRACE("level " + std::to_string(level.number + 1));
        EXPECT_TRUE(level.chipColours.size() == 3 || level.chipColours.size() == 4);
        EXPECT_GE(level.quests.size(), 1u);
        EXPECT_LE(level.quests.size(), 3u);
        EXPECT_TRUE((level.moves > 0) != (level.time > 0.0f)) << "a level has either moves or time";
        if (LevelRules::IsTutorial(level.number)) {
            EXPECT_GT(level.moves, 0) << "tutorial levels count moves";
        }
        std::vector<int> colours;
        EXPECT_EQ(level.GetChipColours(&colours), QN_OK);

        for (const LevelQuest& quest : level.quests) {
            const std::string& column = Column(quest);
            SCOPED_TRACE(column);
            EXPECT_GE(quest.required, 1);
            if (column == "C1") {
                EXPECT_EQ(level.chipColours.size(), 4u) << "the slot machine needs four colours";
            }
            // The figure that makes the bonus, or any figure, must exist here.
            const std::string figure = LevelRules::NeededFigure(column);
            if (figure == "F") {
                EXPECT_GT(level.figureCount, 0);
            } else if (figure.size() == 2) {
                EXPECT_TRUE(HasFigure(level, figure[1] - '0')) << "needs " << figure;
            }
        }
    }
}

TEST_F(LevelTableTest, EveryQuestKindKeepsComingBackOnceIntroduced) {
    std::map<std::string, int> first;
    std::vector<std::set<std::string>> perCluster(LevelRules::kClusters);
    for (const LevelConfig& level : config.levels) {
        for (const LevelQuest& quest : level.quests) {
            first.emplace(Column(quest), level.number);
            perCluster[static_cast<std::size_t>(level.number / LevelRules::kLevelsPerCluster)].insert(Column(quest));
        }
    }
    EXPECT_EQ(first.size(), LevelRules::Columns().size()) << "every quest kind is asked for somewhere";
    for (const auto& [column, level] : first) {
        for (int cluster = level / LevelRules::kLevelsPerCluster + 1; cluster < LevelRules::kClusters; ++cluster) {
            EXPECT_TRUE(perCluster[static_cast<std::size_t>(cluster)].count(column))
                << column << " is missing from cluster " << cluster + 1;
        }
    }
    // The figure quests bring their kinds in at their own levels.
    for (int kind = 1; kind <= 4; ++kind) {
        const int from = first["F" + std::to_string(kind)];
        EXPECT_EQ(from, LevelRules::IntroducedAt("F" + std::to_string(kind)));
        EXPECT_FALSE(HasFigure(config.levels[static_cast<std::size_t>(from - 1)], kind));
        EXPECT_TRUE(HasFigure(config.levels.back(), kind));
    }
}

// The rules by stretch of levels (1-based): how many quests, the limit,
// what the lead quest asks as a share of what the simulated expert reaches
// when it plays for that quest alone, and what each side quest asks as a
// share of what a player who played for it alone would collect (the rates
// the quests are sized by). One quest leads; the others ask for less, so
// that a player who serves every quest a little earns two stars and the
// third hangs on the lead. The lead asks more from cluster to cluster, and
// in the last cluster about the expert's reach, never far beyond it. A side
// quest of a kind made a few at a time (a rarer figure, a bonus, a slot
// machine win) may ask instead up to a share of the expert's reach that
// rises from stretch to stretch, so it grows past one in the late clusters.
struct StretchRule {
    int first, last;
    int fewestQuests, mostQuests;
    int fewestMoves, mostMoves;  // a time level's seconds count at the pace of a move
    bool timeLevels, fourColours;
    double leadLow, leadHigh;  // of the expert's reach
    double sideLow, sideHigh;
    double fewSideHigh;  // of the expert's reach
};
const StretchRule kStretches[] = {
    // The tutorials' levels: gentle, counted in moves, three colours.
    {1, 10, 1, 2, 27, 32, false, false, 0.20, 0.55, 0.25, 0.35, 0.0},
    {11, 20, 1, 2, 26, 32, true, false, 0.20, 0.60, 0.20, 0.30, 0.10},
    {21, 40, 1, 2, 26, 32, true, true, 0.30, 0.80, 0.15, 0.30, 0.13},
    {41, 60, 2, 3, 25, 32, true, true, 0.30, 0.80, 0.15, 0.30, 0.16},
    {61, 80, 2, 3, 25, 31, true, true, 0.30, 0.90, 0.15, 0.25, 0.19},
    {81, 100, 2, 3, 25, 31, true, true, 0.30, 1.00, 0.12, 0.25, 0.22},
    {101, 120, 3, 3, 24, 31, true, true, 0.25, 1.00, 0.12, 0.22, 0.25},
    {121, 140, 3, 3, 24, 30, true, true, 0.30, 1.00, 0.10, 0.20, 0.28},
    {141, 160, 3, 3, 24, 30, true, true, 0.70, 1.02, 0.08, 0.18, 0.31},
};

// The kinds made a few at a time: fewer than one a move, as the expert
// plays for them on three colours.
bool IsFewKind(const std::string& column) {
    static const std::set<std::string> few = {"F2", "F4", "BB", "B1", "B2", "B3", "B4", "C1"};
    return few.count(column) > 0;
}

TEST_F(LevelTableTest, EveryLevelKeepsTheRulesOfItsStretch) {
    for (const StretchRule& rule : kStretches) {
        for (int num = rule.first; num <= rule.last; ++num) {
            const LevelConfig& level = config.levels[static_cast<std::size_t>(num - 1)];
            SCOPED_TRACE("level " + std::to_string(num));
            const int quests = static_cast<int>(level.quests.size());
            EXPECT_GE(quests, rule.fewestQuests);
            EXPECT_LE(quests, rule.mostQuests);
            EXPECT_GE(Budget(level), rule.fewestMoves - 0.75);
            EXPECT_LE(Budget(level), rule.mostMoves + 0.75);
            if (!rule.timeLevels) {
                EXPECT_GT(level.moves, 0);
            }
            if (!rule.fourColours) {
                EXPECT_EQ(level.chipColours.size(), 3u);
            }
            // An amount is whole (score in fifties, at least 100), so it may
            // stray from the share by its rounding; any quest asks for one.
            auto within = [&](const LevelQuest& quest, double share, double low, double high) {
                const bool score = Column(quest) == "S1";
                const double rounding = score ? 25.0 : 0.5;
                const double unit = quest.required / share;  // the amount of a whole share
                return quest.required >= low * unit - rounding &&
                       quest.required <= std::max(score ? 100.0 : 1.0, high * unit + rounding);
            };
            bool kept = false;
            for (std::size_t lead = 0; lead < level.quests.size() && !kept; ++lead) {
                kept = within(level.quests[lead], ReachShare(level, level.quests[lead]), rule.leadLow, rule.leadHigh);
                for (std::size_t i = 0; i < level.quests.size(); ++i) {
                    if (i == lead) continue;
                    const LevelQuest& side = level.quests[i];
                    kept = kept &&
                           (within(side, Share(level, side), rule.sideLow, rule.sideHigh) ||
                            (IsFewKind(Column(side)) && within(side, ReachShare(level, side), 0.0, rule.fewSideHigh)));
                }
            }
            EXPECT_TRUE(kept) << "no quest leads within its share with the others within theirs";
        }
    }
}

TEST_F(LevelTableTest, NoLeadAsksMoreThanTheExpertReaches) {
    // A lead beyond what the expert collects when it plays for that quest
    // leaves the third star to luck; side quests that compete with it for
    // paths (colour beside colour, figures and bonuses beside figures and
    // bonuses, but for any figure and any bonus, which every figure serves,
    // and a bonus beside the figure that makes it) leave it less room. In
    // the last cluster the lead asks the cap of that reach, so no late third
    // star is a sure thing either.
    auto compete = [](const std::string& a, const std::string& b) {
        auto colour = [](const std::string& c) { return c[0] == 'A' && c != "AA"; };
        auto figureOrBonus = [](const std::string& c) { return c[0] == 'F' || c[0] == 'B'; };
        static const std::set<std::set<std::string>> madeBy = {{"B1", "F4"}, {"B2", "F2"}, {"B3", "F3"}, {"B4", "F1"}};
        if (colour(a) && colour(b)) return true;
        if (!figureOrBonus(a) || !figureOrBonus(b)) return false;
        if (a == "FF" || a == "BB" || b == "FF" || b == "BB") return false;
        return madeBy.count({a, b}) == 0;
    };
    int heldToTheCap = 0;
    for (const tools::LevelRow& row : tools::GenerateLevels()) {
        SCOPED_TRACE("level " + std::to_string(row.num));
        const bool timed = row.time > 0;
        const double budget = timed ? row.time / LevelRules::kSecondsPerMove : row.moves;
        auto reachShare = [&](const tools::LevelRow::Quest& quest) {
            return quest.amount / (LevelRules::Reach(quest.column, row.chips, timed) * budget);
        };
        // The lead asks the largest share of the rate quests are sized by.
        const tools::LevelRow::Quest* lead = nullptr;
        for (const tools::LevelRow::Quest& quest : row.quests) {
            const double share = quest.amount / (LevelRules::PerMove(quest.column, row.chips) * budget);
            if (!lead || share > lead->amount / (LevelRules::PerMove(lead->column, row.chips) * budget)) lead = &quest;
        }
        ASSERT_NE(lead, nullptr);
        double competing = 0.0;
        for (const tools::LevelRow::Quest& quest : row.quests)
            if (&quest != lead && compete(lead->column, quest.column)) competing += reachShare(quest);
        const double share = reachShare(*lead);
        const double cap = LevelRules::LeadReachCap(row.num - 1);
        // A lead of one (or of 100 points) is the least a quest asks.
        const bool least = lead->amount == (lead->column == "S1" ? 100 : 1);
        if (!least) {
            EXPECT_LE(share, cap + 1e-9) << lead->column;
            EXPECT_LE(share + LevelRules::kCompetingSideWeight * competing, cap + 1e-9) << lead->column;
            EXPECT_LE(share + competing, LevelRules::kQuestsReachCap + 1e-9) << lead->column;
        }
        // Rounding takes an amount at most one unit (50 points) down, never
        // over the cap.
        const double unit = (lead->column == "S1" ? 50.0 : 1.0) * share / lead->amount;
        const double floor =
            std::min({LevelRules::LeadReachFloor(row.num - 1), cap - LevelRules::kCompetingSideWeight * competing,
                      LevelRules::kQuestsReachCap - competing});
        EXPECT_GE(share, floor - unit - 1e-9) << lead->column;
        // Where the floor holds the lead, a unit is no excuse: the limit is
        // fitted to the whole amount, so the lead falls short of the floor
        // by less than a step of the limit (a move, or five seconds) gives,
        // unless the limit is already the fewest of its stretch. The side
        // quests' amounts take a larger share of the shorter limit.
        const double step = timed ? 5.0 / LevelRules::kSecondsPerMove : 1.0;
        if (LevelRules::LeadReachFloor(row.num - 1) > 0.0 && budget - step >= std::end(kStretches)[-1].fewestMoves) {
            const double competingShorter = competing * budget / (budget - step);
            const double floorShorter = std::min({LevelRules::LeadReachFloor(row.num - 1),
                                                  cap - LevelRules::kCompetingSideWeight * competingShorter,
                                                  LevelRules::kQuestsReachCap - competingShorter});
            EXPECT_GT(share, floorShorter * (budget - step) / budget) << lead->column;
        }
        // Held to the cap: the level's own, less what its competing side
        // quests take.
        const double high =
            std::min(cap - LevelRules::kCompetingSideWeight * competing, LevelRules::kQuestsReachCap - competing);
        heldToTheCap += share >= high - 0.1 ? 1 : 0;
    }
    // The steep end of the curve lies at the cap.
    EXPECT_GE(heldToTheCap, LevelRules::kLevelsPerCluster);
    EXPECT_LE(LevelRules::LeadReachFloor(0), 0.0);
    EXPECT_DOUBLE_EQ(LevelRules::LeadReachFloor(LevelRules::kLevels - 1), LevelRules::kLeadReachCap);
}

TEST_F(LevelTableTest, SideQuestsOfBonusesAndRareFiguresGrowInTheLastClusters) {
    // A side quest sized at the falling side share rounds to one for a kind
    // made a few at a time; late levels ask more of them, within the
    // expert's reach (the stretches above hold the bound).
    std::vector<std::vector<int>> bonusSides(LevelRules::kClusters);
    int rareFigureSides = 0, rareFigureSidesAboveOne = 0;
    for (const tools::LevelRow& row : tools::GenerateLevels()) {
        const double budget = row.time > 0 ? row.time / LevelRules::kSecondsPerMove : row.moves;
        // The lead asks the largest share of the rate quests are sized by.
        const tools::LevelRow::Quest* lead = nullptr;
        for (const tools::LevelRow::Quest& quest : row.quests) {
            const double share = quest.amount / (LevelRules::PerMove(quest.column, row.chips) * budget);
            if (!lead || share > lead->amount / (LevelRules::PerMove(lead->column, row.chips) * budget)) lead = &quest;
        }
        const int cluster = (row.num - 1) / LevelRules::kLevelsPerCluster;
        for (const tools::LevelRow::Quest& quest : row.quests) {
            if (&quest == lead) continue;
            if (quest.column[0] == 'B') bonusSides[static_cast<std::size_t>(cluster)].push_back(quest.amount);
            if ((quest.column == "F2" || quest.column == "F4") && cluster >= LevelRules::kClusters - 2) {
                ++rareFigureSides;
                rareFigureSidesAboveOne += quest.amount > 1 ? 1 : 0;
            }
        }
    }
    auto mean = [](const std::vector<int>& amounts) {
        return amounts.empty()
                   ? 0.0
                   : std::accumulate(amounts.begin(), amounts.end(), 0.0) / static_cast<double>(amounts.size());
    };
    const std::vector<int>& last = bonusSides.back();
    ASSERT_FALSE(last.empty());
    EXPECT_GE(3 * std::count_if(last.begin(), last.end(), [](int amount) { return amount > 1; }),
              static_cast<long>(last.size()))
        << "a third of the last cluster's bonus side quests ask for more than one";
    EXPECT_GT(mean(last), mean(bonusSides[3]) + 0.2) << "the last cluster's against the fourth's";
    ASSERT_GT(rareFigureSides, 0);
    EXPECT_GE(5 * rareFigureSidesAboveOne, 4 * rareFigureSides) << "F2 and F4 side quests of the last two clusters";
}

TEST_F(LevelTableTest, NoTwoThreeQuestLevelsOfAClusterAskTheSameKinds) {
    // Two levels of a cluster asking the same three kinds play as one level
    // twice, whichever leads.
    std::map<std::pair<int, std::set<std::string>>, int> first;  // (cluster, kinds) -> level
    for (const LevelConfig& level : config.levels) {
        if (level.quests.size() != 3) continue;
        std::set<std::string> kinds;
        for (const LevelQuest& quest : level.quests) kinds.insert(Column(quest));
        const auto [found, added] =
            first.emplace(std::make_pair(level.number / LevelRules::kLevelsPerCluster, kinds), level.number);
        std::string names;
        for (const std::string& kind : kinds) names += " " + kind;
        EXPECT_TRUE(added) << "levels " << found->second + 1 << " and " << level.number + 1 << " ask" << names;
    }
}

TEST_F(LevelTableTest, NoTwoLevelsOfAClusterLeadWithTheSameKindAlike) {
    // Two levels of a cluster whose leads are of one kind and ask about as
    // much (the smaller at least 80% of the larger), beside one more kind
    // both ask for, play as one level twice, whatever else they ask. The
    // first cluster, of the tutorials, is left out.
    struct Led {
        int number;
        const LevelQuest* lead;
        std::set<std::string> others;
    };
    std::vector<std::vector<Led>> clusters(LevelRules::kClusters);
    for (const LevelConfig& level : config.levels) {
        // The lead asks the largest share of the rate quests are sized by.
        const LevelQuest* lead = nullptr;
        for (const LevelQuest& quest : level.quests)
            if (!lead || Share(level, quest) > Share(level, *lead)) lead = &quest;
        ASSERT_NE(lead, nullptr);
        Led led{level.number, lead, {}};
        for (const LevelQuest& quest : level.quests)
            if (&quest != lead) led.others.insert(Column(quest));
        clusters[static_cast<std::size_t>(level.number / LevelRules::kLevelsPerCluster)].push_back(led);
    }
    for (std::size_t cluster = 1; cluster < clusters.size(); ++cluster) {
        const std::vector<Led>& levels = clusters[cluster];
        for (std::size_t a = 0; a < levels.size(); ++a) {
            for (std::size_t b = a + 1; b < levels.size(); ++b) {
                const Led& one = levels[a];
                const Led& other = levels[b];
                if (Column(*one.lead) != Column(*other.lead)) continue;
                const int smaller = std::min(one.lead->required, other.lead->required);
                const int larger = std::max(one.lead->required, other.lead->required);
                if (5 * smaller < 4 * larger) continue;
                for (const std::string& kind : one.others) {
                    EXPECT_EQ(other.others.count(kind), 0u)
                        << "levels " << one.number + 1 << " and " << other.number + 1 << " lead with "
                        << Column(*one.lead) << " " << one.lead->required << " and " << other.lead->required
                        << " beside " << kind;
                }
            }
        }
    }
}

TEST_F(LevelTableTest, QuestAmountsGrowAndLimitsVary) {
    // Late levels ask for figures and bonuses in numbers, not ones and twos.
    int figures = 0, bonuses = 0;
    for (int num = 121; num <= LevelRules::kLevels; ++num) {
        for (const LevelQuest& quest : config.levels[static_cast<std::size_t>(num - 1)].quests) {
            if (Column(quest)[0] == 'F') figures = std::max(figures, static_cast<int>(quest.required));
            if (Column(quest)[0] == 'B') bonuses = std::max(bonuses, static_cast<int>(quest.required));
        }
    }
    EXPECT_GE(figures, 5);
    EXPECT_GE(bonuses, 3);
    for (int cluster = 0; cluster < LevelRules::kClusters; ++cluster) {
        std::set<int> moves;
        for (int i = 0; i < LevelRules::kLevelsPerCluster; ++i) {
            const LevelConfig& level =
                config.levels[static_cast<std::size_t>(cluster * LevelRules::kLevelsPerCluster + i)];
            if (level.moves > 0) moves.insert(level.moves);
        }
        EXPECT_GE(moves.size(), 4u) << "cluster " << cluster + 1;
    }
}

TEST_F(LevelTableTest, TimeAndFourColourLevelsGrowInShareWithoutARhythm) {
    std::vector<int> timeCount(LevelRules::kClusters), fourCount(LevelRules::kClusters);
    std::set<int> timeGaps, fourGaps;
    int lastTime = -1, lastFour = -1;
    for (const LevelConfig& level : config.levels) {
        const std::size_t cluster = static_cast<std::size_t>(level.number / LevelRules::kLevelsPerCluster);
        if (level.moves == 0) {
            ++timeCount[cluster];
            if (lastTime >= 0) timeGaps.insert(level.number - lastTime);
            lastTime = level.number;
        }
        if (level.chipColours.size() == 4) {
            ++fourCount[cluster];
            if (lastFour >= 0) fourGaps.insert(level.number - lastFour);
            lastFour = level.number;
        }
    }
    for (std::size_t cluster = 1; cluster < timeCount.size(); ++cluster) {
        EXPECT_GE(timeCount[cluster], timeCount[cluster - 1]) << "cluster " << cluster + 1;
        EXPECT_GE(fourCount[cluster], fourCount[cluster - 1]) << "cluster " << cluster + 1;
    }
    EXPECT_GE(timeCount.back(), timeCount.front() + 3);
    EXPECT_GE(fourCount.back(), fourCount[1] + 4);
    EXPECT_EQ(fourCount.front(), 0) << "the first cluster plays on three colours";
    // Spread, not every n-th level.
    EXPECT_GE(timeGaps.size(), 4u);
    EXPECT_GE(fourGaps.size(), 4u);
}

TEST_F(LevelTableTest, ATimeLevelGivesAboutTheMovesOfTheMovesLevelsOfItsCluster) {
    // Quests are sized by the limit counted in moves. A time level whose
    // seconds count for far fewer moves than its cluster's moves levels give
    // asks for less over as long a game, and turns out the easier level.
    for (int cluster = 0; cluster < LevelRules::kClusters; ++cluster) {
        double timeBudget = 0.0, movesBudget = 0.0;
        int timeLevels = 0, movesLevels = 0;
        for (int i = 0; i < LevelRules::kLevelsPerCluster; ++i) {
            const LevelConfig& level =
                config.levels[static_cast<std::size_t>(cluster * LevelRules::kLevelsPerCluster + i)];
            const double budget = Budget(level);
            if (level.moves > 0) {
                movesBudget += budget;
                ++movesLevels;
            } else {
                timeBudget += budget;
                ++timeLevels;
            }
        }
        ASSERT_GT(timeLevels, 0) << "cluster " << cluster + 1;
        ASSERT_GT(movesLevels, 0) << "cluster " << cluster + 1;
        const double ratio = (timeBudget / timeLevels) / (movesBudget / movesLevels);
        EXPECT_GT(ratio, 0.8) << "cluster " << cluster + 1;
        EXPECT_LT(ratio, 1.25) << "cluster " << cluster + 1;
    }
}

TEST_F(LevelTableTest, UpgradesImproveAndSlotPrizesGrowWithEveryLevel) {
    for (int kind = 0; kind < kUpgradeKindCount; ++kind) {
        const UpgradeInfo& info = config.upgrades.Get(kind);
        SCOPED_TRACE("upgrade kind " + std::to_string(kind));
        EXPECT_EQ(info.GetPrice(0), 0) << "level 0 is what the player starts with";
        for (int level = 1; level < kUpgradeLevelCount; ++level) {
            EXPECT_GT(info.GetPrice(level), info.GetPrice(level - 1));
            // A cell of the slot machine that holds fewer chips spins sooner.
            if (kind == UPGRADE_SLOT_MACHINE) {
                EXPECT_LT(info.GetInt(level), info.GetInt(level - 1));
                EXPECT_GE(info.GetInt(level), 1);
            } else if (kind == UPGRADE_CHAINED_BOMB || kind == UPGRADE_CHAINED_LIGHTNING) {
                const std::vector<int>& now = info.GetList(level);
                const std::vector<int>& before = info.GetList(level - 1);
                EXPECT_GT(std::accumulate(now.begin(), now.end(), 0), std::accumulate(before.begin(), before.end(), 0));
            } else {
                EXPECT_GT(info.GetInt(level) + static_cast<double>(info.GetFloat(level)),
                          info.GetInt(level - 1) + static_cast<double>(info.GetFloat(level - 1)));
            }
        }
    }
    for (const wchar_t* prize : {L"time", L"moves", L"luck", L"luck_score", L"score", L"crystall"}) {
        EXPECT_GT(config.slotRewards.Get(prize, 1), 0);
        for (int n = 2; n <= SlotRewards::kMaxReels; ++n)
            EXPECT_GT(config.slotRewards.Get(prize, n), config.slotRewards.Get(prize, n - 1));
    }
}

}  // namespace
