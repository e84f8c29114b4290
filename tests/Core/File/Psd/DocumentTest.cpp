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
