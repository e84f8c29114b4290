#include <gtest/gtest.h>

#include <map>

#include "Game/Play/slot/SlotRandom.h"

TEST(SlotRandomTest, FromStateOneGivesTheFifteenBitSequence) {
    // 1 x 214013 + 2531011 = 2745024; 2745024 >> 16 = 41. The next states
    // are 3357800067, 415139642, 3884216597 and 3403800452.
    SlotRandom random;
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(random.Next(), value);

    // Seeding goes back to the same sequence.
    random.Seed(SlotRandom::kInitialState);
    EXPECT_EQ(random.Next(), 41);
    // Stop values round 8 + 23 x value / 32767: 18467 -> 20.96 -> 21.
    EXPECT_EQ(random.NextStop(), 21);
}

TEST(SlotRandomTest, StopValuesStayOnTheStripWithTheEndsHalfAsLikely) {
    SlotRandom random;
    random.Seed(12345);
    std::map<int, int> counts;
    const int draws = 230000;
    for (int i = 0; i < draws; ++i) ++counts[random.NextStop()];
    ASSERT_EQ(counts.begin()->first, SlotRandom::kMinStop);
    ASSERT_EQ(counts.rbegin()->first, SlotRandom::kMaxStop);
    // 23 steps: an inner value takes 1/23 of the draws, an end 1/46.
    const double inner = draws / 23.0;
    for (const auto& [stop, count] : counts) {
        const double expected = (stop == SlotRandom::kMinStop || stop == SlotRandom::kMaxStop) ? inner / 2 : inner;
        EXPECT_NEAR(count, expected, expected * 0.05) << stop;
    }
}
