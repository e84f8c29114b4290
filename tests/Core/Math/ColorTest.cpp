/*
 * SetArgb must take alpha from the top byte and red, green and blue from the next three, each
 * divided by 255.
 */
#include "Core/Math/Color.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, SetArgbReadsAlphaFromTheTopByte) {
    math::Color c{};
    c.SetArgb(0x80FF0033u);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 51.0f / 255.0f);
}

}  // namespace
