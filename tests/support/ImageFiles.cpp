/*
 * Builds image files in memory for tests of image loaders: PNG in RGBA, RGB and palette forms,
 * TGA, BMP, GIF, grey baseline and progressive JPEG, and DDS around given data, plus PNG chunk
 * helpers and a few hand-shaped headers. Pixels arrive as 0xAARRGGBB words split by Channel. PNG
 * images go through PngRows and PngOf, which stores rows uncompressed with its own CRC-32 and
 * Adler-32; Deflate, used by PngCompressedText, is the only zlib call. JPEG builders share
 * JpegSegment, PushBits and JpegScanData.
 */
#include "support/ImageFiles.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "Core/Base/Stream.h"
#include "support/PackBytes.h"

namespace support {

namespace {

std::string U32BigEndian(uint32_t value) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    return s;
}

// Bitwise reflected CRC-32; 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in without a branch.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// b sums the running values of a and fills the high half; empty input gives 1.
uint32_t Adler32(const std::string& bytes) {
    uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

uint8_t Channel(uint32_t argb, int shift) { return static_cast<uint8_t>((argb >> shift) & 0xFF); }

}  // namespace

// The length counts only the data, while the CRC covers type and data but not the length.
std::string PngChunk(const std::string& type, const std::string& data) {
    return U32BigEndian(static_cast<uint32_t>(data.size())) + type + data + U32BigEndian(Crc32(type + data));
}

// compressBound is the largest output compress2 can produce, so the buffer never runs short; it is
// trimmed to the size written, and a zlib failure throws.
std::string Deflate(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) !=
        Z_OK)
        throw std::runtime_error("zlib failed");
    out.resize(size);
    return out;
}

// A chunk small on disk that inflates to zeros bytes; the heads are built with explicit lengths
// because a plain literal would stop at their first NUL.
std::string PngCompressedText(const std::string& type, size_t zeros) {
    const std::string deflated = Deflate(std::vector<uint8_t>(zeros, 0));
    // The keyword, then the compression method (zTXt), or the compression
    // flag and method, an empty language tag and translated keyword (iTXt).
    const std::string head = type == "iTXt" ? std::string("Comment\0\1\0\0\0", 12) : std::string("Comment\0\0", 9);
    return PngChunk(type, head + deflated);
}

// Chunks start after the 8-byte signature, each taking 12 bytes of length, type and CRC plus its
// data; the bound at + 8 keeps length and type readable, and reaching the end throws.
std::string PngWithChunksBefore(const std::string& png, const std::string& type, const std::string& chunks) {
    for (size_t at = 8; at + 8 <= png.size();) {
        if (png.compare(at + 4, 4, type) == 0) return png.substr(0, at) + chunks + png.substr(at);
        at += 12 + base::LoadU32BigEndian(reinterpret_cast<const uint8_t*>(png.data() + at));
    }
    throw std::invalid_argument("the PNG has no " + type + " chunk");
}

namespace {

// A PNG of 8-bit samples: the colour type, the extra chunks before the data
// (a palette), and the raw rows, each after its filter byte, in stored
// (uncompressed) deflate blocks.
std::string PngOf(int width, int height, char colourType, const std::string& chunks, const std::string& raw) {
    // With at most 65535 bytes a block, 70000 raw bytes become blocks of 65535 and 4465, only the
    // second marked last; empty raw still gives one empty final block.
    std::string zlib = "\x78\x01";
    for (size_t at = 0;;) {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        zlib.push_back(last ? '\x01' : '\x00');
        zlib += U16(static_cast<uint32_t>(n)) + U16(static_cast<uint32_t>(~n & 0xFFFF));
        zlib += raw.substr(at, n);
        at += n;
        if (last) break;
    }
    zlib += U32BigEndian(Adler32(raw));

    const std::string header = U32BigEndian(static_cast<uint32_t>(width)) +
                               U32BigEndian(static_cast<uint32_t>(height)) + std::string(1, '\x08') + colourType +
                               std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + chunks + PngChunk("IDAT", zlib) +
           PngChunk("IEND", "");
}

// Rows of R, G, B (and A) bytes, each after its filter byte.
std::string PngRows(int width, int height, const std::vector<uint32_t>& argb, bool alpha) {
    // A width of 2 with alpha gives 9 bytes a row; argb must hold width x height words, and
    // PngRgbBytes leaves each word's top byte unused.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y * width + x)];
            raw +=
                {static_cast<char>(Channel(p, 16)), static_cast<char>(Channel(p, 8)), static_cast<char>(Channel(p, 0))};
            if (alpha) raw.push_back(static_cast<char>(Channel(p, 24)));
        }
    }
    return raw;
}

}  // namespace

std::string PngBytes(int width, int height, const std::vector<uint32_t>& argb) {
    return PngOf(width, height, '\x06', "", PngRows(width, height, argb, true));
}

std::string PngRgbBytes(int width, int height, const std::vector<uint32_t>& rgb) {
    return PngOf(width, height, '\x02', "", PngRows(width, height, rgb, false));
}

std::string PngPaletteBytes(int width, int height, const std::vector<uint32_t>& palette,
                            const std::vector<uint8_t>& indices) {
    // The palette loses its alpha; indices, one byte a pixel, must hold at least width x height
    // entries.
    std::string colours;
    for (uint32_t c : palette)
        colours +=
            {static_cast<char>(Channel(c, 16)), static_cast<char>(Channel(c, 8)), static_cast<char>(Channel(c, 0))};
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(indices.begin() + y * width, indices.begin() + (y + 1) * width);
    }
    return PngOf(width, height, '\x03', PngChunk("PLTE", colours), raw);
}

// With bottomUp the rows go out from the last to the first, matching the descriptor bit left
// clear.
std::string TgaBytes(int width, int height, const std::vector<uint32_t>& argb, bool bottomUp) {
    std::string out(18, '\0');
    out[2] = 2;  // uncompressed true colour
    out.replace(12, 2, U16(static_cast<uint32_t>(width)));
    out.replace(14, 2, U16(static_cast<uint32_t>(height)));
    out[16] = 32;
    out[17] = static_cast<char>(bottomUp ? 0x08 : 0x28);  // 8 alpha bits; bit 5: first row at the top
    for (int row = 0; row < height; ++row) {
        const int y = bottomUp ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) out += U32(argb[static_cast<size_t>(y * width + x)]);
    }
    return out;
}

std::string BmpBytes(int width, int height, const std::vector<uint32_t>& argb) {
    // Rows of 3-byte pixels are padded to a multiple of 4: width 5 gives 15 bytes, padded to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
    // 54 is the 14-byte and 40-byte headers together; rows go out bottom first, each pixel blue,
    // green, red.
    std::string out = "BM" + U32(54 + imageSize) + U32(0) + U32(54);
    out += U32(40) + U32(static_cast<uint32_t>(width)) + U32(static_cast<uint32_t>(height)) + U16(1) + U16(24) +
           U32(0) + U32(imageSize) + U32(2835) + U32(2835) + U32(0) + U32(0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y * width + x)];
            row +=
                {static_cast<char>(Channel(p, 0)), static_cast<char>(Channel(p, 8)), static_cast<char>(Channel(p, 16))};
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

std::string GifBytes(int width, int height, const std::vector<uint32_t>& palette, const std::vector<uint8_t>& indices,
                     int transparentIndex) {
    // Palette entries past 4 are dropped and missing ones are black; the image covers the whole
    // screen with no local table.
    std::string out = "GIF89a" + U16(static_cast<uint32_t>(width)) + U16(static_cast<uint32_t>(height));
    out += std::string("\x91\x00\x00", 3);  // a global table of 4 colours
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t c = i < palette.size() ? palette[i] : 0;
        out += {static_cast<char>(Channel(c, 16)), static_cast<char>(Channel(c, 8)), static_cast<char>(Channel(c, 0))};
    }
    if (transparentIndex >= 0) {
        out += std::string("\x21\xF9\x04\x01\x00\x00", 6) + static_cast<char>(transparentIndex) + std::string(1, '\0');
    }
    out += "\x2C" + U16(0) + U16(0) + U16(static_cast<uint32_t>(width)) + U16(static_cast<uint32_t>(height)) +
           std::string(1, '\0');

    // LZW with a minimum code size of 2. Pixels go out in pairs, each after a
    // clear code, so the table holds one entry and codes stay 3 bits wide; an
    // odd count ends with a triple, whose third code widens the end code to
    // 4 bits. (A row finished by the literal right after a clear code is
    // refused by some readers, so no picture ends that way unless it has a
    // single pixel.)
    const uint32_t kClear = 4, kEnd = 5;
    std::string data;
    uint32_t buffer = 0;
    int bits = 0;
    // Codes pack least significant bit first; whole bytes leave at once, and a partial last byte
    // is flushed after the end code.
    auto put = [&](uint32_t code, int codeBits) {
        buffer |= code << bits;
        bits += codeBits;
        while (bits >= 8) {
            data.push_back(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    int endWidth = 3;
    // Only exactly three pixels left form a triple: five pixels go as a pair then a triple, 9 + 12
    // bits plus a 4-bit end code, 25 bits in 4 bytes.
    for (size_t i = 0; i < indices.size();) {
        const size_t group = indices.size() - i == 3 ? 3 : std::min<size_t>(2, indices.size() - i);
        put(kClear, 3);
        for (size_t k = 0; k < group; ++k) put(indices[i + k], 3);
        if (group == 3) endWidth = 4;
        i += group;
    }
    put(kEnd, endWidth);
    if (bits > 0) data.push_back(static_cast<char>(buffer & 0xFF));

    // The minimum code size, then sub-blocks of at most 255 bytes each led by its size, a
    // zero-size block and the trailer.
    out.push_back('\x02');
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        out.push_back(static_cast<char>(block.size()));
        out += block;
    }
    out.push_back('\0');
    out.push_back('\x3B');
    return out;
}

// The size field claims 31 bytes, exactly what is written: a 14-byte file header, 16 bytes of info
// header and one more byte.
std::string BmpWithDataOffsetBeforeItsStart() {
    return "BM" + U32(31) + U32(0) + U32(0xFFFFFFD0u) + U32(40) + U32(1) + U32(1) + U16(1) + U16(24) +
           std::string(1, '\0');
}

// The logical screen takes the given size while its one image stays 2 x 1 at the origin.
std::string GifOnScreen(uint32_t width, uint32_t height, bool controlBlock) {
    std::string out = "GIF89a" + U16(width) + U16(height) + std::string("\x80\0\0", 3);
    out += std::string("\0\0\0\xFF\xFF\xFF", 6);  // black and white
    if (controlBlock) out += std::string("\x21\xF9\x04\0\0\0\0\0", 8);
    // Codes of 3 bits: clear, 0, 1, end.
    out += "\x2C" + U16(0) + U16(0) + U16(2) + U16(1) + std::string("\0\x02\x02\x44\x0A\0\x3B", 7);
    return out;
}

namespace {

// The length is two big-endian bytes counting itself and the body: a 65-byte body is written as
// 67.
std::string JpegSegment(uint8_t marker, const std::string& body) {
    return std::string{'\xFF', static_cast<char>(marker)} +
           U32BigEndian(static_cast<uint32_t>(body.size() + 2)).substr(2) + body;
}

// Entropy-coded bits, most significant first: padded with ones to a whole
// byte, and every 0xFF byte followed by a stuffed 0.
std::string JpegScanData(std::vector<int> bits) {
    while (bits.size() % 8 != 0) bits.push_back(1);
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t k = 0; k < 8; ++k) byte = static_cast<uint8_t>(byte << 1 | bits[i + k]);
        out.push_back(static_cast<char>(byte));
        if (byte == 0xFF) out.push_back('\0');
    }
    return out;
}

void PushBits(std::vector<int>& bits, uint32_t value, int count) {
    for (int b = count - 1; b >= 0; --b) bits.push_back((value >> b) & 1);
}

}  // namespace

std::string JpegGreyBytes(uint8_t level) {
    // The DC coefficient of a flat block is 8 x (level - 128).
    const int diff = 8 * (int(level) - 128);
    // category is the bit length of |diff|, and a negative diff sends diff - 1 in that many bits:
    // level 200 gives diff 576, category 10; level 100 gives diff -224, category 8, extra 31
    // (00011111); level 128 gives category 0 and no extra bits.
    int category = 0;
    for (int magnitude = diff < 0 ? -diff : diff; magnitude > 0; magnitude >>= 1) ++category;
    const uint32_t extra = diff < 0 ? uint32_t(diff - 1) & ((1u << category) - 1) : uint32_t(diff);

    std::string out("\xFF\xD8", 2);
    out += JpegSegment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    out += JpegSegment(0xC0, std::string("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9));
    // One code each, "0": the DC category, and end of block for the AC.
    std::string counts(16, '\0');
    counts[0] = 1;
    out += JpegSegment(0xC4, std::string(1, '\x00') + counts + static_cast<char>(category));
    out += JpegSegment(0xC4, std::string(1, '\x10') + counts + std::string(1, '\0'));
    out += JpegSegment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));

    std::vector<int> bits{0};
    PushBits(bits, extra, category);
    bits.push_back(0);
    out += JpegScanData(bits);
    out += std::string("\xFF\xD9", 2);
    return out;
}

std::string JpegProgressiveGreyBytes(uint32_t width, uint32_t height, uint32_t acScans) {
    std::string out("\xFF\xD8", 2);
    out += JpegSegment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    out += JpegSegment(0xC2, std::string(1, '\x08') + U32BigEndian(height).substr(2) + U32BigEndian(width).substr(2) +
                                 std::string("\x01\x01\x11\x00", 4));
    // DC: one code, "0", for a difference of 0. AC: the 15 end-of-band runs
    // (1 to 32767 blocks), 4-bit codes 0000 to 1110 in the order of their
    // run lengths.
    std::string dcCounts(16, '\0');
    dcCounts[0] = 1;
    out += JpegSegment(0xC4, std::string(1, '\x00') + dcCounts + std::string(1, '\0'));
    std::string acCounts(16, '\0');
    acCounts[3] = 15;
    std::string runs;
    for (int r = 0; r < 15; ++r) runs.push_back(static_cast<char>(r << 4));
    out += JpegSegment(0xC4, std::string(1, '\x10') + acCounts + runs);

    // Partial blocks round up, counted in 64 bits; the DC scan sends a single 0 code for each.
    const uint64_t blocks = uint64_t((width + 7) / 8) * ((height + 7) / 8);
    out += JpegSegment(0xDA, std::string("\x01\x01\x00\x00\x00\x00", 6));
    out += JpegScanData(std::vector<int>(size_t(blocks), 0));

    std::vector<int> bits;
    // r is the bit length of left less one, capped at 14; code r is run symbol r, followed by the
    // r low bits of run - 2^r. 4800 blocks (640 x 480) give r 12, extra 704, one run; 100000 give
    // three runs of 32767, then 1699 with r 10.
    for (uint64_t left = blocks; left > 0;) {
        int r = 0;
        while (r < 14 && (uint64_t{2} << r) <= left) ++r;
        const uint64_t run = std::min<uint64_t>(left, (uint64_t{2} << r) - 1);
        PushBits(bits, uint32_t(r), 4);
        PushBits(bits, uint32_t(run - (uint64_t{1} << r)), r);
        left -= run;
    }
    // The AC scan is built once and repeated acScans times, with room reserved for every copy
    // first.
    const std::string acScan = JpegSegment(0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6)) + JpegScanData(bits);
    out.reserve(out.size() + acScan.size() * acScans + 2);
    for (uint32_t i = 0; i < acScans; ++i) out += acScan;
    out += std::string("\xFF\xD9", 2);
    return out;
}

// A non-empty fourCC marks the format compressed and writes its bit count and every mask as zero;
// otherwise they carry the format's values, and more than one level sets extra flag bits. data
// follows the header unchanged.
std::string DdsBytes(uint32_t width, uint32_t height, uint32_t levelCount, const DdsFormat& format,
                     const std::string& data) {
    const bool compressed = !format.fourCC.empty();
    std::string header = U32(124) + U32(0x1007 | (levelCount > 1 ? 0x20000 : 0)) + U32(height) + U32(width) + U32(0) +
                         U32(0) + U32(levelCount) + std::string(44, '\0');
    header += U32(32) + U32(compressed ? 0x4 : 0x41);
    header += compressed ? format.fourCC.substr(0, 4) : U32(0);
    header += U32(compressed ? 0 : format.bitCount);
    for (uint32_t mask : format.masks) header += U32(compressed ? 0 : mask);
    header += U32(0x1000 | (levelCount > 1 ? 0x400008 : 0)) + std::string(16, '\0');
    return "DDS " + header + data;
}

}  // namespace support
