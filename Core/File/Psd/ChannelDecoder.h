#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/File/Psd/Status.h"

namespace psd {

enum Compression : uint16_t {
    COMPRESSION_RAW = 0,
    COMPRESSION_RLE = 1,
    COMPRESSION_ZIP = 2,
    COMPRESSION_ZIP_PREDICTION = 3,
};

// The shape of one channel's decoded bytes.
struct ChannelShape {
    size_t rows = 0;
    size_t rowSamples = 0;  // the width in samples
    uint16_t depth = 8;     // 1, 8 or 16

    size_t RowBytes() const { return depth == 1 ? (rowSamples + 7) / 8 : rowSamples * (depth == 16 ? 2 : 1); }
    size_t Size() const { return rows * RowBytes(); }
};

// The shape of a channel of a picture of width x height.
inline ChannelShape ShapeOf(int width, int height, uint16_t depth) {
    ChannelShape shape;
    shape.rows = size_t(height);
    shape.rowSamples = size_t(width);
    shape.depth = depth;
    return shape;
}

// One PackBits row into at most outSize bytes: a header n below 128 copies
// the next n + 1 bytes, 128 does nothing, above 128 repeats the next byte
// 257 - n times. Runs that reach past either end are clipped. Returns the
// bytes written.
size_t UnpackBitsRow(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// RLE data: a table of rowCount big-endian u16 byte counts, then the rows,
// each decoded into rowBytes of out. A table longer than the data, or rows
// that claim more bytes than remain after it, give ShortData: the data was
// cut short.
Status DecodeRleRows(const uint8_t* in, size_t inSize, size_t rowCount, size_t rowBytes, uint8_t* out);

// Inflates a zlib stream into exactly outSize bytes (a stream that ends
// early leaves the rest as it was).
Status InflateInto(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// Undoes the horizontal prediction of ZIP data: each sample adds the one
// before it in its row (16-bit samples big-endian, carrying into the high
// byte).
void UndoPrediction(uint8_t* data, const ChannelShape& shape);

// Decodes channel data (what follows its compression field) into shape.Size()
// bytes of out, which are cleared first. Raw data shorter than the channel
// gives ShortData.
Status DecodeChannel(uint16_t compression, const uint8_t* in, size_t inSize, const ChannelShape& shape, uint8_t* out);

// An upper bound of the bytes any of the compressions can decode from
// stored bytes (zlib's limit is about 1032 to 1); larger images are refused
// before their buffers are made.
uint64_t MaxDecodedSize(uint64_t storedBytes);

}  // namespace psd
