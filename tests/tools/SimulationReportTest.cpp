#include "tools/simulate/Report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using simulate::Outcome;
using simulate::Player;
using simulate::Requirements;
using simulate::Summarise;

Outcome Game(int level, int seed, int stars, double shareLeft = 0.5, Player player = Player::Expert) {
    Outcome outcome;
    outcome.level = level;
    outcome.seed = seed;
    outcome.player = player;
    outcome.stars = stars;
    outcome.allDone = stars == 3;
    outcome.shareLeft = shareLeft;
    return outcome;
}

// The player's games over whole clusters of twenty levels, the stars of each
// from (cluster, level in the cluster, seed).
using Stars = std::function<int(int cluster, int level, int seed)>;
void Play(std::vector<Outcome>& games, Player player, int clusters, int seeds, const Stars& stars, int from = 0) {
    for (int cluster = from; cluster < from + clusters; ++cluster)
        for (int i = 0; i < Requirements::kLevelsPerCluster; ++i)
            for (int seed = 0; seed < seeds; ++seed)
                games.push_back(
                    Game(cluster * Requirements::kLevelsPerCluster + i, seed, stars(cluster, i, seed), 0.5, player));
}

bool Mentions(const std::vector<std::string>& failures, const std::string& text) {
    for (const std::string& failure : failures)
        if (failure.find(text) != std::string::npos) return true;
    return false;
}

std::string All(const std::vector<std::string>& failures) {
    std::string text;
    for (const std::string& failure : failures) text += failure + "\n";
    return text;
}

TEST(SimulationReportTest, TheExpertWinsEveryLevelInEightOfTenSeedsAndEveryGameOfTwo) {
    struct Case {
        int seeds;
        int lost;
        bool holds;
    } cases[] = {{10, 2, true}, {10, 3, false}, {2, 0, true}, {2, 1, false}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lost) + " of " + std::to_string(c.seeds) + " lost");
        std::vector<Outcome> games;
        Play(games, Player::Expert, 1, c.seeds, [&](int, int i, int seed) { return i == 0 && seed < c.lost ? 0 : 3; });
        const simulate::Summary summary = Summarise(games, Requirements());
        EXPECT_EQ(!Mentions(summary.failures, "expert: level 1 (1-1) won"), c.holds) << All(summary.failures);
        ASSERT_EQ(summary.levels.size(), 20u);
        EXPECT_EQ(summary.levels[0].won, c.seeds - c.lost);
    }
    // The other players may lose a level as often as they do.
    std::vector<Outcome> games;
    Play(games, Player::Blind, 1, 10, [](int, int i, int) { return i == 0 ? 0 : 2; });
    EXPECT_FALSE(Mentions(Summarise(games, Requirements()).failures, "level 1 (1-1) won"));
}

TEST(SimulationReportTest, TheExpertReachesEveryLevelsThirdStarInThirtyFivePercentOfAllItsGames) {
    // A lost game counts as no third star, as a won one with two stars does.
    // The share is of every game the run played, wherever the third stars
    // fell among the seeds.
    struct Case {
        int seeds;
        int threeStars;
        int lost;
        bool lateStars;       // the third stars in the last seeds rather than the first
        const char* failing;  // null when the level holds
    } cases[] = {
        {10, 4, 0, false, nullptr},
        {10, 3, 0, false, "expert: level 1 (1-1) has 3 stars in 3 of 10 games (needs 4, 35%)"},
        {10, 3, 1, false, "expert: level 1 (1-1) has 3 stars in 3 of 10 games (needs 4, 35%)"},
        {20, 7, 0, false, nullptr},
        {20, 6, 0, false, "expert: level 1 (1-1) has 3 stars in 6 of 20 games (needs 7, 35%)"},
        {40, 14, 0, false, nullptr},
        // Four of the first ten seeds, but too few of forty.
        {40, 13, 0, false, "expert: level 1 (1-1) has 3 stars in 13 of 40 games (needs 14, 35%)"},
        // None of the first ten seeds, but enough of forty.
        {40, 14, 0, true, nullptr},
        {1, 0, 0, false, "expert: level 1 (1-1) has 3 stars in 0 of 1 games (needs 1, 35%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threeStars) + " of " + std::to_string(c.seeds));
        std::vector<Outcome> games;
        Play(games, Player::Expert, 1, c.seeds, [&](int, int i, int seed) {
            if (i != 0) return 3;
            const int at = c.lateStars ? c.seeds - 1 - seed : seed;
            return at < c.threeStars ? 3 : at < c.threeStars + c.lost ? 0 : 2;
        });
        const simulate::Summary summary = Summarise(games, Requirements());
        EXPECT_EQ(Mentions(summary.failures, "3 stars in"), c.failing != nullptr) << All(summary.failures);
        if (c.failing) {
            EXPECT_TRUE(Mentions(summary.failures, c.failing)) << All(summary.failures);
        }
        EXPECT_EQ(summary.levels[0].threeStars, c.threeStars);
    }
    // Only the expert is held to it.
    std::vector<Outcome> games;
    Play(games, Player::Casual, 1, 10, [](int, int i, int) { return i == 0 ? 2 : 3; });
    EXPECT_FALSE(Mentions(Summarise(games, Requirements()).failures, "level 1 (1-1) has 3 stars"));
}

TEST(SimulationReportTest, TheExpertsThreeStarsFallAcrossTheClustersWithinTheirBounds) {
    // The 3-star share of each cluster's games, in twentieths: n means the
    // first n * 40 of its 800 games (seed by seed, level by level) have 3
    // stars and the others 2, so every level has the cluster's share. A
    // cluster below 35% has levels below it too; only the cluster's bound is
    // looked at here.
    struct Case {
        std::vector<int> threeStars;
        const char* failing;  // null when every bound holds
    } cases[] = {
        {{20, 19, 18, 17, 15, 13, 11, 9}, nullptr},
        {{19, 19, 18, 17, 15, 13, 11, 7}, nullptr},  // 95% and 35% just hold
        {{18, 18, 18, 17, 15, 13, 11, 9}, "expert: cluster 1 has 3 stars in 90.0%"},
        {{20, 19, 18, 17, 15, 13, 11, 6}, "expert: cluster 8 has 3 stars in 30.0%"},
        {{20, 19, 18, 17, 15, 13, 12, 12}, "expert: cluster 8 has 3 stars in 60.0%"},
        {{20, 18, 19, 17, 15, 13, 11, 9}, nullptr},  // five points up holds
        {{20, 17, 19, 17, 15, 13, 11, 9}, "expert: cluster 3's 3-star rate 95.0% rises above cluster 2's 85.0%"},
    };
    for (const Case& c : cases) {
        std::vector<Outcome> games;
        Play(games, Player::Expert, 8, 40, [&](int cluster, int i, int seed) {
            return seed * 20 + i < c.threeStars[static_cast<std::size_t>(cluster)] * 40 ? 3 : 2;
        });
        const simulate::Summary summary = Summarise(games, Requirements());
        if (c.failing) {
            EXPECT_TRUE(Mentions(summary.failures, c.failing)) << All(summary.failures);
            const auto clusterFailures = std::count_if(summary.failures.begin(), summary.failures.end(),
                                                       [](const std::string& f) { return Mentions({f}, "cluster"); });
            EXPECT_EQ(clusterFailures, 1) << All(summary.failures);
        } else {
            EXPECT_TRUE(summary.failures.empty()) << All(summary.failures);
        }
    }
}

TEST(SimulationReportTest, TheExpertWinsNinetyFivePercentOfEveryCluster) {
    for (int lostLevels : {1, 2}) {
        // A lost level on one seed in ten keeps every level at 9 of 10.
        std::vector<Outcome> games;
        Play(games, Player::Expert, 1, 10,
             [&](int, int i, int seed) { return i < lostLevels * 10 && seed == i % 10 ? 0 : 3; });
        const simulate::Summary summary = Summarise(games, Requirements());
        EXPECT_EQ(Mentions(summary.failures, "expert: cluster 1 won in"), lostLevels == 2) << All(summary.failures);
        EXPECT_NEAR(summary.clusters[0].WinRate(), 1.0 - lostLevels * 0.05, 1e-9);
    }
}

TEST(SimulationReportTest, TheCasualPlayerOpensEveryClusterWithAMarginAndFindsTheLastHard) {
    // Stars per seed over a cluster: 2 on every level, plus third stars on
    // the first `extra` levels of each seed (seed-dependent in some cases).
    struct Case {
        const char* name;
        Stars stars;
        const char* failing;
    } cases[] = {
        {"42 in every seed", [](int, int i, int) { return i < 2 ? 3 : 2; }, nullptr},
        {"41 in the median seed", [](int, int i, int) { return i < 1 ? 3 : 2; }, "casual: cluster 2 has 41.0 stars"},
        {"39 in one seed of ten", [](int, int i, int seed) { return seed == 0 ? (i == 0 ? 1 : 2) : (i < 2 ? 3 : 2); },
         "casual: cluster 2 has 42.0 stars in the median seed and 39 in the lowest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Outcome> games;
        Play(games, Player::Casual, 1, 10, c.stars, 1);  // the second cluster: no 3-star bound
        const simulate::Summary summary = Summarise(games, Requirements());
        if (c.failing) {
            EXPECT_TRUE(Mentions(summary.failures, c.failing)) << All(summary.failures);
        } else {
            EXPECT_TRUE(summary.failures.empty()) << All(summary.failures);
        }
    }
    {
        // The last cluster needs no stars to open anything, but at most half
        // its games with 3 stars; the first at least 90%.
        std::vector<Outcome> games;
        Play(
            games, Player::Casual, 1, 10, [](int, int i, int) { return i < 11 ? 3 : 1; }, 7);
        EXPECT_TRUE(Mentions(Summarise(games, Requirements()).failures, "casual: cluster 8 has 3 stars in 55.0%"));
        games.clear();
        Play(
            games, Player::Casual, 1, 10, [](int, int i, int) { return i < 10 ? 3 : 1; }, 7);
        EXPECT_TRUE(Summarise(games, Requirements()).failures.empty());
        games.clear();
        Play(games, Player::Casual, 1, 10, [](int, int i, int) { return i < 17 ? 3 : 2; });
        EXPECT_TRUE(Mentions(Summarise(games, Requirements()).failures, "casual: cluster 1 has 3 stars in 85.0%"));
    }
    {
        // Losses: 10% of a cluster's games is the most.
        std::vector<Outcome> games;
        Play(
            games, Player::Casual, 1, 10, [](int, int i, int) { return i < 3 ? 0 : 3; }, 2);
        EXPECT_TRUE(Mentions(Summarise(games, Requirements()).failures, "casual: cluster 3 won in 85.0%"));
    }
}

TEST(SimulationReportTest, TheFirstLevelsStayGentleForTheCasualPlayer) {
    struct Case {
        int lost;      // games of the first ten levels lost, of 100
        int twoStars;  // games won with 2 stars
        bool holds;
    } cases[] = {{0, 0, true}, {2, 8, true}, {3, 0, false}, {0, 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lost) + " lost, " + std::to_string(c.twoStars) + " with two stars");
        std::vector<Outcome> games;
        Play(games, Player::Casual, 1, 10, [&](int, int i, int seed) {
            const int game = i * 10 + seed;
            if (i >= 10) return 3;
            return game < c.lost ? 0 : game < c.lost + c.twoStars ? 2 : 3;
        });
        EXPECT_EQ(!Mentions(Summarise(games, Requirements()).failures, "casual: the first 10 levels"), c.holds);
    }
}

TEST(SimulationReportTest, TheBlindPlayerDoesNotOpenTheLateClusters) {
    struct Case {
        int cluster;
        int stars;  // on every level of every seed
        bool holds;
    } cases[] = {{1, 2, true}, {2, 2, false}, {7, 2, false}, {2, 1, true}};
    for (const Case& c : cases) {
        std::vector<Outcome> games;
        Play(
            games, Player::Blind, 1, 10, [&](int, int, int) { return c.stars; }, c.cluster);
        const simulate::Summary summary = Summarise(games, Requirements());
        EXPECT_EQ(!Mentions(summary.failures, "blind: cluster"), c.holds) << c.cluster;
        EXPECT_DOUBLE_EQ(summary.clusters[0].medianStars, 20.0 * c.stars);
    }
}

TEST(SimulationReportTest, APartlyPlayedClusterNeedsItsShareOfTheStars) {
    // Ten levels, two seeds: the threshold of 40 becomes 20, the casual
    // margin 1.
    std::vector<Outcome> games;
    for (int level = 0; level < 10; ++level)
        for (int seed = 0; seed < 2; ++seed) {
            games.push_back(Game(level, seed, 3, 0.5, Player::Casual));
            games.push_back(Game(level, seed, 2, 0.5, Player::Blind));
        }
    Requirements requirements;
    simulate::Summary summary = Summarise(games, requirements);
    ASSERT_EQ(summary.clusters.size(), 2u);
    EXPECT_DOUBLE_EQ(summary.clusters[0].threshold, 20.0);
    EXPECT_DOUBLE_EQ(summary.clusters[0].medianStars, 30.0);
    EXPECT_TRUE(summary.failures.empty()) << All(summary.failures);
    requirements.blindLockedFrom = 0;  // blind's 20 reaches the scaled threshold
    EXPECT_TRUE(Mentions(Summarise(games, requirements).failures, "blind: cluster 1 has 20.0 stars"));
    requirements.starsToUnlock = 59;  // casual's 30 short of 29.5 + 1
    EXPECT_TRUE(Mentions(Summarise(games, requirements).failures, "casual: cluster 1 has 30.0 stars"));
}

TEST(SimulationReportTest, AStalledGameIsAFailureOfTheGameAndNoWin) {
    std::vector<Outcome> games;
    Play(games, Player::Blind, 1, 2, [](int, int, int) { return 1; });
    games[5].stalled = true;
    games[5].stars = 2;  // whatever the summary would have said
    const simulate::Summary summary = Summarise(games, Requirements());
    EXPECT_EQ(summary.stalled, 1);
    EXPECT_TRUE(Mentions(summary.failures, "level 3 (1-3), seed 1, blind: the game stalled")) << All(summary.failures);
    EXPECT_EQ(summary.clusters[0].won, 39);
    EXPECT_EQ(summary.clusters[0].stalled, 1);
    EXPECT_EQ(summary.clusters[0].lowestStars, 19);
    EXPECT_NE(simulate::FormatReport(summary, Requirements()).find("Stalled games: 1"), std::string::npos);
}

TEST(SimulationReportTest, OnlyWonGamesCountTowardsTheShareLeft) {
    std::vector<Outcome> games = {Game(0, 0, 3, 0.6), Game(0, 1, 3, 0.4), Game(0, 2, 0, 0.9), Game(1, 0, 1, 0.0)};
    const simulate::Summary summary = Summarise(games, Requirements());
    EXPECT_DOUBLE_EQ(summary.levels[0].medianShareLeft, 0.5) << "the middle two of an even count";
    EXPECT_EQ(summary.levels[0].fewestStars, 0);
    EXPECT_EQ(summary.levels[0].threeStars, 2);
    EXPECT_DOUBLE_EQ(summary.clusters[0].medianShareLeft, 0.4);
    EXPECT_DOUBLE_EQ(simulate::Median({}), 0.0);
}

TEST(SimulationReportTest, OutcomesWrittenAsLinesReadBackAndACutLineIsSkipped) {
    support::TempFolder folder;
    Outcome time = Game(41, 7, 2, 0.0, Player::Casual);
    time.timeLevel = true;
    time.moves = 33;
    Outcome stalled = Game(3, 1, 0, 0.0, Player::Blind);
    stalled.stalled = true;
    const Outcome moves = Game(0, 0, 3, 0.8125);
    const std::string full = simulate::FormatOutcome(moves);
    support::WriteFileBytes(folder.Path() + "r.tsv",
                            std::string(simulate::OutcomeHeader()) + "\n" + simulate::FormatOutcome(time) + "\n" +
                                full + "\n" + simulate::FormatOutcome(stalled) + "\n" + full.substr(0, 6) + "\n");
    std::vector<Outcome> read;
    std::string error;
    ASSERT_TRUE(simulate::ReadOutcomes(folder.Path() + "r.tsv", read, error)) << error;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].level, 41);
    EXPECT_EQ(read[0].seed, 7);
    EXPECT_EQ(read[0].player, Player::Casual);
    EXPECT_EQ(read[0].stars, 2);
    EXPECT_TRUE(read[0].timeLevel);
    EXPECT_FALSE(read[0].allDone);
    EXPECT_EQ(read[0].moves, 33);
    EXPECT_EQ(read[1].player, Player::Expert);
    EXPECT_TRUE(read[1].allDone);
    EXPECT_DOUBLE_EQ(read[1].shareLeft, 0.8125);
    EXPECT_FALSE(read[1].stalled);
    EXPECT_EQ(read[2].player, Player::Blind);
    EXPECT_TRUE(read[2].stalled);
    EXPECT_FALSE(simulate::ReadOutcomes(folder.Path() + "missing.tsv", read, error));
    EXPECT_EQ(error, "cannot read " + folder.Path() + "missing.tsv");
}

// The level column holds the 0-based level the tools print from 1, and its
// header says so; a file written under the bare "level" of before still
// reads the same. A file that heads the column otherwise, or has no header,
// may count its levels another way: it is refused, naming what it holds.
TEST(SimulationReportTest, TheLevelColumnSaysItCountsFromZeroAndOldHeadersStillRead) {
    const std::string header = simulate::OutcomeHeader();
    EXPECT_EQ(header.substr(0, header.find('\t')), "level_from_0");
    const std::string rest = header.substr(header.find('\t'));
    const std::string lines =
        simulate::FormatOutcome(Game(0, 3, 2)) + "\n" + simulate::FormatOutcome(Game(159, 4, 1)) + "\n";
    support::TempFolder folder;
    const std::string path = folder.Path() + "r.tsv";
    for (const std::string& first : {std::string("level"), std::string("level_from_0")}) {
        SCOPED_TRACE(first);
        support::WriteFileBytes(path, first + rest + "\n" + lines);
        std::vector<Outcome> read;
        std::string error = "left from before";
        ASSERT_TRUE(simulate::ReadOutcomes(path, read, error)) << error;
        EXPECT_EQ(error, "");
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].level, 0);
        EXPECT_EQ(read[0].seed, 3);
        EXPECT_EQ(read[1].level, 159);
        EXPECT_EQ(read[1].stars, 1);
    }
    const struct {
        const char* name;
        std::string text;
        std::string error;  // after the file's path
    } refused[] = {
        {"another name", "lvl" + rest + "\n" + lines,
         " heads its first column \"lvl\", not \"level_from_0\" (or \"level\", as before)"},
        {"a name that starts alike", "level_from_1" + rest + "\n" + lines,
         " heads its first column \"level_from_1\", not \"level_from_0\" (or \"level\", as before)"},
        {"no header", lines, " heads its first column \"0\", not \"level_from_0\" (or \"level\", as before)"},
        {"an empty file", "", " is empty: a results file starts with its header"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        support::WriteFileBytes(path, c.text);
        std::vector<Outcome> read;
        std::string error;
        EXPECT_FALSE(simulate::ReadOutcomes(path, read, error));
        EXPECT_TRUE(read.empty());
        EXPECT_EQ(error, path + c.error);
    }
}

TEST(SimulationReportTest, PlayersAreNamedAndOnlyTheirNamesParse) {
    for (Player player : {Player::Expert, Player::Casual, Player::Blind}) {
        Player read = Player::Expert;
        ASSERT_TRUE(simulate::ParsePlayer(simulate::PlayerName(player), read));
        EXPECT_EQ(read, player);
    }
    Player read;
    EXPECT_FALSE(simulate::ParsePlayer("Expert", read));
    EXPECT_FALSE(simulate::ParsePlayer("", read));
}

}  // namespace
