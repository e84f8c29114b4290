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
    // The share of the limit a quest asks for at the easiest and at the
    // hardest: amount = perMove x moves x (easy + (hard - easy) x difficulty).
    double perMove;
    const char* figure;  // what must exist first, "" for nothing
};

// The sheet's order. Colour quests come with the second tutorial, figures
// one by one, each bonus after the figure that makes it, the slot machine
// last; score in between.
const ColumnRule kColumns[] = {
    {"AA", 0, 6.0, ""},     {"A1", 1, 1.5, ""},     {"A2", 1, 1.5, ""},     {"A3", 1, 1.5, ""},
    {"A4", 1, 1.5, ""},     {"FF", 12, 0.3, "F"},   {"F1", 4, 0.2, ""},     {"F2", 5, 0.2, ""},
    {"F3", 10, 0.2, ""},    {"F4", 18, 0.2, ""},    {"BB", 25, 0.25, "F"},  {"B1", 22, 0.12, "F4"},
    {"B2", 15, 0.12, "F2"}, {"B3", 22, 0.12, "F3"}, {"B4", 14, 0.12, "F1"}, {"S1", 8, 60.0, ""},
    {"C1", 30, 0.08, ""},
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
    explicit Sequence(uint32_t seed) : mState(seed * 2654435761u + 12345u) {}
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
    return 0.65 * across + 0.35 * within;
}

bool IsColour(const std::string& column) { return column[0] == 'A' && column != "AA"; }

}  // namespace

bool LevelRules::IsTutorial(int level) {
    return level == 0 || level == 1 || level == 4 || level == 5 || level == 14 || level == 15;
}

double LevelRules::MaxPerMove(const std::string& column) {
    const ColumnRule* rule = FindRule(column);
    return rule ? rule->perMove : 0.0;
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

std::vector<LevelRow> GenerateLevels() {
    std::vector<LevelRow> rows;
    // The kinds a cluster has not asked for yet; each cluster asks for every
    // kind introduced by then before it repeats one.
    std::set<std::string> unseen;
    for (int level = 0; level < LevelRules::kLevels; ++level) {
        Sequence random(static_cast<uint32_t>(level) + 1u);
        const int inCluster = level % LevelRules::kLevelsPerCluster;
        const double difficulty = Difficulty(level);
        if (inCluster == 0) unseen.clear();

        LevelRow row;
        row.num = level + 1;
        // Every third level is against the clock once the basics are taught.
        const bool timed = !LevelRules::IsTutorial(level) && level >= 6 && level % 3 == 2;
        // Four colours from the second cluster on in every other level, and
        // always where the slot machine is asked for below.
        row.chips = level >= 20 && level % 2 == 1 ? 4 : 3;

        int questCount = 1 + (difficulty > 0.2 ? 1 : 0) + (difficulty > 0.55 ? 1 : 0);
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
        // A kind that comes in now leads its level.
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

        // Limits shrink as levels get harder; more quests get more room.
        if (timed) {
            const int seconds = static_cast<int>(std::lround((100.0 - 35.0 * difficulty) / 5.0)) * 5;
            row.time = seconds + 10 * (static_cast<int>(chosen.size()) - 1);
        } else {
            row.moves =
                static_cast<int>(std::lround(32.0 - 10.0 * difficulty)) + 3 * (static_cast<int>(chosen.size()) - 1);
        }
        const double budget = timed ? row.time / double(LevelRules::kSecondsPerMove) : row.moves;
        // The share of the most a quest may ask for: each of several quests
        // asks a little less.
        const double share = (0.3 + 0.45 * difficulty) / (1.0 + 0.25 * (static_cast<double>(chosen.size()) - 1.0));

        // The sheet's column order.
        for (const std::string& column : LevelRules::Columns()) {
            if (std::find(chosen.begin(), chosen.end(), column) == chosen.end()) continue;
            const double most = LevelRules::MaxPerMove(column) * budget;
            double amount = std::max(1.0, std::floor(most * share));
            if (column == "S1") amount = std::max(100.0, std::floor(most * share / 50.0) * 50.0);
            amount = std::max(1.0, std::min(amount, std::floor(most)));
            row.quests.push_back({column, static_cast<int>(amount)});
            unseen.erase(column);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tools
