#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// A small writer of Photoshop documents for tests, built from the published
// format independently of the engine's reader. Every size field is written
// from what follows it, unless a test overrides the bytes by hand.

std::string BeU16(uint32_t value);
std::string BeU32(uint32_t value);
// A length byte and the name, padded with zeros so that both take a
// multiple of padTo bytes.
std::string PascalName(const std::string& name, int padTo);

// Channel compressions.
constexpr uint16_t kRaw = 0;
constexpr uint16_t kRle = 1;
constexpr uint16_t kZip = 2;
constexpr uint16_t kZipPrediction = 3;

// A channel's stored data (without its compression field) from its decoded
// bytes: rows of rowBytes bytes; sampleBytes 2 predicts 16-bit samples.
std::string EncodeChannel(uint16_t compression, const std::vector<uint8_t>& plane, size_t rows, size_t rowBytes,
                          int sampleBytes = 1);
// PackBits of one row.
std::string PackBits(const uint8_t* data, size_t size);

struct PsdChannel {
    int16_t id = 0;
    uint16_t compression = kRaw;
    std::vector<uint8_t> plane;  // decoded bytes, rows from the top
    bool useStored = false;      // write stored as the data instead of encoding plane
    std::string stored;
};

// An additional-information block: "8BIM", the key, the length (padded to
// even) and the data.
struct PsdBlock {
    std::string key;
    std::string data;
};
std::string BlockBytes(const PsdBlock& block);

struct PsdLayer {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::string name;
    std::string blendKey = "norm";
    uint8_t opacity = 255;
    uint8_t flags = 0;
    std::vector<PsdChannel> channels;
    std::string maskData;        // after its length: empty, 20 or 36 bytes
    std::string blendingRanges;  // after its length
    std::vector<PsdBlock> blocks;
};

struct PsdResource {
    uint16_t id = 0;
    std::string name;
    std::string data;
};
// "8BIM", the id, the padded name, the size and the data padded to even.
std::string ResourceBytes(const PsdResource& resource);

struct PsdDocument {
    uint16_t channels = 3;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t depth = 8;
    uint16_t mode = 3;
    std::string colorModeData;
    std::vector<PsdResource> resources;
    std::vector<PsdLayer> layers;  // bottom first
    bool negativeLayerCount = false;
    std::string globalMask;              // after its length
    std::vector<PsdBlock> globalBlocks;  // after the global mask
    uint16_t compositeCompression = kRaw;
    // One plane per channel, each of the document's channel size; missing
    // planes are written as zeros.
    std::vector<std::vector<uint8_t>> compositePlanes;
};

// The layer information (with its length) of these layers.
std::string LayerInfoBytes(const std::vector<PsdLayer>& layers, bool negativeCount, uint16_t depth);
std::string PsdBytes(const PsdDocument& document);

// An 8-bit RGB layer with channels -1, 0, 1, 2 from ARGB pixels.
PsdLayer RgbaLayer(const std::string& name, int left, int top, int width, int height, const std::vector<uint32_t>& argb,
                   uint16_t compression = kRaw);
// A layer as RgbaLayer makes it, of width x height at the origin, whose four
// channels are ZIP streams of zeros: a few KB for millions of pixels.
PsdLayer ZipZerosLayer(const std::string& name, int width, int height);
// A layer of no pixels whose only picture is a mask of width x height at the
// origin, its one channel (-2) a ZIP stream of zeros.
PsdLayer ZipZerosMaskLayer(const std::string& name, int width, int height);
// A layer of width x height at the origin with channelCount channels (the
// transparency, then ids 0 upwards) that store nothing but their
// compression field.
PsdLayer EmptyChannelsLayer(const std::string& name, int width, int height, int channelCount, uint16_t compression);
// A group's two records: its start (name, "lsct" type 1) and its end
// ("</Layer group>", "lsct" type 3). The layers of the group lie between
// them: the end is the lower record.
PsdLayer GroupStart(const std::string& name);
PsdLayer GroupEnd();
// The planes of an RGB document's composite from ARGB pixels; with alpha,
// the transparency is the fourth plane.
std::vector<std::vector<uint8_t>> RgbaPlanes(const std::vector<uint32_t>& argb, bool alpha);

// Object-descriptor pieces. A typed value is its 4-character type followed
// by its bytes; an item is a key and a typed value.
std::string DescId(const std::string& id);  // 4 characters as a 0 length, else length and bytes
std::string DescUnicode(const std::u16string& text);
using DescItems = std::vector<std::pair<std::string, std::string>>;
// Class name (empty), class id, item count, items.
std::string Descriptor(const std::string& classId, const DescItems& items);
std::string DescBool(bool value);
std::string DescDouble(double value);
std::string DescLong(int32_t value);
std::string DescUnit(const std::string& unit, double value);
std::string DescEnum(const std::string& type, const std::string& value);
std::string DescObject(const std::string& classId, const DescItems& items);
std::string DescText(const std::u16string& text);
std::string DescList(const std::vector<std::string>& typedValues);
// An RGB colour object as the effects store it.
std::string DescColor(double r, double g, double b);

// One pattern of a "Patt" block (its length, its fields, padded to 4
// bytes): 8-bit channels, one per plane, each written with the compression.
std::string PatternBytes(uint32_t version, uint32_t mode, int width, int height,
                         const std::vector<std::vector<uint8_t>>& planes, uint16_t compression);

// A baseline JPEG from ARGB pixels (alpha dropped), colour or grey, at the
// given quality.
std::string JpegBytes(int width, int height, const std::vector<uint32_t>& argb, bool grey, int quality = 100);

}  // namespace support
