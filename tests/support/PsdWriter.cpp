/*
 * Builds PSD file bytes for tests from plain structures, all big-endian. EncodeChannel turns a
 * plane into raw, PackBits, deflated or delta-predicted deflated bytes. LayerInfoBytes writes
 * every layer record first and all channel data after. PsdBytes writes the header, colour-mode
 * data, resources, the layer-and-mask section and the composite image in that order, each section
 * behind its length. Builders return structures a test can still alter, and Desc values must be
 * nested already typed.
 */
#include "support/PsdWriter.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/ImageFiles.h"

namespace support {

std::string BeU16(uint32_t value) { return {static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)}; }

// The high half goes first, so 0x01020304 becomes 01 02 03 04.
std::string BeU32(uint32_t value) { return BeU16(value >> 16) + BeU16(value & 0xFFFF); }

// Writes a length byte, the name, then zeros until the whole is a multiple of padTo, which must be
// positive. For example, "ab" padded to 4 becomes 02 'a' 'b' 00.
std::string PascalName(const std::string& name, int padTo) {
    std::string bytes = std::string(1, static_cast<char>(name.size())) + name;
    while (bytes.size() % static_cast<size_t>(padTo) != 0) bytes += '\0';
    return bytes;
}

// Greedy PackBits. A run of 2 to 128 equal bytes becomes the header 257 - run and the byte;
// otherwise 1 to 128 bytes are copied behind the header count - 1. For example, {5, 5, 5, 7, 8}
// gives FE 05 01 07 08.
std::string PackBits(const uint8_t* data, size_t size) {
    std::string out;
    size_t i = 0;
    while (i < size) {
        size_t run = 1;
        while (i + run < size && run < 128 && data[i + run] == data[i]) ++run;
        if (run >= 2) {
            out += static_cast<char>(257 - run);
            out += static_cast<char>(data[i]);
            i += run;
            continue;
        }
        // A literal run up to the next repeat.
        size_t literal = 1;
        // The literal stops before a byte that starts an equal pair, so that pair comes out as a
        // run next.
        while (i + literal < size && literal < 128 &&
               !(i + literal + 1 < size && data[i + literal] == data[i + literal + 1]))
            ++literal;
        out += static_cast<char>(literal - 1);
        out.append(reinterpret_cast<const char*>(data + i), literal);
        i += literal;
    }
    return out;
}

std::string EncodeChannel(uint16_t compression, const std::vector<uint8_t>& plane, size_t rows, size_t rowBytes,
                          int sampleBytes) {
    switch (compression) {
        case kRaw:
            return std::string(plane.begin(), plane.end());
        case kRle: {
            std::string table, data;
            // The packed lengths of all rows come first, as 16-bit words, then the packed rows;
            // rows * rowBytes must fit in the plane.
            for (size_t row = 0; row < rows; ++row) {
                const std::string packed = PackBits(plane.data() + row * rowBytes, rowBytes);
                table += BeU16(static_cast<uint32_t>(packed.size()));
                data += packed;
            }
            return table + data;
        }
        case kZip:
            return Deflate(plane);
        case kZipPrediction: {
            // Each sample after the first in a row becomes its difference from its left neighbour,
            // read from the untouched plane. An 8-bit row 10, 12, 9 becomes 10, 2, 253; 16-bit
            // samples are big-endian pairs, and their differences wrap modulo 65536.
            std::vector<uint8_t> delta(plane);
            for (size_t row = 0; row < rows; ++row) {
                uint8_t* p = delta.data() + row * rowBytes;
                const uint8_t* q = plane.data() + row * rowBytes;
                if (sampleBytes == 1) {
                    for (size_t x = rowBytes - 1; x > 0; --x) p[x] = static_cast<uint8_t>(q[x] - q[x - 1]);
                } else {
                    for (size_t x = rowBytes / 2 - 1; x > 0; --x) {
                        const unsigned value =
                            (unsigned(q[2 * x]) << 8 | q[2 * x + 1]) - (unsigned(q[2 * x - 2]) << 8 | q[2 * x - 1]);
                        p[2 * x] = static_cast<uint8_t>(value >> 8);
                        p[2 * x + 1] = static_cast<uint8_t>(value);
                    }
                }
            }
            return Deflate(delta);
        }
        // An unknown code yields no data; callers still write the code itself.
        default:
            return {};
    }
}

std::string BlockBytes(const PsdBlock& block) {
    std::string data = block.data;
    if (data.size() % 2) data += '\0';
    return "8BIM" + block.key + BeU32(static_cast<uint32_t>(data.size())) + data;
}

std::string ResourceBytes(const PsdResource& resource) {
    // Unlike BlockBytes, the length written here is the unpadded size, though a pad byte still
    // follows odd data.
    std::string data = resource.data;
    if (data.size() % 2) data += '\0';
    return "8BIM" + BeU16(resource.id) + PascalName(resource.name, 2) +
           BeU32(static_cast<uint32_t>(resource.data.size())) + data;
}

namespace {

std::string ChannelBytes(const PsdChannel& channel, const PsdLayer& layer, uint16_t depth) {
    // A stored channel goes out as given behind its compression code, whatever the layer bounds
    // and depth.
    if (channel.useStored) return BeU16(channel.compression) + channel.stored;
    const size_t width = static_cast<size_t>(layer.right - layer.left);
    const size_t rows = static_cast<size_t>(layer.bottom - layer.top);
    // At depth 1, eight pixels share a byte, so width 10 takes 2 bytes; at 16 each pixel takes 2
    // bytes, and at any other depth 1.
    const size_t rowBytes = depth == 1 ? (width + 7) / 8 : width * (depth == 16 ? 2 : 1);
    return BeU16(channel.compression) +
           EncodeChannel(channel.compression, channel.plane, rows, rowBytes, depth == 16 ? 2 : 1);
}

}  // namespace

std::string LayerInfoBytes(const std::vector<PsdLayer>& layers, bool negativeCount, uint16_t depth) {
    const int count = static_cast<int>(layers.size());
    // A negative count is written as its 16-bit two's complement, so three layers give FFFD.
    std::string records = BeU16(static_cast<uint32_t>(negativeCount ? -count : count) & 0xFFFF);
    std::string channelData;
    for (const PsdLayer& layer : layers) {
        records += BeU32(static_cast<uint32_t>(layer.top)) + BeU32(static_cast<uint32_t>(layer.left)) +
                   BeU32(static_cast<uint32_t>(layer.bottom)) + BeU32(static_cast<uint32_t>(layer.right));
        records += BeU16(static_cast<uint32_t>(layer.channels.size()));
        for (const PsdChannel& channel : layer.channels) {
            const std::string bytes = ChannelBytes(channel, layer, depth);
            // Each channel's length counts its two-byte compression code plus its data, and the
            // data follows all the records in the same order.
            records += BeU16(static_cast<uint16_t>(channel.id)) + BeU32(static_cast<uint32_t>(bytes.size()));
            channelData += bytes;
        }
        records += "8BIM" + layer.blendKey + std::string(1, static_cast<char>(layer.opacity)) + '\0' +
                   std::string(1, static_cast<char>(layer.flags)) + '\0';
        // The mask data and the blending ranges each sit behind their own length, followed by the
        // name padded to 4 and the tagged blocks, all behind one length.
        std::string extra = BeU32(static_cast<uint32_t>(layer.maskData.size())) + layer.maskData +
                            BeU32(static_cast<uint32_t>(layer.blendingRanges.size())) + layer.blendingRanges +
                            PascalName(layer.name, 4);
        for (const PsdBlock& block : layer.blocks) extra += BlockBytes(block);
        records += BeU32(static_cast<uint32_t>(extra.size())) + extra;
    }
    std::string info = records + channelData;
    // The info is padded before its length is taken, so the length counts the pad byte.
    if (info.size() % 2) info += '\0';
    return BeU32(static_cast<uint32_t>(info.size())) + info;
}

std::string PsdBytes(const PsdDocument& d) {
    // The header holds the signature, version 1, six zero bytes, the channel count, height, width,
    // depth and colour mode.
    std::string out = "8BPS" + BeU16(1) + std::string(6, '\0') + BeU16(d.channels) + BeU32(d.height) + BeU32(d.width) +
                      BeU16(d.depth) + BeU16(d.mode);
    out += BeU32(static_cast<uint32_t>(d.colorModeData.size())) + d.colorModeData;
    std::string resources;
    for (const PsdResource& resource : d.resources) resources += ResourceBytes(resource);
    out += BeU32(static_cast<uint32_t>(resources.size())) + resources;

    std::string layerSection;
    if (!d.layers.empty())
        layerSection = LayerInfoBytes(d.layers, d.negativeLayerCount, d.depth);
    else
        layerSection = BeU32(0);
    layerSection += BeU32(static_cast<uint32_t>(d.globalMask.size())) + d.globalMask;
    for (const PsdBlock& block : d.globalBlocks) layerSection += BlockBytes(block);
    out += BeU32(static_cast<uint32_t>(layerSection.size())) + layerSection;

    const size_t rowBytes = d.depth == 1 ? (d.width + 7) / 8 : d.width * (d.depth == 16 ? 2u : 1u);
    const size_t channelSize = rowBytes * d.height;
    // Planes are concatenated channel by channel; channels beyond compositePlanes are filled with
    // rowBytes * height zeros.
    std::vector<uint8_t> all;
    for (size_t c = 0; c < d.channels; ++c) {
        if (c < d.compositePlanes.size())
            all.insert(all.end(), d.compositePlanes[c].begin(), d.compositePlanes[c].end());
        else
            all.insert(all.end(), channelSize, 0);
    }
    out += BeU16(d.compositeCompression);
    // Encoded as one image of channels * height rows, so a PackBits row table lists every row of
    // every channel before any data: 6 entries for 2 channels of height 3.
    out += EncodeChannel(d.compositeCompression, all, size_t(d.channels) * d.height, rowBytes, d.depth == 16 ? 2 : 1);
    return out;
}

PsdLayer RgbaLayer(const std::string& name, int left, int top, int width, int height, const std::vector<uint32_t>& argb,
                   uint16_t compression) {
    PsdLayer layer;
    layer.name = name;
    layer.left = left;
    layer.top = top;
    layer.right = left + width;
    layer.bottom = top + height;
    // Channel -1 takes the top byte of each 0xAARRGGBB pixel and channels 0 to 2 take the next
    // three, so alpha comes first here.
    const int ids[] = {-1, 0, 1, 2};
    const int shifts[] = {24, 16, 8, 0};
    for (int c = 0; c < 4; ++c) {
        PsdChannel channel;
        channel.id = static_cast<int16_t>(ids[c]);
        channel.compression = compression;
        for (uint32_t pixel : argb) channel.plane.push_back(static_cast<uint8_t>(pixel >> shifts[c]));
        layer.channels.push_back(channel);
    }
    return layer;
}

PsdLayer ZipZerosLayer(const std::string& name, int width, int height) {
    // Bounds come from width and height while the planes stay empty; every channel carries the
    // same stored, deflated width * height zeros.
    PsdLayer layer = RgbaLayer(name, 0, 0, width, height, {}, kZip);
    // Encoded once for the four channels.
    const std::string zeros =
        EncodeChannel(kZip, std::vector<uint8_t>(size_t(width) * size_t(height), 0), size_t(height), size_t(width));
    for (PsdChannel& channel : layer.channels) {
        channel.useStored = true;
        channel.stored = zeros;
    }
    return layer;
}

PsdLayer ZipZerosMaskLayer(const std::string& name, int width, int height) {
    PsdLayer layer;
    layer.name = name;
    // The layer keeps empty bounds. Its mask data holds the words 0, 0, height, width, then 0xFF
    // and three zero bytes, and channel -2 stores that many deflated zeros.
    layer.maskData =
        BeU32(0) + BeU32(0) + BeU32(uint32_t(height)) + BeU32(uint32_t(width)) + "\xFF" + std::string(3, '\0');
    PsdChannel mask;
    mask.id = -2;
    mask.compression = kZip;
    mask.useStored = true;
    mask.stored =
        EncodeChannel(kZip, std::vector<uint8_t>(size_t(width) * size_t(height), 0), size_t(height), size_t(width));
    layer.channels.push_back(mask);
    return layer;
}

PsdLayer EmptyChannelsLayer(const std::string& name, int width, int height, int channelCount, uint16_t compression) {
    PsdLayer layer;
    layer.name = name;
    layer.right = width;
    layer.bottom = height;
    // Ids run upward from -1. Each stored channel is empty, so it writes only its compression
    // code, with a length of 2.
    for (int i = 0; i < channelCount; ++i) {
        PsdChannel channel;
        channel.id = static_cast<int16_t>(i - 1);
        channel.compression = compression;
        channel.useStored = true;
        layer.channels.push_back(channel);
    }
    return layer;
}

namespace {

// A layer whose only content is an lsct block holding the type; GroupStart and GroupEnd differ
// only in that type, 1 or 3, and in the name.
PsdLayer Divider(const std::string& name, uint32_t type) {
    PsdLayer layer;
    layer.name = name;
    layer.blocks.push_back({"lsct", BeU32(type)});
    return layer;
}

}  // namespace

PsdLayer GroupStart(const std::string& name) { return Divider(name, 1); }

PsdLayer GroupEnd() { return Divider("</Layer group>", 3); }

std::vector<std::vector<uint8_t>> RgbaPlanes(const std::vector<uint32_t>& argb, bool alpha) {
    std::vector<std::vector<uint8_t>> planes(alpha ? 4 : 3);
    // Planes come in red, green, blue order, with alpha last when asked for, unlike RgbaLayer's
    // channels.
    const int shifts[] = {16, 8, 0, 24};
    for (size_t c = 0; c < planes.size(); ++c) {
        for (uint32_t pixel : argb) planes[c].push_back(static_cast<uint8_t>(pixel >> shifts[c]));
    }
    return planes;
}

std::string DescId(const std::string& id) {
    // A four-character id is written behind a zero length, so "Rd  " gives 00 00 00 00 and then
    // the id; any other id goes behind its own length.
    if (id.size() == 4) return BeU32(0) + id;
    return BeU32(static_cast<uint32_t>(id.size())) + id;
}

std::string DescUnicode(const std::u16string& text) {
    std::string bytes = BeU32(static_cast<uint32_t>(text.size()));
    for (char16_t unit : text) bytes += BeU16(unit);
    return bytes;
}

std::string Descriptor(const std::string& classId, const DescItems& items) {
    // An empty name, the class id and the item count come first, then each key with a value that
    // must already carry its type tag.
    std::string bytes = DescUnicode(u"") + DescId(classId) + BeU32(static_cast<uint32_t>(items.size()));
    for (const auto& [key, value] : items) bytes += DescId(key) + value;
    return bytes;
}

std::string DescBool(bool value) { return std::string("bool") + (value ? '\1' : '\0'); }

namespace {

std::string Double(double value) {
    uint64_t bits = 0;
    // Writes the IEEE 754 bits high word first, so 1.0 becomes 3F F0 00 00 00 00 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    return BeU32(static_cast<uint32_t>(bits >> 32)) + BeU32(static_cast<uint32_t>(bits));
}

}  // namespace

std::string DescDouble(double value) { return "doub" + Double(value); }

std::string DescLong(int32_t value) { return "long" + BeU32(static_cast<uint32_t>(value)); }

// The unit is written with no length, so it must be four bytes.
std::string DescUnit(const std::string& unit, double value) { return "UntF" + unit + Double(value); }

std::string DescEnum(const std::string& type, const std::string& value) {
    return "enum" + DescId(type) + DescId(value);
}

std::string DescObject(const std::string& classId, const DescItems& items) {
    return "Objc" + Descriptor(classId, items);
}

std::string DescText(const std::u16string& text) { return "TEXT" + DescUnicode(text); }

std::string DescList(const std::vector<std::string>& typedValues) {
    std::string bytes = "VlLs" + BeU32(static_cast<uint32_t>(typedValues.size()));
    for (const std::string& value : typedValues) bytes += value;
    return bytes;
}

std::string DescColor(double r, double g, double b) {
    return DescObject("RGBC", {{"Rd  ", DescDouble(r)}, {"Grn ", DescDouble(g)}, {"Bl  ", DescDouble(b)}});
}

std::string PatternBytes(uint32_t version, uint32_t mode, int width, int height,
                         const std::vector<std::vector<uint8_t>>& planes, uint16_t compression) {
    std::string channels;
    for (const std::vector<uint8_t>& plane : planes) {
        const std::string data = EncodeChannel(compression, plane, size_t(height), size_t(width));
        // Each plane is written as the words 8, 0, 0, height and width, a 16-bit 8, the
        // compression as one byte and rows of width bytes, all behind a 1 and the record's length.
        const std::string channel = BeU32(8) + BeU32(0) + BeU32(0) + BeU32(uint32_t(height)) + BeU32(uint32_t(width)) +
                                    BeU16(8) + std::string(1, static_cast<char>(compression)) + data;
        channels += BeU32(1) + BeU32(uint32_t(channel.size())) + channel;
    }
    // The name is the UTF-16 string "dots"; the id is the Pascal string "id", whose length byte is
    // 2.
    std::string body = BeU32(version) + BeU32(mode) + BeU16(uint32_t(height)) + BeU16(uint32_t(width)) +
                       DescUnicode(u"dots") + "\x02id";
    // The length word counts the 20 bytes of the words 0, 0, height, width and the plane count,
    // plus the channel records.
    body += BeU32(3) + BeU32(uint32_t(channels.size() + 20)) + BeU32(0) + BeU32(0) + BeU32(uint32_t(height)) +
            BeU32(uint32_t(width)) + BeU32(uint32_t(planes.size())) + channels;
    // The padding to a multiple of 4 comes after the length prefix and is not counted in it.
    std::string bytes = BeU32(uint32_t(body.size())) + body;
    while (bytes.size() % 4) bytes += '\0';
    return bytes;
}

std::string JpegBytes(int width, int height, const std::vector<uint32_t>& argb, bool grey, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // No chroma subsampling, so small colour blocks stay exact enough.
    for (int c = 0; c < info.num_components; ++c) {
        // Set after jpeg_set_defaults, which would otherwise overwrite these sampling factors.
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    // One row of three samples per pixel serves both modes; argb must hold width * height pixels,
    // rows from the top.
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const size_t y = info.next_scanline;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            const uint32_t pixel = argb[y * static_cast<size_t>(width) + x];
            if (grey) {
                // Grey takes the low byte, which is the grey level when red, green and blue are
                // equal.
                row[x] = static_cast<JSAMPLE>(pixel & 0xFF);
            } else {
                row[3 * x] = static_cast<JSAMPLE>(pixel >> 16);
                row[3 * x + 1] = static_cast<JSAMPLE>(pixel >> 8);
                row[3 * x + 2] = static_cast<JSAMPLE>(pixel);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated this buffer, and its bytes were copied out before it is freed.
    std::free(buffer);
    return bytes;
}

}  // namespace support
