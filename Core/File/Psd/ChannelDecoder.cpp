/*
 * Decodes one channel's stored bytes into a buffer of exactly the channel's size, whether they are
 * raw, PackBits RLE, zlib, or zlib with horizontal prediction. DecodeChannel clears that buffer
 * and picks the path. RLE goes through the row table in DecodeRleRows, which calls UnpackBitsRow
 * for each row. Both ZIP forms inflate with InflateInto, and the predicted form then undoes its
 * deltas in place. Any part of the buffer the data does not reach stays zero.
 */
#include "Core/File/Psd/ChannelDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace psd {

size_t UnpackBitsRow(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    size_t i = 0;
    size_t written = 0;
    while (i < inSize && written < outSize) {
        const uint8_t header = in[i++];
        if (header < 128) {
            // A literal run is clipped by both the input and the output left, but i still moves
            // past the whole run, which ends the loop when the input was short.
            const size_t n = std::min({size_t(header) + 1, inSize - i, outSize - written});
            std::memcpy(out + written, in + i, n);
            written += n;
            i += size_t(header) + 1;
        } else if (header > 128) {
            // A repeat header with no value byte after it ends the row.
            if (i >= inSize) break;
            // Header 254 repeats its byte 257 - 254 = 3 times; header 128 falls through both
            // branches and only consumes itself.
            const size_t n = std::min(size_t(257 - header), outSize - written);
            std::memset(out + written, in[i++], n);
            written += n;
        }
    }
    return written;
}

Status DecodeRleRows(const uint8_t* in, size_t inSize, size_t rowCount, size_t rowBytes, uint8_t* out) {
    // The table needs two bytes per row before any row data.
    if (rowCount > inSize / 2) return Status::ShortData;
    size_t offset = rowCount * 2;
    for (size_t row = 0; row < rowCount; ++row) {
        const size_t claimed = size_t(in[row * 2]) << 8 | in[row * 2 + 1];
        if (claimed > inSize - offset) return Status::ShortData;
        // A row that decodes short leaves the rest of its rowBytes as they were; rows decoded
        // before a ShortData stay written.
        UnpackBitsRow(in + offset, claimed, out + row * rowBytes, rowBytes);
        offset += claimed;
    }
    return Status::Ok;
}

Status InflateInto(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return Status::BadInflate;
    // zlib counts in uInt; larger buffers are fed in pieces.
    const uint8_t* inEnd = in + inSize;
    uint8_t* outEnd = out + outSize;
    stream.next_in = const_cast<Bytef*>(in);
    stream.next_out = out;
    int result = Z_OK;
    // Loops until the output is full or inflate reports anything but Z_OK; the input given to zlib
    // is refilled only once it is used up.
    while (result == Z_OK && stream.next_out < outEnd) {
        if (stream.avail_in == 0)
            stream.avail_in = static_cast<uInt>(std::min<size_t>(inEnd - stream.next_in, UINT_MAX));
        stream.avail_out = static_cast<uInt>(std::min<size_t>(outEnd - stream.next_out, UINT_MAX));
        result = inflate(&stream, Z_NO_FLUSH);
        // Running out of input before the stream ends leaves Z_BUF_ERROR, which the return turns
        // into BadInflate; a full output with the stream unfinished still gives Ok.
        if (result == Z_BUF_ERROR && stream.next_in == inEnd) break;
    }
    inflateEnd(&stream);
    return result == Z_OK || result == Z_STREAM_END ? Status::Ok : Status::BadInflate;
}

void UndoPrediction(uint8_t* data, const ChannelShape& shape) {
    const size_t rowBytes = shape.RowBytes();
    for (size_t row = 0; row < shape.rows; ++row) {
        uint8_t* p = data + row * rowBytes;
        if (shape.depth == 8) {
            // Sums wrap at 256: a row 10, 5, 250 becomes 10, 15, 9. One-bit channels are left
            // untouched.
            for (size_t x = 1; x < shape.rowSamples; ++x) p[x] = static_cast<uint8_t>(p[x] + p[x - 1]);
        } else if (shape.depth == 16) {
            for (size_t x = 1; x < shape.rowSamples; ++x) {
                const unsigned previous = unsigned(p[2 * x - 2]) << 8 | p[2 * x - 1];
                const unsigned sum = ((unsigned(p[2 * x]) << 8 | p[2 * x + 1]) + previous) & 0xFFFFu;
                p[2 * x] = static_cast<uint8_t>(sum >> 8);
                p[2 * x + 1] = static_cast<uint8_t>(sum);
            }
        }
    }
}

Status DecodeChannel(uint16_t compression, const uint8_t* in, size_t inSize, const ChannelShape& shape, uint8_t* out) {
    const size_t size = shape.Size();
    // An empty channel may come with no buffer at all.
    if (size > 0) std::memset(out, 0, size);
    switch (compression) {
        case COMPRESSION_RAW:
            // Bytes past the channel size are ignored.
            if (inSize < size) return Status::ShortData;
            if (size > 0) std::memcpy(out, in, size);
            return Status::Ok;
        case COMPRESSION_RLE:
            return DecodeRleRows(in, inSize, shape.rows, shape.RowBytes(), out);
        case COMPRESSION_ZIP:
        case COMPRESSION_ZIP_PREDICTION: {
            const Status status = InflateInto(in, inSize, out, size);
            if (status == Status::Ok && compression == COMPRESSION_ZIP_PREDICTION) UndoPrediction(out, shape);
            return status;
        }
        default:
            return Status::BadCompression;
    }
}

// 1100 per stored byte plus 64 KiB: 1000 stored bytes allow 1,165,536 decoded bytes.
uint64_t MaxDecodedSize(uint64_t storedBytes) { return storedBytes * 1100 + 65536; }

}  // namespace psd
