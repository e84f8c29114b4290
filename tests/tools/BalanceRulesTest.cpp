/*
 * Checks the simulator's balance rule tables at their bounds. Each case builds a cluster, level,
 * game or first-levels summary, looks the rule up by name, and expects it either to hold or to
 * fail with an exact verdict text. Cluster and Half build cluster rows in which 100 games make
 * every count a percentage. Verdicts number clusters and levels from one, while the summaries
 * count from zero.
 */
#include "tools/simulate/BalanceRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using simulate::ClusterStep;
using simulate::ClusterSummary;
using simulate::FirstLevels;
using simulate::LevelSummary;
using simulate::Outcome;
using simulate::Player;
using simulate::Requirements;
using simulate::Rule;

// The rule of that name in the table; fails the test when there is none.
template <typename Subject>
const Rule<Subject>* Find(const std::vector<Rule<Subject>>& rules, const std::string& name) {
    // Linear search; the first rule with a matching name wins.
    for (const Rule<Subject>& rule : rules)
        if (rule.name == name) return &rule;
    // Records a non-fatal failure and returns null, so the caller skips that case instead of
    // dereferencing nothing.
    ADD_FAILURE() << "no rule named \"" << name << "\"";
    return nullptr;
}

// The rule judges the subject, and either holds or fails with that verdict.
template <typename Subject>
void ExpectVerdict(const std::vector<Rule<Subject>>& rules, const std::string& name, const Subject& subject,
                   const char* failing) {
    // The default Requirements hold the bounds every case in this file is written against.
    const Requirements r;
    const Rule<Subject>* rule = Find(rules, name);
    if (!rule) return;
    // A rule that does not judge this subject can neither hold nor fail on it. ASSERT leaves only
    // this helper, so only the current case stops.
    ASSERT_TRUE(rule->judges(subject, r));
    // Holds must agree with whether a failure verdict is expected.
    EXPECT_EQ(rule->Holds(subject, r), failing == nullptr);
    if (failing) {
        // The verdict is compared as exact text, so any change of wording or rounding in a rule
        // breaks these cases.
        EXPECT_EQ(rule->verdict(subject, r), failing);
    }
}

// A whole cluster of twenty levels: 100 games, their 3-star games and stars
// per seed as given.
ClusterSummary Cluster(Player player, int cluster, int won, int threeStars, double medianStars = 42.0,
                       int lowestStars = 40) {
    ClusterSummary row;
    row.player = player;
    row.cluster = cluster;
    row.levels = Requirements::kLevelsPerCluster;
    // With 100 games, the won and three-star counts read directly as percentages: won 94 gives
    // "94.0%".
    row.games = 100;
    row.won = won;
    row.threeStars = threeStars;
    row.medianStars = medianStars;
    row.lowestStars = lowestStars;
    // The whole-cluster star threshold that the casual and blind star bounds are measured against.
    row.threshold = 40.0;
    return row;
}

// Half the cluster's levels played: half the threshold.
ClusterSummary Half(ClusterSummary row) {
    // Halving both levels and threshold halves the casual margin too: median 21.0 with lowest 20
    // holds, while 20.5 fails.
    row.levels = Requirements::kLevelsPerCluster / 2;
    row.threshold = 20.0;
    return row;
}

// Each rule gets a case exactly at its bound and one just past it, so a comparison that is off by
// one fails here.
TEST(BalanceRulesTest, EachClusterRuleHoldsAtItsBoundAndFailsJustPastIt) {
    // The bounds of Requirements: wins 95% (expert) and 90% (casual); 3 stars
    // >= 95% and >= 90% in cluster 1, 35-55% (expert) and <= 50% (casual) in
    // cluster 8, up at most 5 points a cluster; casual stars 42 in the median
    // seed and 40 in the lowest (of a whole cluster); blind below 40 from
    // cluster 3.
    struct Case {
        const char* rule;
        ClusterSummary row;
        const char* failing;  // null when the rule holds
    } cases[] = {
        {"expert wins each cluster", Cluster(Player::Expert, 2, 95, 80), nullptr},
        {"expert wins each cluster", Cluster(Player::Expert, 2, 96, 80), nullptr},
        {"expert wins each cluster", Cluster(Player::Expert, 2, 94, 80),
         "expert: cluster 3 won in 94.0% of games (needs 95%)"},
        {"casual wins each cluster", Cluster(Player::Casual, 4, 90, 20), nullptr},
        {"casual wins each cluster", Cluster(Player::Casual, 4, 89, 20),
         "casual: cluster 5 won in 89.0% of games (needs 90%)"},
        {"expert takes 3 stars in the first cluster", Cluster(Player::Expert, 0, 100, 95), nullptr},
        {"expert takes 3 stars in the first cluster", Cluster(Player::Expert, 0, 100, 94),
         "expert: cluster 1 has 3 stars in 94.0% of games (needs 95%)"},
        {"casual takes 3 stars in the first cluster", Cluster(Player::Casual, 0, 100, 90), nullptr},
        {"casual takes 3 stars in the first cluster", Cluster(Player::Casual, 0, 100, 89),
         "casual: cluster 1 has 3 stars in 89.0% of games (needs 90%)"},
        {"expert's 3 stars in the last cluster within the range", Cluster(Player::Expert, 7, 100, 35), nullptr},
        {"expert's 3 stars in the last cluster within the range", Cluster(Player::Expert, 7, 100, 55), nullptr},
        {"expert's 3 stars in the last cluster within the range", Cluster(Player::Expert, 7, 100, 34),
         "expert: cluster 8 has 3 stars in 34.0% of games (needs 35% to 55%)"},
        {"expert's 3 stars in the last cluster within the range", Cluster(Player::Expert, 7, 100, 56),
         "expert: cluster 8 has 3 stars in 56.0% of games (needs 35% to 55%)"},
        {"casual finds the last cluster hard", Cluster(Player::Casual, 7, 100, 50), nullptr},
        {"casual finds the last cluster hard", Cluster(Player::Casual, 7, 100, 51),
         "casual: cluster 8 has 3 stars in 51.0% of games (at most 50%)"},
        {"casual opens every cluster with a margin", Cluster(Player::Casual, 1, 100, 20, 42.0, 40), nullptr},
        {"casual opens every cluster with a margin", Cluster(Player::Casual, 1, 100, 20, 42.5, 41), nullptr},
        {"casual opens every cluster with a margin", Cluster(Player::Casual, 1, 100, 20, 41.5, 40),
         "casual: cluster 2 has 41.5 stars in the median seed and 40 in the lowest (needs 42.0 and 40.0)"},
        {"casual opens every cluster with a margin", Cluster(Player::Casual, 1, 100, 20, 42.0, 39),
         "casual: cluster 2 has 42.0 stars in the median seed and 39 in the lowest (needs 42.0 and 40.0)"},
        // The margin of two stars is of a whole cluster: half of it for half.
        {"casual opens every cluster with a margin", Half(Cluster(Player::Casual, 1, 100, 20, 21.0, 20)), nullptr},
        {"casual opens every cluster with a margin", Half(Cluster(Player::Casual, 1, 100, 20, 20.5, 20)),
         "casual: cluster 2 has 20.5 stars in the median seed and 20 in the lowest (needs 21.0 and 20.0)"},
        // Blind must stay below: the bound itself fails.
        {"blind does not open the late clusters", Cluster(Player::Blind, 2, 50, 0, 39.5, 30), nullptr},
        {"blind does not open the late clusters", Cluster(Player::Blind, 2, 50, 0, 40.0, 30),
         "blind: cluster 3 has 40.0 stars in the median seed (must stay below 40.0)"},
        {"blind does not open the late clusters", Cluster(Player::Blind, 7, 50, 0, 40.5, 30),
         "blind: cluster 8 has 40.5 stars in the median seed (must stay below 40.0)"},
    };
    for (const Case& c : cases) {
        // The trace names the rule and the expected outcome, so the output identifies a failing
        // case.
        SCOPED_TRACE(std::string(c.rule) + ": " + (c.failing ? c.failing : "holds"));
        // Only the row is given, so no previous cluster is attached; the rise rule below is the
        // only case here that supplies one.
        ExpectVerdict(simulate::ClusterRules(), c.rule, ClusterStep{c.row}, c.failing);
    }
}

TEST(BalanceRulesTest, TheExpertsThreeStarRateRisesAtMostFivePointsACluster) {
    // 35% + 5 points comes out a hair below 40% in doubles: the slack lets
    // a rise of exactly five points hold.
    struct Case {
        int before;
        int now;
        const char* failing;
    } cases[] = {
        {35, 40, nullptr},
        {35, 39, nullptr},
        {35, 41, "expert: cluster 4's 3-star rate 41.0% rises above cluster 3's 35.0% by more than 5 points"},
    };
    // A rise of exactly five and a smaller rise both hold, and six points fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " to " + std::to_string(c.now));
        // The previous cluster is a local that lives through the call; ClusterStep only points to
        // it.
        const ClusterSummary before = Cluster(Player::Expert, 2, 100, c.before);
        // Cluster indices 3 and 2 appear in the verdict as cluster 4 and cluster 3.
        ExpectVerdict(simulate::ClusterRules(), "expert's 3-star rate rises little from one cluster to the next",
                      ClusterStep{Cluster(Player::Expert, 3, 100, c.now), &before}, c.failing);
    }
}

TEST(BalanceRulesTest, LevelGameAndFirstLevelRulesHoldAtTheirBoundsAndFailJustPastThem) {
    // Expert: 8 of 10 seeds won, 4 of 10 (35% rounded up) with 3 stars.
    struct LevelCase {
        const char* rule;
        int won;
        int threeStars;
        const char* failing;
    } levels[] = {
        {"expert wins every level", 8, 4, nullptr},
        {"expert wins every level", 9, 4, nullptr},
        {"expert wins every level", 7, 4, "expert: level 4 (1-4) won in 7 of 10 seeds (needs 8)"},
        {"expert takes every level's third star", 10, 4, nullptr},
        {"expert takes every level's third star", 10, 5, nullptr},
        {"expert takes every level's third star", 10, 3,
         "expert: level 4 (1-4) has 3 stars in 3 of 10 games (needs 4, 35%)"},
    };
    for (const LevelCase& c : levels) {
        SCOPED_TRACE(std::string(c.rule) + ": " + (c.failing ? c.failing : "holds"));
        LevelSummary level;
        // Index 3 is reported as "level 4 (1-4)": the fourth level of the first cluster.
        level.level = 3;
        level.seeds = 10;
        level.won = c.won;
        // Ten seeds make the expert's needs 8 wins and 4 three-star games, so 7 and 3 are the
        // first failing counts.
        level.threeStars = c.threeStars;
        ExpectVerdict(simulate::LevelRules(), c.rule, level, c.failing);
    }

    Outcome game;
    // Index 44 is reported as "level 45 (3-5)", the fifth level of the third cluster when clusters
    // hold twenty levels.
    game.level = 44;
    game.seed = 6;
    game.player = Player::Casual;
    ExpectVerdict(simulate::GameRules(), "no game stalls", game, nullptr);
    // The same outcome is judged again with only stalled changed, so the flag alone decides the
    // verdict.
    game.stalled = true;
    ExpectVerdict(simulate::GameRules(), "no game stalls", game, "level 45 (3-5), seed 6, casual: the game stalled");

    // The casual player's first ten levels: 98% won, 90% with 3 stars.
    struct FirstCase {
        // Given as games, won and three-star games, in that order, as the verdict texts show.
        FirstLevels first;
        const char* failing;
    } firsts[] = {
        {{100, 98, 90}, nullptr},
        {{100, 99, 91}, nullptr},
        {{100, 97, 90}, "casual: the first 10 levels won in 97 of 100 games with 3 stars in 90 (needs 98% and 90%)"},
        {{100, 98, 89}, "casual: the first 10 levels won in 98 of 100 games with 3 stars in 89 (needs 98% and 90%)"},
    };
    for (const FirstCase& c : firsts) {
        SCOPED_TRACE(c.failing ? c.failing : "holds");
        // Each failing case misses exactly one of the two bounds by one game, and the verdict
        // reports both counts either way.
        ExpectVerdict(simulate::FirstLevelRules(), "the first levels stay gentle for the casual player", c.first,
                      c.failing);
    }
}

}  // namespace
