/*
 * Feeds damaged copies of one document that reaches every reader to the PSD loader, and checks
 * that each load ends with a status and never with a partial document. RichDocument builds the
 * bytes with the support writer. RichCompositeSize works out how many bytes its composite takes at
 * the end, so the truncation test can tell when a cut falls inside the composite. One test tries
 * every prefix of the file, and the other changes random bytes from a fixed seed so that the same
 * damage repeats on every run.
 */
#include <gtest/gtest.h>

#include <random>

#include "Core/File/Psd/Document.h"
#include "PsdFixture.h"

namespace {

using support::BeU16;
using support::BeU32;

// A document that reaches every section: a palette-free RGB header,
// resources with a thumbnail, grouped layers with each compression, a user
// mask and blending ranges, and an RLE composite with alpha.
const std::vector<uint32_t> kRichPixels = {0xFF102030u, 0x80405060u, 0x00708090u,
                                           0xFFA0B0C0u, 0x11223344u, 0xFFFFFFFFu};

std::string RichDocument() {
    const std::vector<uint32_t>& pixels = kRichPixels;
    support::PsdDocument d;
    d.width = 3;
    d.height = 2;
    d.channels = 4;
    const std::string jpeg = support::JpegBytes(8, 8, std::vector<uint32_t>(64, 0xFF406080u), false);
    d.resources = {
        {1005, "", BeU32(72u << 16) + BeU16(1) + BeU16(1) + BeU32(72u << 16) + BeU16(1) + BeU16(1)},
        {1036, "",
         BeU32(1) + BeU32(8) + BeU32(8) + BeU32(24) + BeU32(192) + BeU32(uint32_t(jpeg.size())) + BeU16(24) + BeU16(1) +
             jpeg},
        {1045, "", BeU32(2) + BeU16('a') + BeU16('b')},
    };
    support::PsdLayer masked = support::RgbaLayer("masked", 0, 0, 3, 2, pixels, support::kRle);
    // The mask rectangle is top 0, left 0, bottom 2, right 3, that is 3 wide and 2 high, matching
    // the six bytes of the mask plane with channel id -2 below.
    masked.maskData = BeU32(0) + BeU32(0) + BeU32(2) + BeU32(3) + std::string("\xFF\0\0\0", 4);
    support::PsdChannel mask;
    mask.id = -2;
    mask.compression = support::kZip;
    mask.plane = {1, 2, 3, 4, 5, 6};
    masked.channels.push_back(mask);
    masked.blendingRanges = std::string(40, '\x01');
    // Records are listed bottom first, so "masked" and "zip" sit between the group's end marker
    // and its start; index 0 is "raw" and index 3 is "zip", which the block pushes below rely on.
    d.layers = {support::RgbaLayer("raw", 0, 0, 3, 2, pixels, support::kRaw), support::GroupEnd(), masked,
                support::RgbaLayer("zip", 1, 0, 2, 3, pixels, support::kZipPrediction), support::GroupStart("group")};
    // The group start gets a Unicode name of 5 UTF-16 units spelling "group".
    d.layers.back().blocks.push_back(
        {"luni", BeU32(5) + BeU16('g') + BeU16('r') + BeU16('o') + BeU16('u') + BeU16('p')});
    // Effects, an adjustment, type and a pattern reach the remaining readers.
    using support::DescObject;
    using support::DescUnit;
    d.layers[3].blocks.push_back(
        {"lfx2", BeU32(0) + BeU32(16) +
                     support::Descriptor(
                         "null", {{"DrSh", DescObject("DrSh", {{"Opct", DescUnit("#Prc", 50.0)},
                                                               {"Clr ", support::DescColor(1, 2, 3)}})},
                                  {"GrFl", DescObject("GrFl", {{"Type", support::DescEnum("GrdT", "Rdl ")}})}})});
    d.layers[3].blocks.push_back(
        {"lrFX", BeU16(0) + BeU16(1) + "8BIMcmnS" + BeU32(7) + BeU32(0) + std::string("\1\0\0", 3)});
    d.layers[0].blocks.push_back(
        {"curv", std::string(1, '\0') + BeU16(1) + BeU32(1) + BeU16(2) + BeU32(0) + BeU32(0xFF00FF)});
    d.layers[0].blocks.push_back(
        {"SoCo", BeU32(16) + support::Descriptor("null", {{"Clr ", support::DescColor(9, 8, 7)}})});
    d.globalBlocks = {{"Patt", support::PatternBytes(1, 3, 2, 1, {{1, 2}, {3, 4}, {5, 6}}, support::kRle)}};
    d.compositeCompression = support::kRle;
    d.compositePlanes = support::RgbaPlanes(pixels, true);
    return support::PsdBytes(d);
}

// The bytes RichDocument's composite takes at its end: the compression, the
// count table of 4 channels x 2 rows and the rows.
size_t RichCompositeSize() {
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& plane : support::RgbaPlanes(kRichPixels, true))
        all.insert(all.end(), plane.begin(), plane.end());
    // The row count is 4 * 2 because the count table has one entry per row of every channel, and
    // the 2 added covers the 16-bit compression field ahead of it.
    return 2 + support::EncodeChannel(support::kRle, all, 4 * 2, 3, 1).size();
}

}  // namespace

TEST(PsdRobustnessTest, EveryTruncationFailsCleanly) {
    const std::string bytes = RichDocument();
    const psdtest::Loaded whole = psdtest::LoadBytes(bytes);
    ASSERT_EQ(whole.status, psd::Status::Ok);
    // The document reaches every section reader.
    ASSERT_EQ(whole.document->layers.size(), 5u);
    EXPECT_EQ(whole.document->layers[3].items.size(), 1u);
    EXPECT_EQ(whole.document->layers[0].items.size(), 2u);
    EXPECT_EQ(whole.document->patterns.size(), 1u);
    EXPECT_FALSE(whole.document->resources.thumbnail.pixels.empty());
    // The composite is the last section, so any prefix at least this long ends inside it.
    const size_t compositeStart = bytes.size() - RichCompositeSize();
    for (size_t size = 0; size < bytes.size(); ++size) {
        const psdtest::Loaded loaded = psdtest::LoadBytes(bytes.substr(0, size));
        // Every prefix, the empty one included, must give a negative status and no document.
        EXPECT_LT(psd::StatusCode(loaded.status), 0) << size;
        EXPECT_EQ(loaded.document, nullptr) << size;
        // A cut inside the composite, its RLE rows included, is data cut short.
        if (size >= compositeStart) {
            EXPECT_EQ(loaded.status, psd::Status::ShortData) << size;
        }
    }
}

TEST(PsdRobustnessTest, RandomByteChangesNeverCrash) {
    const std::string bytes = RichDocument();
    // A fixed seed makes each run damage the same positions, so a failing round repeats.
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> position(0, bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = bytes;
        // Rounds cycle through 1 to 4 changed bytes; a change may write the value already there or
        // hit the same position twice.
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i) damaged[position(random)] = static_cast<char>(value(random));
        const psdtest::Loaded loaded = psdtest::LoadBytes(damaged);
        EXPECT_LE(psd::StatusCode(loaded.status), 0);
        // The damage may leave a file that still loads, so Ok is allowed, but the status is never
        // positive and a document comes back exactly when the status is Ok.
        EXPECT_EQ(loaded.document != nullptr, loaded.status == psd::Status::Ok);
    }
}
