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
    masked.maskData = BeU32(0) + BeU32(0) + BeU32(1025) + BeU32(2048) + "\xFF" + std::string(3, '\0');
    support::PsdChannel mask;
    mask.id = -2;
    mask.compression = support::kZip;
    mask.useStored = true;
    mask.stored = support::EncodeChannel(support::kZip, std::vector<uint8_t>(2048 * 1025, 0), 1025, 2048);
    masked.channels.push_back(mask);
    support::PsdDocument patterned = psdtest::RgbDocument(1, 1);
    patterned.globalBlocks = {
        {"Patt", support::PatternBytes(1, 3, 2048, 1025,
                                       std::vector<std::vector<uint8_t>>(3, std::vector<uint8_t>(2048 * 1025, 0)),
                                       support::kZip)}};
    const std::vector<support::PsdLayer> atTheLimitSeven(7, support::ZipZerosLayer("zeros", 2048, 1024));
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
        {"layer of 1025 x 2048 over a merged image of 1 x 1",
         ZeroDocument(1, 1, {support::ZipZerosLayer("zeros", 1025, 2048)}), psd::Status::TooManyPixels},
        {"layer mask of 2048 x 1025", ZeroDocument(1, 1, {masked}), psd::Status::TooManyPixels},
        {"pattern of 2048 x 1025", support::PsdBytes(patterned), psd::Status::TooManyPixels},
        {"merged image and 7 layers of 2048 x 1024: the limit in all", ZeroDocument(2048, 1024, atTheLimitSeven),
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
