/*
 * Checks IntRect::Union: the result spans from the smaller x and y to the larger right and bottom
 * edges, in either operand order. For (0, 0, 10, 10) and (5, -5, 10, 10) that is (0, -5, 15, 15).
 */
#include "Core/Math/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(RectTest, IntRectUnionCoversBothRectangles) {
    struct Case {
        math::IntRect a;
        math::IntRect b;
        math::IntRect expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {0, -5, 15, 15}},
        {{5, -5, 10, 10}, {0, 0, 10, 10}, {0, -5, 15, 15}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        // An empty rectangle still stretches the union to its position.
        {{0, 0, 10, 10}, {20, 30, 0, 0}, {0, 0, 20, 30}},
    };
    for (const Case& c : cases) {
        math::IntRect out{};
        c.a.Union(c.b, out);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.width, c.expected.width);
        EXPECT_EQ(out.height, c.expected.height);
    }
}

TEST(RectTest, IntRectUnionIntoItself) {
    math::IntRect r{0, 0, 10, 10};
    // The output is the receiver itself, so Union must read both rectangles before writing.
    r.Union(math::IntRect{5, -5, 10, 10}, r);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, -5);
    EXPECT_EQ(r.width, 15);
    EXPECT_EQ(r.height, 15);
}

}  // namespace
