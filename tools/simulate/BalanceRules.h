#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/simulate/Report.h"

// The bounds the simulation report judges the levels by, one named rule a
// row, so that balance work changes a row rather than a walk over the games.
namespace simulate {

// One figure and the limit it must keep. The slack lets a rate computed as a
// quotient meet a bound it equals, 19/20 against 95% for one.
struct Bound {
    enum Side {
        AtLeast,  // figure >= limit
        AtMost,   // figure <= limit
        Below,    // figure < limit, by more than the slack
    };
    static constexpr double kSlack = 1e-9;

    double figure = 0.0;
    Side side = AtLeast;
    double limit = 0.0;

    bool Holds() const;
};

// A rule over one kind of subject: a game, a level, a cluster, the first
// levels. It judges only the subjects `judges` picks (a player, a cluster)
// and holds when every bound holds; else `verdict` says why in words.
template <typename Subject>
struct Rule {
    using Judges = std::function<bool(const Subject&, const Requirements&)>;
    using Bounds = std::function<std::vector<Bound>(const Subject&, const Requirements&)>;
    using Verdict = std::function<std::string(const Subject&, const Requirements&)>;

    std::string name;
    Judges judges;
    Bounds bounds;
    Verdict verdict;

    bool Holds(const Subject& subject, const Requirements& r) const {
        for (const Bound& bound : bounds(subject, r))
            if (!bound.Holds()) return false;
        return true;
    }
};

// A cluster with the one the same player played before it in the summary
// (null for that player's first), for the rules on the step between them.
struct ClusterStep {
    const ClusterSummary& row;
    const ClusterSummary* before = nullptr;
};

// The casual player's games over the first levels (the tutorials').
struct FirstLevels {
    int games = 0;
    int won = 0;
    int threeStars = 0;
};

// The tables, in the order the report lists their failures.
const std::vector<Rule<Outcome>>& GameRules();
const std::vector<Rule<LevelSummary>>& LevelRules();
const std::vector<Rule<ClusterStep>>& ClusterRules();
const std::vector<Rule<FirstLevels>>& FirstLevelRules();

// Adds the verdict of every rule that judges the subject and fails.
template <typename Subject>
void Judge(const std::vector<Rule<Subject>>& rules, const Subject& subject, const Requirements& r,
           std::vector<std::string>& failures) {
    for (const Rule<Subject>& rule : rules)
        if (rule.judges(subject, r) && !rule.Holds(subject, r)) failures.push_back(rule.verdict(subject, r));
}

}  // namespace simulate
