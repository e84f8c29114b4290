/*
 * Lists the distinct limits within kReach moves of a base, then, given a room function, fits a
 * lead's whole amount to the listed limit nearest the drawn one.
 */
#include "tools/databuild/LimitFitter.h"

#include <cmath>

#include "tools/databuild/LevelGenerator.h"

namespace tools {

LimitFitter::LimitFitter(int base, bool timed) : mTimed(timed) {
    // Neighbouring moves can give the same timed limit in five-second steps, so only a repeat of
    // the last pushed value is dropped.
    for (int moves = base - kReach; moves <= base + kReach; ++moves) {
        const int limit = timed ? LevelRules::TimeLimit(moves) : moves;
        if (mLimits.empty() || limit != mLimits.back()) mLimits.push_back(limit);
    }
}

double LimitFitter::Budget(int limit) const { return LevelRules::Budget(limit, mTimed); }

std::optional<LimitFitter::FittedLimit> LimitFitter::Fit(int drawnLimit, double unit,
                                                         const std::function<double(double)>& room) const {
    const double drawn = Budget(drawnLimit);
    const double exact = room(drawn) / unit;
    std::optional<FittedLimit> best;
    double bestGap = 0.0;
    // E.g. exact 2.4 tries 2 then 3 units; below one is skipped.
    for (double units : {std::floor(exact), std::ceil(exact)}) {
        if (units < 1.0) continue;
        for (int limit : mLimits) {
            // The tolerance keeps an amount its room holds exactly from
            // failing on the product's last bit.
            if (units * unit > room(Budget(limit)) + 1e-9) continue;
            const double gap = std::abs(Budget(limit) - drawn);
            // Strict less keeps the floor candidate on a tie.
            if (!best || gap < bestGap) {
                best = FittedLimit{limit, units * unit};
                bestGap = gap;
            }
            // Limits rise, so the first that holds is the least.
            break;
        }
    }
    return best;
}

}  // namespace tools
