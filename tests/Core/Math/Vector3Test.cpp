/*
 * Checks Vector3: == and != treat per-axis differences of 0.0001 or 0.0002 as equal and 0.001 as
 * different. Dividing by zero leaves the vector as it was. Normalize gives unit length and leaves
 * the zero vector at zero. The binary operators return new vectors without changing their
 * operands.
 */
#include "Core/Math/Vector3.h"

#include <gtest/gtest.h>

namespace {

TEST(Vector3Test, EqualityToleratesSmallDifferencesOnEveryAxis) {
    struct Case {
        math::Vector3 other;
        bool equal;
    };
    const Case cases[] = {
        {math::Vector3{0.0001f, 0, 0}, true}, {math::Vector3{0, -0.0002f, 0}, true},
        {math::Vector3{0, 0, 0.0001f}, true}, {math::Vector3{0.001f, 0, 0}, false},
        {math::Vector3{0, 0.001f, 0}, false}, {math::Vector3{0, 0, -0.001f}, false},
    };
    const math::Vector3 origin{0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.other.x << ", " << c.other.y << ", " << c.other.z);
        // Both operators are checked, so != must stay the exact negation of ==.
        EXPECT_EQ(origin == c.other, c.equal);
        EXPECT_EQ(origin != c.other, !c.equal);
    }
}

TEST(Vector3Test, DivisionByZeroLeavesVectorUnchanged) {
    math::Vector3 v{2, -4, 6};
    // The zero division changes nothing, and the later division by 2 shows the vector is still
    // intact.
    v /= 0.0f;
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.y, -4.0f);
    EXPECT_EQ(v.z, 6.0f);

    v /= 2.0f;
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 3.0f);
}

TEST(Vector3Test, NormalizeGivesUnitLengthAndLeavesZeroAlone) {
    math::Vector3 v{3, 0, -4};
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    // The length is 5, so (3, 0, -4) becomes (0.6, 0, -0.8).
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);
    EXPECT_FLOAT_EQ(v.Length(), 1.0f);

    math::Vector3 zero{0, 0, 0};
    // With length 0 the vector must stay (0, 0, 0) rather than pick up the NaN a division by 0
    // would give.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST(Vector3Test, ArithmeticOperatorsLeaveOperandsUnchanged) {
    const math::Vector3 a{1, 2, 3};
    const math::Vector3 b{4, 5, 6};
    const math::Vector3 sum = a + b;
    const math::Vector3 difference = b - a;
    const math::Vector3 scaled = a * 2.0f;
    EXPECT_EQ(sum.x, 5.0f);
    EXPECT_EQ(sum.z, 9.0f);
    EXPECT_EQ(difference.y, 3.0f);
    EXPECT_EQ(scaled.z, 6.0f);
    EXPECT_EQ(a.x, 1.0f);
    EXPECT_EQ(b.x, 4.0f);
}

}  // namespace
