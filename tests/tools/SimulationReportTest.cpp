#include "tools/simulate/Report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using simulate::Outcome;
using simulate::Requirements;
using simulate::Summarise;

Outcome Game(int level, int seed, int stars, double shareLeft = 0.5) {
    Outcome outcome;
    outcome.level = level;
    outcome.seed = seed;
    outcome.stars = stars;
    outcome.allDone = stars == 3;
    outcome.shareLeft = shareLeft;
    return outcome;
}

// Whole clusters of twenty levels, every level with the given stars and share
// left on every seed; the first level of each cluster lost on the given
// number of seeds.
std::vector<Outcome> Clusters(const std::vector<double>& shares, int seeds, int stars, int lostSeeds = 0) {
    std::vector<Outcome> games;
    for (std::size_t cluster = 0; cluster < shares.size(); ++cluster) {
        for (int i = 0; i < Requirements::kLevelsPerCluster; ++i) {
            const int level = static_cast<int>(cluster) * Requirements::kLevelsPerCluster + i;
            for (int seed = 0; seed < seeds; ++seed)
                games.push_back(Game(level, seed, i == 0 && seed < lostSeeds ? 0 : stars, shares[cluster]));
        }
    }
    return games;
}

bool Mentions(const std::vector<std::string>& failures, const std::string& text) {
    for (const std::string& failure : failures)
        if (failure.find(text) != std::string::npos) return true;
    return false;
}

TEST(SimulationReportTest, ALevelNeedsEightWinsInTenSeedsAndEveryWinInTwo) {
    struct Case {
        int seeds;
        int lost;
        bool holds;
    } cases[] = {{10, 2, true}, {10, 3, false}, {2, 0, true}, {2, 1, false}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lost) + " of " + std::to_string(c.seeds) + " lost");
        const simulate::Summary summary = Summarise(Clusters({0.5}, c.seeds, 3, c.lost), Requirements());
        EXPECT_EQ(!Mentions(summary.failures, "level 1 won"), c.holds);
        ASSERT_EQ(summary.levels.size(), 20u);
        EXPECT_EQ(summary.levels[0].won, c.seeds - c.lost);
        EXPECT_EQ(summary.clusters[0].levelsMeetingWins, c.holds ? 20 : 19);
    }
}

TEST(SimulationReportTest, AClustersMedianStarsMustBeatTheThresholdWithItsMargin) {
    // Twenty levels of two stars give 40, at the threshold but not past the
    // margin (44); a third star on a few levels per seed makes it.
    struct Case {
        std::vector<int> extraStarsPerSeed;  // third stars over the cluster, per seed
        bool holds;
    } cases[] = {
        {{4, 4, 4}, true},
        {{3, 4, 4}, true},    // the median seed has 44
        {{3, 3, 20}, false},  // one very good seed does not carry the median
        {{0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        std::vector<Outcome> games;
        for (std::size_t seed = 0; seed < c.extraStarsPerSeed.size(); ++seed)
            for (int level = 0; level < 20; ++level)
                games.push_back(Game(level, static_cast<int>(seed), level < c.extraStarsPerSeed[seed] ? 3 : 2));
        const simulate::Summary summary = Summarise(games, Requirements());
        EXPECT_EQ(!Mentions(summary.failures, "median stars"), c.holds) << summary.clusters[0].medianStars;
        EXPECT_DOUBLE_EQ(summary.clusters[0].starsNeeded, 44.0);
    }
}

TEST(SimulationReportTest, APartlyPlayedClusterNeedsItsShareOfTheThreshold) {
    std::vector<Outcome> games;
    for (int level = 0; level < 10; ++level)
        for (int seed = 0; seed < 2; ++seed) games.push_back(Game(level, seed, level < 2 ? 3 : 2));
    Requirements requirements;
    requirements.starsToUnlock = 35;
    simulate::Summary summary = Summarise(games, requirements);
    EXPECT_DOUBLE_EQ(summary.clusters[0].starsNeeded, 35 * 1.1 / 2);
    EXPECT_DOUBLE_EQ(summary.clusters[0].medianStars, 22.0);
    EXPECT_TRUE(summary.failures.empty());
    requirements.starsToUnlock = 40;  // 22 of the needed 22 still holds
    EXPECT_TRUE(Summarise(games, requirements).failures.empty());
    requirements.starsToUnlock = 41;
    EXPECT_TRUE(Mentions(Summarise(games, requirements).failures, "cluster 1: median stars"));
}

TEST(SimulationReportTest, TheShareLeftMayRiseFivePointsAtMostFromOneClusterToTheNext) {
    struct Case {
        std::vector<double> shares;
        const char* failing;  // null when the curve holds
    } cases[] = {
        {{0.8, 0.7, 0.6}, nullptr},
        {{0.6, 0.649, 0.6}, nullptr},
        {{0.6, 0.651, 0.6}, "cluster 2: median share left"},
        {{0.8, 0.6, 0.7}, "cluster 3: median share left"},
    };
    for (const Case& c : cases) {
        const simulate::Summary summary = Summarise(Clusters(c.shares, 3, 3), Requirements());
        if (c.failing) {
            EXPECT_TRUE(Mentions(summary.failures, c.failing)) << c.shares[1];
        } else {
            EXPECT_TRUE(summary.failures.empty()) << summary.failures.front();
        }
    }
}

TEST(SimulationReportTest, OnlyWonGamesCountTowardsTheShareLeft) {
    std::vector<Outcome> games = {Game(0, 0, 3, 0.6), Game(0, 1, 3, 0.4), Game(0, 2, 0, 0.9), Game(1, 0, 1, 0.0)};
    const simulate::Summary summary = Summarise(games, Requirements());
    EXPECT_DOUBLE_EQ(summary.levels[0].medianShareLeft, 0.5) << "the middle two of an even count";
    EXPECT_EQ(summary.levels[0].fewestStars, 0);
    EXPECT_DOUBLE_EQ(summary.levels[0].medianStars, 3.0);
    EXPECT_DOUBLE_EQ(summary.clusters[0].medianShareLeft, 0.4);
    EXPECT_DOUBLE_EQ(simulate::Median({}), 0.0);
}

TEST(SimulationReportTest, OutcomesWrittenAsLinesReadBackAndACutLineIsSkipped) {
    support::TempFolder folder;
    Outcome time = Game(41, 7, 2, 0.0);
    time.timeLevel = true;
    time.moves = 33;
    const Outcome moves = Game(0, 0, 3, 0.8125);
    const std::string full = simulate::FormatOutcome(moves);
    support::WriteFileBytes(folder.Path() + "r.tsv", std::string(simulate::OutcomeHeader()) + "\n" +
                                                         simulate::FormatOutcome(time) + "\n" + full + "\n" +
                                                         full.substr(0, 6) + "\n");
    std::vector<Outcome> read;
    ASSERT_TRUE(simulate::ReadOutcomes(folder.Path() + "r.tsv", read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].level, 41);
    EXPECT_EQ(read[0].seed, 7);
    EXPECT_EQ(read[0].stars, 2);
    EXPECT_TRUE(read[0].timeLevel);
    EXPECT_FALSE(read[0].allDone);
    EXPECT_EQ(read[0].moves, 33);
    EXPECT_TRUE(read[1].allDone);
    EXPECT_DOUBLE_EQ(read[1].shareLeft, 0.8125);
    EXPECT_FALSE(simulate::ReadOutcomes(folder.Path() + "missing.tsv", read));
}

}  // namespace
