/*
 * Checks how single pixels and small images of each PSD colour mode and depth become packed ARGB
 * words, 0xAARRGGBB, as the expected values show. The `Convert` helper points each plane at a
 * one-sample vector and runs `ConvertPlanes` on a 1 x 1 image. The tests go on to compare CMYK
 * results with a closed formula, check that bitmap rows are padded to whole bytes, and check
 * indexed palettes with their count and transparent index. They also test the same rules through a
 * loaded indexed document and through colour structures.
 */
#include "Core/File/Psd/ColorConversion.h"

#include <gtest/gtest.h>

#include "Core/File/Psd/Document.h"
#include "PsdFixture.h"

namespace {

// One pixel converted from its planes, each holding one sample.
uint32_t Convert(uint16_t mode, uint16_t depth, const std::vector<std::vector<uint8_t>>& color,
                 const std::vector<uint8_t>* alpha = nullptr, const psd::IndexedColors& indexed = {}) {
    psd::Planes planes;
    for (size_t i = 0; i < color.size(); ++i) planes.color[i] = color[i].data();
    planes.alpha = alpha ? alpha->data() : nullptr;
    // The output starts at a non-zero marker, so the cases expecting 0 show that `ConvertPlanes`
    // wrote 0 for an unsupported mode and depth rather than leaving the pixel untouched.
    uint32_t out = 0x12345678u;
    psd::ConvertPlanes(mode, depth, 1, 1, planes, indexed, &out);
    return out;
}

}  // namespace

TEST(PsdColorTest, PixelsOfEveryModeAndDepth) {
    const std::vector<uint8_t> alpha40 = {0x40};
    const std::vector<uint8_t> alpha40Wide = {0x40, 0xFF};
    struct Case {
        const char* what;
        uint16_t mode;
        uint16_t depth;
        std::vector<std::vector<uint8_t>> color;
        const std::vector<uint8_t>* alpha;
        uint32_t want;
    };
    // At 16 bits only the first, high byte of each big-endian sample counts: {0x80, 0xFF} reads as
    // 0x80. CMYK bytes are stored inverted, so 255 is no ink. Full cyan gives red (65535 - 255 *
    // 255) >> 8 = 1, hence 0x01 rather than 0. Multichannel three inks do the same in its second
    // plane.
    const Case cases[] = {
        {"grey", psd::MODE_GRAYSCALE, 8, {{0x80}}, nullptr, 0xFF808080u},
        {"grey with alpha", psd::MODE_GRAYSCALE, 8, {{0x80}}, &alpha40, 0x40808080u},
        {"grey 16-bit uses the high byte", psd::MODE_GRAYSCALE, 16, {{0x80, 0xFF}}, &alpha40Wide, 0x40808080u},
        {"duotone as grey", psd::MODE_DUOTONE, 8, {{0x21}}, nullptr, 0xFF212121u},
        {"rgb", psd::MODE_RGB, 8, {{0x11}, {0x22}, {0x33}}, &alpha40, 0x40112233u},
        {"rgb 16-bit", psd::MODE_RGB, 16, {{0x11, 0xFF}, {0x22, 0x01}, {0x33, 0x80}}, nullptr, 0xFF112233u},
        {"cmyk without ink", psd::MODE_CMYK, 8, {{255}, {255}, {255}, {255}}, nullptr, 0xFFFFFFFFu},
        {"cmyk full black", psd::MODE_CMYK, 8, {{255}, {255}, {255}, {0}}, nullptr, 0xFF000000u},
        {"cmyk full cyan", psd::MODE_CMYK, 8, {{0}, {255}, {255}, {255}}, nullptr, 0xFF01FFFFu},
        {"cmyk with alpha", psd::MODE_CMYK, 16, {{255, 0}, {255, 0}, {255, 0}, {255, 0}}, &alpha40Wide, 0x40FFFFFFu},
        {"multichannel three inks", psd::MODE_MULTICHANNEL, 8, {{255}, {0}, {255}}, nullptr, 0xFFFF01FFu},
        {"multichannel at 16 bits has no conversion", psd::MODE_MULTICHANNEL, 16, {{0, 0}}, nullptr, 0u},
        {"bitmap set bit is black", psd::MODE_BITMAP, 1, {{0x80}}, nullptr, 0xFF000000u},
        {"bitmap clear bit is white", psd::MODE_BITMAP, 1, {{0x7F}}, nullptr, 0xFFFFFFFFu},
        {"8-bit data in bitmap mode has no conversion", psd::MODE_BITMAP, 8, {{0x80}}, nullptr, 0u},
        {"1-bit data in grey mode has no conversion", psd::MODE_GRAYSCALE, 1, {{0x80}}, nullptr, 0u},
        {"missing rgb planes read 0", psd::MODE_RGB, 8, {{0x11}}, nullptr, 0xFF110000u},
    };
    // The label is streamed into each failure so that the failing case can be named.
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.mode, c.depth, c.color, c.alpha), c.want) << c.what;
    }
}

TEST(PsdColorTest, LabWhiteIsANearWhiteOpaqueGrey) {
    // An a and b of 128 are the neutral middle of the 8-bit range, so full lightness should come
    // out close to white with three nearly equal channels.
    const uint32_t white = Convert(psd::MODE_LAB, 8, {{255}, {128}, {128}});
    EXPECT_EQ(white >> 24, 0xFFu);
    const int r = (white >> 16) & 0xFF, g = (white >> 8) & 0xFF, b = white & 0xFF;
    EXPECT_GE(r, 245);
    EXPECT_NEAR(r, g, 3);
    EXPECT_NEAR(g, b, 3);
    EXPECT_EQ(Convert(psd::MODE_LAB, 8, {{0}, {128}, {128}}), 0xFF000000u);
    // Saturated corners stay within a byte.
    for (int a : {-128, 127}) {
        for (int bb : {-128, 127}) {
            const uint32_t pixel = psd::LabToArgb(255, 50.0, a, bb);
            EXPECT_EQ(pixel >> 24, 0xFFu);
        }
    }
}

TEST(PsdColorTest, CmykStaysWithinAByteForEveryInkAndBlack) {
    for (int c = 0; c < 256; ++c) {
        for (int k = 0; k < 256; ++k) {
            // This is the closed form `CmykToArgb` must match for ink amounts. For c = 128 and k =
            // 0 it gives (65535 - 32640) >> 8 = 128. For c = 0 and k = 255 it gives 255 >> 8 = 0.
            const int value = (65535 - (255 - k) * c - 256 * k) >> 8;
            ASSERT_GE(value, 0) << c << " " << k;
            ASSERT_LE(value, 255) << c << " " << k;
            // Cyan, magenta and yellow are given equal values, so every channel of the result must
            // be the same byte.
            ASSERT_EQ(psd::CmykToArgb(255, c, c, c, k),
                      psd::PackArgb(255, uint8_t(value), uint8_t(value), uint8_t(value)));
        }
    }
}

TEST(PsdColorTest, BitmapRowsArePaddedToWholeBytes) {
    // Ten pixels a row take two bytes; the second row starts at byte 2.
    const uint8_t bits[] = {0x80, 0x40, 0x00, 0x40};
    psd::Planes planes;
    planes.color[0] = bits;
    std::vector<uint32_t> out(20);
    // The ten-pixel width makes each row 10 bits long, so the last 6 bits of each row's second
    // byte are skipped before the next row is read.
    psd::ConvertPlanes(psd::MODE_BITMAP, 1, 10, 2, planes, {}, out.data());
    for (int x = 0; x < 10; ++x) {
        // In row 0, 0x80 sets the first bit (x 0) and 0x40 sets the second bit of byte 2 (x 9).
        // Row 1, 0x00 0x40, has only x 9 set.
        EXPECT_EQ(out[size_t(x)], x == 0 || x == 9 ? 0xFF000000u : 0xFFFFFFFFu) << x;
        EXPECT_EQ(out[size_t(10 + x)], x == 9 ? 0xFF000000u : 0xFFFFFFFFu) << x;
    }
}

TEST(PsdColorTest, IndexedValuesBeyondTheCountOrTransparentAreClear) {
    std::vector<uint32_t> palette(256);
    // Entry i is opaque grey i, so index 6 reads as 0xFF060606.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
    struct Case {
        int count;
        int transparent;
        uint8_t value;
        uint32_t want;
    };
    // Each case gives the count, the transparent index (-1 for none), the pixel's index and the
    // result. An index at or beyond the count, or equal to the transparent index, gives
    // transparent white 0x00FFFFFF.
    const Case cases[] = {
        {4, -1, 5, 0x00FFFFFFu},
        {256, 5, 5, 0x00FFFFFFu},
        {256, 5, 6, 0xFF060606u},
        {256, -1, 0, 0xFF000000u},
    };
    for (const Case& c : cases) {
        const psd::IndexedColors indexed{&palette, c.count, c.transparent};
        EXPECT_EQ(Convert(psd::MODE_INDEXED, 8, {{c.value}}, nullptr, indexed), c.want) << c.count << " " << c.value;
    }
}

// Indexed documents read resources 1046 and 1047 when present; without them
// every palette entry shows.
TEST(PsdColorTest, IndexedDocumentsUseTheirCountAndTransparencyResources) {
    // Four pixels in one row, with indexes 0 to 3 in the single plane.
    support::PsdDocument d = psdtest::RgbDocument(4, 1);
    d.mode = psd::MODE_INDEXED;
    d.channels = 1;
    for (int run = 0; run < 3; ++run) {
        // The colour mode data is three runs of 256 bytes, each 0..255, so palette entry i is grey
        // i.
        for (int i = 0; i < 256; ++i) d.colorModeData += static_cast<char>(i);
    }
    d.compositePlanes = {{0, 1, 2, 3}};
    const std::vector<uint32_t> all = {0xFF000000u, 0xFF010101u, 0xFF020202u, 0xFF030303u};
    {
        const psdtest::Loaded loaded = psdtest::LoadBytes(support::PsdBytes(d));
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        EXPECT_EQ(loaded.document->composite, all);
    }
    // Resource 1046 limits the palette to 3 entries, so index 3 clears. Resource 1047 makes index
    // 1 transparent. Only indexes 0 and 2 stay opaque.
    d.resources = {{1046, "", support::BeU16(3)}, {1047, "", support::BeU16(1)}};
    const psdtest::Loaded loaded = psdtest::LoadBytes(support::PsdBytes(d));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.document->composite, (std::vector<uint32_t>{0xFF000000u, 0x00FFFFFFu, 0xFF020202u, 0x00FFFFFFu}));
}

TEST(PsdColorTest, ColorStructures) {
    // Space 0 takes the first three components as red, green and blue. Space 5 gives transparent
    // white, the same clear value as indexed pixels beyond the count.
    EXPECT_EQ(psd::ColorStructureToArgb(0, {0x12, 0x34, 0x56, 0}), 0xFF123456u);
    EXPECT_EQ(psd::ColorStructureToArgb(1, {0, 255, 255, 0}), 0xFFFF0000u);
    EXPECT_EQ(psd::ColorStructureToArgb(2, {255, 255, 255, 255}), 0xFFFFFFFFu);
    EXPECT_EQ(psd::ColorStructureToArgb(7, {0, 0, 0, 0}), 0xFF000000u);
    EXPECT_EQ(psd::ColorStructureToArgb(5, {1, 2, 3, 4}), 0x00FFFFFFu);
}
