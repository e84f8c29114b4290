/*
 * Checks that LayerFolder turns named, placed pictures into a folder the engine opens as an image
 * container. Each test adds entries through Add or AddVisiblePart, sometimes with UseAtlas or
 * StoreUncompressed, then calls Write. It then opens the result through the file manager and
 * compares the reported names, rectangles and files, and the decoded pixels, with what went in.
 * Solid makes the input pictures and Decode reads files back through the engine's image loader.
 * The fixture's temporary folder and current-folder guard let the relative "data/gui/..." paths
 * resolve inside that folder, and Write must run before the container is used.
 */
#include "tools/databuild/LayerFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/BitArray.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageData.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/ImageLoader.h"
#include "Core/File/Path.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

using tools::draw::Surface;

// An opaque picture of one colour (0xRRGGBB).
Surface Solid(int width, int height, uint32_t rgb) {
    // The colour is split into bytes scaled to 0..1, so 0xC04020 paints 192/255, 64/255 and
    // 32/255. cairo_paint then covers the whole surface at full alpha.
    Surface surface(width, height);
    tools::draw::Canvas canvas(surface);
    cairo_set_source_rgb(canvas, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(canvas);
    return surface;
}

// Decoded pixels as 32-bit ARGB words, packed with no row padding. At does no bounds check, and an
// empty result has width 0, so callers check the size before reading.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // rows from the top
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// Decodes a file of the file manager with the engine's image loader.
Pixels Decode(file::FileInfo* info) {
    // Null info, a stream that fails to open, or an undecodable file each return the empty Pixels,
    // so the caller's width and height asserts fail instead of reading garbage.
    Pixels pixels;
    if (!info) return pixels;
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) return pixels;
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::Instance()->CreateImageData(stream.get(), file::GetExtension(info->fullPath), nullptr));
    if (!data) return pixels;
    pixels.width = data->GetWidth();
    pixels.height = data->GetHeight();
    pixels.argb.resize(static_cast<size_t>(pixels.width) * pixels.height);
    render::BitArray mask;
    // A row pitch of width*4 bytes matches the packed vector, so each row lands right after the
    // previous one.
    EXPECT_EQ(QN_OK, data->CopyPixels(static_cast<uint32_t>(pixels.width) * 4, pixels.argb.data(), mask));
    return pixels;
}

struct Expected {
    const char* name;
    int x, y, width, height;
    uint32_t rgb;
};

// The order matters: the tests index these by position and expect the container to list them in
// the order they were added. Slashes make groups, both button entries share one rectangle but
// differ in colour, and "1_60" has a negative x.
const Expected kEntries[] = {
    {"back", 0, 0, 40, 30, 0xC04020},
    {"buttons/play/in", 12, 7, 9, 5, 0x20A040},
    {"buttons/play/ac", 12, 7, 9, 5, 0x2040C0},
    {"1_60", -3, 25, 1, 1, 0xF0F0F0},
};

class LayerFolderTest : public ::testing::Test {
protected:
    // Adds every entry, writes the folder under the temporary path, then reopens it by a relative
    // path that resolves because the current folder is the temporary one.
    void Write(bool atlas) {
        tools::LayerFolder picture;
        picture.UseAtlas(atlas);
        std::string error;
        for (const Expected& e : kEntries) {
            ASSERT_EQ(picture.Add(e.name, Solid(e.width, e.height, e.rgb), e.x, e.y, error), QN_OK) << error;
        }
        ASSERT_EQ(picture.Write(folder.Path() + "data/gui/sample", error), QN_OK) << error;
        container.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/sample"));
        ASSERT_TRUE(container);
        ASSERT_EQ(container->GetImageCount(), 4);
    }

    support::TempFolder folder;
    // Declared after folder so that folder is already constructed when its Path is read here;
    // swapping the two members would read an unconstructed member.
    support::ScopedCurrentFolder cwd{folder.Path()};
    std::unique_ptr<file::ImageContainer> container;
};

TEST_F(LayerFolderTest, EachEntryIsAFileThatTheEngineFindsAtItsPlaceAndSize) {
    Write(false);
    for (int i = 0; i < 4; ++i) {
        const Expected& e = kEntries[i];
        const base::ImageInfo* info = container->GetImageInfoAt(i);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name, base::ToWide(e.name, base::ENCODING_UTF8)) << "in the order added";
        EXPECT_EQ(info->index, i);
        EXPECT_EQ(info->opacity, 255);
        EXPECT_FALSE(info->atlas);
        EXPECT_EQ(info->rect.x, e.x) << e.name;
        EXPECT_EQ(info->rect.y, e.y) << e.name;
        EXPECT_EQ(info->rect.width, e.width) << e.name;
        EXPECT_EQ(info->rect.height, e.height) << e.name;
        EXPECT_TRUE(container->HasImage(info->name)) << e.name << " is found lower-cased";

        uint32_t matched = 0;
        std::unique_ptr<file::ImageFileInfo> file(container->GetImageFileInfo(
            info->name, file::GetImageExtensions(), file::GetImageExtensionCount(), &matched));
        ASSERT_TRUE(file) << e.name;
        // matched receives the index of the extension that was found in the engine's list.
        EXPECT_EQ(std::wstring(file::GetImageExtensions()[matched]), L".png");
        const Pixels pixels = Decode(file.get());
        ASSERT_EQ(pixels.width, e.width) << e.name;
        ASSERT_EQ(pixels.height, e.height) << e.name;
        // The bottom-right pixel must be opaque with the entry's colour, so "back" reads
        // 0xFFC04020 at (39, 29).
        EXPECT_EQ(pixels.At(e.width - 1, e.height - 1), 0xFF000000u | e.rgb) << e.name;
    }
    std::vector<std::wstring> groups;
    EXPECT_EQ(QN_OK, container->EnumerateGroups(L"buttons", groups, true));
    // Both button entries live under buttons/play, so that is the only group found under
    // "buttons".
    EXPECT_EQ(groups, std::vector<std::wstring>{L"play"});
}

TEST_F(LayerFolderTest, AtlasEntriesCoverExactlyTheirOwnPixels) {
    Write(true);
    std::unique_ptr<file::FileInfo> atlasFile;
    Pixels atlas;
    for (int i = 0; i < 4; ++i) {
        const Expected& e = kEntries[i];
        const base::ImageInfo* info = container->GetImageInfoAt(i);
        ASSERT_TRUE(info && info->atlas) << e.name;
        EXPECT_EQ(info->atlasPath, L"data/gui/sample/atlas.png");
        EXPECT_EQ(info->rect.x, e.x) << e.name;
        EXPECT_EQ(info->rect.width, e.width) << e.name;
        // All entries share one atlas path, checked above, so the atlas is decoded once, for the
        // first entry.
        if (atlas.argb.empty()) {
            atlasFile.reset(file::FileManager::Instance()->GetFileInfo(info->atlasPath));
            atlas = Decode(atlasFile.get());
            ASSERT_GT(atlas.width, 0);
        }
        // The region in atlas pixels, y from the top.
        const float atlasW = static_cast<float>(atlas.width), atlasH = static_cast<float>(atlas.height);
        // uv holds fractions of the atlas size, so uv.x 0.25 on a 64-wide atlas gives pixel 16.
        const float left = info->uv.x * atlasW, top = info->uv.y * atlasH;
        const float width = info->uv.width * atlasW, height = info->uv.height * atlasH;
        ASSERT_EQ(left, static_cast<int>(left)) << e.name << ": whole pixels";
        ASSERT_EQ(top, static_cast<int>(top)) << e.name;
        EXPECT_EQ(width, e.width) << e.name;
        EXPECT_EQ(height, e.height) << e.name;
        // Inside: the entry's colour; just outside: nothing of it.
        for (int y = -1; y <= e.height; ++y) {
            for (int x = -1; x <= e.width; ++x) {
                const int ax = static_cast<int>(left) + x, ay = static_cast<int>(top) + y;
                // Ring pixels that fall outside the atlas have nothing to check.
                if (ax < 0 || ay < 0 || ax >= atlas.width || ay >= atlas.height) continue;
                const bool inside = x >= 0 && y >= 0 && x < e.width && y < e.height;
                if (inside) {
                    ASSERT_EQ(atlas.At(ax, ay), 0xFF000000u | e.rgb) << e.name << " at " << x << "," << y;
                } else {
                    ASSERT_EQ(atlas.At(ax, ay) >> 24, 0u) << e.name << " bleeds at " << x << "," << y;
                }
            }
        }
    }
}

// A mostly clear picture keeps only its visible rectangle, at the place
// that rectangle had: the game shows the same pixels at the same place.
TEST_F(LayerFolderTest, AVisiblePartKeepsItsPixelsWhereTheyWere) {
    // The expected entry is the dot's rectangle moved by the offset (-3, 7). The dot at (5, 3)
    // sized 4x2 gives x 2, y 10, size 4x2, while "clear" and "full" keep the whole 20x10.
    struct Case {
        const char* name;
        int dotX, dotY, dotWidth, dotHeight;  // within a clear 20 x 10; no dot when 0 wide
        int x, y, width, height;              // the entry
    };
    const Case cases[] = {
        {"dot", 5, 3, 4, 2, -3 + 5, 7 + 3, 4, 2},
        {"corner", 16, 0, 4, 10, -3 + 16, 7, 4, 10},
        {"clear", 0, 0, 0, 0, -3, 7, 20, 10},
        {"full", 0, 0, 20, 10, -3, 7, 20, 10},
    };
    tools::LayerFolder picture;
    std::string error;
    for (const Case& c : cases) {
        Surface image(20, 10);
        if (c.dotWidth > 0) {
            tools::draw::Canvas canvas(image);
            cairo_rectangle(canvas, c.dotX, c.dotY, c.dotWidth, c.dotHeight);
            cairo_set_source_rgb(canvas, 0.0, 1.0, 0.0);
            cairo_fill(canvas);
        }
        ASSERT_EQ(picture.AddVisiblePart(c.name, std::move(image), -3, 7, error), QN_OK) << error;
    }
    ASSERT_EQ(picture.Write(folder.Path() + "data/gui/parts", error), QN_OK) << error;
    container.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/parts"));
    ASSERT_TRUE(container);
    for (const Case& c : cases) {
        const base::ImageInfo* info = container->GetImageInfo(base::ToWide(c.name, base::ENCODING_UTF8));
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->rect.x, c.x) << c.name;
        EXPECT_EQ(info->rect.y, c.y) << c.name;
        EXPECT_EQ(info->rect.width, c.width) << c.name;
        EXPECT_EQ(info->rect.height, c.height) << c.name;
        uint32_t matched = 0;
        std::unique_ptr<file::ImageFileInfo> file(container->GetImageFileInfo(
            info->name, file::GetImageExtensions(), file::GetImageExtensionCount(), &matched));
        const Pixels pixels = Decode(file.get());
        ASSERT_EQ(pixels.width, c.width) << c.name;
        ASSERT_EQ(pixels.height, c.height) << c.name;
        // The kept corners are opaque green wherever a dot was drawn. For "clear" the whole
        // picture is kept and its corners stay 0.
        const uint32_t corner = c.dotWidth > 0 ? 0xFF00FF00u : 0u;
        EXPECT_EQ(pixels.At(0, 0), corner) << c.name;
        EXPECT_EQ(pixels.At(c.width - 1, c.height - 1), corner) << c.name;
    }
}

TEST_F(LayerFolderTest, RefusesNamesTheGameCannotLookUp) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"title", true},        {"buttons/menu/in", true}, {"1_60", true},   {"Title", false},
        {"buttons//in", false}, {"/title", false},         {"menu/", false}, {"", false},
        {"caf\xC3\xA9", false}, {"two words", false},      {"a\\b", false},
    };
    for (const auto& c : cases) {
        // Each name gets a fresh LayerFolder, so a rejected entry cannot affect the next case. The
        // error text must be empty exactly when the name is accepted.
        tools::LayerFolder picture;
        std::string error;
        EXPECT_EQ(picture.Add(c.name, Solid(2, 2, 0), 0, 0, error) == QN_OK, c.accepted) << "'" << c.name << "'";
        EXPECT_EQ(error.empty(), c.accepted) << c.name;
    }
    tools::LayerFolder picture;
    std::string error;
    ASSERT_EQ(picture.Add("title", Solid(2, 2, 0), 0, 0, error), QN_OK);
    // A repeated name is refused even with a different size and place.
    EXPECT_EQ(picture.Add("title", Solid(3, 3, 0), 1, 1, error), QN_FAIL) << "a second entry of the same name";
    // A default-constructed Surface counts as an entry without a picture.
    EXPECT_EQ(picture.Add("empty", Surface(), 0, 0, error), QN_FAIL) << "an entry without a picture";
}

}  // namespace

// An entry stored uncompressed is a DDS file the engine's look-up finds by
// the entry's name, and the engine reads from it exactly the pixels it
// reads from the PNG of the same picture: every alpha, over colours whose
// straight values round differently.
TEST_F(LayerFolderTest, AnEntryStoredUncompressedHoldsThePixelsItsPngHolds) {
    // Column x holds alpha x and each of the six rows holds one colour, so every alpha is tried
    // with every colour.
    Surface image(256, 6);
    {
        unsigned char* data = image.Data();
        const uint32_t colours[] = {0xFFFFFF, 0x000000, 0x7F8081, 0x01FE33, 0xC04020, 0x123456};
        for (int y = 0; y < image.Height(); ++y) {
            for (int alpha = 0; alpha < 256; ++alpha) {
                // cairo's pixels are premultiplied.
                const auto times = [alpha](uint32_t c) { return (c * static_cast<uint32_t>(alpha) + 127) / 255; };
                const uint32_t rgb = colours[y];
                const uint32_t pixel = static_cast<uint32_t>(alpha) << 24 | times(rgb >> 16 & 0xFF) << 16 |
                                       times(rgb >> 8 & 0xFF) << 8 | times(rgb & 0xFF);
                // Each pixel is stored as a native 32-bit word at its column, four bytes per
                // column.
                std::memcpy(data + y * image.Stride() + alpha * 4, &pixel, 4);
            }
        }
        // Tells the surface its bytes were changed directly.
        image.MarkDirty();
    }
    // image is moved into the first Add, so the second entry needs its own byte-for-byte copy.
    Surface copy(image.Width(), image.Height());
    std::memcpy(copy.Data(), image.Data(), static_cast<size_t>(image.Stride()) * image.Height());
    copy.MarkDirty();

    tools::LayerFolder picture;
    std::string error;
    ASSERT_EQ(picture.Add("plain", std::move(image), 0, 0, error), QN_OK) << error;
    ASSERT_EQ(picture.Add("group/raw", std::move(copy), 0, 0, error), QN_OK) << error;
    // The entry is marked by name, and the check that it exists happens at Write, as the last test
    // shows.
    picture.StoreUncompressed("group/raw");
    ASSERT_EQ(picture.Write(folder.Path() + "data/gui/raw", error), QN_OK) << error;
    container.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/raw"));
    ASSERT_TRUE(container);

    // Returns empty Pixels when the look-up fails, so the size asserts below report it. It also
    // checks which extension the look-up matched.
    auto read = [&](const wchar_t* name, const wchar_t* extension) {
        uint32_t matched = 0;
        std::unique_ptr<file::ImageFileInfo> file(
            container->GetImageFileInfo(name, file::GetImageExtensions(), file::GetImageExtensionCount(), &matched));
        EXPECT_TRUE(file) << base::ToNarrow(name, base::ENCODING_UTF8);
        if (!file) return Pixels();
        EXPECT_EQ(std::wstring(file::GetImageExtensions()[matched]), extension);
        return Decode(file.get());
    };
    const Pixels png = read(L"plain", L".png");
    const Pixels dds = read(L"group/raw", L".dds");
    ASSERT_EQ(png.width, 256);
    ASSERT_EQ(dds.width, png.width);
    ASSERT_EQ(dds.height, png.height);
    // Compares all 256 x 6 pixels, so any alpha or colour that rounds differently between the two
    // forms fails here.
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            ASSERT_EQ(dds.At(x, y), png.At(x, y)) << "alpha " << x << ", colour row " << y;

    // The tools read either form back as the same picture.
    const Surface fromPng = Surface::FromPicture(folder.Path() + "data/gui/raw/plain");
    const Surface fromDds = Surface::FromPicture(folder.Path() + "data/gui/raw/group/raw");
    ASSERT_FALSE(fromPng.Empty());
    ASSERT_EQ(fromDds.Width(), fromPng.Width());
    for (int y = 0; y < fromPng.Height(); ++y)
        EXPECT_EQ(std::memcmp(fromDds.Data() + y * fromDds.Stride(), fromPng.Data() + y * fromPng.Stride(),
                              static_cast<size_t>(fromPng.Width()) * 4),
                  0)
            << "row " << y;
}

TEST_F(LayerFolderTest, AnUncompressedEntryThatWasNeverAddedOrLiesInAnAtlasFailsTheWrite) {
    // In the first pass the marked name was never added. In the second, the entry exists but lies
    // in the atlas. Each pass must fail at Write with an error naming the reason.
    for (const bool atlas : {false, true}) {
        tools::LayerFolder picture;
        picture.UseAtlas(atlas);
        std::string error;
        ASSERT_EQ(picture.Add("back", Solid(4, 4, 0x102030), 0, 0, error), QN_OK) << error;
        picture.StoreUncompressed(atlas ? "back" : "missing");
        EXPECT_EQ(picture.Write(folder.Path() + "data/gui/bad", error), QN_FAIL);
        EXPECT_NE(error.find(atlas ? "atlas" : "never added"), std::string::npos) << error;
    }
}
