/*
 * Checks how the PSD reader walks the image resource section and which values it keeps from it.
 * Each test builds bytes with the support writer through WithResources, loads them with LoadBytes
 * and inspects the Status and the loaded ImageResources. WithResources puts a single 1x1 layer
 * after the resources, and that layer's name and pixel act as a sentinel. If a block's padding is
 * misread, the walk ends at the wrong offset and the layer no longer reads back as "after". The
 * thumbnail tests add a JPEG payload and check that it either decodes to opaque ARGB or fails with
 * BadThumbnail.
 */
#include <gtest/gtest.h>

#include "Core/File/Psd/Document.h"
#include "PsdFixture.h"

namespace {

using psdtest::LoadBytes;
using support::BeU16;
using support::BeU32;

// A document with these resources and one 1x1 layer after them, so that a
// misaligned walk shows in the layer section.
std::string WithResources(const std::vector<support::PsdResource>& resources, uint16_t channels = 3) {
    // The composite stays all zeros from RgbDocument; only the channel count varies, which the
    // alpha channel test raises to 5 to make room for two alpha channels.
    support::PsdDocument d = psdtest::RgbDocument(1, 1);
    d.channels = channels;
    d.resources = resources;
    d.layers.push_back(support::RgbaLayer("after", 0, 0, 1, 1, {0xFF112233u}));
    return support::PsdBytes(d);
}

// Builds a length-prefixed UTF-16 string: a 32-bit big-endian count of code units, then each unit
// as big-endian 16 bits, so u"AB" becomes 00 00 00 02 00 41 00 42.
std::string Utf16(const std::u16string& text) {
    std::string bytes = BeU32(static_cast<uint32_t>(text.size()));
    for (char16_t unit : text) bytes += BeU16(unit);
    return bytes;
}

}  // namespace

// The 16 bytes of the first expectation are 4 for the signature, 2 for the id, 2 for the empty
// name (its length byte plus a pad), 4 for the size, 3 of data and 1 pad.
TEST(PsdResourcesTest, BlocksArePaddedToEvenSizes) {
    // The layout pinned by hand: the name's length byte and text take an even
    // count, and data of size 3 is followed by one padding byte.
    EXPECT_EQ(support::ResourceBytes({1037, "", "abc"}), std::string("8BIM\x04\x0D\0\0\0\0\0\x03"
                                                                     "abc\0",
                                                                     16));
    // A one-character name takes its length byte plus one byte, already even, so 4 + 2 + 2 + 4 + 0
    // = 12; with "ab" the name's 3 bytes pad to 4, giving 14.
    EXPECT_EQ(support::ResourceBytes({1037, "a", ""}).size(), 12u);
    EXPECT_EQ(support::ResourceBytes({1037, "ab", ""}).size(), 14u);

    struct Case {
        const char* what;
        std::vector<support::PsdResource> resources;
    };
    // Each case puts a block of a chosen shape before the angle block, id 1037, so the angle of 45
    // is read only if the first block's name and data padding were skipped exactly.
    const Case cases[] = {
        {"odd data", {{1000, "", "abc"}, {1037, "", BeU32(45)}}},
        {"name of 0", {{1000, "", "x"}, {1037, "", BeU32(45)}}},
        {"name of 1", {{1000, "n", "xy"}, {1037, "n", BeU32(45)}}},
        {"name of 2", {{1000, "nm", "xyz"}, {1037, "nm", BeU32(45)}}},
        {"empty data", {{1000, "", ""}, {1037, "abc", BeU32(45)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const psdtest::Loaded loaded = LoadBytes(WithResources(c.resources));
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        EXPECT_EQ(loaded.document->resources.globalAngle, 45u);
        ASSERT_EQ(loaded.document->layers.size(), 1u);
        EXPECT_EQ(loaded.document->layers[0].name, "after");
        EXPECT_EQ(loaded.document->layers[0].pixels, std::vector<uint32_t>{0xFF112233u});
    }
}

TEST(PsdResourcesTest, AbsentAngleAndAltitudeReadThirtyAndUnknownIdsAreSkipped) {
    // Id 4000 is not one the reader keeps, so its four bytes must be skipped; with no angle or
    // altitude block both read 30, and the 16-bit value 7 from block 1024 becomes targetLayer.
    const psdtest::Loaded loaded = LoadBytes(WithResources({{4000, "", "zzzz"}, {1024, "", BeU16(7)}}));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.document->resources.globalAngle, 30u);
    EXPECT_EQ(loaded.document->resources.globalAltitude, 30u);
    EXPECT_EQ(loaded.document->resources.targetLayer, 7);
}

TEST(PsdResourcesTest, KeptValues) {
    // The version block's fields in order: a 32-bit version, one byte that sets hasRealMergedData,
    // the writer and reader names as length-prefixed UTF-16, then a 32-bit file version.
    const std::string version = BeU32(1) + std::string(1, '\1') + Utf16(u"Writer") + Utf16(u"Reader") + BeU32(1);
    const psdtest::Loaded loaded = LoadBytes(WithResources({
        {1005, "", BeU32(72u << 16) + BeU16(1) + BeU16(2) + BeU32(0x00488000u) + BeU16(1) + BeU16(2)},
        {1007, "",
         BeU16(0) + BeU16(0x1200) + BeU16(0x3400) + BeU16(0x5600) + BeU16(0) + BeU16(50) + std::string("\x01\0", 2)},
        {1008, "",
         std::string("\x03"
                     "cap",
                     4)},
        {1026, "", BeU16(4) + BeU16(5) + BeU16(6)},
        {1034, "", BeU16(1)},
        {1042, "", BeU16(1)},
        {1049, "", BeU32(60)},
        {1057, "", version},
    }));
    // Resolutions are 16.16 fixed point: 72 << 16 reads as 72.0, and 0x00488000 is 0x48 = 72 plus
    // 0x8000 / 65536 = 0.5, hence 72.5. The display colour keeps the high byte of each 16-bit
    // component, so 0x1200, 0x3400 and 0x5600 give 0xFF123456 with opaque alpha.
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    const psd::ImageResources& r = loaded.document->resources;
    EXPECT_TRUE(r.hasResolution);
    EXPECT_EQ(r.hRes, 72.0);
    EXPECT_EQ(r.vRes, 72.5);
    EXPECT_EQ(r.widthUnit, 2);
    EXPECT_EQ(r.displayColor, 0xFF123456u);
    EXPECT_EQ(r.displayOpacity, 50);
    EXPECT_EQ(r.displayKind, 1);
    EXPECT_EQ(r.caption, "cap");
    EXPECT_EQ(r.groupIds, (std::vector<uint16_t>{4, 5, 6}));
    EXPECT_EQ(r.protectedFlag, 1);
    EXPECT_EQ(r.effectsVisible, 1);
    EXPECT_EQ(r.globalAltitude, 60u);
    EXPECT_TRUE(r.hasRealMergedData);
    EXPECT_EQ(r.writerName, u"Writer");
    EXPECT_EQ(r.readerName, u"Reader");
    EXPECT_EQ(r.fileVersion, 1u);
}

TEST(PsdResourcesTest, AlphaChannelTableIsFixedByItsFirstResource) {
    const std::string names = std::string(
                                  "\x07"
                                  "Alpha 1",
                                  8) +
                              std::string(
                                  "\x07"
                                  "Alpha 2",
                                  8);
    // A later resource with more entries fills only the table it found.
    const psdtest::Loaded loaded = LoadBytes(WithResources({{1006, "", names},
                                                            {1045, "", Utf16(u"A") + Utf16(u"B") + Utf16(u"C")},
                                                            {1053, "", BeU32(9) + BeU32(8) + BeU32(7)}},
                                                           5));
    // With 5 channels in an RGB document, channels 3 and 4 are alpha, so firstAlpha is 3 and
    // alphaCount is 2; the third Unicode name and the id 7 have no entry to go to.
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    const psd::ImageResources& r = loaded.document->resources;
    EXPECT_EQ(r.alphaCount, 2);
    EXPECT_EQ(r.firstAlpha, 3);
    ASSERT_EQ(r.alphaChannels.size(), 2u);
    EXPECT_EQ(r.alphaChannels[0].name, "Alpha 1");
    EXPECT_EQ(r.alphaChannels[1].name, "Alpha 2");
    EXPECT_EQ(r.alphaChannels[1].unicodeName, u"B");
    EXPECT_EQ(r.alphaChannels[1].id, 8u);
}

TEST(PsdResourcesTest, BrokenWalksFail) {
    std::string bytes = WithResources({{1037, "", BeU32(45)}});
    // The first block's signature follows the section length at offset 34.
    ASSERT_EQ(bytes.substr(34, 4), "8BIM");
    std::string badSignature = bytes;
    badSignature.replace(34, 4, "8BIX");
    EXPECT_EQ(LoadBytes(badSignature).status, psd::Status::BadResourceSignature);
    // A block whose size reaches past the section.
    std::string tooLong = bytes;
    // Offset 42 is the block's size field: the signature starts at 34, then come 4 bytes of
    // "8BIM", 2 of id and 2 of padded empty name. A size near 2 GiB runs past the end of the
    // section, which is reported as ShortData rather than as a signature error.
    tooLong.replace(42, 4, BeU32(0x7FFFFFF0u));
    EXPECT_EQ(LoadBytes(tooLong).status, psd::Status::ShortData);
}

namespace {

// Builds a thumbnail resource: format 1, width, height, a row size of width*3, a total of
// width*height*3, the JPEG's byte count, 24 bits per pixel, 1 plane, and then the JPEG itself.
std::string ThumbnailResource(uint32_t width, uint32_t height, const std::string& jpeg) {
    return BeU32(1) + BeU32(width) + BeU32(height) + BeU32(width * 3) + BeU32(width * height * 3) +
           BeU32(static_cast<uint32_t>(jpeg.size())) + BeU16(24) + BeU16(1) + jpeg;
}

// Returns the byte of an ARGB value at the given bit shift: 16 for red, 8 for green, 0 for blue.
uint8_t Channel(uint32_t argb, int shift) { return static_cast<uint8_t>(argb >> shift); }

}  // namespace

TEST(PsdResourcesTest, JpegThumbnailDecodesToOpaqueArgb) {
    // Flat 8x8 blocks at the highest quality come back within a step or two.
    std::vector<uint32_t> colour(16 * 8);
    // Columns 0 to 7 of each 16-pixel row take one colour and columns 8 to 15 the other, so each
    // 8x8 block of the 16x8 image is flat.
    for (size_t i = 0; i < colour.size(); ++i) colour[i] = (i % 16) < 8 ? 0xFFC03020u : 0xFF2040E0u;
    struct Case {
        const char* what;
        bool grey;
        uint16_t id;
    };
    // Id 1033 is decoded too, with the same layout and the same expected pixels as 1036.
    for (const Case& c : {Case{"rgb", false, 1036}, Case{"grey", true, 1036}, Case{"old resource", false, 1033}}) {
        SCOPED_TRACE(c.what);
        const std::string jpeg = support::JpegBytes(16, 8, colour, c.grey);
        const psdtest::Loaded loaded = LoadBytes(WithResources({{c.id, "", ThumbnailResource(16, 8, jpeg)}}));
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        const psd::Thumbnail& t = loaded.document->resources.thumbnail;
        EXPECT_TRUE(t.present);
        ASSERT_EQ(t.pixels.size(), colour.size());
        for (size_t i = 0; i < colour.size(); ++i) {
            const uint32_t got = t.pixels[i];
            EXPECT_EQ(got >> 24, 0xFFu);
            for (int shift : {16, 8, 0}) {
                // A grey JPEG keeps the blue byte in every component.
                const int want = Channel(colour[i], c.grey ? 0 : shift);
                EXPECT_NEAR(Channel(got, shift), want, 2) << i;
            }
        }
    }
}

TEST(PsdResourcesTest, DamagedThumbnailsFailCleanly) {
    const std::vector<uint32_t> grey(64, 0xFF808080u);
    const std::string jpeg = support::JpegBytes(8, 8, grey, true);
    struct Case {
        const char* what;
        std::string data;
    };
    // A frame header claiming 12-bit samples, which this decoder refuses.
    std::string precision = jpeg;
    const size_t frame = precision.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // Offset 4 from the marker skips its two bytes and the two length bytes, landing on the sample
    // precision byte.
    precision[frame + 4] = 12;
    // "size differs" declares 16x8 while the JPEG holds 8x8, so a JPEG that decodes cleanly still
    // fails when it disagrees with the header; an empty payload fails the same way.
    const Case cases[] = {
        {"cut short", ThumbnailResource(8, 8, jpeg.substr(0, jpeg.size() / 2))},
        {"not a JPEG", ThumbnailResource(8, 8, std::string(200, 'x'))},
        {"12-bit frame", ThumbnailResource(8, 8, precision)},
        {"size differs", ThumbnailResource(16, 8, jpeg)},
        {"no data", ThumbnailResource(8, 8, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadBytes(WithResources({{1036, "", c.data}})).status, psd::Status::BadThumbnail);
    }
    // Without the thumbnail the same document loads.
    EXPECT_EQ(LoadBytes(WithResources({{1036, "", cases[0].data}}), psd::ParseMode::NoThumbnail).status,
              psd::Status::Ok);
    // A raw thumbnail (format 0) is kept undecoded.
    std::string raw = ThumbnailResource(8, 8, jpeg);
    // Writing 0 over the first field sets the format to raw; the thumbnail is then present, but
    // its pixels stay empty.
    raw.replace(0, 4, BeU32(0));
    const psdtest::Loaded loaded = LoadBytes(WithResources({{1036, "", raw}}));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_TRUE(loaded.document->resources.thumbnail.present);
    EXPECT_TRUE(loaded.document->resources.thumbnail.pixels.empty());
}
