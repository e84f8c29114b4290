/*
 * Tests how layer effects and fill layers are read from a layer's additional blocks. Each test
 * builds a 1 x 1 RGB document through `Load`, whose one layer carries the given blocks, writes it
 * with `PsdBytes` and loads it back. The test then reads the layer's items, mostly through
 * `EffectsOf`. `Lfx2` frames a descriptor the way the effects reader expects. The cases cover the
 * descriptor and binary effect layouts, skipping of unknown descriptor values, descriptors that
 * are abandoned without failing the load, version and signature statuses, contour tables,
 * gradients, strokes, and solid, gradient and pattern fill layers.
 */
#include <gtest/gtest.h>

#include "Core/File/Psd/DescriptorReader.h"
#include "Core/File/Psd/Document.h"
#include "PsdFixture.h"

namespace {

using namespace support;

// One 1x1 layer with these blocks; the load's status and the layer.
struct OneLayer {
    psd::Status status;
    std::unique_ptr<psd::Document> document;
    // `at(0)` throws if the layer list is empty. Callers assert an Ok status before calling this,
    // since the document is only read after a successful load.
    const psd::LayerRecord& layer() const { return document->layers.at(0); }
};

OneLayer Load(const std::vector<PsdBlock>& blocks) {
    PsdDocument d = psdtest::RgbDocument(1, 1);
    // Layer "l" covers (0, 0) to (1, 1) with one opaque black pixel, so any block under test rides
    // on a valid layer.
    PsdLayer layer = RgbaLayer("l", 0, 0, 1, 1, {0xFF000000u});
    layer.blocks = blocks;
    d.layers = {layer};
    psdtest::Loaded loaded = psdtest::LoadBytes(PsdBytes(d));
    // The document is moved out of the load result, so `OneLayer` holds the only owner.
    return {loaded.status, std::move(loaded.document)};
}

// "lfx2": the effects versions, then the descriptor.
PsdBlock Lfx2(const DescItems& items, uint32_t descriptorVersion = 16) {
    // The first word is 0 and the second is the descriptor version. The version 15 case below
    // shows that a value other than the default 16 is refused with `BadEffectsVersion`.
    return {"lfx2", BeU32(0) + BeU32(descriptorVersion) + Descriptor("null", items)};
}

const psd::Effects& EffectsOf(const psd::LayerRecord& layer) {
    for (const psd::LayerItem& item : layer.items) {
        // Returns the first item holding an `Effects` value, whatever the item's kind.
        if (const psd::Effects* effects = std::get_if<psd::Effects>(&item.value)) return *effects;
    }
    // A function-local static keeps the returned reference valid after the call. The test records
    // a failure and carries on against default values.
    static const psd::Effects none;
    ADD_FAILURE() << "no effects item";
    return none;
}

}  // namespace

TEST(PsdEffectsTest, DescriptorDropShadowIsReadIntoItsRecord) {
    const OneLayer loaded = Load({Lfx2({
        {"Scl ", DescUnit("#Prc", 100.0)},
        {"masterFXSwitch", DescBool(true)},
        {"DrSh", DescObject("DrSh", {{"enab", DescBool(true)},
                                     {"Md  ", DescEnum("BlnM", "Mltp")},
                                     {"Clr ", DescColor(255.0, 128.9, 0.0)},
                                     {"Opct", DescUnit("#Prc", 75.0)},
                                     {"uglg", DescBool(false)},
                                     {"lagl", DescUnit("#Ang", 90.0)},
                                     {"Dstn", DescUnit("#Pxl", 7.0)},
                                     {"Ckmt", DescUnit("#Pxl", 2.0)},
                                     {"blur", DescUnit("#Pxl", 9.0)},
                                     {"layerConceals", DescBool(true)}})},
        {"SoFi", DescObject("SoFi", {{"Md  ", DescEnum("BlnM", "linearDodge")}, {"Opct", DescUnit("#Prc", 100.0)}})},
    })});
    // Opacity 75% becomes 191 (75 * 255 / 100 = 191.25). Green 128.9 becomes 0x80, so fractional
    // colour components are dropped rather than rounded. Blend "Mltp" maps to 3 and "linearDodge"
    // to 9. These are the numbers the blend keys "mul " and "lddg" get.
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    ASSERT_EQ(loaded.layer().items.size(), 1u);
    EXPECT_EQ(loaded.layer().items[0].kind, psd::ITEM_EFFECTS_DESCRIPTOR);
    const psd::Effects& e = EffectsOf(loaded.layer());
    EXPECT_TRUE(e.visible);
    // The count is 2 because only drop shadow and colour fill appear; the top-level "Scl " and
    // "masterFXSwitch" entries are not effects.
    EXPECT_EQ(e.count, 2);
    EXPECT_TRUE(e.present[psd::EFFECT_DROP_SHADOW] && e.shown[psd::EFFECT_DROP_SHADOW]);
    EXPECT_FALSE(e.present[psd::EFFECT_INNER_SHADOW]);
    const psd::ShadowEffect& s = e.dropShadow;
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.blendMode, 3);
    EXPECT_EQ(s.color, 0xFFFF8000u);
    EXPECT_EQ(s.nativeColor, 0xFFFF8000u);
    EXPECT_EQ(s.opacity, 191);
    EXPECT_FALSE(s.useGlobalLight);
    EXPECT_EQ(s.angle, 90);
    EXPECT_EQ(s.distance, 7);
    EXPECT_EQ(s.choke, 2);
    EXPECT_EQ(s.size, 9);
    EXPECT_TRUE(s.layerKnocksOut);
    EXPECT_EQ(e.colorFill.blendMode, 9);
    EXPECT_EQ(e.colorFill.opacity, 255);
    // Untouched effects keep their defaults.
    EXPECT_EQ(e.satin.angle, 19);
    EXPECT_EQ(e.innerShadow.opacity, 191);
}

// An unknown key of every value type is skipped by its type, and the key
// after it is still read.
TEST(PsdEffectsTest, UnknownItemsAreSkippedByTheirType) {
    // An object reference of one item: an enumerated reference, then its unicode name and the
    // class, type and value ids.
    const std::string reference =
        BeU32(1) + "Enmr" + DescUnicode(u"c") + DescId("Lyr ") + DescId("Ordn") + DescId("Trgt");
    // Each value sits under the unknown key "zzzz" ahead of "Opct". The item after it only reads
    // as 255 if the skip consumed exactly that value's bytes. "UnFl" carries a count of 2 and 16
    // bytes of doubles. "alis" and "tdta" carry a byte length.
    const std::vector<std::pair<const char*, std::string>> values = {
        {"bool", DescBool(true)},
        {"doub", DescDouble(1.5)},
        {"long", DescLong(-7)},
        {"UntF", DescUnit("#Pxl", 3.0)},
        {"enum", DescEnum("someType", "someValue")},
        {"type", "type" + DescUnicode(u"cls") + DescId("clss")},
        {"GlbC", "GlbC" + DescUnicode(u"") + DescId("longer class id")},
        {"Objc", DescObject("obj", {{"a", DescLong(1)}, {"nest", DescObject("in", {{"b", DescText(u"xy")}})}})},
        {"VlLs", DescList({DescLong(1), DescText(u"t"), DescList({DescBool(false)})})},
        {"TEXT", DescText(u"hello")},
        {"alis", "alis" + BeU32(5) + "abcde"},
        {"obj ", "obj " + reference},
        {"UnFl", "UnFl#Pxl" + BeU32(2) + std::string(16, '\1')},
        {"tdta", "tdta" + BeU32(3) + "xyz"},
    };
    for (const auto& [type, value] : values) {
        SCOPED_TRACE(type);
        const OneLayer loaded =
            Load({Lfx2({{"DrSh", DescObject("DrSh", {{"zzzz", value}, {"Opct", DescUnit("#Prc", 100.0)}})}})});
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        EXPECT_EQ(EffectsOf(loaded.layer()).dropShadow.opacity, 255);
    }
}

// A value the reader cannot skip, a key that runs past the block, a huge
// text count or runaway nesting abandon the descriptor, never the load: the
// block after it is still read.
TEST(PsdEffectsTest, HostileDescriptorsAreAbandonedAndTheNextBlockRead) {
    std::string nested = DescLong(1);
    // This builds 100 levels of objects nested one inside the next, each wrapping the previous one
    // under key "n".
    for (int i = 0; i < 100; ++i) nested = DescObject("deep", {{"n", nested}});
    const std::vector<std::pair<const char*, std::string>> items = {
        {"unknown type", "????" + BeU32(0)},
        {"key past the block", BeU32(1000) + "abcd"},
        {"huge text", "TEXT" + BeU32(0x80000000u)},
        {"huge list", "VlLs" + BeU32(0xFFFFFFFFu) + DescLong(1)},
        {"deep nesting", nested},
    };
    for (const auto& [what, value] : items) {
        SCOPED_TRACE(what);
        std::string descriptor = BeU32(0) + BeU32(16) + Descriptor("null", {{"zzzz", value}});
        // This case is built by hand: the two version words, an empty name, class "null", one
        // item, then a key length of 1000 that runs past the block.
        if (std::string(what) == "key past the block")
            descriptor = BeU32(0) + BeU32(16) + DescUnicode(u"") + DescId("null") + BeU32(1) + value;
        // The "iOpa" block follows the hostile descriptor. Its first byte, 0x40, is the fill
        // opacity, padded to four bytes.
        const OneLayer loaded = Load({{"lfx2", descriptor}, {"iOpa", std::string("\x40\0\0\0", 4)}});
        ASSERT_EQ(loaded.status, psd::Status::Ok);
        // A fill opacity of 0x40 proves the block after the abandoned descriptor was still read.
        EXPECT_EQ(loaded.layer().fillOpacity, 0x40);
    }
}

TEST(PsdEffectsTest, VersionAndSignatureFailures) {
    struct Case {
        const char* what;
        PsdBlock block;
        psd::Status want;
    };
    // Binary "lrFX" blocks start with a 16-bit version and an effect count. Each effect is then
    // "8BIM", a key, a 32-bit size and its body, whose first word is its version. The fill blocks
    // accept 16, as the later tests show, so 15 fails with each one's own status.
    const Case cases[] = {
        {"descriptor version 15", Lfx2({}, 15), psd::Status::BadEffectsVersion},
        {"binary version 1", {"lrFX", BeU16(1) + BeU16(0)}, psd::Status::BadEffectsVersion},
        {"binary signature",
         {"lrFX", BeU16(0) + BeU16(1) + "8BIXcmnS" + BeU32(7) + BeU32(0) + std::string("\1\0\0", 3)},
         psd::Status::BadEffectSignature},
        {"unknown binary effect", {"lrFX", BeU16(0) + BeU16(1) + "8BIMxxxx" + BeU32(0)}, psd::Status::UnknownEffect},
        {"common state version",
         {"lrFX", BeU16(0) + BeU16(1) + "8BIMcmnS" + BeU32(7) + BeU32(1) + std::string("\1\0\0", 3)},
         psd::Status::BadCommonStateVersion},
        {"shadow version",
         {"lrFX", BeU16(0) + BeU16(1) + "8BIMdsdw" + BeU32(4) + BeU32(1)},
         psd::Status::BadShadowVersion},
        {"colour fill version",
         {"lrFX", BeU16(0) + BeU16(1) + "8BIMsofi" + BeU32(4) + BeU32(0)},
         psd::Status::BadColorFillVersion},
        {"solid colour version", {"SoCo", BeU32(15)}, psd::Status::BadSolidColorVersion},
        {"gradient fill version", {"GdFl", BeU32(15)}, psd::Status::BadGradientFillVersion},
        {"pattern fill version", {"PtFl", BeU32(15)}, psd::Status::BadPatternFillVersion},
    };
    for (const Case& c : cases) EXPECT_EQ(Load({c.block}).status, c.want) << c.what;
}

TEST(PsdEffectsTest, BinaryEffectsAreReadInTheirPublishedLayout) {
    // Colour structures: RGB space, 16-bit components.
    const std::string red = BeU16(0) + BeU16(0xFF00) + BeU16(0) + BeU16(0) + BeU16(0);
    // In a colour structure, 0xFF00 keeps its high byte, so each of these is a full 255 in one
    // channel.
    const std::string blue = BeU16(0) + BeU16(0) + BeU16(0) + BeU16(0xFF00) + BeU16(0);
    // Inner shadow body: version 2, blur 4, intensity 50, angle 135, distance 6, red, blend key
    // "mul " (3), then enabled 1, global light 0 and opacity 0x80, and blue as the native colour.
    const std::string shadow =
        BeU32(2) + BeU32(4) + BeU32(50) + BeU32(135) + BeU32(6) + red + "8BIMmul " + std::string("\1\0\x80", 3) + blue;
    // Colour fill body: version 2, blend "scrn" (7), blue, opacity 0x40, enabled 1, then red as
    // the native colour.
    const std::string fill = BeU32(2) + "8BIMscrn" + blue + "\x40" + "\1" + red;
    // Common state: version 0, then visible 1 and two more bytes.
    const std::string common = BeU32(0) + std::string("\1\0\0", 3);
    // The header's count of 3 matches the three effects. The "isdw" key fills `innerShadow`.
    const std::string bytes = BeU16(0) + BeU16(3) + "8BIMcmnS" + BeU32(uint32_t(common.size())) + common + "8BIMisdw" +
                              BeU32(uint32_t(shadow.size())) + shadow + "8BIMsofi" + BeU32(uint32_t(fill.size())) +
                              fill;
    const OneLayer loaded = Load({{"lrFX", bytes}});
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(loaded.layer().items.at(0).kind, psd::ITEM_EFFECTS_BINARY);
    const psd::Effects& e = EffectsOf(loaded.layer());
    EXPECT_EQ(e.count, 3);
    EXPECT_TRUE(e.visible);
    EXPECT_TRUE(e.present[psd::EFFECT_INNER_SHADOW]);
    EXPECT_EQ(e.innerShadow.blur, 4);
    EXPECT_EQ(e.innerShadow.intensity, 50);
    EXPECT_EQ(e.innerShadow.angle, 135);
    EXPECT_EQ(e.innerShadow.distance, 6);
    EXPECT_EQ(e.innerShadow.color, 0xFFFF0000u);
    EXPECT_EQ(e.innerShadow.blendMode, 3);
    EXPECT_TRUE(e.innerShadow.enabled);
    EXPECT_FALSE(e.innerShadow.useGlobalLight);
    EXPECT_EQ(e.innerShadow.opacity, 0x80);
    EXPECT_EQ(e.innerShadow.nativeColor, 0xFF0000FFu);
    EXPECT_EQ(e.colorFill.blendMode, 7);
    EXPECT_EQ(e.colorFill.color, 0xFF0000FFu);
    EXPECT_EQ(e.colorFill.opacity, 0x40);
    EXPECT_EQ(e.colorFill.nativeColor, 0xFFFF0000u);
}

TEST(PsdEffectsTest, ContourTables) {
    psd::Contour identity;
    // Two points at the ends with no corners give the straight line table[i] = i.
    psd::BuildContour({{0, 0}, {255, 255}}, {false, false}, identity);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(identity.table[size_t(i)], i) << i;

    // Corners straighten both sides of their point.
    psd::Contour corner;
    // With all three points as corners, the curve is straight between them. table[64] = 64 * 200 /
    // 128 = 100, and table[192] = 200 + 64 * 55 / 127 ≈ 228.
    psd::BuildContour({{0, 0}, {128, 200}, {255, 255}}, {true, true, true}, corner);
    EXPECT_EQ(corner.table[128], 200);
    EXPECT_NEAR(corner.table[64], 100, 1);
    EXPECT_NEAR(corner.table[192], 228, 1);

    psd::Contour single;
    // One point maps every input to its output of 50.
    psd::BuildContour({{100, 50}}, {false}, single);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(single.table[size_t(i)], 50) << i;

    // A smooth middle point bends the curve; the ends hold flat beyond their inputs.
    psd::Contour smooth;
    psd::BuildContour({{20, 10}, {128, 200}, {230, 240}}, {false, false, false}, smooth);
    EXPECT_EQ(smooth.table[0], 10);
    EXPECT_EQ(smooth.table[255], 240);
    EXPECT_EQ(smooth.table[128], 200);
    // Between the end points the smooth curve may dip by at most 2 from one entry to the next.
    for (int i = 21; i < 230; ++i) EXPECT_GE(smooth.table[size_t(i)] + 2, smooth.table[size_t(i - 1)]) << i;

    // Read from a descriptor.
    const std::string curve = DescObject(
        "ShpC", {{"Nm  ", DescText(u"c")},
                 {"Crv ", DescList({DescObject("CrPt", {{"Hrzn", DescDouble(0)}, {"Vrtc", DescDouble(255)}}),
                                    DescObject("CrPt", {{"Hrzn", DescDouble(255)}, {"Vrtc", DescDouble(0)}})})}});
    // The "MpgS" curve under "ChFX" becomes the satin contour. Points (0, 255) and (255, 0) invert
    // it, as the two end entries show.
    const OneLayer loaded = Load({Lfx2({{"ChFX", DescObject("ChFX", {{"MpgS", curve}})}})});
    ASSERT_EQ(loaded.status, psd::Status::Ok);
    EXPECT_EQ(EffectsOf(loaded.layer()).satin.contour.table[0], 255);
    EXPECT_EQ(EffectsOf(loaded.layer()).satin.contour.table[255], 0);
}

TEST(PsdEffectsTest, GradientsStrokesAndFillLayers) {
    // Interpolation is 4096. The first stop is a user colour at 0 with midpoint 50. The second has
    // type "BckC", read as kind 1, at 4096. There is one transparency stop of 100% at 10.
    const std::string gradient = DescObject(
        "Grdn",
        {{"Nm  ", DescText(u"Fade")},
         {"GrdF", DescEnum("GrdF", "CstS")},
         {"Intr", DescDouble(4096.0)},
         {"Clrs", DescList({DescObject("Clrt", {{"Clr ", DescColor(1, 2, 3)},
                                                {"Type", DescEnum("Clry", "UsrS")},
                                                {"Lctn", DescLong(0)},
                                                {"Mdpn", DescLong(50)}}),
                            DescObject("Clrt", {{"Type", DescEnum("Clry", "BckC")}, {"Lctn", DescLong(4096)}})})},
         {"Trns", DescList({DescObject("TrnS", {{"Opct", DescUnit("#Prc", 100.0)}, {"Lctn", DescLong(10)}})})}});
    const OneLayer stroke = Load(
        {Lfx2({{"FrFX", DescObject("FrFX", {{"Styl", DescEnum("FStl", "InsF")},
                                            {"PntT", DescEnum("FrFl", "GrFl")},
                                            {"Sz  ", DescUnit("#Pxl", 4.0)},
                                            {"Grad", gradient},
                                            {"Scl ", DescUnit("#Prc", 150.0)},
                                            {"Ofst", DescObject("Pnt ", {{"Hrzn", DescUnit("#Prc", 3.0)},
                                                                         {"Vrtc", DescUnit("#Prc", -2.0)}})}})}})});
    ASSERT_EQ(stroke.status, psd::Status::Ok);
    const psd::StrokeEffect& s = EffectsOf(stroke.layer()).stroke;
    // "InsF" maps to position 1 and "GrFl" to paint type 1. The scale goes to `gradientScale`,
    // while `patternScale` keeps 100. The offset's percent values 3 and -2 become x and y.
    EXPECT_EQ(s.position, 1);
    EXPECT_EQ(s.paintType, 1);
    EXPECT_EQ(s.size, 4);
    EXPECT_EQ(s.gradientScale, 150);
    EXPECT_EQ(s.patternScale, 100);
    EXPECT_EQ(s.offset.x, 3);
    EXPECT_EQ(s.offset.y, -2);
    EXPECT_EQ(s.gradient.name, u"Fade");
    EXPECT_EQ(s.gradient.interpolation, 4096);
    ASSERT_EQ(s.gradient.colorStops.size(), 2u);
    EXPECT_EQ(s.gradient.colorStops[0].color, 0xFF010203u);
    EXPECT_EQ(s.gradient.colorStops[0].midpoint, 50);
    EXPECT_EQ(s.gradient.colorStops[1].kind, 1);
    EXPECT_EQ(s.gradient.colorStops[1].location, 4096);
    ASSERT_EQ(s.gradient.transparencyStops.size(), 1u);
    EXPECT_EQ(s.gradient.transparencyStops[0].opacity, 100);

    // A "SoCo" block with version 16 makes the layer kind 3, and colour (10, 20, 30) packs to
    // 0xFF0A141E.
    const OneLayer solid = Load({{"SoCo", BeU32(16) + Descriptor("null", {{"Clr ", DescColor(10, 20, 30)}})}});
    ASSERT_EQ(solid.status, psd::Status::Ok);
    EXPECT_EQ(solid.layer().kind, 3);
    EXPECT_EQ(std::get<psd::SolidColor>(solid.layer().items.at(0).value).color, 0xFF0A141Eu);

    const OneLayer fill = Load({{"GdFl", BeU32(16) + Descriptor("null", {{"Angl", DescUnit("#Ang", 45.0)},
                                                                         {"Type", DescEnum("GrdT", "Rflc")},
                                                                         {"Grad", gradient}})}});
    ASSERT_EQ(fill.status, psd::Status::Ok);
    EXPECT_EQ(fill.layer().kind, 4);
    const auto& g = std::get<psd::GradientFill>(fill.layer().items.at(0).value);
    EXPECT_EQ(g.angle, 45);
    // "Rflc" maps to type 3. No "Scl " is given, so the scale stays at 100.
    EXPECT_EQ(g.type, 3);
    EXPECT_EQ(g.scale, 100);
    EXPECT_EQ(g.gradient.colorStops.size(), 2u);

    const OneLayer pattern =
        Load({{"PtFl", BeU32(16) + Descriptor("null", {{"Ptrn", DescObject("Ptrn", {{"Nm  ", DescText(u"Dots")},
                                                                                    {"Idnt", DescText(u"id-1")}})},
                                                       {"Scl ", DescUnit("#Prc", 50.0)}})}});
    ASSERT_EQ(pattern.status, psd::Status::Ok);
    // A "PtFl" block makes the layer kind 19. The 50% scale and the pattern's name and id come
    // from the descriptor.
    EXPECT_EQ(pattern.layer().kind, 19);
    const auto& p = std::get<psd::PatternFill>(pattern.layer().items.at(0).value);
    EXPECT_EQ(p.pattern.name, u"Dots");
    EXPECT_EQ(p.pattern.id, u"id-1");
    EXPECT_EQ(p.scale, 50);
    // The layers still present their pixels.
    EXPECT_EQ(pattern.layer().pixels.size(), 1u);
}
