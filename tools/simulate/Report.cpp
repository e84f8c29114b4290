#include "tools/simulate/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace simulate {

const char* OutcomeHeader() { return "level\tseed\tstars\ttime\tall_done\tshare_left\tmoves"; }

std::string FormatOutcome(const Outcome& outcome) {
    char line[160];
    std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t%d\t%.4f\t%d", outcome.level, outcome.seed, outcome.stars,
                  outcome.timeLevel ? 1 : 0, outcome.allDone ? 1 : 0, outcome.shareLeft, outcome.moves);
    return line;
}

bool ReadOutcomes(const std::string& path, std::vector<Outcome>& out) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        Outcome outcome;
        int time = 0, allDone = 0;
        if (!(fields >> outcome.level >> outcome.seed >> outcome.stars >> time >> allDone >> outcome.shareLeft >>
              outcome.moves))
            continue;  // the header, or a line cut short by a stopped run
        outcome.timeLevel = time != 0;
        outcome.allDone = allDone != 0;
        out.push_back(outcome);
    }
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

Summary Summarise(const std::vector<Outcome>& outcomes, const Requirements& requirements) {
    Summary summary;
    std::map<int, std::vector<const Outcome*>> byLevel;
    for (const Outcome& outcome : outcomes) byLevel[outcome.level].push_back(&outcome);

    char text[240];
    for (const auto& [level, games] : byLevel) {
        LevelSummary row;
        row.level = level;
        row.timeLevel = games.front()->timeLevel;
        row.seeds = static_cast<int>(games.size());
        std::vector<double> stars, left;
        row.fewestStars = games.front()->stars;
        for (const Outcome* game : games) {
            row.fewestStars = std::min(row.fewestStars, game->stars);
            stars.push_back(game->stars);
            if (game->Won()) {
                ++row.won;
                left.push_back(game->shareLeft);
            }
        }
        row.medianStars = Median(stars);
        row.medianShareLeft = Median(left);
        summary.levels.push_back(row);
        // A share of the seeds rounded up, so 8 of 10 and 2 of 2.
        const int needed = static_cast<int>(std::ceil(requirements.winShare * row.seeds - 1e-9));
        if (row.won < needed) {
            std::snprintf(text, sizeof text, "level %d won in %d of %d seeds (needs %d)", level + 1, row.won, row.seeds,
                          needed);
            summary.failures.push_back(text);
        }
    }

    const int perCluster = Requirements::kLevelsPerCluster;
    std::map<int, std::map<int, double>> clusterStarsBySeed;
    std::map<int, std::vector<double>> clusterLeft;
    std::map<int, std::vector<int>> clusterLevels;
    for (const Outcome& outcome : outcomes) {
        const int cluster = outcome.level / perCluster;
        clusterStarsBySeed[cluster][outcome.seed] += outcome.stars;
        if (outcome.Won()) clusterLeft[cluster].push_back(outcome.shareLeft);
    }
    for (const LevelSummary& row : summary.levels) clusterLevels[row.level / perCluster].push_back(row.level);

    const ClusterSummary* previous = nullptr;
    for (const auto& [cluster, levels] : clusterLevels) {
        ClusterSummary row;
        row.cluster = cluster;
        row.levels = static_cast<int>(levels.size());
        for (const LevelSummary& level : summary.levels) {
            if (level.level / perCluster != cluster) continue;
            const int needed = static_cast<int>(std::ceil(requirements.winShare * level.seeds - 1e-9));
            row.levelsMeetingWins += level.won >= needed ? 1 : 0;
        }
        std::vector<double> stars;
        for (const auto& seedStars : clusterStarsBySeed[cluster]) stars.push_back(seedStars.second);
        row.medianStars = Median(stars);
        row.starsNeeded = requirements.starsToUnlock * (1.0 + requirements.starsMargin) * row.levels / perCluster;
        row.medianShareLeft = Median(clusterLeft[cluster]);
        if (row.medianStars < row.starsNeeded - 1e-9) {
            std::snprintf(text, sizeof text, "cluster %d: median stars %.1f below %.1f", cluster + 1, row.medianStars,
                          row.starsNeeded);
            summary.failures.push_back(text);
        }
        summary.clusters.push_back(row);
        previous = &summary.clusters.back();
        if (summary.clusters.size() > 1) {
            const ClusterSummary& before = summary.clusters[summary.clusters.size() - 2];
            if (previous->medianShareLeft > before.medianShareLeft + requirements.curveTolerance + 1e-9) {
                std::snprintf(text, sizeof text,
                              "cluster %d: median share left %.1f%% rises above cluster %d's %.1f%% by more than "
                              "%.0f points",
                              cluster + 1, 100.0 * previous->medianShareLeft, before.cluster + 1,
                              100.0 * before.medianShareLeft, 100.0 * requirements.curveTolerance);
                summary.failures.push_back(text);
            }
        }
    }
    return summary;
}

std::string FormatReport(const Summary& summary, const Requirements& requirements) {
    std::string out;
    char line[240];
    out += "Levels\n";
    out += "level  kind   won/seeds  fewest stars  median stars  median share left\n";
    for (const LevelSummary& row : summary.levels) {
        std::snprintf(line, sizeof line, "%5d  %-5s  %4d/%-4d  %12d  %12.1f  %16.1f%%\n", row.level + 1,
                      row.timeLevel ? "time" : "moves", row.won, row.seeds, row.fewestStars, row.medianStars,
                      100.0 * row.medianShareLeft);
        out += line;
    }
    out += "\nClusters\n";
    out += "cluster  levels  levels won enough  median stars  needed  median share left\n";
    for (const ClusterSummary& row : summary.clusters) {
        std::snprintf(line, sizeof line, "%7d  %6d  %17d  %12.1f  %6.1f  %16.1f%%\n", row.cluster + 1, row.levels,
                      row.levelsMeetingWins, row.medianStars, row.starsNeeded, 100.0 * row.medianShareLeft);
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "\nA level is won with one star or more, in %.0f%% of its seeds; a cluster's stars are summed per "
                  "seed;\nthe threshold is %d stars per 20 levels with a %.0f%% margin; the share left may rise by "
                  "%.0f points at most.\n",
                  100.0 * requirements.winShare, requirements.starsToUnlock, 100.0 * requirements.starsMargin,
                  100.0 * requirements.curveTolerance);
    out += line;
    if (summary.failures.empty()) {
        out += "Every requirement holds.\n";
    } else {
        out += "Failed:\n";
        for (const std::string& failure : summary.failures) out += "  " + failure + "\n";
    }
    return out;
}

}  // namespace simulate
