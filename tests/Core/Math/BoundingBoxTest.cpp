/*
 * Checks BoundingBox: GetCorner must give each of the eight min/max combinations exactly once for
 * indices 0 to 7, with the first four on the min-y face, and the zero vector outside that range.
 * Extend and Merge must widen each axis on its own.
 */
#include "Core/Math/BoundingBox.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

TEST(BoundingBoxTest, CornersZeroToSevenAreTheEightDistinctCorners) {
    const math::BoundingBox box{math::Vector3{-1, -2, -3}, math::Vector3{4, 5, 6}};
    // A set keeps one copy of each corner, so if two indices gave the same corner the size would
    // fall below 8.
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < 8; ++i) {
        const math::Vector3 c = box.GetCorner(i);
        EXPECT_TRUE(c.x == box.min.x || c.x == box.max.x) << "corner " << i;
        EXPECT_TRUE(c.y == box.min.y || c.y == box.max.y) << "corner " << i;
        EXPECT_TRUE(c.z == box.min.z || c.z == box.max.z) << "corner " << i;
        // The first four lie on the min-y face.
        EXPECT_EQ(c.y, i < 4 ? box.min.y : box.max.y) << "corner " << i;
        seen.insert(std::make_tuple(c.x, c.y, c.z));
    }
    EXPECT_EQ(seen.size(), 8u);

    // One index past each end of the valid range.
    for (int outside : {8, -1}) {
        const math::Vector3 c = box.GetCorner(outside);
        EXPECT_EQ(c.x, 0.0f);
        EXPECT_EQ(c.y, 0.0f);
        EXPECT_EQ(c.z, 0.0f);
    }
}

TEST(BoundingBoxTest, MergeAndExtendGrowEachAxisIndependently) {
    math::BoundingBox box{math::Vector3{0, 0, 0}, math::Vector3{1, 1, 1}};
    // Extend moves min x to -2 and max z to 3, and its y of 0.5 is already inside. Merge then
    // lowers min y to -4, and every other bound of the merged box lies inside, giving min (-2, -4,
    // 0) and max (1, 1, 3).
    box.Extend(math::Vector3{-2, 0.5f, 3});
    box.Merge(math::BoundingBox{math::Vector3{0.5f, -4, 0.5f}, math::Vector3{0.5f, 0.5f, 0.5f}});
    EXPECT_EQ(box.min.x, -2.0f);
    EXPECT_EQ(box.min.y, -4.0f);
    EXPECT_EQ(box.min.z, 0.0f);
    EXPECT_EQ(box.max.x, 1.0f);
    EXPECT_EQ(box.max.y, 1.0f);
    EXPECT_EQ(box.max.z, 3.0f);
}

}  // namespace
