#include "tools/databuild/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace tools {

namespace {

struct ColumnRule {
    const char* column;
    int introducedAt;
    // What a good player who plays for this quest alone collects of it in a
    // move (as the simulated expert measured it), on a board of three and of
    // four colours: quests are sized by it. Four colours make every path
    // shorter; their rates are set above the expert's there, since a board
    // of four colours is the harder board a late level means to be.
    double perMove3;
    double perMove4;
    const char* figure;  // what must exist first, "" for nothing
};

// The sheet's order. Colour quests come with the second tutorial, figures
// one by one, each bonus after the figure that makes it, the slot machine
// last; score in between.
const ColumnRule kColumns[] = {
    {"AA", 0, 8.0, 7.0, ""},      {"A1", 1, 2.8, 2.2, ""},      {"A2", 1, 2.8, 2.2, ""},
    {"A3", 1, 2.8, 2.2, ""},      {"A4", 1, 2.8, 2.2, ""},      {"FF", 12, 1.6, 1.3, "F"},
    {"F1", 4, 1.2, 1.0, ""},      {"F2", 5, 0.4, 0.3, ""},      {"F3", 10, 0.78, 0.65, ""},
    {"F4", 18, 0.3, 0.26, ""},    {"BB", 25, 0.3, 0.26, "F"},   {"B1", 22, 0.07, 0.075, "F4"},
    {"B2", 15, 0.09, 0.09, "F2"}, {"B3", 22, 0.18, 0.17, "F3"}, {"B4", 14, 0.27, 0.27, "F1"},
    {"S1", 8, 700.0, 500.0, ""},  {"C1", 30, 0.13, 0.13, ""},
};

const ColumnRule* FindRule(const std::string& column) {
    for (const ColumnRule& rule : kColumns) {
        if (column == rule.column) return &rule;
    }
    return nullptr;
}

// A small deterministic sequence, so the table does not hang on the
// platform's random generator.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : mState(seed * 2654435761u + 12345u) {
        for (int i = 0; i < 4; ++i) Next();
    }
    uint32_t Next() {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t mState;
};

// 0 at the first level to 1 at the last, rising through each cluster and
// starting each cluster a little easier than the previous one ended.
double Difficulty(int level) {
    const int cluster = level / LevelRules::kLevelsPerCluster;
    const int inCluster = level % LevelRules::kLevelsPerCluster;
    const double across = cluster / double(LevelRules::kClusters - 1);
    const double within = inCluster / double(LevelRules::kLevelsPerCluster - 1);
    return 0.7 * across + 0.3 * within;
}

bool IsColour(const std::string& column) { return column[0] == 'A' && column != "AA"; }

// The levels of a cluster that get a feature, count of them, spread by a
// seeded draw among the levels allowed.
std::set<int> Spread(int cluster, uint32_t salt, int count, bool (*allowed)(int level)) {
    std::vector<int> levels;
    for (int i = 0; i < LevelRules::kLevelsPerCluster; ++i) {
        const int level = cluster * LevelRules::kLevelsPerCluster + i;
        if (allowed(level)) levels.push_back(level);
    }
    Sequence random(static_cast<uint32_t>(cluster) * 7919u + salt);
    for (std::size_t i = levels.size(); i > 1; --i)
        std::swap(levels[i - 1], levels[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    levels.resize(std::min(levels.size(), static_cast<std::size_t>(std::max(count, 0))));
    return std::set<int>(levels.begin(), levels.end());
}

}  // namespace

bool LevelRules::IsTutorial(int level) {
    return level == 0 || level == 1 || level == 4 || level == 5 || level == 14 || level == 15;
}

double LevelRules::PerMove(const std::string& column, int chips) {
    const ColumnRule* rule = FindRule(column);
    return rule ? (chips == 4 ? rule->perMove4 : rule->perMove3) : 0.0;
}

int LevelRules::IntroducedAt(const std::string& column) {
    const ColumnRule* rule = FindRule(column);
    return rule ? rule->introducedAt : kLevels;
}

std::string LevelRules::NeededFigure(const std::string& column) {
    const ColumnRule* rule = FindRule(column);
    return rule ? rule->figure : "";
}

const std::vector<std::string>& LevelRules::Columns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> all;
        for (const ColumnRule& rule : kColumns) all.push_back(rule.column);
        return all;
    }();
    return columns;
}

double LevelRules::TimeShare(int cluster) { return 0.1 + 0.03 * cluster; }

double LevelRules::FourColourShare(int cluster) { return cluster == 0 ? 0.0 : 0.15 + 0.05 * (cluster - 1); }

double LevelRules::LeadShare(int level) {
    if (level < kGentleLevels) return 0.45;
    // Flat through the first clusters, steep in the last two; the first
    // cluster a little gentler still.
    return 0.6 + 0.9 * std::pow(Difficulty(level), 3.5) - (level < kLevelsPerCluster ? 0.1 : 0.0);
}

double LevelRules::SideShare(int level) {
    if (level < kGentleLevels) return 0.3;
    // Side quests ask less as the lead quest asks more: late levels stay
    // worth two stars to a player who serves every quest a little.
    return 0.3 - 0.2 * Difficulty(level);
}

std::vector<LevelRow> GenerateLevels() {
    std::vector<LevelRow> rows;
    // The kinds a cluster has not asked for yet; each cluster asks for every
    // kind introduced by then before it repeats one.
    std::set<std::string> unseen;
    std::set<int> timed, fourColours;
    auto timeAllowed = [](int level) { return level >= 6 && !LevelRules::IsTutorial(level); };
    auto fourAllowed = [](int level) { return level >= LevelRules::kLevelsPerCluster; };
    for (int level = 0; level < LevelRules::kLevels; ++level) {
        Sequence random(static_cast<uint32_t>(level) + 1u);
        const int cluster = level / LevelRules::kLevelsPerCluster;
        const int inCluster = level % LevelRules::kLevelsPerCluster;
        const double difficulty = Difficulty(level);
        if (inCluster == 0) {
            unseen.clear();
            const int n = LevelRules::kLevelsPerCluster;
            timed = Spread(cluster, 1u, static_cast<int>(std::lround(LevelRules::TimeShare(cluster) * n)), timeAllowed);
            fourColours = Spread(cluster, 2u, static_cast<int>(std::lround(LevelRules::FourColourShare(cluster) * n)),
                                 fourAllowed);
        }

        LevelRow row;
        row.num = level + 1;
        const bool isTimed = timed.count(level) > 0;
        row.chips = fourColours.count(level) ? 4 : 3;

        int questCount = 1 + (difficulty > 0.12 ? 1 : 0) + (difficulty > 0.45 ? 1 : 0);
        if (level < 3) questCount = 1;
        if (LevelRules::IsTutorial(level)) questCount = std::min(questCount, 2);

        // Kinds this level may ask for: introduced by now.
        std::vector<std::string> open;
        for (const ColumnRule& rule : kColumns) {
            if (rule.introducedAt <= level) {
                open.push_back(rule.column);
                if (inCluster == 0 || rule.introducedAt == level) unseen.insert(rule.column);
            }
        }

        std::vector<std::string> chosen;
        auto usable = [&](const std::string& column) {
            if (std::find(chosen.begin(), chosen.end(), column) != chosen.end()) return false;
            if (column == "C1" && row.chips != 4) return false;
            int colours = 0;
            for (const std::string& taken : chosen) colours += IsColour(taken) ? 1 : 0;
            // Colour quests fix their colours on the board: at most chips - 1,
            // so one colour is still drawn.
            return !IsColour(column) || colours + 1 < row.chips;
        };
        // A kind that comes in now is asked for in its level.
        for (const ColumnRule& rule : kColumns) {
            if (rule.introducedAt == level && usable(rule.column) && static_cast<int>(chosen.size()) < questCount) {
                chosen.push_back(rule.column);
            }
        }
        while (static_cast<int>(chosen.size()) < questCount) {
            std::vector<std::string> pool;
            for (const std::string& column : unseen) {
                if (usable(column)) pool.push_back(column);
            }
            if (pool.empty()) {
                for (const std::string& column : open) {
                    if (usable(column)) pool.push_back(column);
                }
            }
            if (pool.empty()) break;
            chosen.push_back(pool[static_cast<std::size_t>(random.Below(static_cast<int>(pool.size())))]);
        }
        // The slot machine needs all four colours on the board.
        if (std::find(chosen.begin(), chosen.end(), "C1") != chosen.end()) row.chips = 4;

        // The limit varies from level to level around a base that shrinks a
        // little as levels get harder.
        const int moves = static_cast<int>(std::lround(30.0 - 4.0 * difficulty)) - 2 + random.Below(5);
        if (isTimed) {
            row.time = static_cast<int>(std::lround(moves * LevelRules::kSecondsPerMove / 5.0)) * 5;
        } else {
            row.moves = moves;
        }
        const double budget = isTimed ? row.time / LevelRules::kSecondsPerMove : row.moves;
        // One quest, drawn, leads the level and asks for most; the others ask
        // for less, so a player who serves the quests at all earns two stars
        // and the third star hangs on the lead quest.
        const std::string lead = chosen[static_cast<std::size_t>(random.Below(static_cast<int>(chosen.size())))];
        const double leadShare = LevelRules::LeadShare(level);
        const double sideShare = LevelRules::SideShare(level);

        // The sheet's column order.
        for (const std::string& column : LevelRules::Columns()) {
            if (std::find(chosen.begin(), chosen.end(), column) == chosen.end()) continue;
            const double share = column == lead ? leadShare : sideShare;
            const double most = LevelRules::PerMove(column, row.chips) * budget;
            double amount = std::max(1.0, std::round(most * share));
            if (column == "S1") amount = std::max(100.0, std::round(most * share / 50.0) * 50.0);
            row.quests.push_back({column, static_cast<int>(amount)});
            unseen.erase(column);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tools
