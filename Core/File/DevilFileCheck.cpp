#include "Core/File/DevilFileCheck.h"

#include <IL/il.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "Core/Base/Stream.h"
#include "Core/File/ImageData.h"

namespace render {

namespace {

using Bytes = std::vector<uint8_t>;

std::wstring Number(uint64_t value) { return std::to_wstring(value); }

constexpr size_t kPngSignatureBytes = 8;

// An image's declared size, how many frames of that size the library will
// build from it, and how many scans it will decode over that size.
struct Declared {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frames = 1;
    uint32_t scans = 0;
};

// The library allocates for the declared size before it looks at the pixels,
// and its time grows with the frames and the scans.
std::wstring SizeRefusal(const Declared& declared) {
    const std::wstring size = L"it declares " + Number(declared.width) + L" x " + Number(declared.height) + L" pixels";
    const uint32_t maxSide = ImageData::kMaxSide;
    if (declared.width > maxSide || declared.height > maxSide)
        return size + L", more than " + Number(maxSide) + L" per side";
    const uint64_t pixels = uint64_t(declared.width) * declared.height;
    if (pixels > kMaxDevilPixels) return size + L", more than " + Number(kMaxDevilPixels) + L" in all";
    if (declared.frames > kMaxDevilFrames)
        return L"it has " + Number(declared.frames) + L" frames, more than " + Number(kMaxDevilFrames);
    if (pixels * declared.frames > kMaxDevilPixels)
        return size + L" in " + Number(declared.frames) + L" frames, more than " + Number(kMaxDevilPixels) + L" in all";
    if (declared.scans > kMaxJpegScans)
        return L"it has " + Number(declared.scans) + L" scans, more than " + Number(kMaxJpegScans);
    if (pixels * declared.scans > kMaxJpegScannedPixels)
        return size + L" in " + Number(declared.scans) + L" scans, more than " + Number(kMaxJpegScannedPixels) +
               L" over all its scans";
    return {};
}

// A PNG's chunks from the one after the signature to IEND: each chunk's
// offset, length and type, or the reason the walk stopped.
template <class Visit>
std::wstring WalkPngChunks(const Bytes& bytes, Visit visit) {
    size_t position = kPngSignatureBytes;
    while (bytes.size() - position >= 8) {
        const uint32_t length = base::LoadU32BigEndian(bytes.data() + position);
        if (length > 0x7FFFFFFFu) return L"a chunk claims " + Number(length) + L" bytes";
        const uint8_t* type = bytes.data() + position + 4;
        // Length, type, data and CRC.
        if (bytes.size() - position - 8 < uint64_t(length) + 4) break;
        visit(position, length, type);
        position += 8 + size_t(length) + 4;
        if (std::memcmp(type, "IEND", 4) == 0) return {};
    }
    return L"its chunks end before the end chunk";
}

bool IsCapital(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(uint8_t c) { return IsCapital(c) || (c >= 'a' && c <= 'z'); }

bool IsChunk(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The chunks the library's pixels are made from. It inflates every
// compressed text chunk (zTXt, iTXt) before it reaches the pixels, and reads
// each chunk of any kind on its own: those, and every other chunk that does
// not change what it decodes here, are never handed to it.
bool MakesPixels(const uint8_t* type) {
    return IsChunk(type, "IHDR") || IsChunk(type, "PLTE") || IsChunk(type, "tRNS") || IsChunk(type, "bKGD") ||
           IsChunk(type, "IDAT") || IsChunk(type, "IEND");
}

// The samples a pixel of the colour type holds at that depth, or 0 for a
// pairing a PNG does not have.
uint32_t PngSamplesPerPixel(uint8_t colourType, uint8_t depth) {
    const bool anyDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    switch (colourType) {
        case 0:  // grey
            return anyDepth ? 1 : 0;
        case 3:  // palette indices
            return anyDepth && depth != 16 ? 1 : 0;
        case 2:  // RGB
            return depth == 8 || depth == 16 ? 3 : 0;
        case 4:  // grey and alpha
            return depth == 8 || depth == 16 ? 2 : 0;
        case 6:  // RGBA
            return depth == 8 || depth == 16 ? 4 : 0;
        default:
            return 0;
    }
}

// What a PNG's image data inflates to: each row a filter byte and its
// samples. An interlaced picture is stored as seven passes, each a smaller
// picture of its own; a pass without pixels has no rows at all.
uint64_t PngRowBytes(uint32_t width, uint32_t height, uint32_t bitsPerPixel, bool interlaced) {
    const auto rows = [bitsPerPixel](uint64_t w, uint64_t h) {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    // Each pass's first column and row, and its steps across and down.
    static constexpr uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& pass : kPasses) {
        const uint64_t across = width > pass[0] ? (uint64_t(width) - pass[0] + pass[2] - 1) / pass[2] : 0;
        const uint64_t down = height > pass[1] ? (uint64_t(height) - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += rows(across, down);
    }
    return total;
}

// Some writers leave a few bytes after the last row, which the library
// passes over.
constexpr uint64_t kPngDataSlack = 64;

// Whether the IDAT stream, inflated, ends within its rows. The library
// inflates what follows the last row to the stream's end, about 8 s a GB on
// the calling thread, and a stream of zeros inflates to a thousand times its
// size: one ending past its rows is refused here, after inflating at most one
// picture's rows. A stream that is damaged or cut short ends the library's
// work as soon as ours, so it is left to the library to judge.
std::wstring PngDataRefusal(const Bytes& bytes, uint64_t rowBytes) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return L"its image data cannot be inflated to be checked";
    const uint64_t budget = rowBytes + kPngDataSlack;
    uint64_t inflated = 0;
    int result = Z_OK;
    uint8_t window[16384];
    WalkPngChunks(bytes, [&](size_t offset, uint32_t length, const uint8_t* type) {
        if (result != Z_OK || inflated > budget || !IsChunk(type, "IDAT")) return;
        stream.next_in = const_cast<Bytef*>(bytes.data() + offset + 8);
        stream.avail_in = length;
        for (;;) {
            stream.next_out = window;
            stream.avail_out = sizeof(window);
            result = inflate(&stream, Z_NO_FLUSH);
            inflated += sizeof(window) - stream.avail_out;
            // No progress without more input: the next chunk goes on.
            if (result == Z_BUF_ERROR) {
                result = Z_OK;
                break;
            }
            if (result != Z_OK || inflated > budget) break;
            // A full window may leave more waiting even without input.
            if (stream.avail_in == 0 && stream.avail_out != 0) break;
        }
    });
    inflateEnd(&stream);
    if (inflated > budget) return L"its image data inflates past the " + Number(rowBytes) + L" bytes of its rows";
    return {};
}

// Whether every chunk up to IEND lies inside the bytes. The library's PNG
// reader ignores short reads and loops on stale data, so a cut-off file must
// never reach it. A chunk whose type starts with a capital letter is one a
// reader must understand to draw the picture: the library refuses one it does
// not know, and so does the check, since it is left out of what the library
// is handed.
std::wstring PngRefusal(const Bytes& bytes, Declared& declared) {
    static const uint8_t kSignature[kPngSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return L"it has no PNG signature and header";
    declared.width = base::LoadU32BigEndian(bytes.data() + 16);
    declared.height = base::LoadU32BigEndian(bytes.data() + 20);
    uint64_t chunks = 0;
    std::wstring refusal;
    const std::wstring cut = WalkPngChunks(bytes, [&](size_t offset, uint32_t, const uint8_t* type) {
        ++chunks;
        if (!refusal.empty()) return;
        if (!std::all_of(type, type + 4, IsLetter))
            refusal = L"the type of its chunk at byte " + Number(offset) + L" is not four letters";
        else if (IsCapital(type[0]) && !MakesPixels(type))
            refusal = L"its chunk " + std::wstring(type, type + 4) + L" is critical and unknown";
    });
    if (!cut.empty()) return cut;
    if (chunks > kMaxPngChunks) return L"it has " + Number(chunks) + L" chunks, more than " + Number(kMaxPngChunks);
    if (!refusal.empty()) return refusal;
    // Samples of 16 bits cost the library twice the memory and more than
    // twice the time of 8; the game's pictures have none.
    const uint8_t depth = bytes[24];
    if (depth > 8) return L"its samples are " + Number(depth) + L" bits deep, more than 8";
    const uint32_t samples = PngSamplesPerPixel(bytes[25], depth);
    if (samples == 0)
        return L"its colour type " + Number(bytes[25]) + L" with " + Number(depth) +
               L"-bit samples is not one a PNG has";
    const uint8_t interlace = bytes[28];
    if (interlace > 1) return L"its interlace method " + Number(interlace) + L" is not one a PNG has";
    // The rows' size follows the declared one, which must be bounded first.
    if (std::wstring problem = SizeRefusal(declared); !problem.empty()) return problem;
    return PngDataRefusal(bytes, PngRowBytes(declared.width, declared.height, samples * depth, interlace == 1));
}

// The GIF reader of the library, followed step by step: where it reads, what
// it takes for a block, and the codes of each frame's compressed data. The
// library trusts all of it: a frame is written at its offset into the screen
// unchecked, and compressed data that is not whole or not valid LZW makes it
// read past the frame into whatever follows, or follow table entries it never
// wrote (left over from an earlier image). Only a file whose every step is
// sound reaches it.
class GifWalk {
public:
    explicit GifWalk(const Bytes& bytes) : mBytes(bytes) {}

    std::wstring Run(Declared& declared) {
        const size_t size = mBytes.size();
        if (size < 13 || (std::memcmp(mBytes.data(), "GIF87a", 6) != 0 && std::memcmp(mBytes.data(), "GIF89a", 6) != 0))
            return L"it has no GIF signature and screen";
        mScreenWidth = base::LoadU16(mBytes.data() + 6);
        mScreenHeight = base::LoadU16(mBytes.data() + 8);
        declared.width = mScreenWidth;
        declared.height = mScreenHeight;
        if (std::wstring problem = SizeRefusal(declared); !problem.empty()) return problem;
        mPosition = 13;
        const uint32_t globalPalette = PaletteBytes(mBytes[10]);
        if (!Skip(globalPalette)) return Cut();
        // The palette size, in bytes, of the frame before: the library
        // reads that many more bytes for a frame's own palette when the frame
        // keeps the one before (disposal 1), and writes them after a copy of
        // that palette into a buffer of 768 bytes.
        uint32_t previousPalette = 0;
        uint32_t frames = 0;
        // A frame's disposal and transparency; without a control block before
        // the frame the library takes disposal 1.
        uint32_t disposal = 1;
        bool transparent = false;
        uint32_t transparentIndex = 0;
        // The library fills a frame with the background colour, or the
        // transparent one, before it draws the frame's pixels.
        const uint32_t background = mBytes[11];
        for (;;) {
            uint8_t introducer = 0;
            if (!Next(introducer)) return Cut();
            if (introducer == 0x21) {
                uint8_t label = 0;
                if (!Next(label)) return Cut();
                if (label == 0xF9) {
                    // Read as six fixed bytes, not as sub-blocks.
                    if (size - mPosition < 6) return Cut();
                    const uint8_t* block = mBytes.data() + mPosition;
                    if (block[0] != 4 || block[5] != 0) return L"its graphic control block is not 4 bytes long";
                    disposal = (block[1] & 0x1C) >> 2;
                    transparent = (block[1] & 1) != 0;
                    transparentIndex = block[4];
                    mPosition += 6;
                } else if (!SkipSubBlocks()) {
                    return Cut();
                }
                continue;
            }
            // The library stops at anything but a frame.
            if (introducer != 0x2C) {
                if (frames == 0) return L"it has no frame";
                break;
            }
            ++frames;
            if (size - mPosition < 9) return Cut();
            const uint8_t* descriptor = mBytes.data() + mPosition;
            const uint32_t left = base::LoadU16(descriptor), top = base::LoadU16(descriptor + 2);
            const uint32_t width = base::LoadU16(descriptor + 4), height = base::LoadU16(descriptor + 6);
            const uint8_t flags = descriptor[8];
            mPosition += 9;
            if (width == 0 || height == 0 || left + width > mScreenWidth || top + height > mScreenHeight)
                return L"frame " + Number(frames) + L" (" + Number(width) + L" x " + Number(height) + L" at " +
                       Number(left) + L", " + Number(top) + L") lies outside the screen of " + Number(mScreenWidth) +
                       L" x " + Number(mScreenHeight);
            uint32_t palette = globalPalette;
            uint32_t colours = globalPalette / 3;
            if (flags & 0x80) {
                colours = PaletteBytes(flags) / 3;
                const uint32_t kept = disposal == 1 && frames > 1 ? previousPalette : 0;
                palette = PaletteBytes(flags) + kept;
                if (kept + palette > 256 * 3)
                    return L"frame " + Number(frames) + L"'s palette, after the one before, passes 768 bytes";
                if (!Skip(palette)) return Cut();
            }
            // A transparent colour turns the palette into four bytes a colour.
            previousPalette = transparent ? palette / 3 * 4 : palette;
            if (colours == 0) return L"frame " + Number(frames) + L" has no palette";
            const uint32_t fill = transparent ? transparentIndex : background;
            if (fill >= colours)
                return L"frame " + Number(frames) + L" is filled with colour " + Number(fill) + L" of " +
                       Number(colours);
            if (const std::wstring problem = Codes(width, height, colours); !problem.empty())
                return L"frame " + Number(frames) + L": " + problem;
            // The library takes the terminator when it is the next byte, and
            // reads on from there in any case.
            if (mPosition < size && mBytes[mPosition] == 0) ++mPosition;
            disposal = 1;
            transparent = false;
        }
        declared.frames = frames;
        return {};
    }

private:
    static constexpr int kMaxCodes = 4096;

    static uint32_t PaletteBytes(uint8_t flags) { return flags & 0x80 ? 3u * (2u << (flags & 7)) : 0; }

    static std::wstring Cut() { return L"its blocks end before the trailer"; }

    bool Next(uint8_t& byte) {
        if (mPosition >= mBytes.size()) return false;
        byte = mBytes[mPosition++];
        return true;
    }

    bool Skip(size_t count) {
        if (mBytes.size() - mPosition < count) return false;
        mPosition += count;
        return true;
    }

    bool SkipSubBlocks() {
        for (;;) {
            uint8_t length = 0;
            if (!Next(length)) return false;
            if (length == 0) return true;
            if (!Skip(length)) return false;
        }
    }

    // The next code, read as the library reads it: a whole sub-block at a
    // time, when the bits in hand run out. False at a zero-length sub-block
    // (the library would go on with stale bytes) or at the file's end.
    bool Code(uint32_t& code) {
        if (mBitsLeft == 0) {
            if (!NextByte()) return false;
            mBitsLeft = 8;
        }
        uint32_t value = mByte >> (8 - mBitsLeft);
        while (mCodeSize > mBitsLeft) {
            if (!NextByte()) return false;
            value |= uint32_t(mByte) << mBitsLeft;
            mBitsLeft += 8;
        }
        mBitsLeft -= mCodeSize;
        code = value & ((1u << mCodeSize) - 1);
        return true;
    }

    bool NextByte() {
        if (mBlockLeft == 0) {
            uint8_t length = 0;
            if (!Next(length) || length == 0 || mBytes.size() - mPosition < length) return false;
            mBlockLeft = length;
        }
        mByte = mBytes[mPosition++];
        --mBlockLeft;
        return true;
    }

    // The frame's compressed data, walked as the library decodes it, counting
    // the pixels each code gives. Every pixel's colour is a root code seen in
    // the data, and the library looks each one up in the palette unchecked.
    // Afterwards the position is where the library stops reading.
    std::wstring Codes(uint32_t width, uint32_t height, uint32_t colours) {
        uint8_t minimum = 0;
        if (!Next(minimum)) return L"its data is cut short";
        if (minimum < 2 || minimum > 8) return L"its code size " + Number(minimum) + L" is not 2 to 8";
        const uint32_t clear = 1u << minimum, end = clear + 1, first = clear + 2;
        mBitsLeft = 0;
        mBlockLeft = 0;
        mCodeSize = minimum + 1u;
        uint32_t slot = first, top = 1u << mCodeSize;
        uint32_t previous = 0;
        uint64_t pixels = 0;
        const std::wstring invalid = L"its compressed data is not valid LZW";
        const std::wstring cut = L"its compressed data ends before its end code";
        uint32_t code = 0;
        while (true) {
            if (!Code(code)) return cut;
            if (code == end || pixels / width >= height) break;
            if (code >= colours && code < clear)
                return L"a pixel uses colour " + Number(code) + L" of " + Number(colours);
            if (code == clear) {
                mCodeSize = minimum + 1u;
                slot = first;
                top = 1u << mCodeSize;
                do {
                    if (!Code(code)) return cut;
                } while (code == clear);
                if (code == end) break;
                if (code >= colours && code < clear)
                    return L"a pixel uses colour " + Number(code) + L" of " + Number(colours);
                if (code >= slot) return invalid;
                previous = code;
                // The library fails when this pixel ends the last row.
                if (++pixels % width == 0 && pixels / width >= height) return L"it has more pixels than its rows hold";
                continue;
            }
            uint32_t count = 0;
            uint32_t string = code;
            if (code >= slot) {
                if (code > slot) return invalid;
                string = previous;
                ++count;
            }
            count += mLength[string];
            if (slot < top) {
                mLength[slot] = mLength[previous] + 1;
                ++slot;
                previous = code;
            }
            if (slot >= top && mCodeSize < 12) {
                top <<= 1;
                ++mCodeSize;
            }
            pixels += count;
        }
        // The library has read the sub-block it stopped in to its end.
        mPosition += mBlockLeft;
        return {};
    }

    const Bytes& mBytes;
    // The pixel count of each code's string; roots give one. Shared by the
    // frames: every entry a frame reads is a root or one it wrote itself.
    std::vector<uint32_t> mLength = std::vector<uint32_t>(kMaxCodes + 1, 1);
    size_t mPosition = 0;
    uint32_t mScreenWidth = 0;
    uint32_t mScreenHeight = 0;
    uint32_t mBitsLeft = 0;
    uint32_t mBlockLeft = 0;
    uint32_t mCodeSize = 0;
    uint8_t mByte = 0;
};

// The size a JPEG declares in its first frame header (SOFn), its scans, and
// every marker segment, from the start to the end of the image, inside the
// file. The library skips a segment it does not read with a loop that never
// ends when the segment runs past the file's end. Between segments, as in the
// scans' data, bytes up to the next marker are passed over, as libjpeg does.
std::wstring JpegRefusal(const Bytes& bytes, Declared& declared) {
    const size_t size = bytes.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return L"it has no JPEG start";
    bool frame = false;
    size_t position = 2;
    while (position < size) {
        // The next marker: 0xFF, any fill bytes, then a code other than 0.
        if (bytes[position] != 0xFF) {
            ++position;
            continue;
        }
        size_t code = position + 1;
        while (code < size && bytes[code] == 0xFF) ++code;
        if (code >= size) break;
        const uint8_t marker = bytes[code];
        position = code + 1;
        if (marker == 0x00) continue;  // a stuffed byte in a scan's data
        if (marker == 0xD9) break;     // the end of the image
        // Markers without a length: restart markers, a stray start, TEM.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) continue;
        if (size - position < 2) return L"its segment at byte " + Number(code - 1) + L" is cut short";
        const uint32_t length = base::LoadU16BigEndian(bytes.data() + position);
        if (length < 2 || length > size - position)
            return L"its segment at byte " + Number(code - 1) + L" claims " + Number(length) + L" bytes where " +
                   Number(size - position) + L" remain";
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && !frame) {
            if (length < 7) return L"its frame header is cut short";
            declared.height = base::LoadU16BigEndian(bytes.data() + position + 3);
            declared.width = base::LoadU16BigEndian(bytes.data() + position + 5);
            frame = true;
        }
        if (marker == 0xDA) {
            if (!frame) return L"it has no frame header before its first scan";
            ++declared.scans;
        }
        position += length;
    }
    if (!frame) return L"it has no frame header";
    return {};
}

// The library's TGA reader reads the identification field, then, for a
// colour-mapped image, a palette of the listed size (none when the list is
// empty: the palette it makes is then lost) that every pixel indexes
// unchecked. It does not skip a colour map before true-colour pixels.
std::wstring TgaRefusal(const Bytes& bytes, Declared& declared) {
    const uint64_t size = bytes.size();
    if (size < 18) return L"it is shorter than a TGA header";
    const uint64_t idLength = bytes[0];
    const uint8_t mapType = bytes[1], imageType = bytes[2];
    const uint32_t mapLength = base::LoadU16(bytes.data() + 5);
    const uint8_t entryBits = bytes[7];
    declared.width = base::LoadU16(bytes.data() + 12);
    declared.height = base::LoadU16(bytes.data() + 14);
    const uint8_t pixelBits = bytes[16];
    if (declared.width == 0 || declared.height == 0) return L"it has no pixels";
    if (std::wstring problem = SizeRefusal(declared); !problem.empty()) return problem;
    if (18 + idLength > size) return L"its identification field runs past its end";
    switch (imageType) {
        case 1:
        case 9: {
            if (mapType != 1 || pixelBits != 8 || mapLength == 0 || mapLength > 256 ||
                (entryBits != 16 && entryBits != 24 && entryBits != 32))
                return L"its colour map (type " + Number(mapType) + L", " + Number(mapLength) + L" entries of " +
                       Number(entryBits) + L" bits, " + Number(pixelBits) + L"-bit pixels) is not one it can read";
            const uint64_t pixels = 18 + idLength + uint64_t(mapLength) * (entryBits / 8);
            if (pixels > size) return L"its colour map runs past its end";
            if (imageType == 9) {
                if (mapLength != 256) return L"a run-length colour-mapped image must carry all 256 colours";
                return {};
            }
            const uint64_t count = uint64_t(declared.width) * declared.height;
            if (count > size - pixels) return L"its pixels run past its end";
            for (uint64_t i = 0; i < count; ++i) {
                if (bytes[pixels + i] >= mapLength)
                    return L"a pixel uses colour " + Number(bytes[pixels + i]) + L" of " + Number(mapLength);
            }
            return {};
        }
        case 2:
        case 10:
            if (pixelBits != 15 && pixelBits != 16 && pixelBits != 24 && pixelBits != 32)
                return L"its true-colour pixels of " + Number(pixelBits) + L" bits are not ones it can read";
            return {};
        case 3:
        case 11:
            if (pixelBits != 8) return L"its grey pixels of " + Number(pixelBits) + L" bits are not ones it can read";
            return {};
        default:
            return L"its image type " + Number(imageType) + L" is not one it can read";
    }
}

// The library's BMP reader takes the Windows header of 40 bytes (it does not
// decode the old OS/2 one of 12 bytes, and takes any other size for that
// one). It reads the palette straight after the header, its size from the
// colour count, then seeks to the data offset and reads rows from there, none
// of it checked against the file: so the header, the palette and every row
// must lie inside it.
std::wstring BmpRefusal(const Bytes& bytes, Declared& declared) {
    const uint64_t size = bytes.size();
    if (size < 18 || bytes[0] != 'B' || bytes[1] != 'M') return L"it has no BMP header";
    const uint64_t dataOffset = base::LoadU32(bytes.data() + 10);
    const uint32_t headerSize = base::LoadU32(bytes.data() + 14);
    uint64_t headerEnd = 14 + uint64_t(headerSize);
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    uint64_t paletteBytes = 0;
    uint32_t colours = 0;  // the palette's entries when the count is given and short
    if (headerSize == 40) {
        if (size < headerEnd) return L"its header is cut short";
        const int32_t width = static_cast<int32_t>(base::LoadU32(bytes.data() + 18));
        const int32_t height = static_cast<int32_t>(base::LoadU32(bytes.data() + 22));
        // Negative heights store the rows from the top.
        declared.width = width < 0 ? 0 : uint32_t(width);
        declared.height = height < 0 ? 0u - uint32_t(height) : uint32_t(height);
        if (const uint32_t planes = base::LoadU16(bytes.data() + 26); planes != 1)
            return L"its plane count " + Number(planes) + L" is not 1";
        bitCount = base::LoadU16(bytes.data() + 28);
        compression = base::LoadU32(bytes.data() + 30);
        colours = base::LoadU32(bytes.data() + 46);
        const bool known = (compression == 0 && (bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                                                 bitCount == 24 || bitCount == 32)) ||
                           (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4) ||
                           (compression == 3 && (bitCount == 16 || bitCount == 32));
        if (!known)
            return L"its bit count " + Number(bitCount) + L" with compression " + Number(compression) +
                   L" is not one it can read";
        if (bitCount == 8) {
            if (colours > 256) return L"it lists " + Number(colours) + L" colours, more than 256";
            paletteBytes = 4 * uint64_t(colours == 0 ? 256 : colours);
        } else if (bitCount < 8) {
            paletteBytes = 4u << bitCount;
        }
        // The bit fields lie just before the data.
        if (compression == 3) headerEnd += 12;
    } else {
        return L"its header size " + Number(headerSize) + L" is not 40";
    }
    if (declared.width == 0 || declared.height == 0) return L"it has no pixels";
    if (std::wstring problem = SizeRefusal(declared); !problem.empty()) return problem;
    if (size < 14 + uint64_t(headerSize) + paletteBytes)
        return L"its palette of " + Number(paletteBytes) + L" bytes runs past its " + Number(size) + L" bytes";
    if (dataOffset < headerEnd)
        return L"its pixel data offset " + Number(dataOffset) + L" lies inside its first " + Number(headerEnd) +
               L" bytes";
    if (dataOffset > size)
        return L"its pixel data offset " + Number(dataOffset) + L" lies past its " + Number(size) + L" bytes";
    if (compression == 1 || compression == 2) {
        // The run-length readers stop at the image's end; a palette that
        // is not whole would be indexed past its end.
        if (colours != 0 && colours != 256 && bitCount == 8)
            return L"a run-length 8-bit bitmap must carry all 256 colours";
        return {};
    }
    const uint64_t rowBytes = (uint64_t(declared.width) * bitCount + 31) / 32 * 4;
    if (rowBytes * declared.height > size - dataOffset)
        return Number(declared.height) + L" rows of " + Number(rowBytes) + L" bytes from offset " + Number(dataOffset) +
               L" run past its " + Number(size) + L" bytes";
    if (bitCount == 8 && colours != 0) {
        // The library indexes the palette with every pixel unchecked.
        for (uint64_t row = 0; row < declared.height; ++row) {
            const uint8_t* pixels = bytes.data() + dataOffset + row * rowBytes;
            for (uint32_t x = 0; x < declared.width; ++x) {
                if (pixels[x] >= colours)
                    return L"a pixel uses colour " + Number(pixels[x]) + L" of " + Number(colours);
            }
        }
    }
    return {};
}

}  // namespace

std::wstring DevilFileRefusal(unsigned int type, const std::vector<uint8_t>& bytes) {
    // The library reads a lump of size 0 without any bound.
    if (bytes.empty()) return L"the file is empty";
    Declared declared;
    std::wstring problem;
    switch (type) {
        case IL_PNG:
            problem = PngRefusal(bytes, declared);
            break;
        case IL_GIF:
            problem = GifWalk(bytes).Run(declared);
            break;
        case IL_JPG:
            problem = JpegRefusal(bytes, declared);
            break;
        case IL_TGA:
            problem = TgaRefusal(bytes, declared);
            break;
        case IL_BMP:
            problem = BmpRefusal(bytes, declared);
            break;
        default:
            return L"its type is not one the library reads here";
    }
    if (!problem.empty()) return problem;

    return SizeRefusal(declared);
}

void KeepPngChunksThatMakePixels(std::vector<uint8_t>& bytes) {
    Bytes kept(bytes.begin(), bytes.begin() + std::min(bytes.size(), kPngSignatureBytes));
    WalkPngChunks(bytes, [&](size_t offset, uint32_t length, const uint8_t* type) {
        if (MakesPixels(type)) kept.insert(kept.end(), bytes.begin() + offset, bytes.begin() + offset + 12 + length);
    });
    bytes.swap(kept);
}

}  // namespace render
