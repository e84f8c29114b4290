/*
 * Checks the counter-based generator, where math::RandomSeed() is an assignable process-wide
 * counter. Each RandomInt or RandomRange call advances the counter by one and hashes the new value
 * with RandomHash. A non-zero seed passed to RandomRange instead sets the counter to that seed and
 * hashes it. The fixture saves and restores the counter so tests do not depend on their order, and
 * expected draws are derived from the pinned hash values: counter 0 yields the hash of 1, then of
 * 2.
 */
#include "Core/Math/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The counter is process-wide: each test starts it where it needs and puts
// back whatever the other tests left.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { mSaved = math::RandomSeed(); }
    void TearDown() override { math::RandomSeed() = mSaved; }

private:
    uint32_t mSaved = 0;
};

TEST_F(RandomTest, HashMatchesReferenceValues) {
    struct Case {
        uint32_t input;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 155489619u}, {1, 548517411u}, {2, 1909112175u}, {3, 217491472u}, {5, 3657779622u},
    };
    // Fixed outputs pin RandomHash itself; the other tests derive their expectations from these
    // values.
    for (const Case& c : cases) EXPECT_EQ(math::RandomHash(c.input), c.expected) << "input " << c.input;
}

TEST_F(RandomTest, RandomIntFromFreshCounterHashesOneThenTwo) {
    math::RandomSeed() = 0;
    // The counter moves from 0 to 1 before hashing, and the draw is that hash modulo the bound.
    EXPECT_EQ(math::RandomInt(1000000u), 548517411u % 1000000u);
    EXPECT_EQ(math::RandomSeed(), 1u);
    EXPECT_EQ(math::RandomInt(1000000u), 1909112175u % 1000000u);
    EXPECT_EQ(math::RandomSeed(), 2u);
}

TEST_F(RandomTest, RandomIntSequenceRepeatsFromTheSameCounter) {
    math::RandomSeed() = 0;
    std::vector<uint32_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(math::RandomInt(7u));

    // Restarting from the same counter must replay all 20 draws.
    math::RandomSeed() = 0;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(math::RandomInt(7u), first[i]) << "draw " << i;
}

TEST_F(RandomTest, RandomIntZeroAdvancesCounterAndReturnsZero) {
    math::RandomSeed() = 1;
    // An empty range yields 0 yet still uses up counter value 2, so the following draw hashes 3.
    EXPECT_EQ(math::RandomInt(0u), 0u);
    EXPECT_EQ(math::RandomSeed(), 2u);
    // The next draw is the one it would have been without the empty range.
    EXPECT_EQ(math::RandomInt(1000000u), 217491472u % 1000000u);
}

TEST_F(RandomTest, RandomRangeWithSeedZeroTakesNextCounterValue) {
    math::RandomSeed() = 4;
    const float value = math::RandomRange(0.0f, 10.0f, 0);
    EXPECT_EQ(math::RandomSeed(), 5u);
    // The value is lo + (hi - lo) * hash / 2^32, here with the hash of 5.
    EXPECT_EQ(value, static_cast<float>(10.0 * 3657779622.0 / 4294967296.0));
}

TEST_F(RandomTest, RandomRangeWithSeedMovesCounterToIt) {
    math::RandomSeed() = 100;
    const float value = math::RandomRange(-2.0f, 2.0f, 3);
    EXPECT_EQ(math::RandomSeed(), 3u);
    // Counter 100 is replaced by the seed 3, whose hash gives -2 + 4 * hash(3) / 2^32.
    EXPECT_EQ(value, static_cast<float>(-2.0 + 4.0 * 217491472.0 / 4294967296.0));
    // Later draws continue from the seed: 4, then 5.
    math::RandomRange(0.0f, 10.0f);
    EXPECT_EQ(math::RandomRange(0.0f, 10.0f), static_cast<float>(10.0 * 3657779622.0 / 4294967296.0));
    EXPECT_EQ(math::RandomSeed(), 5u);
}

}  // namespace
