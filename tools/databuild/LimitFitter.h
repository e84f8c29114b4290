#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace tools {

// Fits a level's limit to the whole amount its lead quest asks. A lead the
// expert's reach holds asks a whole amount, a unit of which is a large part
// of a small lead; rather than round the amount, the limit moves to it.
class LimitFitter {
public:
    // How far a fitted limit may stray from the level's base, in moves: as
    // far as the drawn limits stray, and one more.
    static constexpr int kReach = 3;

    // base: the level's base limit in moves; timed: the limits are seconds,
    // in steps of five.
    LimitFitter(int base, bool timed);

    // The limits a fit may choose, in rising order, each once.
    const std::vector<int>& Limits() const { return mLimits; }

    struct FittedLimit {
        int limit = 0;
        double amount = 0.0;  // whole units
    };
    // room: what the lead may ask within a budget of moves. Of the whole
    // amounts either side of the room at the drawn limit (never none), each
    // takes the least limit whose room holds it; the one whose limit lies
    // nearer the drawn one wins, the smaller on a tie. Nothing when neither
    // fits within the limits.
    std::optional<FittedLimit> Fit(int drawnLimit, double unit, const std::function<double(double)>& room) const;

private:
    double Budget(int limit) const;

    bool mTimed;
    std::vector<int> mLimits;
};

}  // namespace tools
