#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Small image files built by hand, independently of the engine's decoders.
// Pixels are 0xAARRGGBB words, rows from the top.

// RGBA, 8 bits per channel, stored (uncompressed) deflate blocks.
std::string PngBytes(int width, int height, const std::vector<uint32_t>& argb);
// RGB without alpha, otherwise as PngBytes; the words' alpha is ignored.
std::string PngRgbBytes(int width, int height, const std::vector<uint32_t>& rgb);

// The bytes as a zlib stream at the best compression, through zlib itself.
std::string Deflate(const std::vector<uint8_t>& bytes);

// One chunk: its length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data);
// A compressed text chunk ("zTXt", or "iTXt" with its compression flag set)
// holding that many zero bytes, deflated.
std::string PngCompressedText(const std::string& type, size_t zeros);
// The PNG with the chunks put in before its first chunk of that type.
std::string PngWithChunksBefore(const std::string& png, const std::string& type, const std::string& chunks);

// 8-bit indices into a palette of 0xRRGGBB colours, which may be shorter
// than the indices' range.
std::string PngPaletteBytes(int width, int height, const std::vector<uint32_t>& palette,
                            const std::vector<uint8_t>& indices);

// 32-bit uncompressed; bottomUp stores the last row first, as the format's
// default origin does.
std::string TgaBytes(int width, int height, const std::vector<uint32_t>& argb, bool bottomUp);

// 24-bit, bottom-up rows padded to 4 bytes; alpha is not stored.
std::string BmpBytes(int width, int height, const std::vector<uint32_t>& argb);

// Up to four palette colours (0xRRGGBB) and one index per pixel; a
// transparent index of -1 means none.
std::string GifBytes(int width, int height, const std::vector<uint32_t>& palette, const std::vector<uint8_t>& indices,
                     int transparentIndex);

// Files the image library must never be handed (each crashed or exhausted it):
// a BMP of 31 bytes (a 40-byte header cut after its bit count, 1 x 1, 24
// bits) whose pixel data offset is 0xFFFFFFD0, before the file's start;
std::string BmpWithDataOffsetBeforeItsStart();
// a GIF with one 2 x 1 frame on a screen of the given size: 35 bytes, 43 with
// a graphic control block.
std::string GifOnScreen(uint32_t width, uint32_t height, bool controlBlock);

// A baseline JPEG of 8x8 pixels of one grey level, which decodes exactly
// (only the DC coefficient, quantiser 1).
std::string JpegGreyBytes(uint8_t level);

// A progressive JPEG of flat mid-grey (0xFF808080): one scan of the DC
// coefficients, then the same scan of the AC coefficients, which codes
// nothing (one run of empty bands over every block), acScans times.
std::string JpegProgressiveGreyBytes(uint32_t width, uint32_t height, uint32_t acScans);

// The pixel format of a DDS header: a four-character code, or uncompressed
// with a bit count and R, G, B, A masks.
struct DdsFormat {
    std::string fourCC;  // empty for uncompressed
    uint32_t bitCount = 32;
    uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
};

// "DDS ", the 124-byte header, then the data as given.
std::string DdsBytes(uint32_t width, uint32_t height, uint32_t levelCount, const DdsFormat& format,
                     const std::string& data);

}  // namespace support
