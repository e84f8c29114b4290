/*
 * Checks the three sine easing curves against fixed values, one parameterised case per row, each
 * named after its what text. The rows cover both ends, the middle, and inputs outside zero to one,
 * which the expected values show are clamped to the curve's end values.
 */
#include "Core/Animation/Easing.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace {

struct EasingCase {
    const char* what;
    float (*ease)(float);
    float x;
    float expected;
};

class EasingTable : public ::testing::TestWithParam<EasingCase> {};

TEST_P(EasingTable, GivesTheCurveValue) {
    const EasingCase& c = GetParam();
    // The 1e-6 tolerance absorbs float rounding in the curve; the expected values are related, for
    // example 0.29289322 is 1 minus 0.70710678 and 0.14644661 is half of it.
    EXPECT_NEAR(c.ease(c.x), c.expected, 1e-6f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Curves, EasingTable,
                         ::testing::Values(EasingCase{"in-out middle", animation::EaseInOutSine, 0.5f, 0.5f},
                                           EasingCase{"in-out quarter", animation::EaseInOutSine, 0.25f, 0.14644661f},
                                           EasingCase{"out past the end", animation::EaseOutSine, 2.0f, 1.0f},
                                           EasingCase{"out middle", animation::EaseOutSine, 0.5f, 0.70710678f},
                                           EasingCase{"in middle", animation::EaseInSine, 0.5f, 0.29289322f},
                                           EasingCase{"in before the start", animation::EaseInSine, -1.0f, 0.0f},
                                           EasingCase{"in at the end", animation::EaseInSine, 1.0f, 1.0f},
                                           EasingCase{"out at the start", animation::EaseOutSine, 0.0f, 0.0f}),
                         support::NameByWhat());

}  // namespace
