#include "tools/databuild/LevelGenerator.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>

#include "Game/Play/GameConfig.h"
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

    // How much of what the rules allow the level asks for, on average.
    static double Demand(const LevelConfig& level) {
        double sum = 0.0;
        for (const LevelQuest& quest : level.quests) {
            sum += quest.required / (LevelRules::MaxPerMove(Column(quest)) * Budget(level));
        }
        return sum;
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
            EXPECT_LE(quest.required, LevelRules::MaxPerMove(column) * Budget(level));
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

TEST_F(LevelTableTest, LevelsGetHarderWithinAndAcrossClusters) {
    std::vector<double> clusterDemand(LevelRules::kClusters, 0.0);
    for (int cluster = 0; cluster < LevelRules::kClusters; ++cluster) {
        double firstHalf = 0.0, secondHalf = 0.0;
        for (int i = 0; i < LevelRules::kLevelsPerCluster; ++i) {
            const double demand =
                Demand(config.levels[static_cast<std::size_t>(cluster * LevelRules::kLevelsPerCluster + i)]);
            (i < LevelRules::kLevelsPerCluster / 2 ? firstHalf : secondHalf) += demand;
            clusterDemand[static_cast<std::size_t>(cluster)] += demand;
        }
        EXPECT_GT(secondHalf, firstHalf) << "cluster " << cluster + 1;
        if (cluster > 0) {
            EXPECT_GT(clusterDemand[static_cast<std::size_t>(cluster)],
                      clusterDemand[static_cast<std::size_t>(cluster - 1)])
                << "cluster " << cluster + 1;
        }
    }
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
