// The DDS decoder: its blocks' alphas, the mask over partial blocks and the
// levels a file keeps.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Base/FileStream.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageDataDDS.h"
#include "ImageLoaderFixture.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"
#include "support/TempFolder.h"

namespace {

using imagetest::CopyWords;
using imagetest::Create;
using imagetest::Decode;
using imagetest::Decoded;
using imagetest::DxtBlock1;
using imagetest::FourCC;
using imagetest::InMemory;
using imagetest::kCorner;
using imagetest::kSentinel;
using render::ImageData;
using support::Words;

// Explicit 4-bit alphas, then a DXT1 colour block.
std::string DxtBlock3(const std::vector<int>& nibbles) {
    std::string block;
    // Pixel i goes in the low nibble and pixel i + 1 in the high one, so nibbles 0 and 1 pack to
    // 0x10; eight such bytes hold all 16 alphas, and the 8-byte colour block after them makes the
    // 16-byte block.
    for (int i = 0; i < 16; i += 2) block.push_back(char(nibbles[size_t(i)] | nibbles[size_t(i) + 1] << 4));
    return block + DxtBlock1(0xFFFF, 0, std::vector<int>(16, 0));
}

// Builds a 16-byte block: the two alpha endpoints, six bytes of packed 3-bit indices, then a
// colour block that has no bearing on the alphas.
std::string DxtBlock5(uint8_t a0, uint8_t a1, const std::vector<int>& indices) {
    uint64_t bits = 0;
    // Index i takes bits 3i to 3i + 2, lowest first, so the 16 indices fill 48 bits; pixel 1's
    // index sits in bits 3 to 5 and spans no byte boundary, while pixel 2's spans bits 6 to 8.
    for (int i = 0; i < 16; ++i) bits |= uint64_t(indices[size_t(i)]) << (3 * i);
    std::string block{char(a0), char(a1)};
    // Writes the 48 bits as six bytes, least significant first.
    for (int b = 0; b < 6; ++b) block.push_back(char((bits >> (8 * b)) & 0xFF));
    return block + DxtBlock1(0xFFFF, 0, std::vector<int>(16, 0));
}

// Runs the decoder's alpha step on one block and widens the 16 alpha bytes to ints, so a mismatch
// prints as numbers rather than characters.
std::vector<int> DecodeAlpha(ImageData::Format format, const std::string& block) {
    uint8_t alpha[16];
    render::ImageDataDDS::DecodeBlockAlpha(format, reinterpret_cast<const uint8_t*>(block.data()), alpha);
    return std::vector<int>(alpha, alpha + 16);
}

}  // namespace

TEST(ImageLoaderTest, DxtBlockAlphasFollowTheBlockFormats) {
    // Uses every 2-bit index at least once, so each DXT1 colour mode is tested on all four of its
    // entries.
    const std::vector<int> ramp = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3, 1, 1, 2, 2};
    std::vector<int> punched;
    // In DXT1 with c0 <= c1, index 3 is the transparent entry; every other index is opaque.
    for (int index : ramp) punched.push_back(index == 3 ? 0 : 255);
    std::vector<int> nibbles, times17;
    // A 4-bit alpha n widens to n * 17, so 0 stays 0 and 15 becomes 255.
    for (int i = 0; i < 16; ++i) {
        nibbles.push_back(i);
        times17.push_back(i * 17);
    }
    const std::vector<int> eight = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
    // a0 > a1: six steps between them; a0 <= a1: four steps, then 0 and 255.
    const std::vector<int> sevenths = {200, 10, 172, 145, 118, 91, 64, 37};
    // Traced values: with 200 and 10, index 2 is (6 * 200 + 10) / 7 = 172.86, truncated to 172.
    // With 10 and 200, index 2 is (4 * 10 + 200) / 5 = 48 and index 3 is (3 * 10 + 400) / 5 = 86.
    const std::vector<int> fifths = {10, 200, 48, 86, 124, 162, 0, 255};
    std::vector<int> expected7, expected5;
    // Maps each 3-bit index through its table to get the alpha that pixel should decode to.
    for (int index : eight) {
        expected7.push_back(sevenths[size_t(index)]);
        expected5.push_back(fifths[size_t(index)]);
    }

    struct Case {
        const char* name;
        ImageData::Format format;
        std::string block;
        std::vector<int> alpha;
    };
    // The last case has equal endpoints, so the decoder takes the four-step mode: indices 0 and 1
    // both give 90, index 6 gives 0 and index 7 gives 255.
    const Case cases[] = {
        {"dxt1 c0 == c1, index 3: transparent", ImageData::kFormatDXT1,
         DxtBlock1(0x1234, 0x1234, std::vector<int>(16, 3)), std::vector<int>(16, 0)},
        {"dxt1 c0 > c1, index 3: opaque", ImageData::kFormatDXT1, DxtBlock1(0xFFFF, 0, std::vector<int>(16, 3)),
         std::vector<int>(16, 255)},
        {"dxt1 c0 < c1, mixed", ImageData::kFormatDXT1, DxtBlock1(0x0001, 0x0002, ramp), punched},
        {"dxt1 c0 > c1, mixed", ImageData::kFormatDXT1, DxtBlock1(0x0002, 0x0001, ramp), std::vector<int>(16, 255)},
        {"dxt3 nibble x 17", ImageData::kFormatDXT3, DxtBlock3(nibbles), times17},
        {"dxt5 a0 > a1", ImageData::kFormatDXT5, DxtBlock5(200, 10, eight), expected7},
        {"dxt5 a0 <= a1", ImageData::kFormatDXT5, DxtBlock5(10, 200, eight), expected5},
        {"dxt5 a0 == a1",
         ImageData::kFormatDXT5,
         DxtBlock5(90, 90, {0, 1, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         {90, 90, 0, 255, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90}},
    };
    for (const Case& c : cases) {
        // Names the failing case in gtest's output, since every case runs through the same
        // assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeAlpha(c.format, c.block), c.alpha);
    }
}

TEST(ImageLoaderTest, DxtMaskCoversPartialEdgeBlocksOfA6x6Image) {
    // 6x6 pixels are 2x2 blocks, the right and bottom ones half outside. The
    // expected hit is a pattern over the whole 8x8 block area; the pixels
    // outside the image are opaque, so writing them anywhere shows.
    auto hitAt = [](int x, int y) { return x >= 6 || y >= 6 || (x * 7 + y * 3) % 5 < 2; };
    struct Case {
        const char* name;
        const char* fourCC;
    };
    // The same pattern is built for each of the three block formats, so one expected mask serves
    // all of them.
    for (const Case& c : {Case{"dxt1", "DXT1"}, Case{"dxt3", "DXT3"}, Case{"dxt5", "DXT5"}}) {
        SCOPED_TRACE(c.name);
        std::string blocks;
        for (int by = 0; by < 2; ++by) {
            for (int bx = 0; bx < 2; ++bx) {
                std::vector<int> pattern;
                // Pixel i of a block lies at column i % 4 and row i / 4. In block (1, 0), pixel 5
                // is (5, 1), and (35 + 3) % 5 = 3 is not below 2, so that pixel stays transparent.
                for (int i = 0; i < 16; ++i) pattern.push_back(hitAt(bx * 4 + i % 4, by * 4 + i / 4));
                std::vector<int> indices, nibbles;
                for (int hit : pattern) {
                    // Index 0 selects c0 and index 3 selects the transparent entry. The DXT3
                    // nibble 15 gives alpha 255 and nibble 0 gives 0.
                    indices.push_back(hit ? 0 : 3);
                    nibbles.push_back(hit ? 15 : 0);
                }
                // Putting c0 = 0 below c1 = 0xFFFF selects the mode in which index 3 is
                // transparent.
                if (std::string(c.fourCC) == "DXT1") blocks += DxtBlock1(0, 0xFFFF, indices);
                if (std::string(c.fourCC) == "DXT3") blocks += DxtBlock3(nibbles);
                // Indices 0 (a0 = 255) and 1 (a1 = 0).
                if (std::string(c.fourCC) == "DXT5") {
                    std::vector<int> choose;
                    for (int hit : pattern) choose.push_back(hit ? 0 : 1);
                    // With a0 > a1 the block is in eight-step mode, so index 0 decodes to 255 and
                    // index 1 to 0.
                    blocks += DxtBlock5(255, 0, choose);
                }
            }
        }
        base::MemoryStream stream;
        std::unique_ptr<ImageData> data = Create(support::DdsBytes(6, 6, 1, FourCC(c.fourCC), blocks), stream, L".dds");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetWidth(), 6);
        EXPECT_EQ(data->GetHeight(), 6);
        EXPECT_EQ(data->GetLevelCount(), 1);

        // A mask left over from a larger image, every bit set.
        render::BitArray mask(100);
        // Every bit starts set, so any bit the copy fails to rewrite or drop would show up in the
        // checks below.
        for (uint32_t i = 0; i < 100; ++i) mask.Set(true, i);
        const uint32_t rowBytes = data->GetLevelRowBytes(0);
        // Rows here are rows of blocks: a 6-pixel height rounds up to two 4-pixel block rows.
        EXPECT_EQ(data->GetLevelRowCount(0), 2u);
        std::string target(rowBytes * 2, '\0');
        ASSERT_EQ(data->CopyPixels(rowBytes, target.data(), mask), QN_OK);
        // The compressed blocks are copied unchanged, bytes outside the image included.
        EXPECT_EQ(target, blocks);
        // The copy resizes the mask to the image's 6 x 6 pixels, so the 100 stale bits are gone.
        // Each bit, at y * 6 + x, is set only where the pixel's alpha is not 0.
        ASSERT_EQ(mask.GetCount(), 36u);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) EXPECT_EQ(mask.Get(uint32_t(y * 6 + x)), hitAt(x, y)) << x << "," << y;
        }
    }
}

TEST(ImageLoaderTest, DdsKeepsEveryLevelAndIgnoresTrailingBytes) {
    // DXT1 8x8 with 3 levels: 2x2 blocks, then 1 block, then 1 block.
    std::string levels[3];
    // Each block gets its own c0, so a block copied to the wrong place would compare unequal.
    for (int i = 0; i < 4; ++i) levels[0] += DxtBlock1(uint16_t(0x100 + i), 0, std::vector<int>(16, i % 4));
    levels[1] = DxtBlock1(0x200, 0, std::vector<int>(16, 1));
    levels[2] = DxtBlock1(0x300, 0, std::vector<int>(16, 2));
    // Bytes after the last level; the level sizes must keep them out of every copy.
    const std::string trailing(13, '\x7F');
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data = Create(
        support::DdsBytes(8, 8, 3, FourCC("DXT1"), levels[0] + levels[1] + levels[2] + trailing), stream, L".dds");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetFormat(), ImageData::kFormatDXT1);
    EXPECT_TRUE(data->IsCompressed());
    ASSERT_EQ(data->GetLevelCount(), 3);

    // Level 0 with a pitch 5 bytes wider than a row of blocks.
    const uint32_t pitch = data->GetLevelRowBytes(0) + 5;
    // The '#' fill shows which bytes the copy writes and which it leaves alone.
    std::string target(pitch * 2, '#');
    render::BitArray mask;
    ASSERT_EQ(data->CopyPixels(pitch, target.data(), mask), QN_OK);
    EXPECT_EQ(target.substr(0, 16), levels[0].substr(0, 16));
    // Bytes 16 to 20 sit between the pitch and the row's end, and must stay unwritten.
    EXPECT_EQ(target.substr(16, 5), "#####");
    EXPECT_EQ(target.substr(pitch, 16), levels[0].substr(16, 16));
    EXPECT_EQ(target.substr(pitch + 16), "#####");
    // The mask gets one bit per pixel of level 0: 8 x 8 = 64.
    EXPECT_EQ(mask.GetCount(), 64u);

    struct Level {
        int width, height;
        uint32_t size;
    };
    // A 2 x 2 level still takes a whole 8-byte block, like the 4 x 4 level above it.
    const Level sizes[] = {{8, 8, 32}, {4, 4, 8}, {2, 2, 8}};
    for (int level = 1; level < 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(data->GetLevelWidth(level), sizes[level].width);
        EXPECT_EQ(data->GetLevelHeight(level), sizes[level].height);
        ASSERT_EQ(data->GetLevelSize(level), sizes[level].size);
        std::string copy(data->GetLevelSize(level), '\0');
        ASSERT_EQ(data->CopyLevel(level, data->GetLevelRowBytes(level), copy.data()), QN_OK);
        EXPECT_EQ(copy, levels[level]);
    }
    std::string none(8, '\0');
    // Only levels 0 to 2 exist.
    EXPECT_EQ(data->CopyLevel(3, 8, none.data()), QN_FAIL);
    // Level 0's rows are 16 bytes, so a pitch of 4 is too narrow for them.
    EXPECT_EQ(data->CopyLevel(0, 4, none.data()), QN_FAIL) << "a pitch below the row's bytes";
}

TEST(ImageLoaderTest, UncompressedDdsLevelsHaveTheirOwnSizes) {
    // 4x2, 2x1, 1x1 words.
    const std::vector<uint32_t> level0 = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u,
                                          0x00000005u, 0xFF000006u, 0xFF000007u, 0xFF000008u};
    const std::vector<uint32_t> level1 = {0xFF000011u, 0xFF000012u};
    const std::vector<uint32_t> level2 = {0xFF000021u};
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data =
        Create(support::DdsBytes(4, 2, 3, support::DdsFormat{}, Words(level0) + Words(level1) + Words(level2)), stream,
               L".dds");
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->IsCompressed());
    ASSERT_EQ(data->GetLevelCount(), 3);
    // Words whose alpha is 0 are not hits: here the fifth word, 0x00000005, gives the one false.
    Decoded top = CopyWords(*data);
    EXPECT_EQ(top.pixels, level0);
    EXPECT_EQ(top.hit, (std::vector<bool>{true, true, true, true, false, true, true, true}));

    std::vector<uint32_t> copy(2, kSentinel);
    // Each pitch is one level row in bytes: 2 words make 8 bytes and 1 word makes 4.
    ASSERT_EQ(data->CopyLevel(1, 8, copy.data()), QN_OK);
    EXPECT_EQ(copy, level1);
    std::vector<uint32_t> last(1);
    ASSERT_EQ(data->CopyLevel(2, 4, last.data()), QN_OK);
    EXPECT_EQ(last, level2);
}

TEST(ImageLoaderTest, DdsLevelCountZeroMeansOneLevel) {
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data =
        Create(support::DdsBytes(2, 1, 0, support::DdsFormat{}, Words({1, 2})), stream, L".dds");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetLevelCount(), 1);
}

TEST(ImageLoaderTest, DdsFromAFileIsSeenInPlaceAsItWouldBeRead) {
    support::TempFolder folder;
    const std::vector<uint32_t> words = {0xFF112233u, 0x0A445566u, 0x0B778899u, 0x00AABBCCu, 0x80FFFFFFu, 0xFF000000u};
    const std::string argb = support::DdsBytes(3, 2, 1, support::DdsFormat{}, Words(words));
    const std::string dxt1 = support::DdsBytes(4, 4, 1, FourCC("DXT1"), DxtBlock1(0, 0xFFFF, std::vector<int>(16, 3)));
    struct Case {
        const char* name;
        std::string bytes;
        bool seenInPlace;  // a one-level 32-bit image
    };
    const Case cases[] = {{"argb", argb, true}, {"dxt1", dxt1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the 32-bit case is decoded from memory, to serve as the reference for the view of
        // the mapped file.
        const std::optional<Decoded> fromMemory = c.seenInPlace ? Decode(c.bytes, L".dds") : std::nullopt;
        ASSERT_EQ(fromMemory.has_value(), c.seenInPlace);
        support::WriteFileBytes(folder.Path() + c.name, c.bytes);
        base::FileStreamCreator creator(folder.WPath() + base::ToWide(c.name, base::ENCODING_UTF8),
                                        file::FileHandlePosix::kRead, file::FileHandlePosix::kOpenExisting);
        base::Stream* opened = nullptr;
        ASSERT_EQ(creator.Create(opened), QN_OK);
        base::StreamPtr stream(opened);
        std::unique_ptr<ImageData> data = Create(*stream, L".dds");
        ASSERT_TRUE(data);
        // Dropping the stream before reading the pixels shows the image data no longer needs it.
        stream.reset();  // the mapping outlives the file's stream

        const int count = data->GetWidth() * data->GetHeight();
        render::BitArray mask;
        // For the one-level 32-bit file this returns the pixels in place and fills the mask; for
        // DXT1 it returns null.
        const uint8_t* seen = data->ViewPixels(mask);
        ASSERT_EQ(seen != nullptr, c.seenInPlace);
        if (seen) {
            std::vector<uint32_t> pixels(static_cast<std::size_t>(count));
            // Each pixel is 4 bytes in the view.
            std::memcpy(pixels.data(), seen, pixels.size() * 4);
            EXPECT_EQ(pixels, fromMemory->pixels);
            ASSERT_EQ(mask.GetCount(), uint32_t(count));
            for (int i = 0; i < count; ++i) EXPECT_EQ(mask.Get(uint32_t(i)), fromMemory->hit[size_t(i)]) << i;
            std::vector<uint8_t> block;
            // An in-place view has no block it can hand over, so the caller keeps copying; the
            // copy below still gives the same pixels.
            EXPECT_FALSE(data->TakePixels(block, mask)) << "a mapping is not a block to hand over";
            EXPECT_EQ(CopyWords(*data).pixels, fromMemory->pixels);
        } else {
            std::vector<uint8_t> blocks(data->GetLevelSize(0));
            ASSERT_EQ(data->CopyPixels(data->GetLevelRowBytes(0), blocks.data(), mask), QN_OK);
            // The block bytes are the file after its 128-byte magic and header.
            EXPECT_EQ(std::string(blocks.begin(), blocks.end()), c.bytes.substr(128));
        }
        // Once released, the image has nothing to view or copy, and both calls fail.
        data->ReleaseDecoded();
        EXPECT_EQ(data->ViewPixels(mask), nullptr);
        std::vector<uint8_t> copy(data->GetLevelSize(0));
        EXPECT_EQ(data->CopyPixels(data->GetLevelRowBytes(0), copy.data(), mask), QN_FAIL);

        const std::string cut = std::string(c.name) + "-cut";
        // The copy is one byte short of its only level, so loading it from the file is refused.
        support::WriteFileBytes(folder.Path() + cut, c.bytes.substr(0, c.bytes.size() - 1));
        base::FileStreamCreator cutCreator(folder.WPath() + base::ToWide(cut, base::ENCODING_UTF8),
                                           file::FileHandlePosix::kRead, file::FileHandlePosix::kOpenExisting);
        ASSERT_EQ(cutCreator.Create(opened), QN_OK);
        stream.reset(opened);
        EXPECT_EQ(Create(*stream, L".dds"), nullptr);
    }
}

namespace {

// The part of a load the callers check: width for the pixel limit, level count for the level
// checks.
struct DdsLoad {
    int width = 0;
    int levels = 0;
};

// Loads the bytes as the DDS file "data/gui/picture.dds" and checks the log:
// nothing when they decode, else the one line naming the file and the
// reason. What decoded, or nothing.
std::optional<DdsLoad> LoadDdsExpecting(const std::string& bytes, const std::wstring& reason) {
    // The shared log is cleared so that only lines from this load are compared.
    auto logged = support::SharedMainLogTexts();
    logged->clear();
    const std::wstring name = L"data/gui/picture.dds";
    base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The name passed here is the one the refusal line must quote.
    std::unique_ptr<ImageData> data(render::ImageLoader::Instance()->CreateImageData(&stream, L".dds", nullptr, name));
    // A non-empty reason means the load must fail and log exactly one line.
    if (!reason.empty()) {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(*logged, std::vector<std::wstring>{L"Image " + name + L" is not decoded: " + reason + L"\n"});
        return std::nullopt;
    }
    EXPECT_TRUE(logged->empty());
    if (!data) {
        ADD_FAILURE() << "not decoded";
        return std::nullopt;
    }
    return DdsLoad{data->GetWidth(), data->GetLevelCount()};
}

}  // namespace

// A DDS is held to the limit of every picture (2048 x 1024, 2097152 pixels),
// from its header: its data is read as it is stored, so its cost follows its
// size, but a DXT5 of 16384 x 16384 still took 20 s and 682 MB.
TEST(ImageLoaderTest, DdsBeyondThePixelLimitIsRefusedFromItsHeaderNamingTheFile) {
    support::DdsFormat dxt1;
    dxt1.fourCC = "DXT1";
    support::DdsFormat dxt5;
    dxt5.fourCC = "DXT5";
    struct Case {
        const char* what;
        uint32_t width, height;
        support::DdsFormat format;
        size_t bytes;  // level 0 as stored
        std::wstring reason;
    };
    // 2048 x 1025 is 2099200 pixels and 1449 x 1449 is 2099601, both over 2097152. Block counts
    // round up, so a side of 1025 needs 257 blocks.
    const Case cases[] = {
        {"DXT1 of 2048 x 1024, the limit", 2048, 1024, dxt1, 512 * 256 * 8, L""},
        {"DXT1 of 2048 x 1025", 2048, 1025, dxt1, 512 * 257 * 8,
         L"it declares 2048 x 1025 pixels, more than 2097152 in all"},
        {"DXT5 of 1025 x 2048", 1025, 2048, dxt5, 257 * 512 * 16,
         L"it declares 1025 x 2048 pixels, more than 2097152 in all"},
        {"A8R8G8B8 of 1449 x 1449", 1449, 1449, support::DdsFormat{}, 1449 * 1449 * 4,
         L"it declares 1449 x 1449 pixels, more than 2097152 in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DdsLoad> loaded =
            LoadDdsExpecting(support::DdsBytes(c.width, c.height, 1, c.format, std::string(c.bytes, '\0')), c.reason);
        if (loaded) {
            EXPECT_EQ(loaded->width, int(c.width));
        }
    }
}

// A level count is read from the header: one more than the chain down to
// 1 x 1 has, or than the file stores, is refused naming the file and both
// counts. Each level's size as stored: DXT1 8 bytes a block of 4 x 4, DXT5
// 16, A8R8G8B8 4 bytes a pixel; the file holds the levels from the first
// whose bytes are all there, never more than the chain.
TEST(ImageLoaderTest, DdsDeclaringMoreLevelsThanItHoldsIsRefusedNamingTheFile) {
    const support::DdsFormat dxt1 = FourCC("DXT1");
    const support::DdsFormat dxt5 = FourCC("DXT5");
    struct Case {
        const char* what;
        uint32_t width, height, levels;
        support::DdsFormat format;
        size_t bytes;
        std::wstring reason;
    };
    // The chain from 4 x 4 is 4 x 4, 2 x 2 and 1 x 1, three levels, so the spare fourth block is
    // not counted. For 2 x 1 the chain is two levels, 8 + 4 = 12 bytes; 39 bytes hold the 32-byte
    // first level and only 7 of the 8 the second needs.
    const Case cases[] = {
        // 64 + 16 + 16 + 16 bytes: 8 x 8, 4 x 4, 2 x 2 and 1 x 1.
        {"DXT5 of 8 x 8 with its 4 levels", 8, 8, 4, dxt5, 112, L""},
        // 4 x 4, 2 x 2 and 1 x 1, a block each, and one block more.
        {"DXT1 of 4 x 4 declaring 4 levels over 4 blocks", 4, 4, 4, dxt1, 32,
         L"it declares 4 mip levels, the file holds 3"},
        {"DXT5 of 8 x 8 declaring 4 levels, the last not stored", 8, 8, 4, dxt5, 96,
         L"it declares 4 mip levels, the file holds 3"},
        // 2 x 1 and 1 x 1: 12 bytes.
        {"A8R8G8B8 of 2 x 1 declaring 2^31 levels", 2, 1, 0x80000000u, support::DdsFormat{}, 12,
         L"it declares 2147483648 mip levels, the file holds 2"},
        // 4 x 2 (32 bytes), then 2 x 1 (8) one byte short.
        {"A8R8G8B8 of 4 x 2 declaring 3 levels, the second a byte short", 4, 2, 3, support::DdsFormat{}, 39,
         L"it declares 3 mip levels, the file holds 1"},
        {"A8R8G8B8 of 2 x 1 of one level, a byte short", 2, 1, 1, support::DdsFormat{}, 7,
         L"it declares 1 mip levels, the file holds 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DdsLoad> loaded = LoadDdsExpecting(
            support::DdsBytes(c.width, c.height, c.levels, c.format, std::string(c.bytes, '\0')), c.reason);
        if (loaded) {
            // When a file loads, its level count is the one its header declares.
            EXPECT_EQ(loaded->levels, int(c.levels));
        }
    }
}
