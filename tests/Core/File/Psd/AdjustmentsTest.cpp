/*
 * Tests how psd::Document loading decodes per-layer keyed blocks, adjustment layers, type tool
 * records and document-level patterns. Every test but the pattern one goes through Load. Load
 * wraps the given blocks in a one-layer 1x1 RGB document built with the support fixtures,
 * serializes it with PsdBytes and parses it back with psdtest::LoadBytes. Each test then checks
 * either the decoded fields of that single layer, including the variant values in its items list,
 * or the exact failure Status for a bad version or signature. The pattern test builds its own
 * document carrying a global Patt block.
 */
#include <gtest/gtest.h>

#include "Core/File/Psd/Document.h"
#include "PsdFixture.h"

namespace {

using namespace support;

// Keeps the load status next to the document so a test can assert on the status before touching
// the layer; layer() reads the first layer and assumes loading produced one.
struct OneLayer {
    psd::Status status;
    std::unique_ptr<psd::Document> document;
    const psd::LayerRecord& layer() const { return document->layers.at(0); }
};

// The layer is 1x1, named "l", and holds one opaque black pixel. Only its extra blocks vary
// between tests, so any difference in the result comes from those blocks. The document pointer is
// moved out of the Loaded value, which leaves it empty.
OneLayer Load(const std::vector<PsdBlock>& blocks) {
    PsdDocument d = psdtest::RgbDocument(1, 1);
    PsdLayer layer = RgbaLayer("l", 0, 0, 1, 1, {0xFF000000u});
    layer.blocks = blocks;
    d.layers = {layer};
    psdtest::Loaded loaded = psdtest::LoadBytes(PsdBytes(d));
    return {loaded.status, std::move(loaded.document)};
}

// Returns an empty string when count is zero or negative.
std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// One levels record: floors, ceilings and gamma x 100.
std::string LevelsRecord(int i) { return BeU16(i) + BeU16(255) + BeU16(0) + BeU16(255) + BeU16(100 + i); }

}  // namespace

// The four divider payloads are 4, 12, 16 and 12 bytes long, which is why each failure message
// prints the data size. A type-only payload still yields blend 23, and type 3 with a trailing
// four-byte value becomes a group end.
TEST(PsdKeyedBlocksTest, SectionDividersOfBothLengths) {
    struct Case {
        std::string data;
        int kind;
        int blend;
    };
    const Case cases[] = {
        {BeU32(1), psd::LAYER_GROUP_START, 23},
        {BeU32(2) + "8BIMdiss", psd::LAYER_GROUP_START, 1},
        {BeU32(3) + "8BIMscrn" + BeU32(1), psd::LAYER_GROUP_END, 7},
        {BeU32(0) + "8BIMnorm", psd::LAYER_IMAGE, 0},
    };
    for (const Case& c : cases) {
        const OneLayer loaded = Load({{"lsct", c.data}});
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        EXPECT_EQ(loaded.layer().kind, c.kind) << c.data.size();
        EXPECT_EQ(loaded.layer().sectionBlendMode, c.blend) << c.data.size();
    }
}

// Each value is decoded from the smallest payload its key allows. The 3-byte unknown block checks
// that skipping uses the padded length, so the blocks after it still line up.
TEST(PsdKeyedBlocksTest, SmallValuesAreKeptAndUnknownKeysSkippedByLength) {
    support::PsdLayer base = RgbaLayer("l", 0, 0, 1, 1, {0xFF000000u});
    const OneLayer loaded = Load({
        {"lnsr", "cont"},
        {"zzzz", "odd"},  // padded to 4 bytes
        {"lyid", BeU32(42)},
        {"lyvr", BeU32(3)},
        {"clbl", std::string("\0\0\0\0", 4)},
        {"knko", std::string("\1\0\0\0", 4)},
        {"tsly", std::string("\0\0\0\0", 4)},
        {"lspf", BeU32(5)},
        {"lclr", std::string("\x10\x20\x30\x40\0\0\0\0", 8)},
        {"fxrp", DescDouble(12.9).substr(4) + DescDouble(-3.5).substr(4)},
        {"brst", BeU32(1) + BeU32(0xFFFFFFFFu)},
    });
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    const psd::LayerRecord& r = loaded.layer();
    EXPECT_EQ(r.nameSource, psd::FourCC("cont"));
    EXPECT_EQ(r.layerId, 42u);
    EXPECT_EQ(r.layerVersion, 3u);
    EXPECT_FALSE(r.blendClippedElements);
    EXPECT_TRUE(r.knockout);
    EXPECT_FALSE(r.transparencyShapes);
    // lspf holds 5, which is 0b101, so bits 0 and 2 set protection[0] and protection[2] while
    // protection[1] stays false.
    EXPECT_TRUE(r.protection[0]);
    EXPECT_FALSE(r.protection[1]);
    EXPECT_TRUE(r.protection[2]);
    // lclr bytes 10 20 30 40 become 0xFF102030: the first three bytes fill the colour, alpha is
    // forced to FF, and the fourth byte does not appear in the result.
    EXPECT_EQ(r.sheetColor, 0xFF102030u);
    // fxrp holds 12.9 and -3.5, each with the first four bytes that DescDouble emits dropped. They
    // come back as 12 and -3, so the fraction is truncated toward zero rather than floored.
    EXPECT_EQ(r.referencePoint.x, 12);
    EXPECT_EQ(r.referencePoint.y, -3);
    // Channel ids 1 and -1 are restricted; 0 and 2 are not.
    for (const psd::ChannelInfo& channel : r.channels)
        EXPECT_EQ(channel.restricted, channel.id == 1 || channel.id == -1);
}

// The base payload is version 2 followed by 29 records. LevelsRecord(i) stores gamma as 100 + i,
// so record 28 reads 128 / 100 = 1.28.
TEST(PsdAdjustmentsTest, LevelsWithAndWithoutTheirExtraRecords) {
    const std::string base = BeU16(2) + [] {
        std::string records;
        for (int i = 0; i < 29; ++i) records += LevelsRecord(i);
        return records;
    }();
    const OneLayer plain = Load({{"levl", base}});
    ASSERT_EQ(plain.status, psd::Status::Ok);
    EXPECT_EQ(plain.layer().kind, 6);
    EXPECT_TRUE(plain.layer().adjustmentPresent);
    const auto& levels = std::get<psd::Levels>(plain.layer().items.at(0).value);
    ASSERT_EQ(levels.records.size(), 29u);
    EXPECT_FLOAT_EQ(levels.records[28].gamma, 1.28f);

    // The extra section is signature, version 3 and a total of 31, followed only by the two
    // missing records, which bring the list to 31.
    const OneLayer extra = Load({{"levl", base + "Lvls" + BeU16(3) + BeU16(31) + LevelsRecord(29) + LevelsRecord(30)}});
    ASSERT_EQ(extra.status, psd::Status::Ok);
    EXPECT_EQ(std::get<psd::Levels>(extra.layer().items.at(0).value).records.size(), 31u);

    // Each failure changes exactly one field: the leading version, the extra signature, or the
    // extra version.
    EXPECT_EQ(Load({{"levl", BeU16(1) + base.substr(2)}}).status, psd::Status::BadLevelsVersion);
    EXPECT_EQ(Load({{"levl", base + "Lvlx" + BeU16(3) + BeU16(29)}}).status, psd::Status::BadLevelsSignature);
    EXPECT_EQ(Load({{"levl", base + "Lvls" + BeU16(2) + BeU16(29)}}).status, psd::Status::BadLevelsExtraVersion);
}

// points(n) writes a count and then n pairs (i*2, i), so the first value of the pair at index 18
// is 36.
TEST(PsdAdjustmentsTest, CurvesFollowTheirChannelMaskAndKeepAtMostNineteenPoints) {
    auto points = [](int count) {
        std::string bytes = BeU16(count);
        for (int i = 0; i < count; ++i) bytes += BeU16(i * 2) + BeU16(i);
        return bytes;
    };
    // The leading zero byte and version 1 are followed by mask 0b101, which selects channels 0 and
    // 2. Those channels receive the 2-point and 30-point curves in that order.
    const std::string first = std::string(1, '\0') + BeU16(1) + BeU32(0b101) + points(2) + points(30);
    const OneLayer loaded =
        Load({{"curv", first + "Crv " + BeU16(4) + BeU32(2) + BeU16(0) + points(2) + BeU16(2) + points(30)}});
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.layer().kind, 7);
    const auto& curves = std::get<psd::Curves>(loaded.layer().items.at(0).value);
    ASSERT_EQ(curves.curves.size(), 2u);
    EXPECT_EQ(curves.curves[0].channel, 0);
    EXPECT_EQ(curves.curves[1].channel, 2);
    EXPECT_EQ(curves.curves[0].points.size(), 2u);
    EXPECT_EQ(curves.curves[1].points.size(), psd::kMaxCurvePoints);
    EXPECT_EQ(curves.curves[1].points[18][0], 36);

    EXPECT_EQ(Load({{"curv", std::string(1, '\0') + BeU16(2) + BeU32(0)}}).status, psd::Status::BadCurvesVersion);
    EXPECT_EQ(Load({{"curv", first + "Crvx" + BeU16(4)}}).status, psd::Status::BadCurvesSignature);
    EXPECT_EQ(Load({{"curv", first + "Crv " + BeU16(3)}}).status, psd::Status::BadCurvesExtraVersion);
}

// Expected kinds run from 8 to 17 in table order, and each adjustment must add exactly one item.
TEST(PsdAdjustmentsTest, EachAdjustmentSetsItsKind) {
    struct Case {
        const char* key;
        std::string data;
        int kind;
    };
    const Case cases[] = {
        {"brit", BeU16(10) + BeU16(20) + BeU16(30) + std::string(2, '\1'), 8},
        {"blnc", Repeat(BeU16(1), 10), 9},
        {"hue2", BeU16(2) + std::string(2, '\1') + Repeat(BeU16(5), 6 + 6 * 7), 10},
        {"selc", BeU16(1) + BeU16(1) + Repeat(BeU16(3), 40), 11},
        {"thrs", BeU16(128) + BeU16(0), 12},
        {"nvrt", "", 13},
        {"post", BeU16(4) + BeU16(0), 14},
        {"mixr", BeU16(1) + BeU16(1) + Repeat(BeU16(100), 20), 15},
        {"grdm",
         BeU16(1) + std::string(2, '\1') + DescUnicode(u"g") + BeU16(1) + BeU32(0) + BeU32(50) + BeU16(0) +
             Repeat(BeU16(0x8000), 4) + BeU16(0) + BeU16(1) + BeU32(0) + BeU32(50) + BeU16(0xFF) + BeU16(0) + BeU16(0),
         16},
        {"phfl", BeU16(3) + BeU32(0x100) + BeU32(0x200) + BeU32(0x300) + BeU32(25) + std::string(2, '\1'), 17},
    };
    for (const Case& c : cases) {
        const OneLayer loaded = Load({{c.key, c.data}});
        ASSERT_EQ(loaded.status, psd::Status::Ok) << c.key;
        EXPECT_EQ(loaded.layer().kind, c.kind) << c.key;
        EXPECT_TRUE(loaded.layer().adjustmentPresent) << c.key;
        ASSERT_EQ(loaded.layer().items.size(), 1u) << c.key;
    }
    // cases[8] is the gradient map. Its two 1 bytes end in reverse being true, and four components
    // of 0x8000 turn into 0x80 each in the stop colour 0xFF808080.
    const OneLayer map = Load({{cases[8].key, cases[8].data}});
    const auto& g = std::get<psd::GradientMap>(map.layer().items.at(0).value);
    EXPECT_TRUE(g.reverse);
    EXPECT_EQ(g.gradient.name, u"g");
    ASSERT_EQ(g.gradient.colorStops.size(), 1u);
    EXPECT_EQ(g.gradient.colorStops[0].midpoint, 50);
    EXPECT_EQ(g.gradient.colorStops[0].color, 0xFF808080u);
    ASSERT_EQ(g.gradient.transparencyStops.size(), 1u);
    EXPECT_EQ(g.gradient.transparencyStops[0].opacity, 0xFF);
    // cases[9] is the photo filter. Its values 0x100 and 0x300 come back as 1 and 3, which is a
    // shift right by 8 bits.
    const OneLayer filter = Load({{cases[9].key, cases[9].data}});
    const auto& p = std::get<psd::PhotoFilter>(filter.layer().items.at(0).value);
    EXPECT_EQ(p.x, 1u);
    EXPECT_EQ(p.z, 3u);
    EXPECT_EQ(p.density, 25u);

    struct Failure {
        const char* key;
        std::string data;
        psd::Status want;
    };
    // Each payload is only a wrong version word, so the version check must fail before any further
    // field is read.
    const Failure failures[] = {
        {"hue2", BeU16(1), psd::Status::BadHueSaturationVersion},
        {"selc", BeU16(2), psd::Status::BadSelectiveColorVersion},
        {"mixr", BeU16(2), psd::Status::BadChannelMixerVersion},
        {"phfl", BeU16(2), psd::Status::BadPhotoFilterVersion},
        {"grdm", BeU16(2), psd::Status::BadGradientMapVersion},
    };
    for (const Failure& f : failures) EXPECT_EQ(Load({{f.key, f.data}}).status, f.want) << f.key;
}

// Six doubles 0.5 through 5.5 fill the transform. The font entry carries three Pascal strings:
// "Book" is expected as the family and "Italic" as the style, while "Sans" appears in neither
// field.
TEST(PsdAdjustmentsTest, TypeToolRecord) {
    std::string data;
    for (int i = 0; i < 6; ++i) data += DescDouble(i + 0.5).substr(4);
    data += BeU16(1) + BeU16(7) + BeU32(1) +
            "\x04"
            "Sans" +
            "\x04"
            "Book" +
            "\x06"
            "Italic" +
            BeU16(0) + BeU32(2) + BeU32(1) + BeU32(2);
    data += BeU16(1) + BeU16(1) + BeU16(2) + BeU32(12) + BeU32(0) + BeU32(0) + BeU32(14) + BeU32(0) + "\1\1\1";
    data += BeU16(0) + Repeat(BeU32(9), 6);
    data += BeU16(1) + BeU32(5) + Repeat(BeU16(1), 4);
    // Colour components 0xFF00, 0x8000 and 0 keep their high bytes, giving 0xFFFF8000. The final 1
    // byte sets antiAliased.
    data += BeU16(0) + BeU16(0xFF00) + BeU16(0x8000) + BeU16(0) + BeU16(0) + "\1";
    const OneLayer loaded = Load({{"tySh", data}});
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    // A type tool block adds an item but leaves the layer kind as an image.
    EXPECT_EQ(loaded.layer().kind, psd::LAYER_IMAGE);
    const auto& t = std::get<psd::TypeTool>(loaded.layer().items.at(0).value);
    EXPECT_EQ(t.transform[5], 5.5);
    ASSERT_EQ(t.fonts.size(), 1u);
    EXPECT_EQ(t.fonts[0].family, "Book");
    EXPECT_EQ(t.fonts[0].style, "Italic");
    EXPECT_EQ(t.fonts[0].designAxes, (std::vector<uint32_t>{1, 2}));
    ASSERT_EQ(t.styles.size(), 1u);
    EXPECT_EQ(t.styles[0].size, 12u);
    EXPECT_TRUE(t.styles[0].rotate);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(t.lines[0].characterCount, 5u);
    EXPECT_EQ(t.color, 0xFFFF8000u);
    EXPECT_TRUE(t.antiAliased);

    // Counts far beyond the block stay bounded by it.
    const OneLayer hostile = Load({{"tySh", std::string(48, '\0') + BeU16(0xFFFF) + std::string(10, '\x7F')}});
    ASSERT_EQ(hostile.status, psd::Status::Ok);
    EXPECT_LE(std::get<psd::TypeTool>(hostile.layer().items.at(0).value).fonts.size(), 1u);
}

// Twenty-five invert blocks exceed kMaxLayerItems. The iOpa block after them is still read, so
// blocks past the item cap keep updating plain fields.
TEST(PsdAdjustmentsTest, ALayerKeepsTwentyItems) {
    std::vector<PsdBlock> blocks(25, PsdBlock{"nvrt", ""});
    blocks.push_back({"iOpa", std::string("\x11\0\0\0", 4)});
    const OneLayer loaded = Load(blocks);
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.layer().items.size(), psd::kMaxLayerItems);
    // fillOpacity comes from the first byte of the iOpa payload.
    EXPECT_EQ(loaded.layer().fillOpacity, 0x11);
}

TEST(PsdPatternsTest, PatternsDecodeToTheirPixels) {
    const std::vector<uint32_t> argb = {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u, 0x11223344u, 0xFFFFFFFFu};
    std::vector<std::vector<uint8_t>> planes = RgbaPlanes(argb, true);
    PsdDocument d = psdtest::RgbDocument(2, 2);
    // Two patterns share one block: a three-plane RLE pattern and a one-plane ZIP pattern built
    // from planes[0].
    d.globalBlocks = {{"Patt", PatternBytes(1, 3, 3, 2, planes, kRle) + PatternBytes(1, 1, 3, 2, {planes[0]}, kZip)}};
    const psdtest::Loaded loaded = psdtest::LoadBytes(PsdBytes(d));
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    ASSERT_EQ(loaded.document->patterns.size(), 2u);
    const psd::Pattern& rgb = loaded.document->patterns[0];
    EXPECT_EQ(rgb.name, u"dots");
    EXPECT_EQ(rgb.id, "id");
    EXPECT_EQ(rgb.width, 3);
    EXPECT_EQ(rgb.pixels, argb);
    const psd::Pattern& grey = loaded.document->patterns[1];
    ASSERT_EQ(grey.pixels.size(), 6u);
    // The single plane value 0x10 is copied into all three colour bytes, and alpha is set to FF.
    EXPECT_EQ(grey.pixels[0], 0xFF101010u);

    // A pattern without pixels decodes its empty channels and keeps none.
    d.globalBlocks = {{"Patt", PatternBytes(1, 3, 0, 2, {{}, {}, {}}, kRaw)}};
    const psdtest::Loaded empty = psdtest::LoadBytes(PsdBytes(d));
    ASSERT_EQ(empty.status, psd::Status::Ok);
    ASSERT_EQ(empty.document->patterns.size(), 1u);
    EXPECT_TRUE(empty.document->patterns[0].pixels.empty());

    // The same document is reused with only its global block replaced. Changing the second
    // PatternBytes argument from 3 to 5 is enough to get BadMode.
    d.globalBlocks = {{"Patt", PatternBytes(1, 5, 3, 2, planes, kRle)}};
    EXPECT_EQ(psdtest::LoadBytes(PsdBytes(d)).status, psd::Status::BadMode);
    d.globalBlocks = {{"Pat2", PatternBytes(2, 3, 3, 2, planes, kRle)}};
    EXPECT_EQ(psdtest::LoadBytes(PsdBytes(d)).status, psd::Status::BadPatternVersion);
}
