/*
 * Exercises the image loader end to end: bytes go into a memory or file stream, the loader's
 * singleton picks a decoder from the extension and an optional in-memory layer description, and
 * the tests read the result back as ARGB words, DXT blocks or mip levels together with a per-pixel
 * hit mask. Helpers in the anonymous namespace build the input files and wrap the two ways out of
 * a decoder, copying with CopyPixels and handing over with TakePixels. The DevIL-backed decoder
 * and the header check run ahead of it are read through the shared main log, which each case
 * clears first; a last group pins BitArray's resizing.
 */
#include "Core/File/ImageLoader.h"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Base/FileStream.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/BitArray.h"
#include "Core/File/DevilFileCheck.h"
#include "Core/File/ImageDataDDS.h"
#include "Core/File/ImageDataDevil.h"
#include "Core/File/ImageDataRaw.h"
#include "Core/File/ImageInfo.h"
#include "support/CountingStream.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"
#include "support/TempFolder.h"

namespace {

using render::ImageData;
using support::Words;

// Fill value for copy targets; a word that still holds it afterwards was never written by the
// decoder, which is how CopyWords catches a row spilling into its padding.
constexpr uint32_t kSentinel = 0x5EC7E1u;

// A 2x2 picture: opaque red at the top left, transparent at the bottom left.
const std::vector<uint32_t> kCorner = {0xFF112233u, 0xFF445566u, 0x00778899u, 0xFFAABBCCu};

// The loader hands back a raw pointer that the caller owns; wrapping it at once makes every test
// delete its decoder, and a null result stays null when no decoder is chosen.
std::unique_ptr<ImageData> Create(base::Stream& stream, const std::wstring& extension,
                                  const base::ImageInfo* description = nullptr) {
    return std::unique_ptr<ImageData>(
        render::ImageLoader::Instance()->CreateImageData(&stream, extension, description));
}

// The stream belongs to the caller, not to this helper, so it must outlive the decoder: the raw
// decoder still reads it when copying, as RawCopyFailsWhenTheStreamShrinksAfterLoad shows.
std::unique_ptr<ImageData> Create(const std::string& bytes, base::MemoryStream& stream, const std::wstring& extension,
                                  const base::ImageInfo* description = nullptr) {
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position at the end of the bytes; without the rewind the loader would
    // start reading at the end and find nothing.
    stream.Seek(0, 0);
    return Create(stream, extension, description);
}

// What a test compares after decoding: the size, one 32-bit word per pixel, and the hit flags read
// back from the mask.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // rows from the top
    // One flag per pixel, in the same order as pixels, copied out of the mask after the decoder
    // has rewritten it.
    std::vector<bool> hit;
};

// Level 0 of a decoder that gives 32-bit words, copied with a pitch one word
// wider than a row (the padding must stay untouched) into a mask whose bits
// were all set before.
Decoded CopyWords(ImageData& data) {
    Decoded out;
    out.width = data.GetWidth();
    out.height = data.GetHeight();
    EXPECT_EQ(data.GetFormat(), ImageData::kFormatARGB);
    EXPECT_EQ(data.GetBytesPerPixel(), 4);
    EXPECT_EQ(data.GetPixelDataSize(), uint32_t(out.width * out.height * 4));
    // One spare word at the end of each row: for a 2x2 image the stride is 3, the target holds 6
    // words, and words 2 and 5 must keep kSentinel.
    const size_t stride = size_t(out.width) + 1;
    std::vector<uint32_t> target(stride * size_t(out.height), kSentinel);
    render::BitArray mask(uint32_t(out.width * out.height));
    // Every bit starts set, so a decoder that only set bits and never cleared them would show up
    // as every pixel hit, including the transparent ones.
    for (uint32_t i = 0; i < mask.GetCount(); ++i) mask.Set(true, i);
    EXPECT_EQ(data.CopyPixels(uint32_t(stride * 4), target.data(), mask), QN_OK);
    // The decoder must size the mask to the image, one bit a pixel, whatever it held before.
    EXPECT_EQ(mask.GetCount(), uint32_t(out.width * out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(target[size_t(y) * stride + size_t(x)]);
        // The word just past each row's pixels is the padding; if it changed, the decoder wrote
        // with its own row width instead of the pitch it was given.
        EXPECT_EQ(target[size_t(y) * stride + size_t(out.width)], kSentinel) << "row " << y << " overran its pitch";
    }
    for (uint32_t i = 0; i < mask.GetCount(); ++i) out.hit.push_back(mask.Get(i));
    return out;
}

// Returns nullopt when the loader gives no decoder, so callers can ASSERT on the optional before
// comparing its fields.
std::optional<Decoded> Decode(const std::string& bytes, const std::wstring& extension,
                              const base::ImageInfo* description = nullptr) {
    // Declared before the decoder so it is destroyed after it; the decoder may still read the
    // stream while CopyWords runs.
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data = Create(bytes, stream, extension, description);
    if (!data) return std::nullopt;
    return CopyWords(*data);
}

// Level 0 handed over by the decoder instead of copied; the decoder must hold
// nothing afterwards.
std::optional<Decoded> Take(const std::string& bytes, const std::wstring& extension) {
    // Same order as in Decode: the stream outlives the decoder that reads from it.
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data = Create(bytes, stream, extension);
    if (!data) return std::nullopt;
    Decoded out;
    out.width = data->GetWidth();
    out.height = data->GetHeight();
    std::vector<uint8_t> block;
    render::BitArray mask(uint32_t(out.width * out.height));
    // All bits set first, as in CopyWords, so the mask only matches when the decoder clears the
    // misses itself.
    for (uint32_t i = 0; i < mask.GetCount(); ++i) mask.Set(true, i);
    // A decoder that cannot hand over its block returns false; that is reported as nullopt so the
    // caller's ASSERT fails with the case's trace.
    if (!data->TakePixels(block, mask)) return std::nullopt;
    EXPECT_EQ(block.size(), size_t(out.width) * size_t(out.height) * 4);
    out.pixels.resize(block.size() / 4);
    // The block holds the same words CopyPixels would write, in native byte order, so a byte copy
    // turns it into the word vector compared against the expected pixels.
    std::memcpy(out.pixels.data(), block.data(), out.pixels.size() * 4);
    for (uint32_t i = 0; i < mask.GetCount(); ++i) out.hit.push_back(mask.Get(i));
    std::vector<uint8_t> again;
    // After a handover the decoder must refuse a second one; a second success would mean two
    // owners of the same pixels.
    EXPECT_FALSE(data->TakePixels(again, mask)) << "the block was handed over twice";
    std::vector<uint32_t> copy(out.pixels.size());
    // Copying must fail too once the block is gone, with the same mask and a pitch of exactly one
    // row.
    EXPECT_EQ(data->CopyPixels(uint32_t(out.width * 4), copy.data(), mask), QN_FAIL) << "the decoder kept its block";
    return out;
}

// A layer description of the given size at the origin; passing any description makes the loader
// pick the raw decoder whatever the extension, and a width or height of 0 makes it pick none.
base::ImageInfo InMemory(int width, int height) {
    return base::ImageInfo(L"layer", math::IntRect{0, 0, width, height}, 255, 0, true, true, 1.0f);
}

std::string DxtBlock1(uint16_t c0, uint16_t c1, const std::vector<int>& indices) {
    // Two 16-bit endpoint colours, then four bytes of indices, one byte a row: 8 bytes in all, the
    // size of one DXT1 block.
    std::string block = support::U16(c0) + support::U16(c1);
    for (int row = 0; row < 4; ++row) {
        uint8_t byte = 0;
        // Pixel x of a row sits at bits 2x and 2x+1; a row of indices {1, 2, 3, 0} packs to 1 |
        // 2<<2 | 3<<4 = 57.
        for (int x = 0; x < 4; ++x) byte |= uint8_t(indices[size_t(row * 4 + x)] << (2 * x));
        block.push_back(char(byte));
    }
    return block;
}

// Explicit 4-bit alphas, then a DXT1 colour block.
std::string DxtBlock3(const std::vector<int>& nibbles) {
    std::string block;
    // Two pixels a byte, the first in the low nibble: nibbles 3 and 12 give 0xC3. The 8 bytes hold
    // all 16 alphas.
    for (int i = 0; i < 16; i += 2) block.push_back(char(nibbles[size_t(i)] | nibbles[size_t(i) + 1] << 4));
    // The colour half uses c0 = 0xFFFF > c1 = 0, the four-colour mode, so it has no transparent
    // index and only the alpha half decides a pixel's alpha.
    return block + DxtBlock1(0xFFFF, 0, std::vector<int>(16, 0));
}

std::string DxtBlock5(uint8_t a0, uint8_t a1, const std::vector<int>& indices) {
    uint64_t bits = 0;
    // Index i takes bits 3i to 3i+2, so the 16 indices fill 48 bits; index 15 lands in bits 45 to
    // 47.
    for (int i = 0; i < 16; ++i) bits |= uint64_t(indices[size_t(i)]) << (3 * i);
    std::string block{char(a0), char(a1)};
    // The 48 bits go out low byte first as six bytes, after the two endpoint alphas: an 8-byte
    // alpha half, then the 8-byte colour block.
    for (int b = 0; b < 6; ++b) block.push_back(char((bits >> (8 * b)) & 0xFF));
    return block + DxtBlock1(0xFFFF, 0, std::vector<int>(16, 0));
}

std::vector<int> DecodeAlpha(ImageData::Format format, const std::string& block) {
    uint8_t alpha[16];
    // The DDS decoder's static block decoder, called on one block without a loader or a file,
    // writing 16 alphas in row order.
    render::ImageDataDDS::DecodeBlockAlpha(format, reinterpret_cast<const uint8_t*>(block.data()), alpha);
    return std::vector<int>(alpha, alpha + 16);
}

support::DdsFormat FourCC(const char* code) {
    support::DdsFormat format;
    // Every other field keeps the default of DdsFormat; only the four-character code is set.
    format.fourCC = code;
    return format;
}

}  // namespace

// Only exact lower-case extensions with their dot pick a DevIL or DDS decoder, and an in-memory
// description overrides the extension in favour of the raw one.
TEST(ImageLoaderTest, DecoderIsChosenByInMemoryFlagThenExactLowerCaseExtension) {
    enum Kind { kNone, kDevil, kDDS, kRaw };
    const std::string png = support::PngBytes(2, 2, kCorner);
    // DdsFormat{} is the uncompressed 32-bit layout that other tests read back as kFormatARGB.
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
    // Each case builds its own stream and decoder, so a decoder left from one case cannot feed the
    // next.
    for (const Case& c : cases) {
        // The wide extension is narrowed one character at a time; this only reads correctly for
        // the plain ASCII extensions in the table.
        SCOPED_TRACE(testing::Message() << "extension '" << std::string(c.extension.begin(), c.extension.end())
                                        << "' in memory " << (c.description != nullptr));
        base::MemoryStream stream;
        std::unique_ptr<ImageData> data = Create(c.bytes, stream, c.extension, c.description);
        // A decoder must exist exactly when a kind is expected; the three casts then tell which
        // class the loader built, and each must match only its own kind.
        EXPECT_EQ(data != nullptr, c.kind != kNone);
        EXPECT_EQ(dynamic_cast<render::ImageDataDevil*>(data.get()) != nullptr, c.kind == kDevil);
        EXPECT_EQ(dynamic_cast<render::ImageDataDDS*>(data.get()) != nullptr, c.kind == kDDS);
        EXPECT_EQ(dynamic_cast<render::ImageDataRaw*>(data.get()) != nullptr, c.kind == kRaw);
    }
    // A null stream gives no decoder even with an extension the loader knows.
    EXPECT_EQ(render::ImageLoader::Instance()->CreateImageData(nullptr, L".png", nullptr), nullptr);
}

TEST(ImageLoaderTest, EveryDevilFormatGivesArgbWordsFromTheTop) {
    // What a format without alpha must give: the same colours as kCorner with alpha forced to
    // 0xFF, so the transparent bottom-left pixel turns opaque.
    const std::vector<uint32_t> opaqueCorner = {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu};
    struct Case {
        const char* name;
        std::wstring extension;
        std::string bytes;
        int width;
        std::vector<uint32_t> pixels;
        std::vector<bool> hit;
    };
    // Each case lists the expected words row by row from the top and the hit flags; only the pixel
    // whose alpha is 0 misses.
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
        // Every case goes through both paths, copy and handover, from fresh bytes and a fresh
        // decoder each time.
        std::optional<Decoded> image = Decode(c.bytes, c.extension);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        // The height is derived from the expected words: 4 words over a width of 2 give 2 rows,
        // and the 64 grey JPEG words over a width of 8 give 8.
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
    // Each decoder has its own alpha cut-off for a hit: DevIL images hit from alpha 50, DDS images
    // from 11, raw words from 0x0A000000, where 0x09FFFFFF, with every lower bit set, still
    // misses.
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
    // The raw decoder neither reorders nor converts: the words come back as written and only the
    // pixel with alpha 0 misses.
    std::optional<Decoded> image = Decode(Words(kCorner), L"", &layer);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, kCorner);
    EXPECT_EQ(image->hit, (std::vector<bool>{true, true, false, true}));

    // Fewer words than the rectangle has pixels: no decoder.
    base::MemoryStream stream;
    // 15 bytes are one short of the 16 that 2x2 words need, so loading fails rather than decoding
    // a partial image.
    EXPECT_EQ(Create(Words(kCorner).substr(0, 15), stream, L"", &layer), nullptr);
    const base::ImageInfo empty = InMemory(0, 2);
    base::MemoryStream other;
    // A rectangle of width 0 gives no decoder even though the stream holds enough words.
    EXPECT_EQ(Create(Words(kCorner), other, L"", &empty), nullptr);
}

TEST(ImageLoaderTest, RawCopyFailsWhenTheStreamShrinksAfterLoad) {
    const base::ImageInfo layer = InMemory(2, 2);
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data = Create(Words(kCorner), stream, L"", &layer);
    ASSERT_TRUE(data);
    // The stream keeps only its first 12 bytes, three of the four words, after the decoder was
    // created.
    stream.Resize(12, true);
    std::vector<uint32_t> target(4);
    render::BitArray mask;
    // A pitch of 8 bytes is one row of two words; the copy fails because the stream no longer
    // holds the whole image.
    EXPECT_EQ(data->CopyPixels(8, target.data(), mask), QN_FAIL);
}

TEST(ImageLoaderTest, DevilDecodesOneImageAfterAnotherAndInterleaved) {
    const std::vector<uint32_t> other = {0xFF0000FFu, 0x80FF0000u};
    const std::string first = support::PngBytes(2, 2, kCorner);
    const std::string second = support::TgaBytes(2, 1, other, true);

    // The second round repeats the first, so any state the first decodes leave behind in the
    // library would show in its results.
    for (int round = 0; round < 2; ++round) {
        std::optional<Decoded> a = Decode(first, L".png");
        std::optional<Decoded> b = Decode(second, L".tga");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->pixels, kCorner);
        EXPECT_EQ(b->pixels, other);
    }

    // Both loaded before either is copied.
    base::MemoryStream s1, s2;
    // Two DevIL decoders alive at the same time, copied in the reverse order of loading, so
    // neither may depend on being the most recently loaded.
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
    // An ASSERT inside the lambda ends only the lambda, but its failure still fails the test.
    auto decodeMany = [&](int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(Decode(png, L".png"));
    };
    // The first decodes pay for one-time allocations so the measured window only sees what stays
    // per decode.
    decodeMany(50);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own books; the plain build counts.
    decodeMany(50);
#else
    // mallinfo2's uordblks is the number of bytes the glibc heap has handed out and not freed;
    // comparing it before and after shows what the decodes kept.
    const std::size_t before = mallinfo2().uordblks;
    decodeMany(4000);
    const std::size_t after = mallinfo2().uordblks;
    // 16 KiB over 4000 decodes allows about 4 bytes a decode, so keeping even one small allocation
    // each time fails.
    EXPECT_LT(after, before + 16 * 1024) << "kept " << (after - before) << " bytes over 4000 decodes";
#endif
}

TEST(ImageLoaderTest, DxtBlockAlphasFollowTheBlockFormats) {
    // Colour indices for the DXT1 cases; in three-colour mode only index 3 is transparent, which
    // is what punched records.
    const std::vector<int> ramp = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3, 1, 1, 2, 2};
    std::vector<int> punched;
    for (int index : ramp) punched.push_back(index == 3 ? 0 : 255);
    std::vector<int> nibbles, times17;
    for (int i = 0; i < 16; ++i) {
        nibbles.push_back(i);
        // DXT3 widens a 4-bit alpha by multiplying by 17, so nibble 15 becomes 255 and nibble 1
        // becomes 17.
        times17.push_back(i * 17);
    }
    const std::vector<int> eight = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
    // a0 > a1: six steps between them; a0 <= a1: four steps, then 0 and 255.
    const std::vector<int> sevenths = {200, 10, 172, 145, 118, 91, 64, 37};
    // With a0 = 10 <= a1 = 200 the four steps are (4*10 + 200) / 5 = 48, then 86, 124 and 162, and
    // indices 6 and 7 are 0 and 255; with a0 = 200 > a1 = 10 index 2 is (6*200 + 10) / 7 = 172.
    const std::vector<int> fifths = {10, 200, 48, 86, 124, 162, 0, 255};
    std::vector<int> expected7, expected5;
    // The expected alphas are looked up through the same index pattern that DxtBlock5 packs into
    // each block.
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
    // DXT1's alpha comes from the order of the endpoints: c0 <= c1 selects three colours plus
    // transparent index 3, and c0 > c1 four opaque colours, so the same indices give different
    // alphas.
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
        SCOPED_TRACE(c.name);
        // The expected values are exact, which pins the rounding of the interpolated alphas as
        // well as their order.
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
    // The same hit pattern in each of the three block formats, so the mask has to come out the
    // same from three different alpha decodings.
    for (const Case& c : {Case{"dxt1", "DXT1"}, Case{"dxt3", "DXT3"}, Case{"dxt5", "DXT5"}}) {
        SCOPED_TRACE(c.name);
        std::string blocks;
        for (int by = 0; by < 2; ++by) {
            for (int bx = 0; bx < 2; ++bx) {
                std::vector<int> pattern;
                // Pixel i of block (bx, by) is image pixel (4bx + i % 4, 4by + i / 4); hitAt(0, 0)
                // is true and hitAt(1, 0) is false, as 7 % 5 = 2.
                for (int i = 0; i < 16; ++i) pattern.push_back(hitAt(bx * 4 + i % 4, by * 4 + i / 4));
                std::vector<int> indices, nibbles;
                for (int hit : pattern) {
                    // With c0 = 0 < c1 = 0xFFFF the block is in three-colour mode: index 0 is
                    // opaque and index 3 transparent.
                    indices.push_back(hit ? 0 : 3);
                    // Nibble 15 is alpha 255 and nibble 0 alpha 0, so a DXT3 hit is opaque and a
                    // miss fully transparent.
                    nibbles.push_back(hit ? 15 : 0);
                }
                if (std::string(c.fourCC) == "DXT1") blocks += DxtBlock1(0, 0xFFFF, indices);
                if (std::string(c.fourCC) == "DXT3") blocks += DxtBlock3(nibbles);
                // Indices 0 (a0 = 255) and 1 (a1 = 0).
                if (std::string(c.fourCC) == "DXT5") {
                    std::vector<int> choose;
                    for (int hit : pattern) choose.push_back(hit ? 0 : 1);
                    blocks += DxtBlock5(255, 0, choose);
                }
            }
        }
        base::MemoryStream stream;
        // A 6x6 DXT image is stored as 2x2 blocks, whose row and column of padding pixels lie
        // outside the image.
        std::unique_ptr<ImageData> data = Create(support::DdsBytes(6, 6, 1, FourCC(c.fourCC), blocks), stream, L".dds");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetWidth(), 6);
        EXPECT_EQ(data->GetHeight(), 6);
        EXPECT_EQ(data->GetLevelCount(), 1);

        // A mask left over from a larger image, every bit set.
        render::BitArray mask(100);
        // A mask of 100 set bits from an earlier, larger image; the decoder must shrink it to 36
        // and clear the misses itself.
        for (uint32_t i = 0; i < 100; ++i) mask.Set(true, i);
        // One row of blocks: two blocks of 8 bytes for DXT1, of 16 for DXT3 and DXT5.
        const uint32_t rowBytes = data->GetLevelRowBytes(0);
        EXPECT_EQ(data->GetLevelRowCount(0), 2u);
        std::string target(rowBytes * 2, '\0');
        ASSERT_EQ(data->CopyPixels(rowBytes, target.data(), mask), QN_OK);
        // Copying compressed pixels leaves the blocks unchanged; only the mask is decoded from
        // them.
        EXPECT_EQ(target, blocks);
        // One bit for each of the 36 image pixels; none for the padding pixels of the edge blocks.
        ASSERT_EQ(mask.GetCount(), 36u);
        for (int y = 0; y < 6; ++y) {
            // The mask indexes only the image's 6 columns, so a decoder that used the 8-pixel
            // block width would shift every row after the first.
            for (int x = 0; x < 6; ++x) EXPECT_EQ(mask.Get(uint32_t(y * 6 + x)), hitAt(x, y)) << x << "," << y;
        }
    }
}

TEST(ImageLoaderTest, DdsKeepsEveryLevelAndIgnoresTrailingBytes) {
    // DXT1 8x8 with 3 levels: 2x2 blocks, then 1 block, then 1 block.
    std::string levels[3];
    // Each level-0 block gets its own first colour, so a block copied to the wrong place would not
    // compare equal.
    for (int i = 0; i < 4; ++i) levels[0] += DxtBlock1(uint16_t(0x100 + i), 0, std::vector<int>(16, i % 4));
    levels[1] = DxtBlock1(0x200, 0, std::vector<int>(16, 1));
    levels[2] = DxtBlock1(0x300, 0, std::vector<int>(16, 2));
    // Bytes after the last level; the decoder must stop at the chain's end rather than take them
    // as part of a level.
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
    std::string target(pitch * 2, '#');
    render::BitArray mask;
    ASSERT_EQ(data->CopyPixels(pitch, target.data(), mask), QN_OK);
    // Row one fills bytes 0 to 15 and leaves 16 to 20; row two starts at the pitch, byte 21, and
    // leaves 37 to 41.
    EXPECT_EQ(target.substr(0, 16), levels[0].substr(0, 16));
    EXPECT_EQ(target.substr(16, 5), "#####");
    EXPECT_EQ(target.substr(pitch, 16), levels[0].substr(16, 16));
    EXPECT_EQ(target.substr(pitch + 16), "#####");
    // The mask still covers all 64 pixels of level 0, even though the copy wrote blocks.
    EXPECT_EQ(mask.GetCount(), 64u);

    struct Level {
        int width, height;
        uint32_t size;
    };
    // Sizes round up to whole 4x4 blocks: the 4x4 and 2x2 levels each take one 8-byte DXT1 block.
    const Level sizes[] = {{8, 8, 32}, {4, 4, 8}, {2, 2, 8}};
    for (int level = 1; level < 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(data->GetLevelWidth(level), sizes[level].width);
        EXPECT_EQ(data->GetLevelHeight(level), sizes[level].height);
        ASSERT_EQ(data->GetLevelSize(level), sizes[level].size);
        std::string copy(data->GetLevelSize(level), '\0');
        // Each level copied with its own row width as pitch must equal exactly the bytes written
        // for it.
        ASSERT_EQ(data->CopyLevel(level, data->GetLevelRowBytes(level), copy.data()), QN_OK);
        EXPECT_EQ(copy, levels[level]);
    }
    std::string none(8, '\0');
    // Levels are numbered from 0, so 3 is past the three kept levels.
    EXPECT_EQ(data->CopyLevel(3, 8, none.data()), QN_FAIL);
    // Level 0's rows take 16 bytes, so a pitch of 4 cannot hold one.
    EXPECT_EQ(data->CopyLevel(0, 4, none.data()), QN_FAIL) << "a pitch below the row's bytes";
}

TEST(ImageLoaderTest, UncompressedDdsLevelsHaveTheirOwnSizes) {
    // 4x2, 2x1, 1x1 words.
    const std::vector<uint32_t> level0 = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u,
                                          0x00000005u, 0xFF000006u, 0xFF000007u, 0xFF000008u};
    // Each level halves both sides: 4x2, then 2x1, then 1x1, each stored as plain words after the
    // one before.
    const std::vector<uint32_t> level1 = {0xFF000011u, 0xFF000012u};
    const std::vector<uint32_t> level2 = {0xFF000021u};
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data =
        Create(support::DdsBytes(4, 2, 3, support::DdsFormat{}, Words(level0) + Words(level1) + Words(level2)), stream,
               L".dds");
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->IsCompressed());
    ASSERT_EQ(data->GetLevelCount(), 3);
    // CopyWords reads only level 0; the smaller levels are checked through CopyLevel below.
    Decoded top = CopyWords(*data);
    EXPECT_EQ(top.pixels, level0);
    // The fifth word of level 0 has alpha 0, the only miss.
    EXPECT_EQ(top.hit, (std::vector<bool>{true, true, true, true, false, true, true, true}));

    std::vector<uint32_t> copy(2, kSentinel);
    // Level 1 is 2x1 words, so one row of 8 bytes; the copy must overwrite both sentinel words.
    ASSERT_EQ(data->CopyLevel(1, 8, copy.data()), QN_OK);
    EXPECT_EQ(copy, level1);
    std::vector<uint32_t> last(1);
    ASSERT_EQ(data->CopyLevel(2, 4, last.data()), QN_OK);
    EXPECT_EQ(last, level2);
}

// A DDS file on disk is mapped, not read: its pixels and hit mask are those
// of the same bytes read from memory, whether seen in place or copied, and
// the mapping goes with ReleaseDecoded. A file too short for its levels
// fails as from memory.
TEST(ImageLoaderTest, DdsFromAFileIsSeenInPlaceAsItWouldBeRead) {
    // The files live in a temporary folder and are opened back through a file stream, so the
    // loader sees a real file rather than memory.
    support::TempFolder folder;
    const std::vector<uint32_t> words = {0xFF112233u, 0x0A445566u, 0x0B778899u, 0x00AABBCCu, 0x80FFFFFFu, 0xFF000000u};
    const std::string argb = support::DdsBytes(3, 2, 1, support::DdsFormat{}, Words(words));
    const std::string dxt1 = support::DdsBytes(4, 4, 1, FourCC("DXT1"), DxtBlock1(0, 0xFFFF, std::vector<int>(16, 3)));
    struct Case {
        const char* name;
        std::string bytes;
        // Only the uncompressed, one-level case is expected to be viewable in place; the DXT1 case
        // must still copy.
        bool seenInPlace;  // a one-level 32-bit image
    };
    const Case cases[] = {{"argb", argb, true}, {"dxt1", dxt1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The memory decode gives the reference words and mask that the file's view must match.
        const std::optional<Decoded> fromMemory = c.seenInPlace ? Decode(c.bytes, L".dds") : std::nullopt;
        ASSERT_EQ(fromMemory.has_value(), c.seenInPlace);
        support::WriteFileBytes(folder.Path() + c.name, c.bytes);
        base::FileStreamCreator creator(folder.WPath() + base::ToWide(c.name, base::ENCODING_UTF8),
                                        file::FileHandlePosix::kRead, file::FileHandlePosix::kOpenExisting);
        base::Stream* opened = nullptr;
        // The stream is created through the creator's output parameter and owned by StreamPtr from
        // then on.
        ASSERT_EQ(creator.Create(opened), QN_OK);
        base::StreamPtr stream(opened);
        std::unique_ptr<ImageData> data = Create(*stream, L".dds");
        ASSERT_TRUE(data);
        // Dropping the stream right after loading checks that everything read below comes from the
        // decoder's own mapping.
        stream.reset();  // the mapping outlives the file's stream

        const int count = data->GetWidth() * data->GetHeight();
        render::BitArray mask;
        // A pointer straight into the mapped pixels, with the mask filled as a copy would fill it.
        const uint8_t* seen = data->ViewPixels(mask);
        ASSERT_EQ(seen != nullptr, c.seenInPlace);
        if (seen) {
            std::vector<uint32_t> pixels(static_cast<std::size_t>(count));
            // The view is read as width times height words, so it must hold the image's 32-bit
            // pixels in the same order as the memory decode.
            std::memcpy(pixels.data(), seen, pixels.size() * 4);
            EXPECT_EQ(pixels, fromMemory->pixels);
            ASSERT_EQ(mask.GetCount(), uint32_t(count));
            for (int i = 0; i < count; ++i) EXPECT_EQ(mask.Get(uint32_t(i)), fromMemory->hit[size_t(i)]) << i;
            std::vector<uint8_t> block;
            // A mapped image has no block of its own to hand over, so TakePixels must refuse while
            // copying still works.
            EXPECT_FALSE(data->TakePixels(block, mask)) << "a mapping is not a block to hand over";
            EXPECT_EQ(CopyWords(*data).pixels, fromMemory->pixels);
        } else {
            std::vector<uint8_t> blocks(data->GetLevelSize(0));
            ASSERT_EQ(data->CopyPixels(data->GetLevelRowBytes(0), blocks.data(), mask), QN_OK);
            // A DDS file starts with 128 bytes of magic and header; the copied level 0 must equal
            // everything after them.
            EXPECT_EQ(std::string(blocks.begin(), blocks.end()), c.bytes.substr(128));
        }
        data->ReleaseDecoded();
        // After ReleaseDecoded nothing can be seen or copied, whichever decoder path held the
        // pixels.
        EXPECT_EQ(data->ViewPixels(mask), nullptr);
        std::vector<uint8_t> copy(data->GetLevelSize(0));
        EXPECT_EQ(data->CopyPixels(data->GetLevelRowBytes(0), copy.data(), mask), QN_FAIL);

        const std::string cut = std::string(c.name) + "-cut";
        // The same file one byte short, so its last level cannot be complete.
        support::WriteFileBytes(folder.Path() + cut, c.bytes.substr(0, c.bytes.size() - 1));
        base::FileStreamCreator cutCreator(folder.WPath() + base::ToWide(cut, base::ENCODING_UTF8),
                                           file::FileHandlePosix::kRead, file::FileHandlePosix::kOpenExisting);
        ASSERT_EQ(cutCreator.Create(opened), QN_OK);
        stream.reset(opened);
        // A file too short for its levels gives no decoder, as the memory case does.
        EXPECT_EQ(Create(*stream, L".dds"), nullptr);
    }
}

TEST(ImageLoaderTest, DdsLevelCountZeroMeansOneLevel) {
    base::MemoryStream stream;
    std::unique_ptr<ImageData> data =
        Create(support::DdsBytes(2, 1, 0, support::DdsFormat{}, Words({1, 2})), stream, L".dds");
    ASSERT_TRUE(data);
    // A mip count of 0 in the header is read as one level, not as an image without levels.
    EXPECT_EQ(data->GetLevelCount(), 1);
}

TEST(ImageLoaderTest, TruncatedAndLyingFilesGiveNoDecoder) {
    const std::string dxt1Block = DxtBlock1(0xFFFF, 0, std::vector<int>(16, 0));
    // Builds an uncompressed DDS format with the given bit count and channel masks, to offer
    // layouts the decoder does not read.
    auto withMasks = [](uint32_t bitCount, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        support::DdsFormat format;
        format.bitCount = bitCount;
        format.masks[0] = r;
        format.masks[1] = g;
        format.masks[2] = b;
        format.masks[3] = a;
        return format;
    };
    // The 2x2 uncompressed DDS from which the truncated and lying cases are cut or patched.
    const std::string dds2x2 = support::DdsBytes(2, 2, 1, support::DdsFormat{}, Words(kCorner));

    // A header claiming a large image over the bytes of a small one.
    std::string bigTga = support::TgaBytes(2, 2, kCorner, true);
    // Offset 12 of a TGA header holds its width and height as 16-bit values; here they claim far
    // more pixels than the file carries.
    bigTga.replace(12, 4, std::string("\xA0\x0F\xA0\x0F", 4));
    std::string bigBmp = support::BmpBytes(2, 2, kCorner);
    // Offsets 18 and 22 of a BMP hold its width and height; both become 4000 while the pixels stay
    // those of a 2x2 image.
    bigBmp.replace(18, 8, support::U32(4000) + support::U32(4000));
    // A frame wider than the screen it is drawn into.
    std::string bigGif = support::GifBytes(2, 2, {0x112233, 0x445566}, {0, 1, 1, 0}, -1);
    // Offset 6 of a GIF holds its screen's width and height; a smaller screen is written over them
    // while the frame keeps its 2x2 size.
    bigGif.replace(6, 4, std::string("\x01\x00\x01\x00", 4));

    struct Case {
        const char* name;
        std::wstring extension;
        std::string bytes;
    };
    // Each entry is a file that either stops early, claims more than its bytes hold, or uses a
    // layout the decoders do not read.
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
        // A fresh stream a case, and none of these may produce a decoder.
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
        // Every length from 1 up to one byte short of the full file; the full file itself decodes,
        // as other tests show.
        for (size_t size = 1; size < c.bytes.size(); ++size) {
            base::MemoryStream stream;
            EXPECT_EQ(Create(c.bytes.substr(0, size), stream, c.extension), nullptr) << "cut at " << size;
        }
    }
}

TEST(ImageLoaderTest, PngWithADamagedChunkOrTooLittleImageDataFails) {
    const std::string png = support::PngBytes(2, 2, kCorner);
    std::string badCrc = png;
    // The IEND chunk is the last 12 bytes, so the byte just before it is the last byte of the
    // preceding chunk's CRC.
    badCrc[png.size() - 12 - 1] ^= 0x55;  // the IDAT chunk's CRC, before IEND
    // A chunk length that reaches past the end of the file.
    std::string longChunk = png;
    // Byte 33 starts the length of the chunk after IHDR, 8 signature bytes plus 25 bytes of IHDR
    // in.
    longChunk.replace(33, 4, std::string("\x00\x01\x00\x00", 4));
    std::string taller = png;
    // IHDR's height sits at byte 20; raising it asks for more rows than the image data holds.
    taller.replace(20, 4, std::string("\x00\x00\x00\x40", 4));  // IHDR height 64, CRC now wrong too
    for (const std::string& bytes : {badCrc, longChunk, taller}) {
        base::MemoryStream stream;
        EXPECT_EQ(Create(bytes, stream, L".png"), nullptr);
    }
}

TEST(BitArrayTest, ResizeKeepsOnlyTheRequestedBitsAndClearsTheRest) {
    render::BitArray bits(20);
    // A new array starts with every bit clear.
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
    // Only bits 0 and 8 survive the shrink and the regrow, 7 having been cleared before.
    want[0] = want[8] = true;
    EXPECT_EQ(got, want);

    // Resizing with false clears every bit, even at the same count.
    bits.Resize(24, false);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_FALSE(bits.Get(i));
    bits.Resize(0, true);
    EXPECT_TRUE(bits.IsEmpty());
    bits.Resize(3, true);
    // A regrowth after resizing to 0 starts with clear bits too.
    EXPECT_FALSE(bits.Get(2));
}

namespace {

// The bytes with a big-endian (be) or little-endian 16- or 32-bit value
// written at the offset.
std::string Patched(std::string bytes, size_t at, uint32_t value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        // The first byte written is the most significant for big-endian: 16385 as 4 bytes
        // big-endian is 00 00 40 01, little-endian 01 40 00 00.
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        bytes[at + size_t(i)] = static_cast<char>((value >> shift) & 0xFF);
    }
    return bytes;
}

}  // namespace

// The library allocates for the size a header declares before it looks at
// the pixels (a 75-byte TGA claiming 65531 x 65532 made it ask for 4 GiB), so
// every format's header is read first and sides above 16384 are refused.
TEST(ImageLoaderTest, DevilRefusesDeclaredSidesAboveTheLimitBeforeDecoding) {
    // The shared main log's lines are collected here; each case expects exactly one line from its
    // refusal.
    auto logged = support::SharedMainLogTexts();
    const std::vector<uint32_t> four(4, 0xFF808080u);
    const std::string png = support::PngBytes(2, 2, four);
    const std::string bmp = support::BmpBytes(2, 2, four);
    const std::string gif = support::GifBytes(2, 2, {0xFF0000}, {0, 0, 0, 0}, -1);
    const std::string jpg = support::JpegGreyBytes(100);
    // The JPEG frame header: after its 2-byte marker and 2-byte length comes a precision byte, so
    // the height is at sof + 5 and the width at sof + 7.
    const size_t sof = jpg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // An uncompressed true-colour TGA header: no id and no colour map, 9 bytes of map and origin
    // fields, the two sides, 32 bits a pixel with top-left origin, then 57 bytes standing for
    // pixels, 75 bytes in all.
    const std::string giantTga = support::U16(0) + std::string(1, '\2') + std::string(9, '\0') + support::U16(65531) +
                                 support::U16(65532) + "\x20\x28" + std::string(57, '\x7F');
    ASSERT_EQ(giantTga.size(), 75u);

    struct Case {
        const char* title;
        std::string bytes;
        std::wstring extension;
        std::wstring declared;
    };
    // Each case declares one side above 16384 or an oversized square; the message must quote the
    // sides exactly as declared.
    const std::vector<Case> cases = {
        {"TGA of 75 bytes claiming 65531 x 65532", giantTga, L".tga", L"65531 x 65532"},
        {"PNG 16385 wide", Patched(png, 16, 16385, 4, true), L".png", L"16385 x 2"},
        {"PNG 2^31 high", Patched(png, 20, 0x80000000u, 4, true), L".png", L"2 x 2147483648"},
        {"BMP 16385 wide", Patched(bmp, 18, 16385, 4, false), L".bmp", L"16385 x 2"},
        {"BMP 16385 high, rows from the top", Patched(bmp, 22, 0u - 16385u, 4, false), L".bmp", L"2 x 16385"},
        {"GIF screen 16385 wide", Patched(gif, 6, 16385, 2, false), L".gif", L"16385 x 2"},
        {"JPEG frame 16385 high", Patched(jpg, sof + 5, 16385, 2, true), L".jpg", L"8 x 16385"},
        {"JPEG frame 65535 wide", Patched(jpg, sof + 7, 65535, 2, true), L".jpg", L"65535 x 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logged->clear();
        // The stream reads the case's bytes where they lie rather than a copy written into it.
        base::MemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        // The DevIL decoder is loaded directly, bypassing the loader, to see its own failure and
        // log line.
        render::ImageDataDevil devil;
        EXPECT_EQ(devil.Load(&stream, c.extension), QN_FAIL);
        // A refused file leaves the decoder with no size at all.
        EXPECT_EQ(devil.GetWidth(), 0);
        ASSERT_EQ(logged->size(), 1u);
        EXPECT_NE(logged->front().find(L"declares " + c.declared + L" pixels"), std::wstring::npos) << logged->front();
    }

    // The limit itself is decoded.
    const std::optional<Decoded> wide =
        Decode(support::PngBytes(16384, 1, std::vector<uint32_t>(16384, 0xFF000000u)), L".png");
    // 16384 is the largest side accepted; this 16384x1 PNG must still decode.
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 16384);
}

TEST(ImageLoaderTest, DevilReadsAStreamThatClaimsMoreThanItHoldsInBoundedSteps) {
    const std::string png = support::PngBytes(2, 2, std::vector<uint32_t>(4, 0xFF808080u));
    // The stream claims far more bytes than the small PNG it holds.
    support::CountingStream stream(png, 0xF0000000u);
    render::ImageDataDevil devil;
    EXPECT_EQ(devil.Load(&stream, L".png"), QN_FAIL);
    // The load fails, and no single read may ask for more than base::Stream::kCopyChunk, however
    // large the claimed size.
    EXPECT_LE(stream.largestRequest, base::Stream::kCopyChunk);
}

namespace {

// An 8-bit BMP, rows from the bottom padded to 4 bytes, with the palette's
// colours (0xRRGGBB) and the colour count the header gives (0: all 256).
std::string Bmp8Bytes(int width, int height, const std::vector<uint32_t>& colours, uint32_t listed,
                      const std::vector<uint8_t>& indices) {
    // Rows are padded to 4 bytes: a width of 3 gives 4-byte rows, a width of 2 also 4.
    const uint32_t rowBytes = (uint32_t(width) + 3) / 4 * 4;
    // A listed count of 0 means the full 256 colours, 1024 bytes of palette.
    const uint32_t paletteBytes = 4 * uint32_t(listed == 0 ? 256 : listed);
    // The pixels start after the 14-byte file header, the 40-byte info header and the palette:
    // 1078 with all colours.
    const uint32_t offset = 54 + paletteBytes;
    std::string out =
        "BM" + support::U32(offset + rowBytes * uint32_t(height)) + support::U32(0) + support::U32(offset);
    // The info header in order: its size, width, height, one plane, 8 bits a pixel, no
    // compression, four zero fields, the listed colour count and an important-colour count of 0.
    out += support::U32(40) + support::U32(uint32_t(width)) + support::U32(uint32_t(height)) + support::U16(1) +
           support::U16(8) + support::U32(0) + support::U32(0) + support::U32(0) + support::U32(0) +
           support::U32(listed) + support::U32(0);
    // Entries past the given colours are written as 0, so the palette always has the size the
    // header implies.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) {
        const uint32_t c = i < colours.size() ? colours[i] : 0;
        // Each entry is stored blue, green, red, then a zero byte.
        out += {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), '\0'};
    }
    // Rows go out from the bottom, so row height - 1 of the indices is written first.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(indices.begin() + y * width, indices.begin() + (y + 1) * width);
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

// A colour-mapped TGA, rows from the top: the map's type, its entries as
// stored (3 bytes each, of 24 bits), the count it claims, then one index a
// pixel.
std::string TgaMappedBytes(int width, int height, uint8_t mapType, const std::string& entries, uint32_t listed,
                           const std::string& indices) {
    // TGA header: no id, the map type, image type 1 (colour-mapped), map start 0, the listed
    // count, 24-bit entries, origin 0,0, the sides, 8-bit pixels and a descriptor with rows from
    // the top.
    return std::string{'\0', char(mapType), '\1'} + support::U16(0) + support::U16(listed) + "\x18" + support::U16(0) +
           support::U16(0) + support::U16(uint32_t(width)) + support::U16(uint32_t(height)) + "\x08\x20" + entries +
           indices;
}

// A GIF's header and global palette (19 bytes), frames, and the trailer.
std::string GifOfFrames(uint32_t width, uint32_t height, const std::vector<std::string>& frames) {
    // Only the header and global palette of a 2x1 file are kept; its own frame is replaced by the
    // given ones.
    std::string out = support::GifOnScreen(width, height, false).substr(0, 19);
    for (const std::string& frame : frames) out += frame;
    // A semicolon is the GIF trailer.
    return out + ";";
}

// A 2 x 1 frame at the origin: its local palette (none when empty) and its
// compressed data after the code size 2, as one sub-block, then the
// terminator.
std::string GifFrame(const std::string& localPalette, const std::string& data) {
    // 0x80 marks a local palette; the size field 6 means 2^(6+1) = 128 colours, 384 bytes.
    const char flags = localPalette.empty() ? '\0' : char(0x80 | 6);  // 128 colours
    // Image descriptor at 0,0 of 2x1, then the palette, the LZW code size 2, one sub-block whose
    // length byte is the data's size, and the zero terminator.
    return "\x2C" + support::U16(0) + support::U16(0) + support::U16(2) + support::U16(1) + std::string(1, flags) +
           localPalette + "\x02" + char(data.size()) + data + std::string(1, '\0');
}

}  // namespace

// The library trusts what a header says: it seeks to the data offset it
// reads, sizes palettes by the counts it reads, and builds every frame of the
// declared screen. A file whose header does not fit its bytes, or that asks
// for more than a picture of the game could need, is refused before the
// library sees it, with a line naming the file and the reason.
TEST(ImageLoaderTest, DevilFilesThatWouldMisleadTheLibraryAreRefusedNamingTheFile) {
    const std::vector<uint32_t> four(4, 0xFF808080u);
    const std::string bmp = support::BmpBytes(2, 2, four);  // 70 bytes, data at 54, rows of 8 bytes
    // The 15 bytes after the 19-byte header and palette of a 2x1 file: its one frame, reused to
    // build files of many frames.
    const std::string gifFrame = support::GifOnScreen(2, 1, false).substr(19, 15);
    const std::string png = support::PngBytes(2, 2, four);
    const std::string jpg = support::JpegGreyBytes(100);
    const size_t sof = jpg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // A 1x1 BMP of 32 bits with compression 3 (bit fields) but its data at offset 54, where the
    // three 4-byte masks after the 40-byte header still run to 66.
    const std::string bitFields = "BM" + support::U32(58) + support::U32(0) + support::U32(54) + support::U32(40) +
                                  support::U32(1) + support::U32(1) + support::U16(1) + support::U16(32) +
                                  support::U32(3) + std::string(20, '\0') + support::U32(0x00112233u);
    // 128 three-byte entries, the size GifFrame announces for a local palette.
    const std::string palette128(384, '\x40');
    // A segment at the end that claims more than the file holds: the
    // library's skipping of it never ends.
    const size_t sos = jpg.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    // An APP segment after the cut claiming length 20 with only its 2 length bytes and 2 more
    // present, 4 in all.
    const std::string jpgCut = jpg.substr(0, sos) + std::string("\xFF\xEC\x00\x14\x01\x01", 6);

    struct Case {
        const char* title;
        std::wstring extension;
        std::string bytes;
        std::wstring reason;
    };
    // Each case pairs a file with the exact reason the check must give; many sizes in the messages
    // come from the patched fields, such as 3 rows of 8 bytes from 54 reaching 78 past 70.
    const std::vector<Case> cases = {
        {"empty", L".png", "", L"the file is empty"},
        {"BMP of 31 bytes with its data offset at 0xFFFFFFD0", L".bmp", support::BmpWithDataOffsetBeforeItsStart(),
         L"its header is cut short"},
        {"BMP with its data offset at 0xFFFFFFD0", L".bmp", Patched(bmp, 10, 0xFFFFFFD0u, 4, false),
         L"its pixel data offset 4294967248 lies past its 70 bytes"},
        {"BMP with the old 12-byte header", L".bmp", Patched(bmp, 14, 12, 4, false), L"its header size 12 is not 40"},
        {"BMP data offset past its end", L".bmp", Patched(bmp, 10, 71, 4, false),
         L"its pixel data offset 71 lies past its 70 bytes"},
        {"BMP data offset inside its header", L".bmp", Patched(bmp, 10, 20, 4, false),
         L"its pixel data offset 20 lies inside its first 54 bytes"},
        {"BMP bit fields with no room for their masks", L".bmp", bitFields,
         L"its pixel data offset 54 lies inside its first 66 bytes"},
        {"BMP with a 108-byte header", L".bmp", Patched(bmp, 14, 108, 4, false), L"its header size 108 is not 40"},
        {"BMP of 7 bits a pixel", L".bmp", Patched(bmp, 28, 7, 2, false),
         L"its bit count 7 with compression 0 is not one it can read"},
        {"BMP of 24 bits, run-length compressed", L".bmp", Patched(bmp, 30, 1, 4, false),
         L"its bit count 24 with compression 1 is not one it can read"},
        {"BMP of two planes", L".bmp", Patched(bmp, 26, 2, 2, false), L"its plane count 2 is not 1"},
        {"BMP rows past its end", L".bmp", Patched(bmp, 22, 3, 4, false),
         L"3 rows of 8 bytes from offset 54 run past its 70 bytes"},
        {"BMP listing 2^32 - 1 colours", L".bmp", Patched(Bmp8Bytes(2, 1, {}, 0, {0, 0}), 46, 0xFFFFFFFFu, 4, false),
         L"it lists 4294967295 colours, more than 256"},
        {"BMP palette past its end", L".bmp", Bmp8Bytes(2, 1, {}, 0, {0, 0}).substr(0, 54 + 1000),
         L"its palette of 1024 bytes runs past its 1054 bytes"},
        {"BMP pixel past its palette", L".bmp", Bmp8Bytes(2, 1, {0xFF0000, 0x00FF00}, 2, {1, 2}),
         L"a pixel uses colour 2 of 2"},
        {"BMP 8-bit run-length with a partial palette", L".bmp",
         Patched(Bmp8Bytes(2, 1, {0xFF0000, 0x00FF00}, 2, {1, 0}), 30, 1, 4, false),
         L"a run-length 8-bit bitmap must carry all 256 colours"},
        {"BMP of 4097 x 4097", L".bmp", Patched(Patched(bmp, 18, 4097, 4, false), 22, 4097, 4, false),
         L"it declares 4097 x 4097 pixels, more than 16777216 in all"},
        {"GIF of 35 bytes declaring 16384 x 16384", L".gif", support::GifOnScreen(16384, 16384, false),
         L"it declares 16384 x 16384 pixels, more than 16777216 in all"},
        {"GIF of 43 bytes declaring 5890 x 8705", L".gif", support::GifOnScreen(5890, 8705, true),
         L"it declares 5890 x 8705 pixels, more than 16777216 in all"},
        {"GIF of 4096 x 4096 in five frames", L".gif",
         GifOfFrames(4096, 4096, {gifFrame, gifFrame, gifFrame, gifFrame, gifFrame}),
         L"it declares 4096 x 4096 pixels in 5 frames, more than 16777216 in all"},
        // The library builds every frame as a whole screen.
        {"GIF of 1024 x 1024 in 17 frames", L".gif", GifOfFrames(1024, 1024, std::vector<std::string>(17, gifFrame)),
         L"it declares 1024 x 1024 pixels in 17 frames, more than 16777216 in all"},
        // 1.5 MB that held the library for minutes: its time grows with the
        // square of the frame count.
        {"GIF of 100000 frames of 2 x 1", L".gif", GifOfFrames(2, 1, std::vector<std::string>(100000, gifFrame)),
         L"it has 100000 frames, more than 64"},
        // Codes of 3 bits: clear, 0, then 7 while the next free entry is 6.
        {"GIF code past the table", L".gif", GifOfFrames(2, 1, {GifFrame("", "\xC4\x0B")}),
         L"frame 1: its compressed data is not valid LZW"},
        // Clear, 0, and no end: the library would take the terminator for an
        // empty sub-block and read on with the bytes of an earlier file.
        {"GIF data without its end", L".gif", GifOfFrames(2, 1, {GifFrame("", std::string(1, '\x04'))}),
         L"frame 1: its compressed data ends before its end code"},
        // Frame 2 keeps frame 1's 384-byte palette and adds its own: the
        // library would copy both after the first into 768 bytes.
        {"GIF palettes past 768 bytes", L".gif",
         GifOfFrames(2, 1, {GifFrame(palette128, "\x44\x0A"), GifFrame(palette128, "\x44\x0A")}),
         L"frame 2's palette, after the one before, passes 768 bytes"},
        {"GIF without a frame", L".gif", GifOfFrames(2, 1, {}), L"it has no frame"},
        // Clear, 0, 2, end, with a palette of 2 colours.
        {"GIF pixel past its palette", L".gif", GifOfFrames(2, 1, {GifFrame("", "\x84\x0A")}),
         L"frame 1: a pixel uses colour 2 of 2"},
        {"GIF background past its palette", L".gif", Patched(support::GifOnScreen(2, 1, false), 11, 5, 1, false),
         L"frame 1 is filled with colour 5 of 2"},
        {"PNG of 4097 x 4097", L".png", Patched(Patched(png, 16, 4097, 4, true), 20, 4097, 4, true),
         L"it declares 4097 x 4097 pixels, more than 16777216 in all"},
        {"JPEG of 8000 x 8000", L".jpg", Patched(Patched(jpg, sof + 5, 8000, 2, true), sof + 7, 8000, 2, true),
         L"it declares 8000 x 8000 pixels, more than 16777216 in all"},
        {"JPEG segment past its end", L".jpg", jpgCut,
         L"its segment at byte " + std::to_wstring(sos) + L" claims 20 bytes where 4 remain"},
        // The library decodes the whole image once a scan, however short the
        // scan: 16000 scans of 29 bytes took it half a minute.
        {"progressive JPEG of 4096 x 4096 in 16001 scans", L".jpg",
         support::JpegProgressiveGreyBytes(4096, 4096, 16000), L"it has 16001 scans, more than 500"},
        {"progressive JPEG of 4096 x 4096 in 33 scans", L".jpg", support::JpegProgressiveGreyBytes(4096, 4096, 32),
         L"it declares 4096 x 4096 pixels in 33 scans, more than 524288000 over all its scans"},
        {"TGA colour-mapped without a map", L".tga", TgaMappedBytes(2, 1, 0, "", 0, std::string(2, '\0')),
         L"its colour map (type 0, 0 entries of 24 bits, 8-bit pixels) is not one it can read"},
        {"TGA pixel past its colour map", L".tga",
         TgaMappedBytes(2, 1, 1, "\x33\x22\x11\x66\x55\x44", 2, std::string("\x01\x02", 2)),
         L"a pixel uses colour 2 of 2"},
        {"TGA of 5000 x 4000", L".tga",
         Patched(Patched(support::TgaBytes(2, 2, four, true), 12, 5000, 2, false), 14, 4000, 2, false),
         L"it declares 5000 x 4000 pixels, more than 16777216 in all"},
    };
    // The DevIL type the check is told for each extension, the same the loader uses for that
    // extension.
    const std::map<std::wstring, ILenum> types = {
        {L".bmp", IL_BMP}, {L".gif", IL_GIF}, {L".jpg", IL_JPG}, {L".png", IL_PNG}, {L".tga", IL_TGA}};
    auto logged = support::SharedMainLogTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The check alone first: the library takes minutes over some of
        // these files, so one the check lets through never reaches it here.
        const std::wstring refusal =
            render::DevilFileRefusal(types.at(c.extension), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        // The reason must match word for word, since the loader's log line is built from it.
        EXPECT_EQ(refusal, c.reason);
        // A file the check lets through would go to the library, which may spend minutes on it, so
        // such a case stops here.
        if (refusal.empty()) continue;
        logged->clear();
        base::MemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        const std::wstring name = L"data/gui/picture" + c.extension;
        // The file name is passed so the refusal can name it in the log.
        std::unique_ptr<ImageData> data(
            render::ImageLoader::Instance()->CreateImageData(&stream, c.extension, nullptr, name));
        EXPECT_EQ(data, nullptr);
        ASSERT_EQ(logged->size(), 1u);
        // One line: the image's name, the reason, and a newline.
        EXPECT_EQ(logged->front(), L"Image " + name + L" is not decoded: " + c.reason + L"\n");
    }
}

TEST(ImageLoaderTest, DevilStillDecodesEveryShapeTheChecksLetThrough) {
    const std::string gifFrame = support::GifOnScreen(2, 1, false).substr(19, 15);
    // A 128-colour local palette of which only the first two colours are set, to 0x102030 and
    // 0x405060; the rest are 0.
    const std::string palette128 = std::string("\x10\x20\x30\x40\x50\x60", 6) + std::string(378, '\0');
    struct Case {
        const char* title;
        std::wstring extension;
        std::string bytes;
        int width;
        std::vector<uint32_t> pixels;
    };
    // Shapes close to each refusal: partial palettes, bit fields with room for their masks, 64
    // frames and 500 scans, all still within the limits.
    const std::vector<Case> cases = {
        {"BMP of 8 bits, two colours listed",
         L".bmp",
         Bmp8Bytes(3, 1, {0x112233, 0x445566}, 2, {1, 0, 1}),
         3,
         {0xFF445566u, 0xFF112233u, 0xFF445566u}},
        {"BMP of 8 bits, all colours",
         L".bmp",
         Bmp8Bytes(2, 2, {0x112233, 0x445566}, 0, {0, 1, 1, 0}),
         2,
         {0xFF112233u, 0xFF445566u, 0xFF445566u, 0xFF112233u}},
        {"BMP of 32 bits with bit fields",
         L".bmp",
         "BM" + support::U32(70) + support::U32(0) + support::U32(66) + support::U32(40) + support::U32(1) +
             support::U32(1) + support::U16(1) + support::U16(32) + support::U32(3) + std::string(20, '\0') +
             support::U32(0xFF0000u) + support::U32(0xFF00u) + support::U32(0xFFu) + support::U32(0x00112233u),
         1,
         {0xFF112233u}},
        {"PNG with a palette of 2 colours",
         L".png",
         support::PngPaletteBytes(2, 1, {0x112233, 0x445566}, {1, 0}),
         2,
         {0xFF445566u, 0xFF112233u}},
        {"TGA colour-mapped",
         L".tga",
         TgaMappedBytes(2, 1, 1, "\x33\x22\x11\x66\x55\x44", 2, std::string("\x01\x00", 2)),
         2,
         {0xFF445566u, 0xFF112233u}},
        {"GIF of two frames", L".gif", GifOfFrames(2, 1, {gifFrame, gifFrame}), 2, {0xFF000000u, 0xFFFFFFFFu}},
        {"GIF of 64 frames",
         L".gif",
         GifOfFrames(2, 1, std::vector<std::string>(64, gifFrame)),
         2,
         {0xFF000000u, 0xFFFFFFFFu}},
        {"progressive JPEG in 500 scans", L".jpg", support::JpegProgressiveGreyBytes(16, 8, 499), 16,
         std::vector<uint32_t>(128, 0xFF808080u)},
        {"GIF with a local palette",
         L".gif",
         GifOfFrames(2, 1, {GifFrame(palette128, "\x44\x0A")}),
         2,
         {0xFF102030u, 0xFF405060u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::optional<Decoded> image = Decode(c.bytes, c.extension);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        // Every word is compared, so a decode that passed the check but misread the palette or
        // frames would show here.
        EXPECT_EQ(image->pixels, c.pixels);
    }

    // A palette may be shorter than its indices' range, but every pixel
    // must name one of its colours: the library converts unchecked.
    EXPECT_FALSE(Decode(support::PngPaletteBytes(2, 1, {0x112233, 0x445566}, {1, 2}), L".png"));

    // The pixel limit itself: a screen of 4096 x 4096 around a 2 x 1 frame.
    base::MemoryStream stream;
    // The screen is exactly 4096 x 4096 while its frame is 2x1; the check counts the screen, so
    // this is the largest accepted.
    std::unique_ptr<ImageData> largest = Create(support::GifOnScreen(4096, 4096, false), stream, L".gif");
    ASSERT_TRUE(largest);
    // Width times height equals kMaxDevilPixels exactly, the limit and not one past it.
    EXPECT_EQ(largest->GetWidth() * largest->GetHeight(), int(render::kMaxDevilPixels));

    // A picture of a million pixels may use every scan.
    base::MemoryStream scanned;
    // kMaxJpegScans - 1 given to the builder makes kMaxJpegScans scans, as 499 made the 500 above;
    // 1024 x 1024 over 500 scans is 524288000 pixels, exactly the budget in the refusal message.
    std::unique_ptr<ImageData> everyScan =
        Create(support::JpegProgressiveGreyBytes(1024, 1024, render::kMaxJpegScans - 1), scanned, L".jpg");
    ASSERT_TRUE(everyScan);
    // The image is decoded in full, so its width is the declared 1024.
    EXPECT_EQ(everyScan->GetWidth(), 1024);
}
