#include "Core/File/ImageLoader.h"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/DevilFileCheck.h"
#include "Core/File/ImageDataDDS.h"
#include "Core/File/ImageDataDevil.h"
#include "Core/File/ImageDataRaw.h"
#include "Core/File/ImageInfo.h"
#include "ImageLoaderFixture.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"

namespace {

using imagetest::CopyWords;
using imagetest::Create;
using imagetest::Decode;
using imagetest::Decoded;
using imagetest::DxtBlock1;
using imagetest::FourCC;
using imagetest::InMemory;
using imagetest::kCorner;
using imagetest::Take;
using render::ImageData;
using support::Words;

}  // namespace

TEST(ImageLoaderTest, DecoderIsChosenByInMemoryFlagThenExactLowerCaseExtension) {
    enum Kind { kNone, kDevil, kDDS, kRaw };
    const std::string png = support::PngBytes(2, 2, kCorner);
    const std::string dds = support::DdsBytes(2, 2, 1, support::DdsFormat{}, Words(kCorner));
    const base::ImageInfo layer = InMemory(2, 2);
    struct Case {
        std::wstring extension;
        const base::ImageInfo* description;
        std::string bytes;
        Kind kind;
    };
    const Case cases[] = {
        {L".png", nullptr, png, kDevil},
        {L".tga", nullptr, support::TgaBytes(2, 2, kCorner, true), kDevil},
        {L".bmp", nullptr, support::BmpBytes(2, 2, kCorner), kDevil},
        {L".gif", nullptr, support::GifBytes(2, 1, {0xFF0000, 0x00FF00}, {0, 1}, -1), kDevil},
        {L".jpg", nullptr, support::JpegGreyBytes(200), kDevil},
        {L".jpeg", nullptr, support::JpegGreyBytes(200), kDevil},
        {L".dds", nullptr, dds, kDDS},
        {L".PNG", nullptr, png, kNone},
        {L".DDS", nullptr, dds, kNone},
        {L".pngx", nullptr, png, kNone},
        {L"png", nullptr, png, kNone},
        {L".xyz", nullptr, png, kNone},
        {L"", nullptr, png, kNone},
        // Layer pixels in memory are raw whatever the name's extension.
        {L"", &layer, Words(kCorner), kRaw},
        {L".png", &layer, Words(kCorner), kRaw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "extension '" << std::string(c.extension.begin(), c.extension.end())
                                        << "' in memory " << (c.description != nullptr));
        base::MemoryStream stream;
        std::unique_ptr<ImageData> data = Create(c.bytes, stream, c.extension, c.description);
        EXPECT_EQ(data != nullptr, c.kind != kNone);
        EXPECT_EQ(dynamic_cast<render::ImageDataDevil*>(data.get()) != nullptr, c.kind == kDevil);
        EXPECT_EQ(dynamic_cast<render::ImageDataDDS*>(data.get()) != nullptr, c.kind == kDDS);
        EXPECT_EQ(dynamic_cast<render::ImageDataRaw*>(data.get()) != nullptr, c.kind == kRaw);
    }
    EXPECT_EQ(render::ImageLoader::Instance()->CreateImageData(nullptr, L".png", nullptr), nullptr);
}

TEST(ImageLoaderTest, EveryDevilFormatGivesArgbWordsFromTheTop) {
    const std::vector<uint32_t> opaqueCorner = {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu};
    struct Case {
        const char* name;
        std::wstring extension;
        std::string bytes;
        int width;
        std::vector<uint32_t> pixels;
        std::vector<bool> hit;
    };
    const Case cases[] = {
        {"png", L".png", support::PngBytes(2, 2, kCorner), 2, kCorner, {true, true, false, true}},
        {"png without alpha", L".png", support::PngRgbBytes(2, 2, kCorner), 2, opaqueCorner, {true, true, true, true}},
        // The format's default origin is the bottom left: the first stored
        // pixel is the bottom-left one, which must land in row 1.
        {"tga bottom-up", L".tga", support::TgaBytes(2, 2, kCorner, true), 2, kCorner, {true, true, false, true}},
        {"tga top-down", L".tga", support::TgaBytes(2, 2, kCorner, false), 2, kCorner, {true, true, false, true}},
        // 24 bits: rows padded to 4 bytes, alpha 255.
        {"bmp", L".bmp", support::BmpBytes(2, 2, kCorner), 2, opaqueCorner, {true, true, true, true}},
        {"bmp 3 wide",
         L".bmp",
         support::BmpBytes(3, 1, {0xFF010203u, 0xFF040506u, 0xFF070809u}),
         3,
         {0xFF010203u, 0xFF040506u, 0xFF070809u},
         {true, true, true}},
        {"gif",
         L".gif",
         support::GifBytes(2, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC}, {0, 1, 2, 3}, 2),
         2,
         kCorner,
         {true, true, false, true}},
        {"jpg", L".jpg", support::JpegGreyBytes(200), 8, std::vector<uint32_t>(64, 0xFFC8C8C8u),
         std::vector<bool>(64, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Decoded> image = Decode(c.bytes, c.extension);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, int(c.pixels.size()) / c.width);
        EXPECT_EQ(image->pixels, c.pixels);
        EXPECT_EQ(image->hit, c.hit);
        // Handed over rather than copied, the same words and mask.
        std::optional<Decoded> taken = Take(c.bytes, c.extension);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->width, c.width);
        EXPECT_EQ(taken->pixels, c.pixels);
        EXPECT_EQ(taken->hit, c.hit);
    }
}

TEST(ImageLoaderTest, HitThresholdDependsOnTheDecoder) {
    // Each case is a 1x2 image: the first pixel just misses, the second just hits.
    const base::ImageInfo layer = InMemory(2, 1);
    struct Case {
        const char* name;
        std::wstring extension;
        std::string bytes;
        const base::ImageInfo* description;
    };
    const Case cases[] = {
        {"devil: alpha 49 / 50", L".png", support::PngBytes(2, 1, {0x31FFFFFFu, 0x32000000u}), nullptr},
        {"dds: alpha 10 / 11", L".dds",
         support::DdsBytes(2, 1, 1, support::DdsFormat{}, Words({0x0AFFFFFFu, 0x0B000000u})), nullptr},
        {"raw: 0x09FFFFFF / 0x0A000000", L"", Words({0x09FFFFFFu, 0x0A000000u}), &layer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Decoded> image = Decode(c.bytes, c.extension, c.description);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->hit, (std::vector<bool>{false, true}));
    }
}

TEST(ImageLoaderTest, RawPixelsAreCopiedUnchanged) {
    const base::ImageInfo layer = InMemory(2, 2);
    std::optional<Decoded> image = Decode(Words(kCorner), L"", &layer);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, kCorner);
    EXPECT_EQ(image->hit, (std::vector<bool>{true, true, false, true}));

    // Fewer words than the rectangle has pixels: no decoder.
    base::MemoryStream stream;
    EXPECT_EQ(Create(Words(kCorner).substr(0, 15), stream, L"", &layer), nullptr);
    const base::ImageInfo empty = InMemory(0, 2);
    base::MemoryStream other;
    EXPECT_EQ(Create(Words(kCorner), other, L"", &empty), nullptr);
}

TEST(ImageLoaderTest, RawCopyFailsWhenTheStreamShrinksAfterLoad) {
    const base::ImageInfo layer = InMemory(2, 2);
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data = Create(Words(kCorner), stream, L"", &layer);
    ASSERT_TRUE(data);
    stream.Resize(12, true);
    std::vector<uint32_t> target(4);
    render::BitArray mask;
    EXPECT_EQ(data->CopyPixels(8, target.data(), mask), QN_FAIL);
}

TEST(ImageLoaderTest, DevilDecodesOneImageAfterAnotherAndInterleaved) {
    const std::vector<uint32_t> other = {0xFF0000FFu, 0x80FF0000u};
    const std::string first = support::PngBytes(2, 2, kCorner);
    const std::string second = support::TgaBytes(2, 1, other, true);

    for (int round = 0; round < 2; ++round) {
        std::optional<Decoded> a = Decode(first, L".png");
        std::optional<Decoded> b = Decode(second, L".tga");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->pixels, kCorner);
        EXPECT_EQ(b->pixels, other);
    }

    // Both loaded before either is copied.
    base::MemoryStream s1, s2;
    std::unique_ptr<ImageData> a = Create(first, s1, L".png");
    std::unique_ptr<ImageData> b = Create(second, s2, L".tga");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(CopyWords(*b).pixels, other);
    EXPECT_EQ(CopyWords(*a).pixels, kCorner);
}

// A game decodes thousands of images over a long session; the heap kept
// after each must not grow with their count.
TEST(ImageLoaderTest, ManyDecodesKeepNoMemory) {
    const std::string png = support::PngBytes(2, 2, kCorner);
    auto decodeMany = [&](int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(Decode(png, L".png"));
    };
    decodeMany(50);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own books; the plain build counts.
    decodeMany(50);
#else
    const std::size_t before = mallinfo2().uordblks;
    decodeMany(4000);
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 16 * 1024) << "kept " << (after - before) << " bytes over 4000 decodes";
#endif
}

TEST(ImageLoaderTest, TruncatedAndLyingFilesGiveNoDecoder) {
    const std::string dxt1Block = DxtBlock1(0xFFFF, 0, std::vector<int>(16, 0));
    auto withMasks = [](uint32_t bitCount, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        support::DdsFormat format;
        format.bitCount = bitCount;
        format.masks[0] = r;
        format.masks[1] = g;
        format.masks[2] = b;
        format.masks[3] = a;
        return format;
    };
    const std::string dds2x2 = support::DdsBytes(2, 2, 1, support::DdsFormat{}, Words(kCorner));

    // A header claiming a large image over the bytes of a small one.
    std::string bigTga = support::TgaBytes(2, 2, kCorner, true);
    bigTga.replace(12, 4, std::string("\xA0\x0F\xA0\x0F", 4));
    std::string bigBmp = support::BmpBytes(2, 2, kCorner);
    bigBmp.replace(18, 8, support::U32(4000) + support::U32(4000));
    // A frame wider than the screen it is drawn into.
    std::string bigGif = support::GifBytes(2, 2, {0x112233, 0x445566}, {0, 1, 1, 0}, -1);
    bigGif.replace(6, 4, std::string("\x01\x00\x01\x00", 4));

    struct Case {
        const char* name;
        std::wstring extension;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty png", L".png", ""},
        {"dds magic only", L".dds", "DDS "},
        {"dds wrong magic", L".dds", "DDX " + dds2x2.substr(4)},
        {"dds header cut", L".dds", dds2x2.substr(0, 100)},
        {"dds data one byte short", L".dds", dds2x2.substr(0, dds2x2.size() - 1)},
        {"dds mip chain one level short", L".dds", support::DdsBytes(2, 2, 2, support::DdsFormat{}, Words(kCorner))},
        {"dds more levels than the chain has", L".dds",
         support::DdsBytes(4, 4, 4, FourCC("DXT1"), dxt1Block + dxt1Block + dxt1Block + dxt1Block)},
        {"dds width 0", L".dds", support::DdsBytes(0, 2, 1, support::DdsFormat{}, Words(kCorner))},
        {"dds huge", L".dds", support::DdsBytes(100000, 1, 1, FourCC("DXT1"), dxt1Block)},
        {"dds 2^31 levels", L".dds", support::DdsBytes(2, 1, 0x80000000u, support::DdsFormat{}, Words({1, 2, 3}))},
        {"dds unknown four-character code", L".dds", support::DdsBytes(4, 4, 1, FourCC("DXT2"), dxt1Block + dxt1Block)},
        {"dds dx10 header", L".dds", support::DdsBytes(4, 4, 1, FourCC("DX10"), std::string(64, '\0'))},
        {"dds 24-bit", L".dds", support::DdsBytes(2, 2, 1, withMasks(24, 0xFF0000, 0xFF00, 0xFF, 0), Words(kCorner))},
        {"dds a8b8g8r8", L".dds",
         support::DdsBytes(2, 2, 1, withMasks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u), Words(kCorner))},
        {"dds x8r8g8b8", L".dds", support::DdsBytes(2, 2, 1, withMasks(32, 0xFF0000, 0xFF00, 0xFF, 0), Words(kCorner))},
        {"png signature only", L".png", support::PngBytes(2, 2, kCorner).substr(0, 8)},
        {"png garbage", L".png", std::string(64, '\x42')},
        {"tga header larger than its pixels", L".tga", bigTga},
        {"bmp header larger than its pixels", L".bmp", bigBmp},
        {"gif frame larger than its screen", L".gif", bigGif},
        {"jpg garbage", L".jpg", std::string("\xFF\xD8\xFF\xC0", 4) + std::string(40, '\x11')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::MemoryStream stream;
        EXPECT_EQ(Create(c.bytes, stream, c.extension), nullptr);
    }
}

TEST(ImageLoaderTest, EveryCutOfADevilFileFailsCleanly) {
    // Every proper prefix of each file, down to one byte.
    struct Case {
        const char* name;
        std::wstring extension;
        std::string bytes;
    };
    const Case cases[] = {
        {"png", L".png", support::PngBytes(3, 2, {1, 2, 3, 4, 5, 6})},
        {"tga", L".tga", support::TgaBytes(2, 2, kCorner, true)},
        {"bmp", L".bmp", support::BmpBytes(2, 2, kCorner)},
        {"gif", L".gif", support::GifBytes(2, 2, {0x112233, 0x445566}, {0, 1, 1, 0}, -1)},
        {"jpg", L".jpg", support::JpegGreyBytes(77)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t size = 1; size < c.bytes.size(); ++size) {
            base::MemoryStream stream;
            EXPECT_EQ(Create(c.bytes.substr(0, size), stream, c.extension), nullptr) << "cut at " << size;
        }
    }
}

TEST(ImageLoaderTest, PngWithADamagedChunkOrTooLittleImageDataFails) {
    const std::string png = support::PngBytes(2, 2, kCorner);
    std::string badCrc = png;
    badCrc[png.size() - 12 - 1] ^= 0x55;  // the IDAT chunk's CRC, before IEND
    // A chunk length that reaches past the end of the file.
    std::string longChunk = png;
    longChunk.replace(33, 4, std::string("\x00\x01\x00\x00", 4));
    std::string taller = png;
    taller.replace(20, 4, std::string("\x00\x00\x00\x40", 4));  // IHDR height 64, CRC now wrong too
    for (const std::string& bytes : {badCrc, longChunk, taller}) {
        base::MemoryStream stream;
        EXPECT_EQ(Create(bytes, stream, L".png"), nullptr);
    }
}

TEST(BitArrayTest, ResizeKeepsOnlyTheRequestedBitsAndClearsTheRest) {
    render::BitArray bits(20);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_FALSE(bits.Get(i));
    for (uint32_t i : {0u, 7u, 8u, 11u, 19u}) bits.Set(true, i);
    bits.Set(false, 7);
    EXPECT_TRUE(bits.Get(8));
    EXPECT_FALSE(bits.Get(7));

    // Shrinking inside a byte, then growing: the bits between come back cleared.
    bits.Resize(10, true);
    EXPECT_EQ(bits.GetCount(), 10u);
    bits.Resize(24, true);
    std::vector<bool> got;
    for (uint32_t i = 0; i < 24; ++i) got.push_back(bits.Get(i));
    std::vector<bool> want(24, false);
    want[0] = want[8] = true;
    EXPECT_EQ(got, want);

    bits.Resize(24, false);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_FALSE(bits.Get(i));
    bits.Resize(0, true);
    EXPECT_TRUE(bits.IsEmpty());
    bits.Resize(3, true);
    EXPECT_FALSE(bits.Get(2));
}
