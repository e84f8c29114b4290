#pragma once

#include <string>
#include <vector>

namespace simulate {

// One level played once: its 0-based number, the seed, the stars of its
// summary and, for a level whose quests were all done, the share (0..1) of
// its moves or time left at that moment (0 for a win on part of the quests).
struct Outcome {
    int level = 0;
    int seed = 0;
    int stars = 0;
    bool timeLevel = false;
    bool allDone = false;
    double shareLeft = 0.0;
    int moves = 0;

    bool Won() const { return stars >= 1; }
};

// One tab-separated line per outcome, with a header line; Read skips the
// header and lines it cannot read (false when the file cannot be opened).
std::string FormatOutcome(const Outcome& outcome);
const char* OutcomeHeader();
bool ReadOutcomes(const std::string& path, std::vector<Outcome>& out);

// What the levels must come to.
struct Requirements {
    static constexpr int kLevelsPerCluster = 20;
    // Wins a level needs out of every ten seeds.
    double winShare = 0.8;
    // The stars that open the next cluster, per cluster of twenty levels.
    int starsToUnlock = 40;
    // A cluster's median stars must beat the threshold by this much.
    double starsMargin = 0.1;
    // The median share left at the win may rise by this much from one
    // cluster to the next.
    double curveTolerance = 0.05;
};

struct LevelSummary {
    int level = 0;
    bool timeLevel = false;
    int seeds = 0;
    int won = 0;
    int fewestStars = 0;
    double medianStars = 0.0;
    double medianShareLeft = 0.0;  // over the won seeds
};

struct ClusterSummary {
    int cluster = 0;
    int levels = 0;
    int levelsMeetingWins = 0;
    // The cluster's stars summed per seed, the median over the seeds.
    double medianStars = 0.0;
    // What the median must reach: the threshold, scaled to the levels played
    // when the cluster was played in part, with the margin.
    double starsNeeded = 0.0;
    double medianShareLeft = 0.0;  // over every won game of the cluster
};

struct Summary {
    std::vector<LevelSummary> levels;
    std::vector<ClusterSummary> clusters;
    // Each requirement that failed, in words; empty when all hold.
    std::vector<std::string> failures;
};

double Median(std::vector<double> values);

// Outcomes of any order; a level or seed played twice counts twice.
Summary Summarise(const std::vector<Outcome>& outcomes, const Requirements& requirements);

// The table of levels, the table of clusters and the verdict.
std::string FormatReport(const Summary& summary, const Requirements& requirements);

}  // namespace simulate
