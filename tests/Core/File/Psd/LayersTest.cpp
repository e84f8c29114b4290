/*
 * Checks how psd documents built by the support writer are loaded through psdtest::LoadBytes:
 * PackBits rows, 16-bit zip prediction, every channel compression at 8 and 16 bits, and channel
 * lookup by id. It also covers layer record fields, masks and blending ranges, negative layer
 * counts, group dividers and parent links, and the Lr16 list replacing the first list. The
 * remaining tests cover flat documents built from the composite image and extra channels named by
 * resources. Many cases write good bytes, overwrite a field at a computed offset and expect one
 * particular psd::Status.
 */
#include <gtest/gtest.h>

#include "Core/File/Psd/ChannelDecoder.h"
#include "Core/File/Psd/Document.h"
#include "PsdFixture.h"

namespace {

using psdtest::LoadBytes;
using support::BeU16;
using support::BeU32;

// Six pixels for a 3x2 layer with alpha in the high byte, covering opaque, half and zero alpha;
// the last three are equal, so each plane ends in repeated bytes.
const std::vector<uint32_t> kPixels = {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u, 0xFFA0B0C0u, 0xFFA0B0C0u};

// Places the one layer in a 3x2 RGB document and returns its serialised bytes.
std::string OneLayer(const support::PsdLayer& layer) {
    support::PsdDocument d = psdtest::RgbDocument(3, 2);
    d.layers = {layer};
    return support::PsdBytes(d);
}

}  // namespace

// A header byte 0x00-0x7F copies that many plus one literal bytes, 0x81-0xFF repeats the next byte
// 257 minus the header times (0xFE gives 3, 0x81 gives 128), and 0x80 does nothing; output stops
// at the row's room or at the end of the input.
TEST(PsdChannelTest, PackBitsRows) {
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        size_t room;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"repeat", {0xFE, 0x7F}, 8, {0x7F, 0x7F, 0x7F}},
        {"no operation", {0x80}, 8, {}},
        {"literal", {0x02, 1, 2, 3}, 8, {1, 2, 3}},
        {"repeat clipped by the row", {0x81, 9}, 4, {9, 9, 9, 9}},
        {"literal clipped by the row", {0x05, 1, 2, 3, 4, 5, 6}, 2, {1, 2}},
        {"literal clipped by the data", {0x05, 1, 2}, 8, {1, 2}},
        {"repeat without its byte", {0xFE}, 8, {}},
    };
    for (const Case& c : cases) {
        // Four guard bytes of 0xEE past the room reveal any write beyond the row.
        std::vector<uint8_t> out(c.room + 4, 0xEE);
        const size_t written = psd::UnpackBitsRow(c.in.data(), c.in.size(), out.data(), c.room);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(written)), c.want) << c.what;
        // Nothing beyond the row's room is touched.
        for (size_t i = c.room; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << c.what;
    }
}

TEST(PsdChannelTest, SixteenBitPredictionCarriesIntoTheHighByte) {
    // The bytes are stored as prediction deltas: the first sample is 0x00FF and the second adds
    // 0x0001, giving 0x0100, so the sum must carry into the high byte.
    const std::string data = support::EncodeChannel(support::kZip, {0x00, 0xFF, 0x00, 0x01}, 1, 4);
    std::vector<uint8_t> out(4);
    psd::ChannelShape shape;
    shape.rows = 1;
    shape.rowSamples = 2;
    shape.depth = 16;
    ASSERT_EQ(psd::DecodeChannel(psd::COMPRESSION_ZIP_PREDICTION, reinterpret_cast<const uint8_t*>(data.data()),
                                 data.size(), shape, out.data()),
              psd::Status::Ok);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0xFF, 0x01, 0x00}));
}

// The same layer stored with each compression decodes to the same pixels,
// at 8 and at 16 bits.
TEST(PsdChannelTest, EveryCompressionGivesTheSamePixels) {
    for (uint16_t depth : {uint16_t(8), uint16_t(16)}) {
        for (uint16_t compression : {support::kRaw, support::kRle, support::kZip, support::kZipPrediction}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " compression " << compression);
            support::PsdLayer layer = support::RgbaLayer("l", 1, 2, 3, 2, kPixels, compression);
            // At 16 bits each sample gets the original byte as its high byte and byte*3+1 as its
            // low byte, and the expected pixels stay kPixels.
            if (depth == 16) {
                // Each byte becomes a sample whose low byte differs, to show only the high byte counts.
                for (support::PsdChannel& channel : layer.channels) {
                    std::vector<uint8_t> wide;
                    for (uint8_t byte : channel.plane) {
                        wide.push_back(byte);
                        wide.push_back(static_cast<uint8_t>(byte * 3 + 1));
                    }
                    channel.plane = wide;
                }
            }
            support::PsdDocument d = psdtest::RgbDocument(4, 4);
            d.depth = depth;
            d.layers = {layer};
            const psdtest::Loaded loaded = LoadBytes(support::PsdBytes(d));
            ASSERT_EQ(loaded.status, psd::Status::Ok);
            ASSERT_EQ(loaded.document->layers.size(), 1u);
            EXPECT_EQ(loaded.document->layers[0].pixels, kPixels);
        }
    }
}

TEST(PsdChannelTest, DamagedChannelDataFails) {
    struct Case {
        const char* what;
        uint16_t compression;
        std::string stored;
        psd::Status want;
    };
    // A valid zip stream of six bytes of 7, cut in half for one of the cases below.
    const std::string zip = support::EncodeChannel(support::kZip, std::vector<uint8_t>(6, 7), 2, 3);
    const Case cases[] = {
        {"unknown compression", 4, "abcdef", psd::Status::BadCompression},
        {"raw too short", support::kRaw, "abc", psd::Status::ShortData},
        {"rle table too short", support::kRle, std::string(1, '\0'), psd::Status::ShortData},
        // The second row claims 9 bytes where 4 remain.
        {"rle row past the data", support::kRle,
         BeU16(4) + BeU16(9) +
             "\x02"
             "abc\x02"
             "def",
         psd::Status::ShortData},
        {"zip cut short", support::kZip, zip.substr(0, zip.size() / 2), psd::Status::BadInflate},
        {"not zip", support::kZip, "garbage!", psd::Status::BadInflate},
    };
    for (const Case& c : cases) {
        support::PsdLayer layer = support::RgbaLayer("l", 0, 0, 3, 2, kPixels);
        // Channel 1 holds id 0; only its data is replaced, so the other channels still decode and
        // the status comes from this one.
        layer.channels[1].useStored = true;
        layer.channels[1].compression = c.compression;
        layer.channels[1].stored = c.stored;
        EXPECT_EQ(LoadBytes(OneLayer(layer)).status, c.want) << c.what;
    }
}

// Channels are found by id, whatever order they are stored in.
TEST(PsdLayersTest, ChannelsAreFoundByTheirIds) {
    support::PsdLayer layer = support::RgbaLayer("l", 0, 0, 3, 2, kPixels);
    // The channels start in id order -1, 0, 1, 2.
    std::swap(layer.channels[1], layer.channels[3]);  // -1, 2, 1, 0
    std::swap(layer.channels[2], layer.channels[3]);  // -1, 2, 0, 1
    ASSERT_EQ(layer.channels[1].id, 2);
    ASSERT_EQ(layer.channels[2].id, 0);
    const psdtest::Loaded loaded = LoadBytes(OneLayer(layer));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.document->layers[0].pixels, kPixels);
}

TEST(PsdLayersTest, RecordFieldsAndLengthsLandWhereTheyShould) {
    // The rectangle 1, 2, 3, 5 gives height 3 - 1 = 2 and width 5 - 2 = 3, followed by the default
    // colour 0x80, flags and two padding bytes.
    const std::string mask20 = BeU32(1) + BeU32(2) + BeU32(3) + BeU32(5) + "\x80\x01" + std::string(2, '\0');
    // The leading rectangle of 9s and its zero colour are followed by colour 0x40 and the
    // rectangle 1, 2, 3, 5; the checks below expect the second set.
    const std::string mask36 = BeU32(9) + BeU32(9) + BeU32(9) + BeU32(9) + std::string("\0\0\x03\x40", 4) + BeU32(1) +
                               BeU32(2) + BeU32(3) + BeU32(5);
    // Five 8-byte ranges make 40 bytes; only the four that follow the first are expected in
    // record.ranges.channels, so channel 3 holds 3 and 0xFF00.
    std::string ranges40 = BeU16(0) + BeU16(0xFFFF) + BeU16(0) + BeU16(0xFFFF);
    for (int c = 0; c < 4; ++c) ranges40 += BeU16(c) + BeU16(0xFF00) + BeU16(1) + BeU16(0xFFFF);
    struct Case {
        std::string name;
        std::string mask;
        std::string ranges;
    };
    std::vector<Case> cases;
    // Names of 0 to 7 characters take every remainder modulo 4 of the name field's length, so each
    // amount of padding is read.
    for (int n = 0; n <= 7; ++n) cases.push_back({std::string("abcdefg").substr(0, size_t(n)), "", ""});
    cases.push_back({"mask20", mask20, ""});
    cases.push_back({"mask36", mask36, ranges40});
    cases.push_back({"ranges40", "", ranges40});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::PsdLayer layer = support::RgbaLayer(c.name, 0, 0, 3, 2, kPixels);
        layer.maskData = c.mask;
        layer.blendingRanges = c.ranges;
        layer.blendKey = "mul ";
        layer.opacity = 128;
        // Flag 0x02 is expected to make the layer invisible and 0x01 to mark its transparency
        // protected, while the iOpa block's first byte 0x40 becomes the fill opacity.
        layer.flags = 0x02 | 0x01;
        layer.blocks.push_back({"iOpa", std::string("\x40\0\0\0", 4)});
        const psdtest::Loaded loaded = LoadBytes(OneLayer(layer));
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        const psd::LayerRecord& record = loaded.document->layers[0];
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.blendMode, 3);
        EXPECT_EQ(record.opacity, 128);
        EXPECT_FALSE(record.visible);
        EXPECT_TRUE(record.transparencyProtected);
        EXPECT_EQ(record.fillOpacity, 0x40);
        EXPECT_EQ(record.pixels, kPixels);
        if (!c.mask.empty()) {
            EXPECT_EQ(record.mask.top, 1);
            EXPECT_EQ(record.mask.width, 3);
            EXPECT_EQ(record.mask.height, 2);
            EXPECT_EQ(record.mask.defaultColor, c.mask.size() == 20 ? 0x80 : 0x40);
        }
        if (!c.ranges.empty()) {
            ASSERT_EQ(record.ranges.channels.size(), 4u);
            EXPECT_EQ(record.ranges.channels[3][0], 3);
            EXPECT_EQ(record.ranges.channels[3][1], 0xFF00);
        }
    }
}

TEST(PsdLayersTest, NegativeCountsEmptyLayersAndUserMasks) {
    support::PsdDocument d = psdtest::RgbDocument(8, 8);
    // A layer of width 0 still stores its channels; they are skipped by length.
    support::PsdLayer empty = support::RgbaLayer("empty", 4, 4, 0, 0, {});
    for (support::PsdChannel& channel : empty.channels) {
        channel.useStored = true;
        channel.compression = support::kRle;
        channel.stored = "xyz";
    }
    support::PsdLayer masked = support::RgbaLayer("masked", 0, 0, 3, 2, kPixels, support::kRle);
    // The mask rectangle 0, 0, 1, 2 covers one row of two bytes, which the id -2 channel below
    // supplies.
    masked.maskData = BeU32(0) + BeU32(0) + BeU32(1) + BeU32(2) + std::string("\xFF\0\0\0", 4);
    support::PsdChannel mask;
    mask.id = -2;
    mask.plane = {0x11, 0x22};
    masked.channels.push_back(mask);
    d.layers = {empty, masked, support::RgbaLayer("top", 0, 0, 3, 2, kPixels, support::kZip)};
    // The layer count is written negated, and the three layers must still be read.
    d.negativeLayerCount = true;
    const psdtest::Loaded loaded = LoadBytes(support::PsdBytes(d));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    ASSERT_EQ(loaded.document->layers.size(), 3u);
    EXPECT_TRUE(loaded.document->layers[0].pixels.empty());
    EXPECT_EQ(loaded.document->layers[1].pixels, kPixels);
    EXPECT_EQ(loaded.document->layers[1].mask.bytes, (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(loaded.document->layers[2].pixels, kPixels);
}

TEST(PsdLayersTest, GroupsLinkTheirImagesAndTakeTheirKindFromTheDivider) {
    support::PsdLayer start16 = support::GroupStart("g");
    // The long divider form: type, "8BIM", blend key and a sub-type.
    start16.blocks = {{"lsct", BeU32(2) + "8BIM" + "diss" + BeU32(0)}};
    // A length of 3 UTF-16 units holding 'g', 0x00E9 and 0; the expected name drops the trailing
    // zero.
    start16.blocks.push_back({"luni", BeU32(3) + BeU16(u'g') + BeU16(0x00E9) + BeU16(0)});
    support::PsdDocument d = psdtest::RgbDocument(4, 4);
    // Expected links: "b", stored below the group's start record, gets parent 3, while "a", below
    // the end divider, has no parent.
    d.layers = {support::RgbaLayer("a", 0, 0, 3, 2, kPixels), support::GroupEnd(),
                support::RgbaLayer("b", 0, 0, 3, 2, kPixels), start16};
    const psdtest::Loaded loaded = LoadBytes(support::PsdBytes(d));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    const std::vector<psd::LayerRecord>& layers = loaded.document->layers;
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[1].kind, psd::LAYER_GROUP_END);
    EXPECT_EQ(layers[1].name, "</Layer group>");
    EXPECT_EQ(layers[3].kind, psd::LAYER_GROUP_START);
    EXPECT_EQ(layers[3].sectionType, 2u);
    EXPECT_EQ(layers[3].sectionBlendMode, 1);
    EXPECT_TRUE(layers[3].hasUnicodeName);
    EXPECT_EQ(layers[3].unicodeName, u"g\u00E9");
    EXPECT_EQ(layers[2].parent, 3);
    EXPECT_EQ(layers[0].parent, -1);

    // A divider whose signature is not "8BIM" stops the load.
    d.layers[3].blocks = {{"lsct", BeU32(1) + "8BIX" + "norm"}};
    EXPECT_EQ(LoadBytes(support::PsdBytes(d)).status, psd::Status::BadDividerSignature);
}

TEST(PsdLayersTest, BrokenRecordsFail) {
    support::PsdLayer layer = support::RgbaLayer("l", 0, 0, 3, 2, kPixels);
    const std::string good = OneLayer(layer);
    // The record starts after the header (26), the colour-mode and resource
    // lengths (8), the section and layer-info lengths (8) and the count (2).
    const size_t record = 44;
    // The record begins with its top field, which is 0 here.
    ASSERT_EQ(good.substr(record, 4), BeU32(0));
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
        psd::Status want;
    };
    // The 16-byte rectangle, the 2-byte channel count and four channel entries of 2-byte id plus
    // 4-byte length put the signature at record + 42.
    const size_t signature = record + 16 + 2 + 4 * 6;
    const Case cases[] = {
        {"negative width", record + 12, BeU32(0xFFFFFFFFu), psd::Status::TooLarge},
        {"width beyond the limit", record + 12, BeU32(40000), psd::Status::TooLarge},
        {"too many channels", record + 16, BeU16(57), psd::Status::TooLarge},
        {"channel length beyond the data", record + 20, BeU32(0x10000000u), psd::Status::ShortData},
        {"record signature", signature, "8BIX", psd::Status::BadLayerSignature},
        {"extra data beyond the section", signature + 12, BeU32(0x10000000u), psd::Status::ShortData},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        EXPECT_EQ(LoadBytes(bytes).status, c.want) << c.what;
    }
    // The name claims 1000 characters but only one follows, so the block runs out of data.
    layer.blocks.push_back({"luni", BeU32(1000) + BeU16('x')});
    EXPECT_EQ(LoadBytes(OneLayer(layer)).status, psd::Status::ShortData);
    layer.blocks = {{"lsct", BeU32(3)}};
    std::string badBlock = OneLayer(layer);
    // Only the block's signature is changed, to "8BIX", leaving its length intact.
    badBlock.replace(badBlock.find("8BIMlsct"), 4, "8BIX");
    EXPECT_EQ(LoadBytes(badBlock).status, psd::Status::BadBlockSignature);
}

// A layer much larger than any of its stored data could decode to is refused
// before its buffers are made; this one holds the most pixels a picture may.
TEST(PsdLayersTest, HugeLayersWithLittleDataAreRefused) {
    support::PsdLayer layer = support::RgbaLayer("l", 0, 0, 3, 2, kPixels);
    // 2048 x 1024 = 2,097,152 pixels, against only 100 stored bytes per channel.
    layer.right = 2048;
    layer.bottom = 1024;
    for (support::PsdChannel& channel : layer.channels) {
        channel.useStored = true;
        channel.compression = support::kRle;
        channel.stored = std::string(100, '\0');
    }
    EXPECT_EQ(LoadBytes(OneLayer(layer)).status, psd::Status::TooLarge);
    // Without any channel the layer would still get its pixels.
    layer.channels.clear();
    EXPECT_EQ(LoadBytes(OneLayer(layer)).status, psd::Status::TooLarge);
}

TEST(PsdLayersTest, SixteenBitLayersReplaceTheFirstList) {
    support::PsdDocument d = psdtest::RgbDocument(4, 4);
    d.layers = {support::RgbaLayer("eight", 0, 0, 3, 2, kPixels)};
    // The expectations take 0xFF from the first component's high byte as red in 0xFFFF0000 and the
    // opacity 50 from the sixth value.
    d.globalMask =
        BeU16(0) + BeU16(0xFF00) + BeU16(0) + BeU16(0) + BeU16(0) + BeU16(50) + "\x01" + std::string(3, '\0');
    const std::string second = support::LayerInfoBytes({support::RgbaLayer("sixteen", 0, 0, 3, 2, kPixels)}, false, 8);
    d.globalBlocks = {{"Lr16", ""}, {"xxxx", "skipped"}};
    std::string bytes = support::PsdBytes(d);
    // "Lr16" holds a layer information with its own length in place of a block length.
    const size_t at = bytes.find("8BIMLr16");
    ASSERT_NE(at, std::string::npos);
    // The Lr16 block's 4-byte length is overwritten by the second list, which begins with its own
    // length.
    bytes.replace(at + 8, 4, second);
    // The layer section grew by the second list less the length field it replaced.
    const size_t sectionAt = 26 + 4 + 4;
    const uint32_t section = uint32_t(uint8_t(bytes[sectionAt])) << 24 | uint32_t(uint8_t(bytes[sectionAt + 1])) << 16 |
                             uint32_t(uint8_t(bytes[sectionAt + 2])) << 8 | uint32_t(uint8_t(bytes[sectionAt + 3]));
    // Subtracting 4 accounts for the block length that the second list replaced.
    bytes.replace(sectionAt, 4, BeU32(section + static_cast<uint32_t>(second.size()) - 4));
    const psdtest::Loaded loaded = LoadBytes(bytes);
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    ASSERT_EQ(loaded.document->layers.size(), 1u);
    // Only the Lr16 layer remains, and the "xxxx" block after it does not disturb the load.
    EXPECT_EQ(loaded.document->layers[0].name, "sixteen");
    EXPECT_EQ(loaded.document->globalMask.color, 0xFFFF0000u);
    EXPECT_EQ(loaded.document->globalMask.opacity, 50);
}

TEST(PsdCompositeTest, FlatDocumentGetsOneRecordFromItsCompositeWithAlphaAfterTheColours) {
    for (uint16_t compression : {support::kRaw, support::kRle, support::kZip, support::kZipPrediction}) {
        SCOPED_TRACE(compression);
        support::PsdDocument d = psdtest::RgbDocument(3, 2);
        // With four channels and no layers, the fourth plane is expected to become the
        // transparency channel, id -1, of a single record built from the composite.
        d.channels = 4;
        d.compositeCompression = compression;
        d.compositePlanes = support::RgbaPlanes(kPixels, true);
        const psdtest::Loaded loaded = LoadBytes(support::PsdBytes(d));
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        EXPECT_EQ(loaded.document->composite, kPixels);
        ASSERT_EQ(loaded.document->layers.size(), 1u);
        const psd::LayerRecord& record = loaded.document->layers[0];
        EXPECT_TRUE(record.fromComposite);
        EXPECT_TRUE(record.name.empty());
        EXPECT_EQ(record.width, 3);
        EXPECT_EQ(record.height, 2);
        ASSERT_EQ(record.channels.size(), 4u);
        EXPECT_EQ(record.channels[3].id, -1);
        EXPECT_EQ(record.pixels, kPixels);
    }
}

TEST(PsdCompositeTest, ExtraChannelsNamedByResourcesAreNotTransparency) {
    support::PsdDocument d = psdtest::RgbDocument(3, 2);
    d.channels = 4;
    // The resource gives the extra channel a name, so its plane is kept as alpha-channel data and
    // the composite is fully opaque.
    d.resources = {{1006, "",
                    std::string("\x05"
                                "Spot1",
                                6)}};
    d.compositePlanes = support::RgbaPlanes(kPixels, true);
    const psdtest::Loaded loaded = LoadBytes(support::PsdBytes(d));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    for (size_t i = 0; i < kPixels.size(); ++i) EXPECT_EQ(loaded.document->composite[i], kPixels[i] | 0xFF000000u);
    const psd::AlphaChannel& spot = loaded.document->resources.alphaChannels.at(0);
    EXPECT_EQ(spot.data, d.compositePlanes[3]);
    // Modes that skip the image data, or layers present with mode 2, leave it empty.
    EXPECT_TRUE(LoadBytes(support::PsdBytes(d), psd::ParseMode::ThumbnailOnly).document->composite.empty());
}

TEST(PsdCompositeTest, DamagedCompositeFails) {
    support::PsdDocument d = psdtest::RgbDocument(3, 2);
    // Compression 7 matches none of the four known kinds.
    d.compositeCompression = 7;
    EXPECT_EQ(LoadBytes(support::PsdBytes(d)).status, psd::Status::BadCompression);
    d.compositeCompression = support::kRaw;
    std::string bytes = support::PsdBytes(d);
    // Dropping the final byte leaves the raw composite one byte short.
    bytes.pop_back();
    EXPECT_EQ(LoadBytes(bytes).status, psd::Status::ShortData);
}
