/*
 * Writes each simulated game as a tab-separated line and reads such lines back, then condenses the
 * games into rows per (player, level) and per (player, cluster) plus the casual player's first
 * levels, and runs the BalanceRules tables over them. The rows are grouped in std::map keyed by
 * (player index, level or cluster), so they come out sorted that way whatever order the games
 * arrived in, including games merged from several files. Summarise relies on that order to pair
 * each cluster with the one the same player played before it. FormatReport takes the finished
 * Summary and lays out the level table, the cluster table, the bounds in words and the failures.
 */
#include "tools/simulate/Report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "tools/simulate/BalanceRules.h"

namespace simulate {

namespace {

// Listed in the order of the Player values, since a player's integer value indexes this table.
const char* const kPlayerNames[kPlayerCount] = {"expert", "casual", "blind"};

// Players are cast to int both to index kPlayerNames and as the first half of the summary map
// keys, so rows sort expert, casual, blind.
int Index(Player player) { return static_cast<int>(player); }

}  // namespace

const char* PlayerName(Player player) { return kPlayerNames[Index(player)]; }

// Exact, case-sensitive match; on no match player is left as it was and false is returned.
bool ParsePlayer(const std::string& name, Player& player) {
    for (int i = 0; i < kPlayerCount; ++i) {
        if (name == kPlayerNames[i]) {
            player = static_cast<Player>(i);
            return true;
        }
    }
    return false;
}

// The columns must keep the order FormatOutcome writes and ReadOutcomes reads.
const char* OutcomeHeader() { return "level_from_0\tseed\tplayer\tstars\ttime\tall_done\tshare_left\tmoves\tstalled"; }

std::string FormatOutcome(const Outcome& outcome) {
    char line[200];
    // Flags are written as 0 or 1 and the share left with four decimals; snprintf cuts a line that
    // would pass 200 bytes.
    std::snprintf(line, sizeof line, "%d\t%d\t%s\t%d\t%d\t%d\t%.4f\t%d\t%d", outcome.level, outcome.seed,
                  PlayerName(outcome.player), outcome.stars, outcome.timeLevel ? 1 : 0, outcome.allDone ? 1 : 0,
                  outcome.shareLeft, outcome.moves, outcome.stalled ? 1 : 0);
    return line;
}

bool ReadOutcomes(const std::string& path, std::vector<Outcome>& out, std::string& error) {
    // Cleared first, so error is empty whenever true is returned.
    error.clear();
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    // A file with no header line is refused rather than read as holding no games.
    if (!std::getline(file, line)) {
        error = path + " is empty: a results file starts with its header";
        return false;
    }
    // Only the first column's heading is checked; the rest of the header is not compared.
    const std::string first = line.substr(0, line.find('\t'));
    if (first != "level_from_0" && first != "level") {
        error = path + " heads its first column \"" + first + "\", not \"level_from_0\" (or \"level\", as before)";
        return false;
    }
    // Appends to out, so several files read in turn collect into one list.
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        Outcome outcome;
        std::string player;
        int time = 0, allDone = 0, stalled = 0;
        // Stream extraction splits on any whitespace, tabs included; a line with too few fields or
        // an unknown player name is skipped, and fields after the ninth are ignored.
        if (!(fields >> outcome.level >> outcome.seed >> player >> outcome.stars >> time >> allDone >>
              outcome.shareLeft >> outcome.moves >> stalled) ||
            !ParsePlayer(player, outcome.player))
            continue;  // a line cut short by a stopped run
        outcome.timeLevel = time != 0;
        outcome.allDone = allDone != 0;
        outcome.stalled = stalled != 0;
        out.push_back(outcome);
    }
    return true;
}

// Takes the values by copy so sorting leaves the caller's order alone; an even count averages the
// middle two, so {1, 2, 3, 4} gives 2.5, and an empty list gives 0.0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

namespace {

// One row a (player, level), in that order.
std::vector<LevelSummary> SummariseLevels(const std::vector<Outcome>& outcomes) {
    // Holds pointers into outcomes, used only while this function runs.
    std::map<std::pair<int, int>, std::vector<const Outcome*>> byLevel;  // (player, level)
    for (const Outcome& outcome : outcomes) byLevel[{Index(outcome.player), outcome.level}].push_back(&outcome);
    std::vector<LevelSummary> levels;
    for (const auto& [key, games] : byLevel) {
        LevelSummary row;
        row.player = static_cast<Player>(key.first);
        row.level = key.second;
        // The level's kind is taken from its first game.
        row.timeLevel = games.front()->timeLevel;
        row.seeds = static_cast<int>(games.size());
        // Seeded from the first game and lowered over all of them, lost and stalled games
        // included.
        row.fewestStars = games.front()->stars;
        std::vector<double> left;
        for (const Outcome* game : games) {
            row.fewestStars = std::min(row.fewestStars, game->stars);
            row.stalled += game->stalled ? 1 : 0;
            // Share left and 3 stars are counted over won games only, so a level never won has a
            // median share left of 0.
            if (game->Won()) {
                ++row.won;
                left.push_back(game->shareLeft);
                row.threeStars += game->stars == 3 ? 1 : 0;
            }
        }
        row.medianShareLeft = Median(left);
        levels.push_back(row);
    }
    return levels;
}

// One row a (player, cluster), in that order, each with its stars per seed.
std::vector<ClusterSummary> SummariseClusters(const std::vector<Outcome>& outcomes,
                                              const std::vector<LevelSummary>& levels, const Requirements& r) {
    const int perCluster = Requirements::kLevelsPerCluster;
    std::map<std::pair<int, int>, ClusterSummary> clusters;  // (player, cluster)
    std::map<std::pair<int, int>, std::map<int, int>> starsBySeed;
    std::map<std::pair<int, int>, std::vector<double>> left;
    for (const LevelSummary& level : levels) {
        // A first pass over the level rows sets levels to the number of distinct levels this
        // player played in the cluster; with 10 levels a cluster, level 23 falls in cluster 2.
        ClusterSummary& row = clusters[{Index(level.player), level.level / perCluster}];
        row.player = level.player;
        row.cluster = level.level / perCluster;
        ++row.levels;
    }
    for (const Outcome& outcome : outcomes) {
        const std::pair<int, int> key{Index(outcome.player), outcome.level / perCluster};
        // Every key here was already made by the pass above, since the level rows come from these
        // same outcomes.
        ClusterSummary& row = clusters[key];
        ++row.games;
        row.won += outcome.Won() ? 1 : 0;
        row.threeStars += outcome.Won() && outcome.stars == 3 ? 1 : 0;
        row.stalled += outcome.stalled ? 1 : 0;
        // Sums a seed's stars over all the cluster's levels; a stalled game adds 0 but still
        // enters its seed.
        starsBySeed[key][outcome.seed] += outcome.stalled ? 0 : outcome.stars;
        if (outcome.Won()) left[key].push_back(outcome.shareLeft);
    }
    std::vector<ClusterSummary> rows;
    for (auto& [key, row] : clusters) {
        std::vector<double> stars;
        // Seeded from the first seed's total so the minimum below starts from a real value; a
        // cluster with no seeds gets 0.
        row.lowestStars = starsBySeed[key].empty() ? 0 : starsBySeed[key].begin()->second;
        for (const auto& seed : starsBySeed[key]) {
            stars.push_back(seed.second);
            row.lowestStars = std::min(row.lowestStars, seed.second);
        }
        row.medianStars = Median(stars);
        row.medianShareLeft = Median(left[key]);
        // Scales the stars needed to the levels played: with 20 stars to unlock and 5 of 10 levels
        // played the threshold is 10.0.
        row.threshold = double(r.starsToUnlock) * row.levels / perCluster;
        rows.push_back(row);
    }
    return rows;
}

// Counts only casual games on levels below gentleLevels, which are 0-based, so the first
// gentleLevels levels.
FirstLevels SummariseFirstLevels(const std::vector<Outcome>& outcomes, const Requirements& r) {
    FirstLevels first;
    for (const Outcome& outcome : outcomes) {
        if (outcome.player != Player::Casual || outcome.level >= r.gentleLevels) continue;
        ++first.games;
        first.won += outcome.Won() ? 1 : 0;
        first.threeStars += outcome.Won() && outcome.stars == 3 ? 1 : 0;
    }
    return first;
}

}  // namespace

Summary Summarise(const std::vector<Outcome>& outcomes, const Requirements& r) {
    Summary summary;
    summary.levels = SummariseLevels(outcomes);
    summary.clusters = SummariseClusters(outcomes, summary.levels, r);

    // The failures: every game's, then every level's, cluster's and the first
    // levels', each in the order of its table.
    for (const Outcome& outcome : outcomes) {
        // Counts every stalled game for the report's total, apart from the one failure line each
        // adds.
        summary.stalled += outcome.stalled ? 1 : 0;
        Judge(GameRules(), outcome, r, summary.failures);
    }
    for (const LevelSummary& level : summary.levels) Judge(LevelRules(), level, r, summary.failures);
    // Rows come sorted by player then cluster, so the previous row is the same player's earlier
    // cluster unless the player changed, when before is reset to null.
    const ClusterSummary* before = nullptr;
    for (const ClusterSummary& row : summary.clusters) {
        if (before && before->player != row.player) before = nullptr;
        Judge(ClusterRules(), ClusterStep{row, before}, r, summary.failures);
        before = &row;
    }
    // Built here rather than stored in the summary, and judged once.
    Judge(FirstLevelRules(), SummariseFirstLevels(outcomes, r), r, summary.failures);
    return summary;
}

std::string FormatReport(const Summary& summary, const Requirements& r) {
    std::string out;
    char line[240];
    // The levels, one line each, every player's figures side by side.
    std::map<int, std::map<int, const LevelSummary*>> levels;
    // Marks which players have any row, so the level table has columns only for them.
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
        // Levels are printed 1-based; the kind comes from the first player present for the level.
        std::snprintf(line, sizeof line, "%5d  %-5s", level + 1, rows.begin()->second->timeLevel ? "time" : "moves");
        out += line;
        for (int p = 0; p < kPlayerCount; ++p) {
            if (!played[p]) continue;
            const auto found = rows.find(p);
            if (found == rows.end()) {
                // A player with no row for this level gets an empty cell.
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
        // Rates are printed as percentages and clusters 1-based.
        std::snprintf(line, sizeof line, "%-6s  %7d  %6d  %5d  %5.1f%%  %6.1f%%  %10.1f%%  %12.1f  %6d  %9.1f  %7d\n",
                      PlayerName(row.player), row.cluster + 1, row.levels, row.games, 100.0 * row.WinRate(),
                      100.0 * row.ThreeStarRate(), 100.0 * row.medianShareLeft, row.medianStars, row.lowestStars,
                      row.threshold, row.stalled);
        out += line;
    }
    // The star figures are printed unscaled, as for a full cluster, which the text's closing
    // sentence notes.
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
    // Failures appear in the order Summarise added them: games, levels, clusters, then the first
    // levels.
    if (summary.failures.empty()) {
        out += "Every requirement holds.\n";
    } else {
        out += "Failed:\n";
        for (const std::string& failure : summary.failures) out += "  " + failure + "\n";
    }
    return out;
}

}  // namespace simulate
