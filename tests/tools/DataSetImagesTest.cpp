// The data set's pictures through the image decoder the game uses: every
// PNG gives the pixels the image library gives for the whole file (the game
// hands the library only the chunks a picture's pixels are made from), and
// the image check's pixel limit follows the largest picture.

#include <IL/il.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuiltDataSet.h"
#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/DevilFileCheck.h"
#include "Core/File/ImageData.h"
#include "Core/File/ImageLoader.h"
#include "support/TempFolder.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // rows from the top
};

bool IsPng(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0; }

// The library's own decode of the whole file, converted to 8-bit RGBA.
std::optional<Picture> LibraryDecode(const std::string& bytes) {
    static const bool started = [] {
        ilInit();
        return true;
    }();
    static_cast<void>(started);
    while (ilGetError() != IL_NO_ERROR) {
    }
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    std::optional<Picture> out;
    if (ilLoadL(IL_PNG, bytes.data(), ILuint(bytes.size())) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) &&
        ilGetError() == IL_NO_ERROR) {
        Picture picture;
        picture.width = ilGetInteger(IL_IMAGE_WIDTH);
        picture.height = ilGetInteger(IL_IMAGE_HEIGHT);
        const bool bottomUp = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
        const ILubyte* data = ilGetData();
        for (int y = 0; y < picture.height; ++y) {
            const ILubyte* row = data + size_t(bottomUp ? picture.height - 1 - y : y) * size_t(picture.width) * 4;
            for (int x = 0; x < picture.width; ++x, row += 4)
                picture.argb.push_back(uint32_t(row[3]) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 |
                                       row[2]);
        }
        out = std::move(picture);
    }
    ilDeleteImages(1, &image);
    return out;
}

// The game's decode, through the loader.
std::optional<Picture> GameDecode(const std::string& bytes) {
    base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::unique_ptr<render::ImageData> image(
        render::ImageLoader::Instance()->CreateImageData(&stream, L".png", nullptr));
    if (!image || image->GetWidth() == 0) return std::nullopt;
    Picture picture;
    picture.width = image->GetWidth();
    picture.height = image->GetHeight();
    std::vector<uint8_t> block;
    render::BitArray mask(uint32_t(picture.width * picture.height));
    if (!image->TakePixels(block, mask)) return std::nullopt;
    picture.argb.resize(block.size() / 4);
    std::memcpy(picture.argb.data(), block.data(), picture.argb.size() * 4);
    return picture;
}

class DataSetImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        for (const std::string& name : tools_test::ListFiles(game))
            if (IsPng(name)) pngs.push_back(name);
        // The game's pictures and its start-up logos.
        ASSERT_GT(pngs.size(), 100u);
    }

    std::string game;
    std::vector<std::string> pngs;
};

}  // namespace

TEST_F(DataSetImagesTest, EveryPngDecodesAsTheLibraryDecodesTheWholeFile) {
    for (const std::string& name : pngs) {
        SCOPED_TRACE(name);
        const std::string bytes = support::ReadFileBytes(game + name);
        const std::optional<Picture> library = LibraryDecode(bytes);
        ASSERT_TRUE(library);
        const std::optional<Picture> decoded = GameDecode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, library->width);
        EXPECT_EQ(decoded->height, library->height);
        EXPECT_TRUE(decoded->argb == library->argb) << "the pixels differ";
    }
}

// The limit bounds what a picture the library decodes may cost: it follows
// the largest such picture of the game (the data set's are all PNG files; its
// DDS files the engine reads itself), with room for two of it, and not much
// more.
TEST_F(DataSetImagesTest, ThePixelLimitHoldsTwiceTheLargestPictureAndLessThanFourTimes) {
    uint64_t largest = 0;
    std::string largestName;
    for (const std::string& name : pngs) {
        const std::string bytes = support::ReadFileBytes(game + name);
        ASSERT_GE(bytes.size(), 24u) << name;
        const auto* header = reinterpret_cast<const uint8_t*>(bytes.data()) + 16;
        const uint64_t pixels = uint64_t(base::LoadU32BigEndian(header)) * base::LoadU32BigEndian(header + 4);
        if (pixels > largest) {
            largest = pixels;
            largestName = name;
        }
    }
    SCOPED_TRACE(largestName + ": " + std::to_string(largest) + " pixels");
    EXPECT_LE(2 * largest, render::kMaxDevilPixels);
    EXPECT_LT(render::kMaxDevilPixels, 4 * largest);
}
