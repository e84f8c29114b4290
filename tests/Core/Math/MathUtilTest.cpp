#include "Core/Math/MathUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(MathUtilTest, StepTowardsReportsArrivalOneCallAfterAnExactStep) {
    float value = 0.0f;
    EXPECT_FALSE(math::StepTowards(value, 0.5f, 1.0f));
    EXPECT_EQ(value, 0.5f);
    EXPECT_FALSE(math::StepTowards(value, 0.5f, 1.0f));
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(math::StepTowards(value, 0.5f, 1.0f));
    EXPECT_EQ(value, 1.0f);
}

TEST(MathUtilTest, StepTowardsSingleStep) {
    struct Case {
        float value;
        float step;
        float target;
        float expectedValue;
        bool expectedArrived;
    };
    const Case cases[] = {
        {0.0f, 0.25f, 1.0f, 0.25f, false},  // up by one step
        {1.0f, 0.25f, 0.0f, 0.75f, false},  // down by one step
        {0.9f, 0.5f, 1.0f, 1.0f, true},     // closer than a step: snaps
        {-3.0f, 10.0f, 2.0f, 2.0f, true},   // snaps across zero
        {0.0f, 0.0f, 1.0f, 0.0f, false},    // a zero step never moves
        {1.0f, 0.0f, 1.0f, 1.0f, true},     // already there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " -> " << c.target << " by " << c.step);
        float value = c.value;
        EXPECT_EQ(math::StepTowards(value, c.step, c.target), c.expectedArrived);
        EXPECT_EQ(value, c.expectedValue);
    }
}

}  // namespace
