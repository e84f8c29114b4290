#include "tools/simulate/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "tools/common/LevelNumbers.h"

namespace simulate {

namespace {

const char* const kPlayerNames[kPlayerCount] = {"expert", "casual", "blind"};

int Index(Player player) { return static_cast<int>(player); }

}  // namespace

const char* PlayerName(Player player) { return kPlayerNames[Index(player)]; }

bool ParsePlayer(const std::string& name, Player& player) {
    for (int i = 0; i < kPlayerCount; ++i) {
        if (name == kPlayerNames[i]) {
            player = static_cast<Player>(i);
            return true;
        }
    }
    return false;
}

const char* OutcomeHeader() { return "level\tseed\tplayer\tstars\ttime\tall_done\tshare_left\tmoves\tstalled"; }

std::string FormatOutcome(const Outcome& outcome) {
    char line[200];
    std::snprintf(line, sizeof line, "%d\t%d\t%s\t%d\t%d\t%d\t%.4f\t%d\t%d", outcome.level, outcome.seed,
                  PlayerName(outcome.player), outcome.stars, outcome.timeLevel ? 1 : 0, outcome.allDone ? 1 : 0,
                  outcome.shareLeft, outcome.moves, outcome.stalled ? 1 : 0);
    return line;
}

bool ReadOutcomes(const std::string& path, std::vector<Outcome>& out) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        Outcome outcome;
        std::string player;
        int time = 0, allDone = 0, stalled = 0;
        if (!(fields >> outcome.level >> outcome.seed >> player >> outcome.stars >> time >> allDone >>
              outcome.shareLeft >> outcome.moves >> stalled) ||
            !ParsePlayer(player, outcome.player))
            continue;  // the header, or a line cut short by a stopped run
        outcome.timeLevel = time != 0;
        outcome.allDone = allDone != 0;
        outcome.stalled = stalled != 0;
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

Summary Summarise(const std::vector<Outcome>& outcomes, const Requirements& r) {
    Summary summary;
    char text[240];
    auto fail = [&summary, &text] { summary.failures.push_back(text); };
    const int perCluster = Requirements::kLevelsPerCluster;

    std::map<std::pair<int, int>, std::vector<const Outcome*>> byLevel;  // (player, level)
    for (const Outcome& outcome : outcomes) {
        byLevel[{Index(outcome.player), outcome.level}].push_back(&outcome);
        if (outcome.stalled) {
            ++summary.stalled;
            std::snprintf(text, sizeof text, "%s, seed %d, %s: the game stalled",
                          tools::LevelName(outcome.level).c_str(), outcome.seed, PlayerName(outcome.player));
            fail();
        }
    }

    for (const auto& [key, games] : byLevel) {
        LevelSummary row;
        row.player = static_cast<Player>(key.first);
        row.level = key.second;
        row.timeLevel = games.front()->timeLevel;
        row.seeds = static_cast<int>(games.size());
        row.fewestStars = games.front()->stars;
        std::vector<double> left;
        for (const Outcome* game : games) {
            row.fewestStars = std::min(row.fewestStars, game->stars);
            row.stalled += game->stalled ? 1 : 0;
            if (game->Won()) {
                ++row.won;
                left.push_back(game->shareLeft);
                row.threeStars += game->stars == 3 ? 1 : 0;
            }
        }
        row.medianShareLeft = Median(left);
        summary.levels.push_back(row);
        // A share of the seeds rounded up, so 8 of 10 and 2 of 2.
        const int needed = static_cast<int>(std::ceil(r.expertLevelWins * row.seeds - 1e-9));
        if (row.player == Player::Expert && row.won < needed) {
            std::snprintf(text, sizeof text, "expert: %s won in %d of %d seeds (needs %d)",
                          tools::LevelName(row.level).c_str(), row.won, row.seeds, needed);
            fail();
        }
        const int neededThree = static_cast<int>(std::ceil(r.expertLevelThreeStars * row.seeds - 1e-9));
        if (row.player == Player::Expert && row.threeStars < neededThree) {
            std::snprintf(text, sizeof text, "expert: %s has 3 stars in %d of %d games (needs %d, %.0f%%)",
                          tools::LevelName(row.level).c_str(), row.threeStars, row.seeds, neededThree,
                          100.0 * r.expertLevelThreeStars);
            fail();
        }
    }

    // The clusters, each with its stars per seed.
    std::map<std::pair<int, int>, ClusterSummary> clusters;  // (player, cluster)
    std::map<std::pair<int, int>, std::map<int, int>> starsBySeed;
    std::map<std::pair<int, int>, std::vector<double>> left;
    for (const LevelSummary& level : summary.levels) {
        ClusterSummary& row = clusters[{Index(level.player), level.level / perCluster}];
        row.player = level.player;
        row.cluster = level.level / perCluster;
        ++row.levels;
    }
    for (const Outcome& outcome : outcomes) {
        const std::pair<int, int> key{Index(outcome.player), outcome.level / perCluster};
        ClusterSummary& row = clusters[key];
        ++row.games;
        row.won += outcome.Won() ? 1 : 0;
        row.threeStars += outcome.Won() && outcome.stars == 3 ? 1 : 0;
        row.stalled += outcome.stalled ? 1 : 0;
        starsBySeed[key][outcome.seed] += outcome.stalled ? 0 : outcome.stars;
        if (outcome.Won()) left[key].push_back(outcome.shareLeft);
    }
    for (auto& [key, row] : clusters) {
        std::vector<double> stars;
        row.lowestStars = starsBySeed[key].empty() ? 0 : starsBySeed[key].begin()->second;
        for (const auto& seed : starsBySeed[key]) {
            stars.push_back(seed.second);
            row.lowestStars = std::min(row.lowestStars, seed.second);
        }
        row.medianStars = Median(stars);
        row.medianShareLeft = Median(left[key]);
        row.threshold = double(r.starsToUnlock) * row.levels / perCluster;
        summary.clusters.push_back(row);
    }

    const int last = Requirements::kClusters - 1;
    const ClusterSummary* before = nullptr;
    for (const ClusterSummary& row : summary.clusters) {
        const int n = row.cluster + 1;
        const double scale = double(row.levels) / perCluster;
        if (before && before->player != row.player) before = nullptr;
        switch (row.player) {
            case Player::Expert:
                if (row.WinRate() < r.expertClusterWins - 1e-9) {
                    std::snprintf(text, sizeof text, "expert: cluster %d won in %.1f%% of games (needs %.0f%%)", n,
                                  100.0 * row.WinRate(), 100.0 * r.expertClusterWins);
                    fail();
                }
                if (row.cluster == 0 && row.ThreeStarRate() < r.expertFirstThreeStars - 1e-9) {
                    std::snprintf(text, sizeof text, "expert: cluster 1 has 3 stars in %.1f%% of games (needs %.0f%%)",
                                  100.0 * row.ThreeStarRate(), 100.0 * r.expertFirstThreeStars);
                    fail();
                }
                if (row.cluster == last && (row.ThreeStarRate() < r.expertLastThreeStarsLow - 1e-9 ||
                                            row.ThreeStarRate() > r.expertLastThreeStarsHigh + 1e-9)) {
                    std::snprintf(text, sizeof text,
                                  "expert: cluster %d has 3 stars in %.1f%% of games (needs %.0f%% to %.0f%%)", n,
                                  100.0 * row.ThreeStarRate(), 100.0 * r.expertLastThreeStarsLow,
                                  100.0 * r.expertLastThreeStarsHigh);
                    fail();
                }
                if (before && before->cluster + 1 == row.cluster &&
                    row.ThreeStarRate() > before->ThreeStarRate() + r.expertThreeStarsRise + 1e-9) {
                    std::snprintf(text, sizeof text,
                                  "expert: cluster %d's 3-star rate %.1f%% rises above cluster %d's %.1f%% by more "
                                  "than %.0f points",
                                  n, 100.0 * row.ThreeStarRate(), n - 1, 100.0 * before->ThreeStarRate(),
                                  100.0 * r.expertThreeStarsRise);
                    fail();
                }
                break;
            case Player::Casual:
                if (row.WinRate() < r.casualClusterWins - 1e-9) {
                    std::snprintf(text, sizeof text, "casual: cluster %d won in %.1f%% of games (needs %.0f%%)", n,
                                  100.0 * row.WinRate(), 100.0 * r.casualClusterWins);
                    fail();
                }
                if (row.cluster < last && (row.medianStars < row.threshold + r.casualStarsMargin * scale - 1e-9 ||
                                           row.lowestStars < row.threshold - 1e-9)) {
                    std::snprintf(text, sizeof text,
                                  "casual: cluster %d has %.1f stars in the median seed and %d in the lowest (needs "
                                  "%.1f and %.1f)",
                                  n, row.medianStars, row.lowestStars, row.threshold + r.casualStarsMargin * scale,
                                  row.threshold);
                    fail();
                }
                if (row.cluster == 0 && row.ThreeStarRate() < r.casualFirstThreeStars - 1e-9) {
                    std::snprintf(text, sizeof text, "casual: cluster 1 has 3 stars in %.1f%% of games (needs %.0f%%)",
                                  100.0 * row.ThreeStarRate(), 100.0 * r.casualFirstThreeStars);
                    fail();
                }
                if (row.cluster == last && row.ThreeStarRate() > r.casualLastThreeStars + 1e-9) {
                    std::snprintf(text, sizeof text,
                                  "casual: cluster %d has 3 stars in %.1f%% of games (at most %.0f%%)", n,
                                  100.0 * row.ThreeStarRate(), 100.0 * r.casualLastThreeStars);
                    fail();
                }
                break;
            case Player::Blind:
                if (row.cluster >= r.blindLockedFrom && row.medianStars >= row.threshold - 1e-9) {
                    std::snprintf(text, sizeof text,
                                  "blind: cluster %d has %.1f stars in the median seed (must stay below %.1f)", n,
                                  row.medianStars, row.threshold);
                    fail();
                }
                break;
        }
        before = &row;
    }

    // The first levels stay gentle for the casual player.
    int gentle = 0, gentleWon = 0, gentleThree = 0;
    for (const Outcome& outcome : outcomes) {
        if (outcome.player != Player::Casual || outcome.level >= r.gentleLevels) continue;
        ++gentle;
        gentleWon += outcome.Won() ? 1 : 0;
        gentleThree += outcome.Won() && outcome.stars == 3 ? 1 : 0;
    }
    if (gentle > 0 && (gentleWon < r.gentleWins * gentle - 1e-9 || gentleThree < r.gentleThreeStars * gentle - 1e-9)) {
        std::snprintf(text, sizeof text,
                      "casual: the first %d levels won in %d of %d games with 3 stars in %d (needs %.0f%% and %.0f%%)",
                      r.gentleLevels, gentleWon, gentle, gentleThree, 100.0 * r.gentleWins, 100.0 * r.gentleThreeStars);
        fail();
    }
    return summary;
}

std::string FormatReport(const Summary& summary, const Requirements& r) {
    std::string out;
    char line[240];
    // The levels, one line each, every player's figures side by side.
    std::map<int, std::map<int, const LevelSummary*>> levels;
    bool played[kPlayerCount] = {};
    for (const LevelSummary& row : summary.levels) {
        levels[row.level][Index(row.player)] = &row;
        played[Index(row.player)] = true;
    }
    out +=
        "Levels: per player, the games won of the seeds, those with 3 stars, the fewest stars and the median "
        "share left\n";
    out += "level  kind ";
    for (int p = 0; p < kPlayerCount; ++p) {
        if (!played[p]) continue;
        std::snprintf(line, sizeof line, " | %-7s  3* few  left", kPlayerNames[p]);
        out += line;
    }
    out += "\n";
    for (const auto& [level, rows] : levels) {
        std::snprintf(line, sizeof line, "%5d  %-5s", level + 1, rows.begin()->second->timeLevel ? "time" : "moves");
        out += line;
        for (int p = 0; p < kPlayerCount; ++p) {
            if (!played[p]) continue;
            const auto found = rows.find(p);
            if (found == rows.end()) {
                out += " |                     ";
                continue;
            }
            const LevelSummary& row = *found->second;
            std::snprintf(line, sizeof line, " | %3d/%-3d %3d %3d %4.0f%%", row.won, row.seeds, row.threeStars,
                          row.fewestStars, 100.0 * row.medianShareLeft);
            out += line;
        }
        out += "\n";
    }

    out += "\nClusters\n";
    out += "player  cluster  levels  games  won     3 stars  median left  stars median  lowest  threshold  stalled\n";
    for (const ClusterSummary& row : summary.clusters) {
        std::snprintf(line, sizeof line, "%-6s  %7d  %6d  %5d  %5.1f%%  %6.1f%%  %10.1f%%  %12.1f  %6d  %9.1f  %7d\n",
                      PlayerName(row.player), row.cluster + 1, row.levels, row.games, 100.0 * row.WinRate(),
                      100.0 * row.ThreeStarRate(), 100.0 * row.medianShareLeft, row.medianStars, row.lowestStars,
                      row.threshold, row.stalled);
        out += line;
    }
    char bounds[1200];
    std::snprintf(bounds, sizeof bounds,
                  "\nA game is won with one star or more; a cluster's stars are summed per seed. The bounds: expert "
                  "wins every level in %.0f%% of its seeds\nand with 3 stars in %.0f%% of them, %.0f%% of each "
                  "cluster's games, with 3 stars in >= %.0f%% in cluster 1, %.0f-%.0f%% in cluster 8,\nrising at "
                  "most %.0f points from one cluster to the next; casual wins %.0f%% of each cluster's games, with "
                  "stars >= %d in the median seed\nand >= %d in the lowest in clusters 1-7, 3 stars in >= %.0f%% in "
                  "cluster 1 and <= %.0f%% in cluster 8, and the first %d levels won in %.0f%%\nwith 3 stars in "
                  "%.0f%%; blind stays below %d stars in the median seed from cluster %d on; no game stalls. Star "
                  "bounds scale with the levels played.\n",
                  100.0 * r.expertLevelWins, 100.0 * r.expertLevelThreeStars, 100.0 * r.expertClusterWins,
                  100.0 * r.expertFirstThreeStars, 100.0 * r.expertLastThreeStarsLow,
                  100.0 * r.expertLastThreeStarsHigh, 100.0 * r.expertThreeStarsRise, 100.0 * r.casualClusterWins,
                  r.starsToUnlock + r.casualStarsMargin, r.starsToUnlock, 100.0 * r.casualFirstThreeStars,
                  100.0 * r.casualLastThreeStars, r.gentleLevels, 100.0 * r.gentleWins, 100.0 * r.gentleThreeStars,
                  r.starsToUnlock, r.blindLockedFrom + 1);
    out += bounds;
    std::snprintf(line, sizeof line, "Stalled games: %d\n", summary.stalled);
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
