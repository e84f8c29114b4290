/*
 * Tests the frame damage tracker, which records each draw as a signature, the pixel box it touches
 * and optional opaque covers. Begin opens a frame, Remember keeps it as the previous one, and
 * Compare then fills at most the given number of boxes to redraw. Compare returns false when the
 * two frames cannot be compared. Further tests check the static helpers that merge boxes into
 * disjoint ones, detect two triangles tiling a rectangle, and subtract one box from another.
 */
#include "Core/Render/FrameDamage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using render::FrameDamage;
using render::PixelBox;

// An empty cover means the draw hides nothing beneath it.
struct Draw {
    uint64_t signature;
    PixelBox piece;
    PixelBox cover{};
};

// Begin starts a new current frame. Each draw is added as one mark with a single piece and zero or
// one cover.
void AddFrame(FrameDamage& damage, const std::vector<Draw>& draws) {
    damage.Begin();
    for (const Draw& d : draws) {
        std::vector<PixelBox> covers;
        if (!d.cover.IsEmpty()) covers.push_back(d.cover);
        damage.AddMark(d.signature, {d.piece}, covers);
    }
}

// Counts pixels of the box that lie in any of the boxes, each pixel once even where boxes overlap.
// Boxes are half-open: x0 <= x < x1.
int64_t CoveredArea(const std::vector<PixelBox>& boxes, const PixelBox& of) {
    int64_t area = 0;
    for (int y = of.y0; y < of.y1; ++y)
        for (int x = of.x0; x < of.x1; ++x)
            for (const PixelBox& b : boxes)
                if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) {
                    ++area;
                    break;
                }
    return area;
}

struct CompareCase {
    const char* name;
    std::vector<Draw> last;
    std::vector<Draw> next;
    // Every pixel of these must be in the damage; none of those outside.
    std::vector<PixelBox> damaged;
    std::vector<PixelBox> kept;
};

TEST(FrameDamage, TheDamageHoldsWhatEitherFrameDrewUnmatchedLessWhatALaterMatchedOpaqueDrawHides) {
    const PixelBox screen{0, 0, 400, 300};
    const PixelBox a{10, 10, 40, 40}, b{100, 10, 140, 40}, c{200, 200, 260, 240}, moved{20, 10, 50, 40};
    // In the half-cover case, a spans x 10-40 and moved spans 20-50, so their union is 10-50. The
    // opaque cover over 0-30 hides the left part, leaving exactly 30-50 damaged.
    const CompareCase cases[] = {
        {"the same draws", {{1, a}, {2, b}}, {{1, a}, {2, b}}, {}, {screen}},
        {"a draw that moved: its old and new boxes",
         {{1, a}, {2, b}, {3, c}},
         {{9, moved}, {2, b}, {3, c}},
         {a, moved},
         {b, c}},
        {"a draw that came", {{1, a}, {3, c}}, {{1, a}, {2, b}, {3, c}}, {b}, {a, c}},
        {"a draw that went", {{1, a}, {2, b}, {3, c}}, {{1, a}, {3, c}}, {b}, {a, c}},
        {"two draws that swapped: the one taken as moved is damaged",
         {{1, a}, {2, b}, {3, c}},
         {{2, b}, {1, a}, {3, c}},
         {a},
         {c}},
        {"a move under a later opaque draw that stayed",
         {{1, a}, {2, b, PixelBox{0, 0, 60, 60}}},
         {{9, moved}, {2, b, PixelBox{0, 0, 60, 60}}},
         {},
         {screen}},
        {"a move under a later opaque draw that covers half of it",
         {{1, a}, {2, b, PixelBox{0, 0, 30, 60}}},
         {{9, moved}, {2, b, PixelBox{0, 0, 30, 60}}},
         {PixelBox{30, 10, 50, 40}},
         {PixelBox{0, 0, 30, 60}}},
        {"an opaque draw before the move hides nothing",
         {{2, b, PixelBox{0, 0, 60, 60}}, {1, a}},
         {{2, b, PixelBox{0, 0, 60, 60}}, {9, moved}},
         {a, moved},
         {}},
        {"an opaque draw that itself changed hides nothing",
         {{1, a}, {2, b, PixelBox{0, 0, 60, 60}}},
         {{9, moved}, {8, b, PixelBox{0, 0, 60, 60}}},
         {a, moved},
         {}},
    };
    // Each case starts from a fresh tracker: one frame is remembered, then the next is compared.
    for (const CompareCase& test : cases) {
        SCOPED_TRACE(test.name);
        FrameDamage damage;
        AddFrame(damage, test.last);
        damage.Remember();
        AddFrame(damage, test.next);
        std::vector<PixelBox> boxes;
        // Six is the most boxes Compare may return here.
        ASSERT_TRUE(damage.Compare(6, boxes));
        for (const PixelBox& must : test.damaged) EXPECT_EQ(CoveredArea(boxes, must), must.Area());
        for (const PixelBox& kept : test.kept) {
            // Kept boxes may touch damage only where a damaged box overlaps them.
            std::vector<PixelBox> clipped;
            // Damage may reach into a kept box only where a damaged box overlaps it. The expected
            // covered area of the kept box is therefore its overlap with the damaged boxes.
            for (const PixelBox& must : test.damaged) clipped.push_back(must.Intersection(kept));
            EXPECT_EQ(CoveredArea(boxes, kept), CoveredArea(clipped, kept));
        }
    }
}

// Compare needs both frames known and a remembered previous frame.
TEST(FrameDamage, FramesThatCannotBeToldAreNotCompared) {
    FrameDamage damage;
    std::vector<PixelBox> boxes;
    AddFrame(damage, {{1, {0, 0, 10, 10}}});
    EXPECT_FALSE(damage.Compare(6, boxes)) << "no frame before";
    damage.Remember();
    AddFrame(damage, {{1, {0, 0, 10, 10}}});
    // Marking the current frame unknown spoils this comparison and, once remembered, the next one
    // too.
    damage.MarkUnknown();
    EXPECT_FALSE(damage.Compare(6, boxes)) << "this frame unknown";
    damage.Remember();
    AddFrame(damage, {{1, {0, 0, 10, 10}}});
    EXPECT_FALSE(damage.Compare(6, boxes)) << "the last frame unknown";
    damage.Remember();
    AddFrame(damage, {{1, {0, 0, 10, 10}}});
    // Only after two known frames in a row does comparison succeed again.
    EXPECT_TRUE(damage.Compare(6, boxes));
    damage.Forget();
    EXPECT_FALSE(damage.Compare(6, boxes)) << "forgotten";

    // Two frames of hundreds of draws that all differ are not matched draw
    // by draw: they are drawn whole.
    std::vector<Draw> many, others;
    // Signatures 0-599 against 1000-1599 share nothing.
    for (uint64_t i = 0; i < 600; ++i) {
        many.push_back({i, {0, 0, 4, 4}});
        others.push_back({1000 + i, {0, 0, 4, 4}});
    }
    AddFrame(damage, many);
    damage.Remember();
    AddFrame(damage, others);
    EXPECT_FALSE(damage.Compare(6, boxes)) << "too many to match";
    // No Remember precedes this call, so the previous frame is still the first set of 600. This
    // frame replaces the unmatched one and matches it exactly, giving no damage.
    AddFrame(damage, many);
    EXPECT_TRUE(damage.Compare(6, boxes)) << "the same many: matched end to end";
    EXPECT_TRUE(boxes.empty());
}

// Each merged box is drawn in a pass of its own: two that overlapped would
// blend the overlap twice.
TEST(FrameDamage, MergedBoxesNeverOverlapHoldEveryPixelAndAreFewEnough) {
    // A fixed seed makes every round repeatable, so a failing round number can be rerun.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<PixelBox> boxes;
        // Each round draws 1 to 40 boxes, each 1 to 60 pixels on a side.
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            const int x = static_cast<int>(random() % 300), y = static_cast<int>(random() % 200);
            boxes.push_back({x, y, x + 1 + static_cast<int>(random() % 60), y + 1 + static_cast<int>(random() % 60)});
        }
        // The box limit ranges from 1 to 6, so often many boxes must fold into few.
        const std::size_t most = 1 + random() % 6;
        std::vector<PixelBox> merged = boxes;
        FrameDamage::MergeBoxes(merged, most);
        ASSERT_LE(merged.size(), most);
        for (std::size_t i = 0; i < merged.size(); ++i)
            for (std::size_t j = i + 1; j < merged.size(); ++j)
                ASSERT_FALSE(merged[i].Intersects(merged[j])) << "round " << round;
        // Every pixel of every input box must still lie in some merged box.
        for (const PixelBox& box : boxes) ASSERT_EQ(CoveredArea(merged, box), box.Area()) << "round " << round;
    }
}

// Only two triangles that fill their rectangle together hide what lies
// under it.
TEST(FrameDamage, TwoTrianglesCoverTheirBoxOnlyWhenTheyTileIt) {
    // x and y hold the six corners of two triangles, three corners per triangle.
    struct Case {
        const char* name;
        float x[6];
        float y[6];
        bool covers;
    };
    // Corners of the rectangle (10, 20)-(50, 40).
    const Case cases[] = {
        {"split along one diagonal", {10, 50, 50, 10, 50, 10}, {20, 20, 40, 20, 40, 40}, true},
        {"split along the other", {10, 50, 10, 50, 50, 10}, {20, 20, 40, 20, 40, 40}, true},
        {"the same half twice", {10, 50, 50, 50, 10, 50}, {20, 20, 40, 40, 20, 20}, false},
        {"two halves that share a side", {10, 50, 50, 10, 50, 10}, {20, 20, 40, 20, 20, 40}, false},
        {"a corner off the rectangle", {10, 50, 50, 10, 50, 12}, {20, 20, 40, 20, 40, 40}, false},
        {"turned a little", {10, 50, 51, 10, 51, 11}, {20, 21, 40, 20, 40, 39}, false},
        {"no width", {10, 10, 10, 10, 10, 10}, {20, 20, 40, 20, 40, 40}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PixelBox cover;
        // TiledBox reports whether the triangles tile a rectangle, and if so writes the cover.
        ASSERT_EQ(FrameDamage::TiledBox(test.x, test.y, cover), test.covers);
        if (test.covers) {
            // (10, 20)-(50, 40) shrinks by one pixel per side to (11, 21)-(49, 39).
            EXPECT_EQ(cover, (PixelBox{11, 21, 49, 39})) << "a pixel in from each side";
        }
    }
}

TEST(FrameDamage, WhatIsLeftOfABoxOutsideACoverIsExactlyTheRest) {
    const PixelBox box{10, 10, 50, 40};
    // The box is 40 by 30, an area of 1200. The covers swallow it whole, punch a hole inside it,
    // cut off its left side, split it with a strip, and miss it entirely.
    const PixelBox covers[] = {{0, 0, 100, 100}, {20, 15, 30, 25}, {0, 0, 30, 100}, {40, 0, 45, 100}, {60, 0, 70, 9}};
    for (const PixelBox& cover : covers) {
        std::vector<PixelBox> rest;
        FrameDamage::Subtract(box, cover, rest);
        int64_t area = 0;
        for (const PixelBox& r : rest) {
            area += r.Area();
            EXPECT_FALSE(r.Intersects(cover));
            EXPECT_EQ(CoveredArea({box}, r), r.Area()) << "inside the box";
        }
        // The pieces must not overlap, since their summed area equals the box area less the
        // overlap. For the cover that misses, the pieces sum to the full 1200.
        EXPECT_EQ(area, box.Area() - box.Intersection(cover).Area());
    }
}

}  // namespace
