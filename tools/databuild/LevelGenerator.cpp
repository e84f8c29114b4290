#include "tools/databuild/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "tools/databuild/LimitFitter.h"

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
    // What the simulated expert collects of it in a move when it plays for
    // it, on three and on four colours: the amount it reaches in about half
    // its games on a moves level (measured on levels of that quest alone,
    // then set by how leads of the kind fare beside their side quests). The
    // rates above sit below it for figures and bonuses on three colours
    // (their early quests stay small) and above it on four colours; the lead
    // quest is held to this one.
    double reach3;
    double reach4;
    const char* figure;  // what must exist first, "" for nothing
};

// The sheet's order. Colour quests come with the second tutorial, figures
// one by one, each bonus after the figure that makes it, the slot machine
// last; score in between.
const ColumnRule kColumns[] = {
    {"AA", 0, 8.0, 7.0, 9.0, 5.9, ""},         {"A1", 1, 2.8, 2.2, 2.7, 1.55, ""},
    {"A2", 1, 2.8, 2.2, 2.7, 1.55, ""},        {"A3", 1, 2.8, 2.2, 2.7, 1.55, ""},
    {"A4", 1, 2.8, 2.2, 2.7, 1.55, ""},        {"FF", 12, 1.6, 1.3, 1.5, 1.06, "F"},
    {"F1", 4, 1.2, 1.0, 1.43, 0.83, ""},       {"F2", 5, 0.4, 0.3, 0.72, 0.38, ""},
    {"F3", 10, 0.78, 0.65, 1.0, 0.58, ""},     {"F4", 18, 0.3, 0.26, 0.5, 0.27, ""},
    {"BB", 25, 0.3, 0.26, 0.34, 0.24, "F"},    {"B1", 22, 0.07, 0.075, 0.14, 0.125, "F4"},
    {"B2", 15, 0.09, 0.09, 0.165, 0.13, "F2"}, {"B3", 22, 0.18, 0.17, 0.23, 0.18, "F3"},
    {"B4", 14, 0.27, 0.27, 0.29, 0.24, "F1"},  {"S1", 8, 700.0, 500.0, 600.0, 360.0, ""},
    {"C1", 30, 0.13, 0.13, 0.16, 0.16, ""},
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

bool IsFigureOrBonus(const std::string& column) { return column[0] == 'F' || column[0] == 'B'; }

// Two quests compete for paths when a path serves one or the other: a path
// has one colour, and four cells make one figure. Chips, points and the
// slot machine's cells come with every path. Any figure and any bonus are
// served by every figure; a bonus is made by four figures of its shape, so
// it and that figure serve each other.
bool Compete(const std::string& a, const std::string& b) {
    if (IsColour(a) && IsColour(b)) return true;
    if (!IsFigureOrBonus(a) || !IsFigureOrBonus(b)) return false;
    if (a == "FF" || a == "BB" || b == "FF" || b == "BB") return false;
    return LevelRules::NeededFigure(a) != b && LevelRules::NeededFigure(b) != a;
}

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

double LevelRules::Reach(const std::string& column, int chips, bool timed) {
    const ColumnRule* rule = FindRule(column);
    return rule ? (chips == 4 ? rule->reach4 : rule->reach3) * (timed ? ExpertMovesPerTimedMove(chips) : 1.0) : 0.0;
}

int LevelRules::TimeLimit(double moves) { return static_cast<int>(std::lround(moves * kSecondsPerMove / 5.0)) * 5; }

double LevelRules::Budget(int limit, bool timed) { return timed ? limit / kSecondsPerMove : limit; }

double LevelRules::ExpertMovesPerTimedMove(int chips) { return chips == 4 ? 1.48 : 1.27; }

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

double LevelRules::LeadReachFloor(int level) {
    // Only in the last cluster, where the lead share climbs steepest: before,
    // a kind the expert collects easily makes an easy lead, as the curve
    // allows. There every lead sits at the cap, so the cluster's third stars
    // are neither sure nor luck.
    return level < kReachFloorFrom ? 0.0 : kLeadReachCap;
}

double LevelRules::LeadReachCap(int level) { return level < kReachFloorFrom ? kEarlyLeadReachCap : kLeadReachCap; }

double LevelRules::SideShare(int level) {
    if (level < kGentleLevels) return 0.3;
    // Side quests ask less as the lead quest asks more: late levels stay
    // worth two stars to a player who serves every quest a little.
    return 0.3 - 0.2 * Difficulty(level);
}

bool LevelRules::IsFew(const std::string& column) { return Reach(column, 3, false) < 1.0; }

double LevelRules::FewSideReachShare(int level) {
    // By cluster, steepest at the end: the casual player, who finishes the
    // side quests and seldom the lead, keeps the stars that open the last
    // cluster.
    const double across = (level / kLevelsPerCluster) / double(kClusters - 1);
    return kFewSideReach * std::pow(across, 4.0);
}

std::vector<LevelRow> GenerateLevels() {
    std::vector<LevelRow> rows;
    // The kinds a cluster has not asked for yet; each cluster asks for every
    // kind introduced by then before it repeats one.
    std::set<std::string> unseen;
    // The sets of kinds the cluster's three-quest levels asked for so far.
    std::set<std::set<std::string>> askedKinds;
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
            askedKinds.clear();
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
        // A three-quest level never asks the kinds an earlier one of its
        // cluster asked: whichever leads, it would play as that level again.
        auto repeats = [&](const std::string& column) {
            if (questCount < 3 || static_cast<int>(chosen.size()) + 1 != questCount) return false;
            std::set<std::string> kinds(chosen.begin(), chosen.end());
            kinds.insert(column);
            return askedKinds.count(kinds) > 0;
        };
        while (static_cast<int>(chosen.size()) < questCount) {
            std::vector<std::string> pool;
            for (const std::string& column : unseen) {
                if (usable(column)) pool.push_back(column);
            }
            if (std::all_of(pool.begin(), pool.end(), repeats)) {
                pool.clear();
                for (const std::string& column : open) {
                    if (usable(column)) pool.push_back(column);
                }
            }
            // A kind drawn that repeats is drawn again from the rest, so a
            // level whose draw repeats nothing keeps the kinds it had.
            std::string drawn;
            while (!pool.empty() && drawn.empty()) {
                const auto at = pool.begin() + random.Below(static_cast<int>(pool.size()));
                if (!repeats(*at)) drawn = *at;
                pool.erase(at);
            }
            if (drawn.empty()) break;
            chosen.push_back(drawn);
        }
        if (questCount >= 3) askedKinds.insert(std::set<std::string>(chosen.begin(), chosen.end()));
        // The slot machine needs all four colours on the board.
        if (std::find(chosen.begin(), chosen.end(), "C1") != chosen.end()) row.chips = 4;

        // The limit varies from level to level around a base that shrinks a
        // little as levels get harder.
        const int base = static_cast<int>(std::lround(30.0 - 4.0 * difficulty));
        const int moves = base - 2 + random.Below(5);
        if (isTimed) {
            row.time = LevelRules::TimeLimit(moves);
        } else {
            row.moves = moves;
        }
        // One quest, drawn, leads the level and asks for most; the others ask
        // for less, so a player who serves the quests at all earns two stars
        // and the third star hangs on the lead quest.
        const std::string lead = chosen[static_cast<std::size_t>(random.Below(static_cast<int>(chosen.size())))];
        const double leadShare = LevelRules::LeadShare(level);
        const double sideShare = LevelRules::SideShare(level);
        const double reachPerMove = LevelRules::Reach(lead, row.chips, isTimed);
        const double leadUnit = lead == "S1" ? 50.0 : 1.0;
        // A quest's amount: whole, score in fifties.
        auto whole = [](const std::string& column, double ask) {
            return column == "S1" ? std::max(100.0, std::round(ask / 50.0) * 50.0) : std::max(1.0, std::round(ask));
        };
        std::vector<double> amounts(chosen.size());
        // The quests' amounts within the limit; the share of the expert's
        // reach the lead asks, and whether the reach holds it (rather than
        // the rates quests are sized by).
        double aim = 0.0;
        bool held = false;
        auto size = [&](double budget) {
            // The side quests first. A side quest that competes with the lead
            // for paths takes what the lead needs: what it takes of the
            // expert's reach is room the lead does not have.
            double sidesReach = 0.0;
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                if (chosen[i] == lead) continue;
                const double sideReach = LevelRules::Reach(chosen[i], row.chips, isTimed) * budget;
                double sideAsk = LevelRules::PerMove(chosen[i], row.chips) * budget * sideShare;
                if (LevelRules::IsFew(chosen[i]))
                    sideAsk = std::max(sideAsk, sideReach * LevelRules::FewSideReachShare(level));
                amounts[i] = whole(chosen[i], sideAsk);
                if (Compete(lead, chosen[i])) sidesReach += amounts[i] / sideReach;
            }
            // The lead never asks more than the expert reaches in most games
            // beside the side quests, or its third star is luck; and late
            // levels ask near that reach whatever the kind, so no late level's
            // third star is a sure thing either.
            const double high =
                std::min(LevelRules::LeadReachCap(level) - LevelRules::kCompetingSideWeight * sidesReach,
                         LevelRules::kQuestsReachCap - sidesReach);
            const double low = std::min(LevelRules::LeadReachFloor(level), high);
            const double ask = LevelRules::PerMove(lead, row.chips) * leadShare / reachPerMove;
            aim = std::clamp(ask, low, high);
            held = aim != ask;
            return high * reachPerMove * budget;
        };
        const double drawn = isTimed ? row.time / LevelRules::kSecondsPerMove : row.moves;
        size(drawn);
        const bool fitted = held;
        double amount = whole(lead, aim * reachPerMove * drawn);
        if (fitted) {
            // A lead the reach holds asks a whole amount: the limit is fitted
            // to it, among the limits near the level's base; none fits, the
            // drawn limit.
            const auto room = [&](double budget) {
                size(budget);
                return aim * reachPerMove * budget;
            };
            int& limit = isTimed ? row.time : row.moves;
            if (const auto fit = LimitFitter(base, isTimed).Fit(limit, leadUnit, room)) {
                amount = fit->amount;
                limit = fit->limit;
            }
        }
        const double budget = isTimed ? row.time / LevelRules::kSecondsPerMove : row.moves;
        const double leadHigh = size(budget);
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            if (chosen[i] != lead) continue;
            amounts[i] = fitted ? amount : whole(lead, aim * reachPerMove * budget);
            // Rounding never takes the lead over its cap.
            if (amounts[i] > leadHigh && amounts[i] > leadUnit)
                amounts[i] = std::max(leadUnit, std::floor(leadHigh / leadUnit) * leadUnit);
        }

        // The sheet's column order.
        for (const std::string& column : LevelRules::Columns()) {
            const auto found = std::find(chosen.begin(), chosen.end(), column);
            if (found == chosen.end()) continue;
            row.quests.push_back({column, static_cast<int>(amounts[static_cast<std::size_t>(found - chosen.begin())])});
            unseen.erase(column);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tools
