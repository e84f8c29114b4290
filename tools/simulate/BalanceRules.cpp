/*
 * Builds the four rule tables the simulation report judges by: one per game, per (player, level)
 * row, per (player, cluster) step and for the casual player's first levels. Each row pairs a
 * selector, a list of Bounds and a message built with Say; Judge in the header calls the selector,
 * checks each bound with Bound::Holds and appends the message when one fails. The tables are
 * function-local statics built on first call and returned by reference, so their row order is the
 * order the failures are listed in. Limits are read from the Requirements passed at judge time,
 * never stored in the tables.
 */
#include "tools/simulate/BalanceRules.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "tools/common/LevelNumbers.h"

namespace simulate {

namespace {

// The 0-based index of the last cluster: the last-cluster rules pick rows with it, and the casual
// opening rule skips them.
constexpr int kLastCluster = Requirements::kClusters - 1;

// Formats printf-style into a 240-byte buffer; vsnprintf cuts longer text and still ends it with a
// terminator. The format attribute lets GCC and Clang check each call's arguments against its
// format.
__attribute__((format(printf, 1, 2))) std::string Say(const char* format, ...) {
    char text[240];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Shares run from 0 to 1; this scales them for the messages only, while the bounds compare the
// shares themselves.
double Percent(double share) { return 100.0 * share; }

// A share of the seeds rounded up, so 8 of 10 and 2 of 2.
int SeedsNeeded(double share, int seeds) { return static_cast<int>(std::ceil(share * seeds - Bound::kSlack)); }

// The casual player's stars in a cluster's median seed: the threshold and
// the margin, both scaled to the levels played.
double MedianStarsNeeded(const ClusterSummary& row, const Requirements& r) {
    // Converted to double before dividing so a partly played cluster gives a fraction; with 10
    // levels a cluster and 5 played, a margin of 4 adds 2 stars to the threshold, which
    // SummariseClusters has already scaled the same way.
    const double scale = double(row.levels) / Requirements::kLevelsPerCluster;
    return row.threshold + r.casualStarsMargin * scale;
}

// Ignores the requirements but keeps the Judges signature, so both expert level rows can use it
// directly as their selector.
bool IsExpert(const LevelSummary& level, const Requirements&) { return level.player == Player::Expert; }

// The share of a cluster's games a player wins, the same rule for each
// player held to one.
Rule<ClusterStep> ClusterWins(Player player, double Requirements::*share) {
    // The lambdas capture the player and the member pointer by value, so the returned Rule
    // outlives this call; r.*share reads the chosen field from whatever Requirements the rule is
    // later judged with.
    return {std::string(PlayerName(player)) + " wins each cluster",
            [player](const ClusterStep& step, const Requirements&) { return step.row.player == player; },
            [share](const ClusterStep& step, const Requirements& r) {
                // One bound: the player's win rate in the cluster must be at least the share, less
                // kSlack.
                return std::vector<Bound>{{step.row.WinRate(), Bound::AtLeast, r.*share}};
            },
            [share](const ClusterStep& step, const Requirements& r) {
                // Clusters are stored 0-based and printed 1-based.
                return Say("%s: cluster %d won in %.1f%% of games (needs %.0f%%)", PlayerName(step.row.player),
                           step.row.cluster + 1, Percent(step.row.WinRate()), Percent(r.*share));
            }};
}

// The share of the first cluster's games a player ends with 3 stars.
Rule<ClusterStep> FirstClusterThreeStars(Player player, double Requirements::*share) {
    // Picks only cluster 0 of the given player, so each player is judged once by this row.
    return {std::string(PlayerName(player)) + " takes 3 stars in the first cluster",
            [player](const ClusterStep& step, const Requirements&) {
                return step.row.player == player && step.row.cluster == 0;
            },
            [share](const ClusterStep& step, const Requirements& r) {
                return std::vector<Bound>{{step.row.ThreeStarRate(), Bound::AtLeast, r.*share}};
            },
            [share](const ClusterStep& step, const Requirements& r) {
                return Say("%s: cluster 1 has 3 stars in %.1f%% of games (needs %.0f%%)", PlayerName(step.row.player),
                           Percent(step.row.ThreeStarRate()), Percent(r.*share));
            }};
}

}  // namespace

// AtLeast and AtMost widen the limit by kSlack, so a rate such as 19/20 that comes out a hair
// under 0.95 still meets 0.95; Below narrows it, so a figure within kSlack under the limit fails
// as if equal.
bool Bound::Holds() const {
    switch (side) {
        case AtLeast:
            return figure >= limit - kSlack;
        case AtMost:
            return figure <= limit + kSlack;
        case Below:
            return figure < limit - kSlack;
    }
    // Reached only for a side outside the enum, which then counts as failing.
    return false;
}

// Its one rule judges every game: the stalled flag becomes 1.0 or 0.0 against at most 0, so each
// stalled game adds its own line naming level, seed and player.
const std::vector<Rule<Outcome>>& GameRules() {
    static const std::vector<Rule<Outcome>> rules = {
        {"no game stalls", [](const Outcome&, const Requirements&) { return true; },
         [](const Outcome& game, const Requirements&) {
             return std::vector<Bound>{{game.stalled ? 1.0 : 0.0, Bound::AtMost, 0.0}};
         },
         [](const Outcome& game, const Requirements&) {
             return Say("%s, seed %d, %s: the game stalled", tools::LevelName(game.level).c_str(), game.seed,
                        PlayerName(game.player));
         }},
    };
    return rules;
}

// Both rows judge expert rows only and compare counts, not rates; the needed count comes from the
// level's own seed count, so a level with fewer seeds (merged from other runs, say) needs fewer
// wins.
const std::vector<Rule<LevelSummary>>& LevelRules() {
    static const std::vector<Rule<LevelSummary>> rules = {
        {"expert wins every level", IsExpert,
         [](const LevelSummary& level, const Requirements& r) {
             return std::vector<Bound>{
                 {double(level.won), Bound::AtLeast, double(SeedsNeeded(r.expertLevelWins, level.seeds))}};
         },
         [](const LevelSummary& level, const Requirements& r) {
             // Recomputes SeedsNeeded so the message shows the same count the bound used.
             return Say("expert: %s won in %d of %d seeds (needs %d)", tools::LevelName(level.level).c_str(), level.won,
                        level.seeds, SeedsNeeded(r.expertLevelWins, level.seeds));
         }},
        // Over every seed played: ten seeds say little of a level's third star.
        {"expert takes every level's third star", IsExpert,
         [](const LevelSummary& level, const Requirements& r) {
             return std::vector<Bound>{
                 {double(level.threeStars), Bound::AtLeast, double(SeedsNeeded(r.expertLevelThreeStars, level.seeds))}};
         },
         [](const LevelSummary& level, const Requirements& r) {
             return Say("expert: %s has 3 stars in %d of %d games (needs %d, %.0f%%)",
                        tools::LevelName(level.level).c_str(), level.threeStars, level.seeds,
                        SeedsNeeded(r.expertLevelThreeStars, level.seeds), Percent(r.expertLevelThreeStars));
         }},
    };
    return rules;
}

// The expert rows come first, then casual, then blind; this order, not the player order of the
// summary, sets where a cluster's failures fall in the list.
const std::vector<Rule<ClusterStep>>& ClusterRules() {
    static const std::vector<Rule<ClusterStep>> rules = {
        ClusterWins(Player::Expert, &Requirements::expertClusterWins),
        FirstClusterThreeStars(Player::Expert, &Requirements::expertFirstThreeStars),
        {"expert's 3 stars in the last cluster within the range",
         [](const ClusterStep& step, const Requirements&) {
             return step.row.player == Player::Expert && step.row.cluster == kLastCluster;
         },
         [](const ClusterStep& step, const Requirements& r) {
             // Two bounds on one rate form a closed range; either failing fails the rule with one
             // message giving both ends.
             return std::vector<Bound>{{step.row.ThreeStarRate(), Bound::AtLeast, r.expertLastThreeStarsLow},
                                       {step.row.ThreeStarRate(), Bound::AtMost, r.expertLastThreeStarsHigh}};
         },
         [](const ClusterStep& step, const Requirements& r) {
             return Say("expert: cluster %d has 3 stars in %.1f%% of games (needs %.0f%% to %.0f%%)",
                        step.row.cluster + 1, Percent(step.row.ThreeStarRate()), Percent(r.expertLastThreeStarsLow),
                        Percent(r.expertLastThreeStarsHigh));
         }},
        {"expert's 3-star rate rises little from one cluster to the next",
         [](const ClusterStep& step, const Requirements&) {
             // Needs a predecessor of the same player whose cluster is exactly one lower, so a
             // player's first cluster and a cluster after a gap are skipped; the bound and message
             // below dereference before, and Judge calls them only after this returns true.
             return step.row.player == Player::Expert && step.before && step.before->cluster + 1 == step.row.cluster;
         },
         [](const ClusterStep& step, const Requirements& r) {
             // With the cluster before at 0.40 and a rise of 0.10, this cluster passes up to 0.50.
             return std::vector<Bound>{
                 {step.row.ThreeStarRate(), Bound::AtMost, step.before->ThreeStarRate() + r.expertThreeStarsRise}};
         },
         [](const ClusterStep& step, const Requirements& r) {
             // n is this cluster's 1-based number, so n - 1 is the number of the one before.
             const int n = step.row.cluster + 1;
             return Say(
                 "expert: cluster %d's 3-star rate %.1f%% rises above cluster %d's %.1f%% by more than %.0f "
                 "points",
                 n, Percent(step.row.ThreeStarRate()), n - 1, Percent(step.before->ThreeStarRate()),
                 Percent(r.expertThreeStarsRise));
         }},
        ClusterWins(Player::Casual, &Requirements::casualClusterWins),
        // The last cluster opens nothing, so it needs no stars.
        {"casual opens every cluster with a margin",
         [](const ClusterStep& step, const Requirements&) {
             // Every casual cluster but the last, whose stars open nothing.
             return step.row.player == Player::Casual && step.row.cluster < kLastCluster;
         },
         [](const ClusterStep& step, const Requirements& r) {
             // The median seed must reach the threshold plus the scaled margin, while the weakest
             // seed need only reach the threshold; both thresholds are already scaled to the
             // levels played.
             return std::vector<Bound>{{step.row.medianStars, Bound::AtLeast, MedianStarsNeeded(step.row, r)},
                                       {double(step.row.lowestStars), Bound::AtLeast, step.row.threshold}};
         },
         [](const ClusterStep& step, const Requirements& r) {
             return Say(
                 "casual: cluster %d has %.1f stars in the median seed and %d in the lowest (needs %.1f and "
                 "%.1f)",
                 step.row.cluster + 1, step.row.medianStars, step.row.lowestStars, MedianStarsNeeded(step.row, r),
                 step.row.threshold);
         }},
        FirstClusterThreeStars(Player::Casual, &Requirements::casualFirstThreeStars),
        {"casual finds the last cluster hard",
         [](const ClusterStep& step, const Requirements&) {
             return step.row.player == Player::Casual && step.row.cluster == kLastCluster;
         },
         [](const ClusterStep& step, const Requirements& r) {
             // A cap, not a floor: the casual player may take 3 stars in at most this share of the
             // last cluster's games.
             return std::vector<Bound>{{step.row.ThreeStarRate(), Bound::AtMost, r.casualLastThreeStars}};
         },
         [](const ClusterStep& step, const Requirements& r) {
             return Say("casual: cluster %d has 3 stars in %.1f%% of games (at most %.0f%%)", step.row.cluster + 1,
                        Percent(step.row.ThreeStarRate()), Percent(r.casualLastThreeStars));
         }},
        {"blind does not open the late clusters",
         [](const ClusterStep& step, const Requirements& r) {
             // blindLockedFrom is a 0-based cluster index; the report prints it plus one.
             return step.row.player == Player::Blind && step.row.cluster >= r.blindLockedFrom;
         },
         [](const ClusterStep& step, const Requirements&) {
             // Below: a median equal to the threshold fails, since it would open the cluster.
             return std::vector<Bound>{{step.row.medianStars, Bound::Below, step.row.threshold}};
         },
         [](const ClusterStep& step, const Requirements&) {
             return Say("blind: cluster %d has %.1f stars in the median seed (must stay below %.1f)",
                        step.row.cluster + 1, step.row.medianStars, step.row.threshold);
         }},
    };
    return rules;
}

const std::vector<Rule<FirstLevels>>& FirstLevelRules() {
    static const std::vector<Rule<FirstLevels>> rules = {
        {"the first levels stay gentle for the casual player",
         [](const FirstLevels& first, const Requirements&) { return first.games > 0; },
         [](const FirstLevels& first, const Requirements& r) {
             // Shares are multiplied by the game count; with a share of 0.9 and 20 games, 18 wins
             // are needed. The selector's games > 0 keeps a run without casual games on these
             // levels from failing here.
             return std::vector<Bound>{{double(first.won), Bound::AtLeast, r.gentleWins * first.games},
                                       {double(first.threeStars), Bound::AtLeast, r.gentleThreeStars * first.games}};
         },
         [](const FirstLevels& first, const Requirements& r) {
             return Say(
                 "casual: the first %d levels won in %d of %d games with 3 stars in %d (needs %.0f%% and "
                 "%.0f%%)",
                 r.gentleLevels, first.won, first.games, first.threeStars, Percent(r.gentleWins),
                 Percent(r.gentleThreeStars));
         }},
    };
    return rules;
}

}  // namespace simulate
