// The document's patterns, from the "Patt" and "Pat2" blocks of the layer
// section: small images stored in a virtual-memory array of channels.
#include <algorithm>

#include "Core/File/Psd/ChannelDecoder.h"
#include "Core/File/Psd/ColorConversion.h"
#include "Core/File/Psd/Input.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

namespace {

// Bytes to end from the reader's position, clamped to 0 when past it.
uint64_t Left(const Input& input, uint64_t end) { return end > input.Position() ? end - input.Position() : 0; }

constexpr uint32_t kMaxPatternChannels = 56;
// Written flag, length, then depth, rectangle, depth and compression.
constexpr uint64_t kChannelHeaderSize = 23;

// Accepts modes up to CMYK and from multichannel through Lab.
bool SupportedMode(uint32_t mode) { return mode <= MODE_CMYK || (mode >= MODE_MULTICHANNEL && mode <= MODE_LAB); }

Status ReadPattern(Input& input, uint64_t blockEnd, Document& document) {
    const uint32_t length = input.ReadU32();
    if (length > Left(input, blockEnd)) return Status::ShortData;
    const uint64_t start = input.Position();
    // Patterns are padded to a multiple of 4 bytes.
    const uint64_t end = std::min<uint64_t>(start + (uint64_t(length) + 3) / 4 * 4, blockEnd);
    // Only version 1 is read.
    if (input.ReadU32() != 1) return Status::BadPatternVersion;
    Pattern pattern;
    pattern.mode = input.ReadU32();
    if (!SupportedMode(pattern.mode)) return Status::BadMode;
    // Height is stored before width.
    pattern.height = input.ReadU16();
    pattern.width = input.ReadU16();
    if (const Status status = CountPicture(document, pattern.width, pattern.height); status != Status::Ok)
        return status;
    // 4 bytes per ARGB pixel are charged before any channel is read.
    if (const Status status = ChargeDecoding(document, 4 * uint64_t(pattern.width) * pattern.height);
        status != Status::Ok)
        return status;
    if (!ReadUnicodeString(input, end, pattern.name)) return Status::ShortData;
    const uint8_t idLength = input.ReadU8();
    // The id length is clamped to the bytes before end.
    pattern.id.resize(std::min<uint64_t>(idLength, Left(input, end)));
    input.ReadBytes(pattern.id.data(), pattern.id.size());
    if (pattern.mode == MODE_INDEXED) {
        // An indexed pattern carries 256 RGB triples, 768 bytes.
        pattern.palette.resize(256);
        for (uint32_t& color : pattern.palette) {
            const uint8_t r = input.ReadU8(), g = input.ReadU8(), b = input.ReadU8();
            color = PackArgb(255, r, g, b);
        }
    }
    pattern.vmaVersion = input.ReadU32();
    input.Skip(4);
    pattern.top = input.ReadI32();
    pattern.left = input.ReadI32();
    pattern.bottom = input.ReadI32();
    pattern.right = input.ReadI32();
    pattern.channelCount = input.ReadU32();

    // Each channel is decoded into a buffer of this pattern's own.
    const uint32_t slots = std::min(pattern.channelCount, kMaxPatternChannels);
    uint16_t depth = 0;
    ChannelShape shape;
    shape.rows = pattern.height;
    shape.rowSamples = pattern.width;
    std::vector<std::vector<uint8_t>> planes;
    // Reading stops once 12 or fewer bytes remain.
    for (uint32_t visited = 0; visited < slots && Left(input, end) > 12; ++visited) {
        const bool written = input.ReadU32() != 0;
        const uint32_t channelLength = input.ReadU32();
        const uint64_t channelEnd = std::min(input.Position() + channelLength, end);
        // Channels not written or too short for their header are skipped.
        if (!written || channelLength < kChannelHeaderSize) {
            input.SeekTo(channelEnd);
            continue;
        }
        const uint32_t pixelDepth = input.ReadU32();
        // The first channel with a header sets the depth for all, so an unsupported first depth
        // makes every channel skip.
        if (depth == 0) depth = static_cast<uint16_t>(pixelDepth);
        // Skips the rectangle and the second depth.
        input.Skip(18);
        const uint8_t compression = input.ReadU8();
        if (depth != 1 && depth != 8 && depth != 16) {
            input.SeekTo(channelEnd);
            continue;
        }
        shape.depth = depth;
        // Each channel's plane is kept until the pixels are made.
        if (const Status status = ChargeDecoding(document, shape.Size()); status != Status::Ok) return status;
        const uint64_t stored = Left(input, channelEnd);
        // Rejected when the plane exceeds what MaxDecodedSize allows for the stored bytes.
        if (shape.Size() > MaxDecodedSize(stored)) return Status::TooLarge;
        std::vector<uint8_t> data(stored);
        if (input.ReadBytes(data.data(), data.size()) != data.size()) return Status::ShortData;
        std::vector<uint8_t> plane(shape.Size());
        const Status status = DecodeChannel(compression, data.data(), data.size(), shape, plane.data());
        if (status != Status::Ok) return status;
        planes.push_back(std::move(plane));
        input.SeekTo(channelEnd);
    }

    const size_t pixelCount = size_t(pattern.width) * pattern.height;
    if (pixelCount > 0 && !planes.empty()) {
        // 1-bit channels are converted as bitmap whatever mode the pattern declares.
        const uint16_t mode = depth == 1 ? uint16_t(MODE_BITMAP) : static_cast<uint16_t>(pattern.mode);
        const int needed = ColorChannelsOfMode(mode);
        const int count = static_cast<int>(planes.size());
        // The colour channels come first; one more than the mode needs is the transparency.
        const bool hasAlpha = needed > 0 && count == needed + 1;
        Planes p;
        const int colorPlanes = mode == MODE_MULTICHANNEL ? std::min(count, 4) : std::min(count, needed);
        for (int i = 0; i < std::min(colorPlanes, 4); ++i) p.color[size_t(i)] = planes[size_t(i)].data();
        if (hasAlpha) p.alpha = planes[size_t(needed)].data();
        IndexedColors indexed;
        indexed.palette = &pattern.palette;
        // Non-indexed patterns have an empty palette, so count is 0.
        indexed.count = static_cast<int>(pattern.palette.size());
        pattern.pixels.resize(pixelCount);
        ConvertPlanes(mode, depth, pattern.width, pattern.height, p, indexed, pattern.pixels.data());
    }
    // A pattern is kept even when it has no pixels.
    document.patterns.push_back(std::move(pattern));
    input.SeekTo(end);
    return Status::Ok;
}

}  // namespace

Status ReadPatterns(Input& input, uint64_t end, Document& document) {
    // Patterns are read while a length word fits; the first error stops the loop.
    while (Left(input, end) >= 4) {
        const Status status = ReadPattern(input, end, document);
        if (status != Status::Ok) return status;
    }
    return Status::Ok;
}

}  // namespace psd
