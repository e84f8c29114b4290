#include "tools/databuild/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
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

namespace {

bool TimeAllowed(int level) { return level >= 6 && !LevelRules::IsTutorial(level); }

bool FourColoursAllowed(int level) { return level >= LevelRules::kLevelsPerCluster; }

// What the levels of a cluster share: which of them run against the clock
// and which have four colours, drawn when the cluster begins, and what its
// levels asked for so far.
struct ClusterPlan {
    std::set<int> timed;
    std::set<int> fourColours;
    // The kinds the cluster has not asked for yet; it asks for every kind
    // introduced by then before it repeats one.
    std::set<std::string> unseen;
    // The sets of kinds its three-quest levels asked for.
    std::set<std::set<std::string>> askedKinds;
    // Its levels so far: what each one's lead asked, and its kinds.
    struct Asked {
        std::string lead;
        int leadAmount = 0;
        std::set<std::string> kinds;
    };
    std::vector<Asked> asked;
};

ClusterPlan PlanCluster(int cluster) {
    const int n = LevelRules::kLevelsPerCluster;
    ClusterPlan plan;
    plan.timed = Spread(cluster, 1u, static_cast<int>(std::lround(LevelRules::TimeShare(cluster) * n)), TimeAllowed);
    plan.fourColours = Spread(cluster, 2u, static_cast<int>(std::lround(LevelRules::FourColourShare(cluster) * n)),
                              FourColoursAllowed);
    for (const ColumnRule& rule : kColumns) {
        if (rule.introducedAt <= cluster * n) plan.unseen.insert(rule.column);
    }
    return plan;
}

// A level as drawn, before its quests are sized.
struct LevelDraft {
    int level = 0;
    bool timed = false;
    int chips = 3;
    std::vector<std::string> kinds;  // in the order drawn
    std::string lead;
    int base = 0;   // the level's base limit, in moves
    int limit = 0;  // the drawn limit: moves, or a time level's seconds
};

int QuestCount(int level) {
    const double difficulty = Difficulty(level);
    const int count = level < 3 ? 1 : 1 + (difficulty > 0.12 ? 1 : 0) + (difficulty > 0.45 ? 1 : 0);
    return LevelRules::IsTutorial(level) ? std::min(count, 2) : count;
}

// Whether a level of the chips' colours may ask for the column beside the
// kinds already chosen.
bool Usable(const std::string& column, const std::vector<std::string>& chosen, int chips) {
    if (std::find(chosen.begin(), chosen.end(), column) != chosen.end()) return false;
    if (column == "C1" && chips != 4) return false;
    const auto colours = std::count_if(chosen.begin(), chosen.end(), IsColour);
    // Colour quests fix their colours on the board: at most chips - 1, so
    // one colour is still drawn.
    return !IsColour(column) || colours + 1 < chips;
}

// A three-quest level never asks the kinds an earlier one of its cluster
// asked: whichever leads, it would play as that level again.
bool Repeats(const std::string& column, const std::vector<std::string>& chosen, int questCount,
             const ClusterPlan& plan) {
    if (questCount < 3 || static_cast<int>(chosen.size()) + 1 != questCount) return false;
    std::set<std::string> kinds(chosen.begin(), chosen.end());
    kinds.insert(column);
    return plan.askedKinds.count(kinds) > 0;
}

// The kinds the level asks for: those that come in now, then drawn from the
// kinds the cluster has not asked for yet, or from every kind open by now
// when each of those would repeat an earlier level.
std::vector<std::string> DrawKinds(int level, int questCount, int chips, const ClusterPlan& plan, Sequence& random) {
    std::vector<std::string> chosen;
    for (const ColumnRule& rule : kColumns) {
        if (rule.introducedAt == level && Usable(rule.column, chosen, chips) &&
            static_cast<int>(chosen.size()) < questCount) {
            chosen.push_back(rule.column);
        }
    }
    const auto repeats = [&](const std::string& column) { return Repeats(column, chosen, questCount, plan); };
    while (static_cast<int>(chosen.size()) < questCount) {
        std::vector<std::string> pool;
        for (const std::string& column : plan.unseen) {
            if (Usable(column, chosen, chips)) pool.push_back(column);
        }
        if (std::all_of(pool.begin(), pool.end(), repeats)) {
            pool.clear();
            for (const ColumnRule& rule : kColumns) {
                if (rule.introducedAt <= level && Usable(rule.column, chosen, chips)) pool.push_back(rule.column);
            }
        }
        // A kind drawn that repeats is drawn again from the rest, so a level
        // whose draw repeats nothing keeps the kinds it had.
        std::string drawn;
        while (!pool.empty() && drawn.empty()) {
            const auto at = pool.begin() + random.Below(static_cast<int>(pool.size()));
            if (!repeats(*at)) drawn = *at;
            pool.erase(at);
        }
        if (drawn.empty()) break;
        chosen.push_back(drawn);
    }
    return chosen;
}

// Draws the level's kinds, limit and lead quest from the level's sequence.
LevelDraft DrawRow(int level, const ClusterPlan& plan, Sequence& random) {
    LevelDraft draft;
    draft.level = level;
    draft.timed = plan.timed.count(level) > 0;
    draft.chips = plan.fourColours.count(level) ? 4 : 3;
    draft.kinds = DrawKinds(level, QuestCount(level), draft.chips, plan, random);
    // The slot machine needs all four colours on the board.
    if (std::find(draft.kinds.begin(), draft.kinds.end(), "C1") != draft.kinds.end()) draft.chips = 4;

    // The limit varies from level to level around a base that shrinks a
    // little as levels get harder.
    draft.base = static_cast<int>(std::lround(30.0 - 4.0 * Difficulty(level)));
    const int moves = draft.base - 2 + random.Below(5);
    draft.limit = draft.timed ? LevelRules::TimeLimit(moves) : moves;
    // One quest, drawn, leads the level and asks for most; the others ask
    // for less, so a player who serves the quests at all earns two stars
    // and the third star hangs on the lead quest.
    draft.lead = draft.kinds[static_cast<std::size_t>(random.Below(static_cast<int>(draft.kinds.size())))];
    return draft;
}

// How many times a level is drawn before a near-copy stands.
constexpr int kLevelDraws = 20;

// Levels drawn again for a near-copy whose first draws, played by the
// simulated players on seeds 0-39, broke the balance: the draws turned
// down, by 1-based level. The next draw stands. Level 130's first (FF 26
// leading) left the casual player's lowest seed of its cluster one star
// short of opening the last one; level 159's (B1 leading, then A3) gave
// the expert its third star in 10 and 12 of 40 games.
struct TurnedDown {
    int level;
    int draws;
};
constexpr TurnedDown kTurnedDown[] = {{130, 1}, {159, 2}};

int DrawsTurnedDown(int level) {
    for (const TurnedDown& row : kTurnedDown) {
        if (row.level == level + 1) return row.draws;
    }
    return 0;
}

// A quest's amount: whole, score in fifties.
double Whole(const std::string& column, double ask) {
    return column == "S1" ? std::max(100.0, std::round(ask / 50.0) * 50.0) : std::max(1.0, std::round(ask));
}

// The quests' amounts within a budget of moves.
struct QuestSizes {
    std::vector<double> amounts;  // by kind, as drawn; the lead's is left 0
    double aim = 0.0;             // the share of the expert's reach the lead asks
    bool held = false;            // the reach holds the lead, rather than the rates quests are sized by
    double leadHigh = 0.0;        // the most the lead may ask
};

QuestSizes SizeQuests(const LevelDraft& draft, double budget) {
    QuestSizes sizes;
    sizes.amounts.assign(draft.kinds.size(), 0.0);
    // The side quests first. A side quest that competes with the lead for
    // paths takes what the lead needs: what it takes of the expert's reach
    // is room the lead does not have.
    double sidesReach = 0.0;
    for (std::size_t i = 0; i < draft.kinds.size(); ++i) {
        const std::string& side = draft.kinds[i];
        if (side == draft.lead) continue;
        const double sideReach = LevelRules::Reach(side, draft.chips, draft.timed) * budget;
        double sideAsk = LevelRules::PerMove(side, draft.chips) * budget * LevelRules::SideShare(draft.level);
        if (LevelRules::IsFew(side))
            sideAsk = std::max(sideAsk, sideReach * LevelRules::FewSideReachShare(draft.level));
        sizes.amounts[i] = Whole(side, sideAsk);
        if (Compete(draft.lead, side)) sidesReach += sizes.amounts[i] / sideReach;
    }
    // The lead never asks more than the expert reaches in most games beside
    // the side quests, or its third star is luck; and late levels ask near
    // that reach whatever the kind, so no late level's third star is a sure
    // thing either.
    const double high = std::min(LevelRules::LeadReachCap(draft.level) - LevelRules::kCompetingSideWeight * sidesReach,
                                 LevelRules::kQuestsReachCap - sidesReach);
    const double low = std::min(LevelRules::LeadReachFloor(draft.level), high);
    const double reachPerMove = LevelRules::Reach(draft.lead, draft.chips, draft.timed);
    const double ask = LevelRules::PerMove(draft.lead, draft.chips) * LevelRules::LeadShare(draft.level) / reachPerMove;
    sizes.aim = std::clamp(ask, low, high);
    sizes.held = sizes.aim != ask;
    sizes.leadHigh = high * reachPerMove * budget;
    return sizes;
}

// The level's row: the quests sized within the drawn limit, or within the
// limit fitted to the lead where the reach holds the lead.
LevelRow SizeRow(const LevelDraft& draft) {
    const double reachPerMove = LevelRules::Reach(draft.lead, draft.chips, draft.timed);
    const double leadUnit = draft.lead == "S1" ? 50.0 : 1.0;
    std::optional<LimitFitter::FittedLimit> fit;
    if (SizeQuests(draft, LevelRules::Budget(draft.limit, draft.timed)).held) {
        const auto room = [&draft, reachPerMove](double budget) {
            return SizeQuests(draft, budget).aim * reachPerMove * budget;
        };
        fit = LimitFitter(draft.base, draft.timed).Fit(draft.limit, leadUnit, room);
    }
    const int limit = fit ? fit->limit : draft.limit;
    const double budget = LevelRules::Budget(limit, draft.timed);
    QuestSizes sizes = SizeQuests(draft, budget);
    const auto leadAt =
        static_cast<std::size_t>(std::find(draft.kinds.begin(), draft.kinds.end(), draft.lead) - draft.kinds.begin());
    double& leadAmount = sizes.amounts[leadAt];
    leadAmount = fit ? fit->amount : Whole(draft.lead, sizes.aim * reachPerMove * budget);
    // Rounding never takes the lead over its cap.
    if (leadAmount > sizes.leadHigh && leadAmount > leadUnit)
        leadAmount = std::max(leadUnit, std::floor(sizes.leadHigh / leadUnit) * leadUnit);

    LevelRow row;
    row.num = draft.level + 1;
    row.chips = draft.chips;
    if (draft.timed) {
        row.time = limit;
    } else {
        row.moves = limit;
    }
    // The sheet's column order.
    for (const std::string& column : LevelRules::Columns()) {
        const auto found = std::find(draft.kinds.begin(), draft.kinds.end(), column);
        if (found == draft.kinds.end()) continue;
        row.quests.push_back(
            {column, static_cast<int>(sizes.amounts[static_cast<std::size_t>(found - draft.kinds.begin())])});
    }
    return row;
}

int LeadAmount(const LevelDraft& draft, const LevelRow& row) {
    for (const LevelRow::Quest& quest : row.quests) {
        if (quest.column == draft.lead) return quest.amount;
    }
    return 0;
}

// A level whose lead is of the kind an earlier level of its cluster led
// with, asks about as much, and beside it asks one more kind of that level
// plays as that level again, whatever its third quest. The first cluster,
// of the tutorials, has too few kinds to tell its levels apart so.
bool NearCopy(const LevelDraft& draft, const LevelRow& row, const ClusterPlan& plan) {
    if (draft.level < LevelRules::kNearCopiesFrom) return false;
    const double amount = LeadAmount(draft, row);
    for (const ClusterPlan::Asked& earlier : plan.asked) {
        if (earlier.lead != draft.lead) continue;
        if (std::min<double>(amount, earlier.leadAmount) <
            LevelRules::kNearCopyLeadShare * std::max<double>(amount, earlier.leadAmount))
            continue;
        for (const std::string& kind : draft.kinds) {
            if (kind != draft.lead && earlier.kinds.count(kind)) return true;
        }
    }
    return false;
}

// Notes in the plan what the level asked for.
void Note(const LevelDraft& draft, const LevelRow& row, ClusterPlan& plan) {
    const std::set<std::string> kinds(draft.kinds.begin(), draft.kinds.end());
    if (QuestCount(draft.level) >= 3) plan.askedKinds.insert(kinds);
    for (const std::string& kind : draft.kinds) plan.unseen.erase(kind);
    plan.asked.push_back({draft.lead, LeadAmount(draft, row), kinds});
}

// The level's row, drawn and sized. A near-copy of an earlier level of the
// cluster takes another of its kinds as the lead, so the kinds the cluster
// asked for, and with them the later levels' draws, stay; when every kind
// would lead a near-copy (or play turned the draws down) the level is drawn
// again. The same row on every run.
LevelRow DrawLevel(int level, ClusterPlan& plan) {
    for (const ColumnRule& rule : kColumns) {
        if (rule.introducedAt == level) plan.unseen.insert(rule.column);
    }
    Sequence random(static_cast<uint32_t>(level) + 1u);
    int turnedDown = DrawsTurnedDown(level);
    std::optional<std::pair<LevelDraft, LevelRow>> first;
    for (int draw = 0; draw < kLevelDraws; ++draw) {
        LevelDraft draft = DrawRow(level, plan, random);
        std::vector<std::string> leads = draft.kinds;
        leads.erase(std::find(leads.begin(), leads.end(), draft.lead));
        while (true) {
            LevelRow row = SizeRow(draft);
            if (!first) first.emplace(draft, row);
            if (!NearCopy(draft, row, plan) && turnedDown-- == 0) {
                Note(draft, row, plan);
                return row;
            }
            if (leads.empty()) break;
            const auto next = leads.begin() + random.Below(static_cast<int>(leads.size()));
            draft.lead = *next;
            leads.erase(next);
        }
    }
    // No draw tells the level apart: the first stands, and the table's test
    // names it.
    Note(first->first, first->second, plan);
    return first->second;
}

}  // namespace

std::vector<LevelRow> GenerateLevels() {
    std::vector<LevelRow> rows;
    ClusterPlan plan;
    for (int level = 0; level < LevelRules::kLevels; ++level) {
        if (level % LevelRules::kLevelsPerCluster == 0) plan = PlanCluster(level / LevelRules::kLevelsPerCluster);
        rows.push_back(DrawLevel(level, plan));
    }
    return rows;
}

}  // namespace tools
