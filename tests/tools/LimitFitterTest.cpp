#include "tools/databuild/LimitFitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tools::LimitFitter;

// A lead's room that grows with the budget at a steady rate per move.
std::function<double(double)> PerMove(double rate) {
    return [rate](double budget) { return rate * budget; };
}

// The limits near a base: base - 3 .. base + 3 moves; in seconds for a time
// level, 3.5 a move rounded to steps of five, a step that two neighbours
// round to kept once.
TEST(LimitFitterTest, OffersTheLimitsNearTheBase) {
    struct Case {
        int base;
        bool timed;
        std::vector<int> limits;
    };
    const Case cases[] = {
        {28, false, {25, 26, 27, 28, 29, 30, 31}},
        // 25..31 moves: 87.5, 91, 94.5, 98, 101.5, 105, 108.5 seconds.
        {28, true, {90, 95, 100, 105, 110}},
        // 27..33 moves: 94.5, 98, 101.5, 105, 108.5, 112, 115.5 seconds.
        {30, true, {95, 100, 105, 110, 115}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LimitFitter(c.base, c.timed).Limits(), c.limits) << c.base << (c.timed ? " timed" : " moves");
    }
}

// Rows worked by hand from the rule: of the whole amounts either side of the
// room at the drawn limit, each takes the least limit whose room holds it;
// the nearer limit to the drawn one wins, the smaller amount on a tie.
TEST(LimitFitterTest, FitsTheLimitToTheLeadsWholeAmount) {
    struct Case {
        const char* name;
        int base;
        bool timed;
        int drawn;
        double unit;
        std::function<double(double)> room;
        bool fits;
        int limit;
        double amount;
    };
    const Case cases[] = {
        // 7.25: 7 needs 28 moves (gap 1); 8 needs 32, beyond the reach.
        {"the smaller amount at its least limit", 28, false, 29, 1.0, PerMove(0.25), true, 28, 7.0},
        // 6.75: 6 fits at the lowest limit, 25 (gap 2); 7 needs 28 (gap 1).
        {"the larger amount when its limit lies nearer", 28, false, 27, 1.0, PerMove(0.25), true, 28, 7.0},
        // 13.5: 13 needs 26, 14 needs 28, both a move from 27.
        {"a tie keeps the smaller amount", 28, false, 27, 1.0, PerMove(0.5), true, 26, 13.0},
        // 5.6: 5 needs 25 (gap 3); 6 needs 30, one move past base 26's reach.
        {"the reach ends three moves above the base", 26, false, 28, 1.0, PerMove(0.2), true, 25, 5.0},
        // The same with base 27: 30 is in reach, two moves from 28.
        {"a limit at the end of the reach", 27, false, 28, 1.0, PerMove(0.2), true, 30, 6.0},
        // 0.98: no lead asks for nothing; 1 needs 28.6 moves, so 29.
        {"below one unit the lead asks one", 28, false, 28, 1.0, PerMove(0.035), true, 29, 1.0},
        // 0.56: 1 needs 50 moves.
        {"nothing fits", 28, false, 28, 1.0, PerMove(0.02), false, 0, 0.0},
        // 4860 points at 27 moves: 97 fifties fit at 27, 98 need 28.
        {"score counts in fifties", 28, false, 27, 50.0, PerMove(180.0), true, 27, 4850.0},
        // 100 s is 28.57 moves, 5.71: 5 needs 25 moves, 90 s (gap 2.86
        // moves); 6 needs 30 moves, 105 s (gap 1.43).
        {"a time level fits in steps of five seconds", 28, true, 100, 1.0, PerMove(0.2), true, 105, 6.0},
        // 105 s is 30 moves, 7.5: 7 needs 28 moves, 100 s; 8 needs 32.
        {"a time level's smaller amount", 28, true, 105, 1.0, PerMove(0.25), true, 100, 7.0},
        // The room is asked at each limit: one that stops growing past 26
        // moves holds the drawn 6 from 25 moves on, where a room scaled
        // from the drawn limit would ask for 28.
        {"the room is asked at each limit", 28, false, 28, 1.0,
         [](double budget) { return budget <= 26.0 ? 0.25 * budget : 6.0; }, true, 25, 6.0},
        // 1.16 x 25 is 29 short of its last bit; the room stops growing at
        // 29.5, so 29 fits at 25 (gap 2), not 26, and 30 nowhere.
        {"an amount its room holds exactly", 28, false, 27, 1.0,
         [](double budget) { return budget < 26.0 ? 1.16 * budget : 29.5; }, true, 25, 29.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = LimitFitter(c.base, c.timed).Fit(c.drawn, c.unit, c.room);
        ASSERT_EQ(fit.has_value(), c.fits);
        if (!fit) continue;
        EXPECT_EQ(fit->limit, c.limit);
        EXPECT_EQ(fit->amount, c.amount);
    }
}

}  // namespace
