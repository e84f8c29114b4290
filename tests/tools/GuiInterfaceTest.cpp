// The board's picture as the builder writes it, read through the engine's
// picture container: the grid the two corner markers give, chips centred
// on their markers, and everything inside the design space.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>

#include "BuiltDataSet.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/databuild/Surface.h"

namespace {

// Changes into the built game folder before opening the container, because the container path is
// relative.
class BuiltInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
        picture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
        ASSERT_TRUE(picture);
    }

    // On an unknown name, records the failure and returns a shared default entry, so callers go on
    // with empty rectangles instead of a null reference.
    const base::ImageInfo& Entry(const std::wstring& name) {
        const base::ImageInfo* info = picture->GetImageInfo(name);
        EXPECT_TRUE(info) << std::string(name.begin(), name.end());
        static const base::ImageInfo none;
        return info ? *info : none;
    }

    std::string game;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    std::unique_ptr<file::ImageContainer> picture;
};

TEST_F(BuiltInterfaceTest, TheCornerMarkersGiveSquareCellsOfAnEightByEightBoardOnScreen) {
    const base::ImageInfo& first = Entry(L"field/chips/l_t");
    const base::ImageInfo& last = Entry(L"field/chips/r_b");
    // Eight cells make seven steps between the two markers: markers at x 100 and 520 give 60 px
    // cells.
    const int width = (last.rect.x - first.rect.x) / 7, height = (last.rect.y - first.rect.y) / 7;
    EXPECT_EQ((last.rect.x - first.rect.x) % 7, 0);
    EXPECT_EQ(width, height);
    EXPECT_GE(width, 56);
    // The ring of one cell round the grid, where a drag may go, is on screen.
    EXPECT_GE(first.rect.x - 3 * width / 2, 0);
    EXPECT_GE(first.rect.y - 3 * height / 2, 0);
    EXPECT_LE(last.rect.x + 3 * width / 2, 1024);
    EXPECT_LE(last.rect.y + 3 * height / 2, 768);
}

TEST_F(BuiltInterfaceTest, EachChipIsCentredOnItsMarkerAndFitsItsCell) {
    // This is the span across all seven steps, not one cell; cell / 7 below is one cell.
    const int cell = Entry(L"field/chips/r_b").rect.x - Entry(L"field/chips/l_t").rect.x;
    const wchar_t* const chips[][2] = {
        {L"field/chips/red_chip", L"field/chips/red_c"},
        {L"field/chips/blue_chip", L"field/chips/blue_c"},
        {L"field/chips/green_chip", L"field/chips/green_c"},
        {L"field/chips/yellow_chip", L"field/chips/yellow_c"},
        {L"field/bomb", L"field/bomb_c"},
        {L"field/lightning", L"field/lightning_c"},
        {L"field/chain_bomb", L"field/chain_bomb_c"},
        {L"field/chain_light", L"field/chain_light_c"},
    };
    for (const auto& chip : chips) {
        // Narrows by copying each code unit, which is enough for these ASCII names.
        const std::string name(chip[0], chip[0] + std::wcslen(chip[0]));
        const base::ImageInfo& image = Entry(chip[0]);
        const base::ImageInfo& centre = Entry(chip[1]);
        const tools::draw::Surface png = tools::draw::Surface::FromPng(game + "data/gui/interface/" + name + ".png");
        ASSERT_FALSE(png.Empty()) << name;
        // The marker's pixel within the chip's picture.
        const int cx = centre.rect.x - image.rect.x, cy = centre.rect.y - image.rect.y;
        // The marker's pixel in the chip picture must be fully opaque.
        EXPECT_EQ(png.AlphaAt(cx, cy), 255) << name;
        // The gem's body (its shadow falls down-right) spans the same way
        // either side of the marker, and stays inside one cell.
        int left = 0, right = 0, up = 0, down = 0;
        while (png.AlphaAt(cx - left - 1, cy) > 200) ++left;
        while (png.AlphaAt(cx + right + 1, cy) > 200) ++right;
        while (png.AlphaAt(cx, cy - up - 1) > 200) ++up;
        while (png.AlphaAt(cx, cy + down + 1) > 200) ++down;
        // Each body span is measured by walking out from the marker while alpha stays above 200;
        // the two sides must differ by at most 2 px.
        EXPECT_LE(std::abs(left - right), 2) << name << " " << left << " " << right;
        EXPECT_LE(std::abs(up - down), 2) << name << " " << up << " " << down;
        // The full width, left + right + 1, must lie strictly between two thirds of a cell and one
        // cell: for a 420 px span, between 40 and 60.
        EXPECT_LT(left + right + 1, cell / 7) << name;
        EXPECT_GT(left + right + 1, cell / 7 * 2 / 3) << name;
    }
}

TEST_F(BuiltInterfaceTest, EveryEntryLiesInsideTheDesignSpace) {
    // Covers every entry in the container, not only the ones the other tests name.
    for (int i = 0; i < picture->GetImageCount(); ++i) {
        const base::ImageInfo& entry = *picture->GetImageInfoAt(i);
        const std::string name(entry.name.begin(), entry.name.end());
        EXPECT_GE(entry.rect.x, 0) << name;
        EXPECT_GE(entry.rect.y, 0) << name;
        EXPECT_LE(entry.rect.x + entry.rect.width, 1024) << name;
        EXPECT_LE(entry.rect.y + entry.rect.height, 768) << name;
    }
}

}  // namespace
