/*
 * Checks that tools::PackRects gives each rectangle a sheet and a spot, with places indexed like
 * the sizes, at least the gap from the sheet's edges and from every other rectangle on that sheet.
 * Sheets have power-of-two sides no larger than maxSide. A rectangle that cannot fit any sheet
 * fails the call.
 */
#include "tools/databuild/RectPacker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// n & (n - 1) clears the lowest set bit, so it is zero only when one bit is set; for example 8 & 7
// is 0 but 12 & 11 is 8.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(RectPackerTest, PlacesEveryRectangleInsideItsSheetApartFromTheOthers) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        int maxSide;
        size_t sheets;
    };
    std::vector<std::pair<int, int>> glyphs;
    for (int i = 0; i < 300; ++i) glyphs.emplace_back(8 + i % 17, 20 + i % 9);
    // With gap 2 a 60x60 takes 2 + 60 + 2 = 64, a whole 64 sheet, so the 5x5 needs a second. On
    // 128, 30x30 rectangles fit three per row, nine a sheet, so 40 take five.
    const Case cases[] = {
        {"one", {{10, 10}}, 1024, 1},
        {"glyph-like", glyphs, 1024, 1},
        {"one that takes the whole sheet", {{60, 60}, {5, 5}}, 64, 2},
        {"more than a sheet", std::vector<std::pair<int, int>>(40, {30, 30}), 128, 5},
    };
    const int gap = 2;
    for (const Case& c : cases) {
        std::vector<tools::PackedRect> places;
        std::vector<tools::PackedSheet> sheets;
        ASSERT_TRUE(tools::PackRects(c.sizes, gap, c.maxSide, places, sheets)) << c.name;
        EXPECT_EQ(sheets.size(), c.sheets) << c.name;
        ASSERT_EQ(places.size(), c.sizes.size());
        for (const tools::PackedSheet& sheet : sheets) {
            EXPECT_TRUE(IsPowerOfTwo(sheet.width) && IsPowerOfTwo(sheet.height)) << c.name;
            EXPECT_LE(sheet.width, c.maxSide);
            EXPECT_LE(sheet.height, c.maxSide);
        }
        for (size_t i = 0; i < places.size(); ++i) {
            const auto& [w, h] = c.sizes[i];
            const tools::PackedRect& p = places[i];
            ASSERT_LT(static_cast<size_t>(p.sheet), sheets.size());
            EXPECT_GE(p.x, gap) << c.name << " #" << i;
            EXPECT_GE(p.y, gap) << c.name << " #" << i;
            EXPECT_LE(p.x + w + gap, sheets[p.sheet].width) << c.name << " #" << i;
            EXPECT_LE(p.y + h + gap, sheets[p.sheet].height) << c.name << " #" << i;
            for (size_t j = 0; j < i; ++j) {
                const tools::PackedRect& q = places[j];
                if (q.sheet != p.sheet) continue;
                const auto& [qw, qh] = c.sizes[j];
                // Each of the four tests puts one rectangle wholly right, left, below or above the
                // other with the gap between.
                const bool apart =
                    p.x >= q.x + qw + gap || q.x >= p.x + w + gap || p.y >= q.y + qh + gap || q.y >= p.y + h + gap;
                ASSERT_TRUE(apart) << c.name << ": #" << i << " and #" << j << " are closer than the gap";
            }
        }
    }
}

TEST(RectPackerTest, ARectangleLargerThanASheetFails) {
    std::vector<tools::PackedRect> places;
    std::vector<tools::PackedSheet> sheets;
    // 61 + 2 + 2 is 65, past 64, so the whole call fails even though the 10x10 alone would fit.
    EXPECT_FALSE(tools::PackRects({{10, 10}, {61, 5}}, 2, 64, places, sheets));
    EXPECT_TRUE(tools::PackRects({{60, 60}}, 2, 64, places, sheets));
}

TEST(RectPackerTest, TheSmallestSheetThatHoldsEverythingIsChosen) {
    std::vector<tools::PackedRect> places;
    std::vector<tools::PackedSheet> sheets;
    // In a two-by-two grid four 50x50 need 2 + 50 + 2 + 50 + 2 = 106 a side, past 64, so a 128
    // square is expected.
    ASSERT_TRUE(tools::PackRects(std::vector<std::pair<int, int>>(4, {50, 50}), 2, 1024, places, sheets));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].width, 128);
    EXPECT_EQ(sheets[0].height, 128);
}

}  // namespace
