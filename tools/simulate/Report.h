#pragma once

#include <string>
#include <vector>

#include "Game/Play/data/GameProfile.h"

namespace simulate {

// The reference players: the expert takes the path that serves the quests
// best; the casual player takes it half the time and a random legal path
// otherwise; the blind player always drags a random legal path.
enum class Player { Expert, Casual, Blind };
constexpr int kPlayerCount = 3;
const char* PlayerName(Player player);
// False for a name that is none of the players'.
bool ParsePlayer(const std::string& name, Player& player);

// One level played once: its 0-based number, the seed, the player, the
// stars of its summary and, for a level whose quests were all done, the
// share (0..1) of its moves or time left at that moment (0 for a win on part
// of the quests). A stalled game is one the game left without a way on: no
// legal path and no shuffle, or no end once the limit was used up.
struct Outcome {
    int level = 0;
    int seed = 0;
    Player player = Player::Expert;
    int stars = 0;
    bool timeLevel = false;
    bool allDone = false;
    double shareLeft = 0.0;
    int moves = 0;
    bool stalled = false;

    bool Won() const { return stars >= 1 && !stalled; }
};

// One tab-separated line per outcome, with a header line whose first column,
// "level_from_0", says the level is the 0-based one the tools print from 1;
// files written before it head that column "level". Read takes a file only
// under one of these two headers, and skips lines it cannot read (a line cut
// short by a stopped run); false, with why in error naming the file, for a
// file that cannot be opened or whose first column is headed otherwise (its
// levels may be counted another way).
std::string FormatOutcome(const Outcome& outcome);
const char* OutcomeHeader();
bool ReadOutcomes(const std::string& path, std::vector<Outcome>& out, std::string& error);

// What the levels must come to, for each player. Star counts are those of
// a whole cluster of twenty levels; a cluster played in part needs its share.
// Bounds on a cluster apply to the clusters the run played. The rules that
// judge a run by these figures are the tables of BalanceRules.h.
struct Requirements {
    static constexpr int kLevelsPerCluster = GameProfile::kClusterSize;
    static constexpr int kClusters = GameProfile::kClusterCount;
    // The stars that open the next cluster.
    int starsToUnlock = 40;

    // Expert: wins a level needs out of every ten seeds, and out of a
    // cluster's games; and the share of a level's games with 3 stars, over
    // every seed played, so no third star is out of the best player's reach.
    // Ten seeds say little of a level's third star: it is judged on all the
    // seeds played (forty for a verdict), and the share leaves a margin for
    // seeds no tuning has seen.
    double expertLevelWins = 0.8;
    double expertClusterWins = 0.95;
    double expertLevelThreeStars = 0.35;
    // The expert's 3-star rate: at least this in the first cluster, within
    // the range in the last, never rising by more than the step.
    double expertFirstThreeStars = 0.95;
    double expertLastThreeStarsLow = 0.35;
    double expertLastThreeStarsHigh = 0.55;
    double expertThreeStarsRise = 0.05;

    // Casual: a cluster's wins; its stars over the threshold by the margin in
    // the median seed and at the threshold in the worst, in every cluster but
    // the last; its 3-star rate in the first and the last cluster.
    double casualClusterWins = 0.90;
    int casualStarsMargin = 2;
    double casualFirstThreeStars = 0.90;
    double casualLastThreeStars = 0.50;
    // The first levels (the tutorials'): the casual player's wins and 3-star
    // rate over them.
    int gentleLevels = 10;
    double gentleWins = 0.98;
    double gentleThreeStars = 0.90;

    // Blind: from this 0-based cluster on, the median seed stays below the
    // threshold.
    int blindLockedFrom = 2;
};

// One level for one player over its seeds.
struct LevelSummary {
    int level = 0;
    Player player = Player::Expert;
    bool timeLevel = false;
    int seeds = 0;
    int won = 0;
    int threeStars = 0;
    int stalled = 0;
    int fewestStars = 0;
    double medianShareLeft = 0.0;  // over the won seeds
};

// One cluster for one player.
struct ClusterSummary {
    int cluster = 0;
    Player player = Player::Expert;
    int levels = 0;
    int games = 0;
    int won = 0;
    int threeStars = 0;
    int stalled = 0;
    double medianShareLeft = 0.0;  // over every won game of the cluster
    // The cluster's stars summed per seed: the median and the lowest over the
    // seeds.
    double medianStars = 0.0;
    int lowestStars = 0;
    // The threshold scaled to the levels played.
    double threshold = 0.0;

    double WinRate() const { return games ? double(won) / games : 0.0; }
    double ThreeStarRate() const { return games ? double(threeStars) / games : 0.0; }
};

struct Summary {
    // By player, then level or cluster.
    std::vector<LevelSummary> levels;
    std::vector<ClusterSummary> clusters;
    int stalled = 0;
    // Each requirement that failed, in words; empty when all hold.
    std::vector<std::string> failures;
};

double Median(std::vector<double> values);

// Outcomes of any order; a level or seed played twice counts twice.
Summary Summarise(const std::vector<Outcome>& outcomes, const Requirements& requirements);

// The table of levels, the table of clusters per player and the verdict.
std::string FormatReport(const Summary& summary, const Requirements& requirements);

}  // namespace simulate
