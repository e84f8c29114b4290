#include "Core/File/Psd/Document.h"

#include <gtest/gtest.h>

#include "PsdFixture.h"
#include "support/TempFolder.h"

namespace {

using psdtest::LoadBytes;
using support::BeU16;
using support::BeU32;

std::string Header(const std::string& signature, uint16_t version, uint16_t depth, uint16_t mode) {
    return signature + BeU16(version) + std::string(6, '\0') + BeU16(3) + BeU32(2) + BeU32(2) + BeU16(depth) +
           BeU16(mode);
}

}  // namespace

TEST(PsdDocumentTest, BrokenHeadersFailWithTheirStatus) {
    const std::string valid = support::PsdBytes(psdtest::RgbDocument(2, 2));
    struct Case {
        const char* what;
        std::string bytes;
        psd::Status want;
    };
    const Case cases[] = {
        {"empty file", "", psd::Status::ShortData},
        {"25 bytes", valid.substr(0, 25), psd::Status::ShortData},
        {"wrong signature", Header("8BPX", 1, 8, 3) + valid.substr(26), psd::Status::NotPsd},
        {"version 2", Header("8BPS", 2, 8, 3) + valid.substr(26), psd::Status::BadVersion},
        {"depth 32", Header("8BPS", 1, 32, 3) + valid.substr(26), psd::Status::BadDepth},
        {"mode 5", Header("8BPS", 1, 8, 5) + valid.substr(26), psd::Status::BadMode},
        {"mode 10", Header("8BPS", 1, 8, 10) + valid.substr(26), psd::Status::BadMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const psdtest::Loaded loaded = LoadBytes(c.bytes);
        EXPECT_EQ(loaded.status, c.want);
        EXPECT_EQ(loaded.document, nullptr);
    }
    EXPECT_EQ(LoadBytes(valid).status, psd::Status::Ok);
}

TEST(PsdDocumentTest, SidesBeyondTheFormatLimitAreRefusedBeforeAnyBuffer) {
    for (uint32_t side : {30001u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::string bytes = support::PsdBytes(psdtest::RgbDocument(1, 1));
        bytes.replace(18, 4, BeU32(side));
        EXPECT_EQ(LoadBytes(bytes).status, psd::Status::TooLarge) << side;
    }
    // At the limit, a size its stored data cannot hold is refused as well.
    std::string bytes = support::PsdBytes(psdtest::RgbDocument(1, 1));
    bytes.replace(18, 4, BeU32(30000));
    EXPECT_EQ(LoadBytes(bytes).status, psd::Status::TooLarge);
}

namespace {

// An RGB document of width x height whose merged image is one ZIP stream of
// zeros, with these layers.
std::string ZeroDocument(uint32_t width, uint32_t height, const std::vector<support::PsdLayer>& layers) {
    support::PsdDocument d = psdtest::RgbDocument(width, height);
    d.compositeCompression = support::kZip;
    d.layers = layers;
    return support::PsdBytes(d);
}

}  // namespace

// A ZIP channel of zeros decodes to a thousand times its size: one layer and
// the merged image of 8192 x 8192 in 522 KB held the start for 16 times its
// usual length and 900 MB. Every picture of a document is held to the limit
// of every picture (2048 x 1024, 2097152 pixels), and all of them together
// to eight times that, from their headers, before any of their pixels.
TEST(PsdDocumentTest, PicturesBeyondThePixelLimitsAreRefusedFromTheirHeaders) {
    support::PsdLayer masked = support::ZipZerosLayer("zeros", 1, 1);
    const support::PsdLayer mask = support::ZipZerosMaskLayer("mask", 2048, 1025);
    masked.maskData = mask.maskData;
    masked.channels.push_back(mask.channels.front());
    support::PsdDocument patterned = psdtest::RgbDocument(1, 1);
    patterned.globalBlocks = {
        {"Patt", support::PatternBytes(1, 3, 2048, 1025,
                                       std::vector<std::vector<uint8_t>>(3, std::vector<uint8_t>(2048 * 1025, 0)),
                                       support::kZip)}};
    // Masks cost the fewest bytes a pixel (their channel and their kept
    // bytes), so only they reach the pixel limit in all within the bytes.
    const std::vector<support::PsdLayer> atTheLimitSeven(7, support::ZipZerosMaskLayer("mask", 2048, 1024));
    std::vector<support::PsdLayer> atTheLimitSevenAndOne = atTheLimitSeven;
    atTheLimitSevenAndOne.push_back(support::ZipZerosLayer("zeros", 1, 1));
    struct Case {
        const char* what;
        std::string bytes;
        psd::Status want;
    };
    const Case cases[] = {
        {"merged image of 2048 x 1024, the limit", ZeroDocument(2048, 1024, {}), psd::Status::Ok},
        {"merged image of 2048 x 1025", ZeroDocument(2048, 1025, {}), psd::Status::TooManyPixels},
        {"layer of 2048 x 1025", ZeroDocument(1, 1, {support::ZipZerosLayer("zeros", 2048, 1025)}),
         psd::Status::TooManyPixels},
        // Counted when its pixels are reached, the layer would be refused
        // for its empty channels instead (TooLarge).
        {"layer of 2048 x 1025 whose raw channels store nothing",
         ZeroDocument(1, 1, {support::EmptyChannelsLayer("empty", 2048, 1025, 4, support::kRaw)}),
         psd::Status::TooManyPixels},
        {"layer of 1025 x 2048 over a merged image of 1 x 1",
         ZeroDocument(1, 1, {support::ZipZerosLayer("zeros", 1025, 2048)}), psd::Status::TooManyPixels},
        {"layer mask of 2048 x 1025", ZeroDocument(1, 1, {masked}), psd::Status::TooManyPixels},
        {"pattern of 2048 x 1025", support::PsdBytes(patterned), psd::Status::TooManyPixels},
        {"merged image and 7 layer masks of 2048 x 1024: the limit in all", ZeroDocument(2048, 1024, atTheLimitSeven),
         psd::Status::Ok},
        {"the same and a layer of 1 x 1", ZeroDocument(2048, 1024, atTheLimitSevenAndOne),
         psd::Status::TooManyPixelsInAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const psdtest::Loaded loaded = LoadBytes(c.bytes);
        EXPECT_EQ(loaded.status, c.want);
        EXPECT_EQ(loaded.document != nullptr, c.want == psd::Status::Ok);
    }
}

namespace {

// A document of width x height whose layers and merged image store nothing:
// written at 0 x 0, so that its merged image is an empty ZIP stream, then
// given its sides.
std::string HeadersOnly(uint32_t width, uint32_t height, uint16_t channels, uint16_t depth,
                        const std::vector<support::PsdLayer>& layers) {
    support::PsdDocument d = psdtest::RgbDocument(0, 0);
    d.channels = channels;
    d.depth = depth;
    d.compositeCompression = support::kZip;
    d.layers = layers;
    std::string bytes = support::PsdBytes(d);
    bytes.replace(14, 4, BeU32(height));
    bytes.replace(18, 4, BeU32(width));
    return bytes;
}

}  // namespace

// A document may declare 56 channels of 16 bits a pixel: a layer of 2048 x
// 1024 then decodes into 224 MB, 28 times the 4 bytes a pixel its pixels
// are kept in. Every picture is charged what decoding it holds (its
// channels' buffer, bytes a sample included, and 4 bytes a pixel for the
// pixels kept), and a document over 64 MB in all (its pixel limit at 4 bytes)
// is refused from its headers. The channels below store nothing: any check
// made once a picture's data is reached refuses them for that instead
// (TooLarge), so the status says the charge came from the headers.
TEST(PsdDocumentTest, PicturesThatWouldDecodeToMoreThanTheDocumentsShareAreRefusedFromTheirHeaders) {
    const support::PsdLayer huge = support::EmptyChannelsLayer("huge", 2048, 1024, 56, support::kZip);
    support::PsdLayer masked = support::EmptyChannelsLayer("masked", 1, 1, 56, support::kZip);
    masked.maskData = support::ZipZerosMaskLayer("mask", 2048, 1024).maskData;
    support::PsdDocument rgbaAtTheShare = psdtest::RgbDocument(2048, 1024);
    rgbaAtTheShare.channels = 4;
    rgbaAtTheShare.compositeCompression = support::kZip;
    rgbaAtTheShare.layers.assign(3, support::ZipZerosLayer("zeros", 2048, 1024));
    support::PsdDocument rgbaPastTheShare = rgbaAtTheShare;
    rgbaPastTheShare.layers.push_back(support::ZipZerosLayer("zeros", 1, 1));
    struct Case {
        const char* what;
        std::string bytes;
        psd::Status want;
    };
    const Case cases[] = {
        {"7 layers and a merged image of 2048 x 1024, 56 channels of 16 bits each",
         HeadersOnly(2048, 1024, 56, 16, std::vector<support::PsdLayer>(7, huge)), psd::Status::TooManyBytesInAll},
        {"a layer of 2048 x 1024 of 56 channels of 16 bits over a merged image of 1 x 1",
         HeadersOnly(1, 1, 3, 16, {huge}), psd::Status::TooManyBytesInAll},
        // 2 MB a channel, the mask's size, for each of the 56.
        {"a layer of 1 x 1 of 56 channels of 8 bits with a mask of 2048 x 1024", HeadersOnly(1, 1, 3, 8, {masked}),
         psd::Status::TooManyBytesInAll},
        // 24 MB each: 4 channels of 4 MB and 8 MB of pixels.
        {"three RGBA layers of 2048 x 1024 of 16 bits",
         HeadersOnly(
             1, 1, 3, 16,
             std::vector<support::PsdLayer>(3, support::EmptyChannelsLayer("rgba", 2048, 1024, 4, support::kZip))),
         psd::Status::TooManyBytesInAll},
        // 14 MB for the merged image's 3 channels and pixels, 16 MB for each
        // layer: the fourth passes 64 MB. These were within the pixel limit
        // in all.
        {"7 RGBA layers of 8 bits and a merged image of 2048 x 1024",
         ZeroDocument(2048, 1024, std::vector<support::PsdLayer>(7, support::ZipZerosLayer("zeros", 2048, 1024))),
         psd::Status::TooManyBytesInAll},
        // 16 MB each: 67108864 bytes in all.
        {"3 RGBA layers of 8 bits and an RGBA merged image of 2048 x 1024, the share",
         support::PsdBytes(rgbaAtTheShare), psd::Status::Ok},
        {"the same and an RGBA layer of 1 x 1", support::PsdBytes(rgbaPastTheShare), psd::Status::TooManyBytesInAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const psdtest::Loaded loaded = LoadBytes(c.bytes);
        EXPECT_EQ(loaded.status, c.want);
        EXPECT_EQ(loaded.document != nullptr, c.want == psd::Status::Ok);
    }
}

TEST(PsdDocumentTest, HeaderValuesAreKept) {
    support::PsdDocument d = psdtest::RgbDocument(5, 3);
    d.channels = 4;
    d.depth = 16;
    const psdtest::Loaded loaded = LoadBytes(support::PsdBytes(d));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.document->width, 5);
    EXPECT_EQ(loaded.document->height, 3);
    EXPECT_EQ(loaded.document->channelCount, 4);
    EXPECT_EQ(loaded.document->depth, 16);
    EXPECT_EQ(loaded.document->mode, psd::MODE_RGB);
}

TEST(PsdDocumentTest, MissingFileFailsAndLeavesTheResultUntouched) {
    support::TempFolder folder;
    auto keep = std::make_unique<psd::Document>();
    psd::Document* before = keep.get();
    EXPECT_EQ(psd::LoadDocument(keep, folder.Path() + "none.psd"), psd::Status::CannotOpen);
    EXPECT_EQ(keep.get(), before);
    EXPECT_EQ(psd::LoadDocument(keep, ""), psd::Status::CannotOpen);

    support::WriteFileBytes(folder.Path() + "a.psd", support::PsdBytes(psdtest::RgbDocument(3, 2)));
    std::unique_ptr<psd::Document> document;
    ASSERT_EQ(psd::LoadDocument(document, folder.Path() + "a.psd"), psd::Status::Ok);
    EXPECT_EQ(document->width, 3);
}

TEST(PsdDocumentTest, PaletteIsReadAsThreeRunsAndTheRestSkipped) {
    // 256 entries: red i, green 255 - i, blue i / 2.
    support::PsdDocument indexed = psdtest::RgbDocument(1, 1);
    indexed.mode = psd::MODE_INDEXED;
    indexed.channels = 1;
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 256; ++i) {
            const int value = run == 0 ? i : run == 1 ? 255 - i : i / 2;
            indexed.colorModeData += static_cast<char>(value);
        }
    }
    const psdtest::Loaded a = LoadBytes(support::PsdBytes(indexed));
    ASSERT_EQ(a.status, psd::Status::Ok);
    ASSERT_EQ(a.document->palette.size(), 256u);
    EXPECT_EQ(a.document->palette[0], 0xFF00FF00u);
    EXPECT_EQ(a.document->palette[200], 0xFFC83764u);

    // Ten bytes make three entries; the resources after them still line up.
    support::PsdDocument duotone = psdtest::RgbDocument(1, 1);
    duotone.mode = psd::MODE_DUOTONE;
    duotone.channels = 1;
    duotone.colorModeData = "ABCDEFGHIJ";
    duotone.resources.push_back({1037, "", BeU32(90)});
    const psdtest::Loaded b = LoadBytes(support::PsdBytes(duotone));
    ASSERT_EQ(b.status, psd::Status::Ok);
    ASSERT_EQ(b.document->palette.size(), 3u);
    EXPECT_EQ(b.document->palette[0], 0xFF414447u);
    EXPECT_EQ(b.document->resources.globalAngle, 90u);
}

TEST(PsdDocumentTest, BlendKeysMapToTheirNumbersAndUnknownKeysToNormal) {
    const char* keys[] = {"norm", "diss", "dark", "mul ", "idiv", "lbrn", "lite", "scrn",
                          "div ", "lddg", "over", "sLit", "hLit", "vLit", "lLit", "pLit",
                          "hMix", "diff", "smud", "hue ", "sat ", "colr", "lum ", "pass"};
    for (int i = 0; i < 24; ++i) {
        const uint32_t key = uint32_t(uint8_t(keys[i][0])) << 24 | uint32_t(uint8_t(keys[i][1])) << 16 |
                             uint32_t(uint8_t(keys[i][2])) << 8 | uint32_t(uint8_t(keys[i][3]));
        EXPECT_EQ(psd::BlendModeFromKey(key), i) << keys[i];
    }
    EXPECT_EQ(psd::BlendModeFromKey(psd::FourCC("xxxx")), 0);
}

TEST(PsdDocumentTest, HeaderOnlyModeStopsAfterTheHeader) {
    std::string bytes = support::PsdBytes(psdtest::RgbDocument(4, 4));
    bytes.resize(26);
    const psdtest::Loaded loaded = LoadBytes(bytes, psd::ParseMode::HeaderOnly);
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.document->width, 4);
    EXPECT_EQ(LoadBytes(bytes).status, psd::Status::ShortData);
}
