// The checks before the image library sees a file: sides over the limit,
// streams that claim more than they hold, and headers that would mislead the
// library, refused naming the file; every shape they let through decodes.

#include <IL/il.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/DevilFileCheck.h"
#include "Core/File/ImageDataDevil.h"
#include "ImageLoaderFixture.h"
#include "support/CountingStream.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/PsdWriter.h"
#include "support/RecordingLogOutput.h"

namespace {

using imagetest::Create;
using imagetest::Decode;
using imagetest::Decoded;
using imagetest::InMemory;
using imagetest::kCorner;
using render::ImageData;
using support::Words;

// The bytes with a big-endian (be) or little-endian 16- or 32-bit value
// written at the offset.
std::string Patched(std::string bytes, size_t at, uint32_t value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        bytes[at + size_t(i)] = static_cast<char>((value >> shift) & 0xFF);
    }
    return bytes;
}

// What the image library was last handed, seen at its door: this program is
// linked with the library's ilLoadL wrapped (tests/CMakeLists.txt).
std::mutex gHandedMutex;
std::string gHanded;

std::string LastHanded() {
    std::lock_guard<std::mutex> lock(gHandedMutex);
    return gHanded;
}

}  // namespace

extern "C" ILboolean __real_ilLoadL(ILenum type, const void* lump, ILuint size);
extern "C" ILboolean __wrap_ilLoadL(ILenum type, const void* lump, ILuint size) {
    {
        std::lock_guard<std::mutex> lock(gHandedMutex);
        gHanded.assign(static_cast<const char*>(lump), size);
    }
    return __real_ilLoadL(type, lump, size);
}

// The library allocates for the size a header declares before it looks at
// the pixels (a 75-byte TGA claiming 65531 x 65532 made it ask for 4 GiB), so
// every format's header is read first and sides above 16384 are refused.
TEST(ImageLoaderTest, DevilRefusesDeclaredSidesAboveTheLimitBeforeDecoding) {
    auto logged = support::SharedMainLogTexts();
    const std::vector<uint32_t> four(4, 0xFF808080u);
    const std::string png = support::PngBytes(2, 2, four);
    const std::string bmp = support::BmpBytes(2, 2, four);
    const std::string gif = support::GifBytes(2, 2, {0xFF0000}, {0, 0, 0, 0}, -1);
    const std::string jpg = support::JpegGreyBytes(100);
    const size_t sof = jpg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    const std::string giantTga = support::U16(0) + std::string(1, '\2') + std::string(9, '\0') + support::U16(65531) +
                                 support::U16(65532) + "\x20\x28" + std::string(57, '\x7F');
    ASSERT_EQ(giantTga.size(), 75u);

    struct Case {
        const char* title;
        std::string bytes;
        std::wstring extension;
        std::wstring declared;
    };
    const std::vector<Case> cases = {
        {"TGA of 75 bytes claiming 65531 x 65532", giantTga, L".tga", L"65531 x 65532"},
        {"PNG 16385 wide", Patched(png, 16, 16385, 4, true), L".png", L"16385 x 2"},
        {"PNG 2^31 high", Patched(png, 20, 0x80000000u, 4, true), L".png", L"2 x 2147483648"},
        {"BMP 16385 wide", Patched(bmp, 18, 16385, 4, false), L".bmp", L"16385 x 2"},
        {"BMP 16385 high, rows from the top", Patched(bmp, 22, 0u - 16385u, 4, false), L".bmp", L"2 x 16385"},
        {"GIF screen 16385 wide", Patched(gif, 6, 16385, 2, false), L".gif", L"16385 x 2"},
        {"JPEG frame 16385 high", Patched(jpg, sof + 5, 16385, 2, true), L".jpg", L"8 x 16385"},
        {"JPEG frame 65535 wide", Patched(jpg, sof + 7, 65535, 2, true), L".jpg", L"65535 x 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logged->clear();
        base::MemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        render::ImageDataDevil devil;
        EXPECT_EQ(devil.Load(&stream, c.extension), QN_FAIL);
        EXPECT_EQ(devil.GetWidth(), 0);
        ASSERT_EQ(logged->size(), 1u);
        EXPECT_NE(logged->front().find(L"declares " + c.declared + L" pixels"), std::wstring::npos) << logged->front();
    }

    // The limit itself is decoded.
    const std::optional<Decoded> wide =
        Decode(support::PngBytes(16384, 1, std::vector<uint32_t>(16384, 0xFF000000u)), L".png");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 16384);
}

TEST(ImageLoaderTest, DevilReadsAStreamThatClaimsMoreThanItHoldsInBoundedSteps) {
    const std::string png = support::PngBytes(2, 2, std::vector<uint32_t>(4, 0xFF808080u));
    support::CountingStream stream(png, 0xF0000000u);
    render::ImageDataDevil devil;
    EXPECT_EQ(devil.Load(&stream, L".png"), QN_FAIL);
    EXPECT_LE(stream.largestRequest, base::Stream::kCopyChunk);
}

namespace {

// An 8-bit BMP, rows from the bottom padded to 4 bytes, with the palette's
// colours (0xRRGGBB) and the colour count the header gives (0: all 256).
std::string Bmp8Bytes(int width, int height, const std::vector<uint32_t>& colours, uint32_t listed,
                      const std::vector<uint8_t>& indices) {
    const uint32_t rowBytes = (uint32_t(width) + 3) / 4 * 4;
    const uint32_t paletteBytes = 4 * uint32_t(listed == 0 ? 256 : listed);
    const uint32_t offset = 54 + paletteBytes;
    std::string out =
        "BM" + support::U32(offset + rowBytes * uint32_t(height)) + support::U32(0) + support::U32(offset);
    out += support::U32(40) + support::U32(uint32_t(width)) + support::U32(uint32_t(height)) + support::U16(1) +
           support::U16(8) + support::U32(0) + support::U32(0) + support::U32(0) + support::U32(0) +
           support::U32(listed) + support::U32(0);
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) {
        const uint32_t c = i < colours.size() ? colours[i] : 0;
        out += {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), '\0'};
    }
    for (int y = height - 1; y >= 0; --y) {
        std::string row(indices.begin() + y * width, indices.begin() + (y + 1) * width);
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

// A colour-mapped TGA, rows from the top: the map's type, its entries as
// stored (3 bytes each, of 24 bits), the count it claims, then one index a
// pixel.
std::string TgaMappedBytes(int width, int height, uint8_t mapType, const std::string& entries, uint32_t listed,
                           const std::string& indices) {
    return std::string{'\0', char(mapType), '\1'} + support::U16(0) + support::U16(listed) + "\x18" + support::U16(0) +
           support::U16(0) + support::U16(uint32_t(width)) + support::U16(uint32_t(height)) + "\x08\x20" + entries +
           indices;
}

// A GIF's header and global palette (19 bytes), frames, and the trailer.
std::string GifOfFrames(uint32_t width, uint32_t height, const std::vector<std::string>& frames) {
    std::string out = support::GifOnScreen(width, height, false).substr(0, 19);
    for (const std::string& frame : frames) out += frame;
    return out + ";";
}

// A 2 x 1 frame at the origin: its local palette (none when empty) and its
// compressed data after the code size 2, as one sub-block, then the
// terminator.
std::string GifFrame(const std::string& localPalette, const std::string& data) {
    const char flags = localPalette.empty() ? '\0' : char(0x80 | 6);  // 128 colours
    return "\x2C" + support::U16(0) + support::U16(0) + support::U16(2) + support::U16(1) + std::string(1, flags) +
           localPalette + "\x02" + char(data.size()) + data + std::string(1, '\0');
}

std::string Times(int count, const std::string& piece) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

using support::PngWithChunksBefore;

// A PNG's shape and the bytes its image data inflates to: each row a filter
// byte and its samples, the last byte of a row filled up with zero bits, or,
// interlaced, the rows of each of its seven passes, each pass a picture of its
// own.
struct PngShape {
    std::string what;
    uint32_t width, height;
    uint8_t depth, colourType;
    bool interlaced;
    size_t rowBytes;
};

// A PNG of the shape, every sample 0, whose IDAT stream is its rows, then
// that many more zeros, deflated by zlib and split over that many IDAT
// chunks.
std::string PngWithStream(const PngShape& shape, size_t moreZeros, int idats) {
    const std::string stream = support::Deflate(std::vector<uint8_t>(shape.rowBytes + moreZeros, 0));
    const std::string header = support::PngChunk(
        "IHDR", support::BeU32(shape.width) + support::BeU32(shape.height) +
                    std::string{char(shape.depth), char(shape.colourType), '\0', '\0'} + char(shape.interlaced));
    std::string out = std::string("\x89PNG\r\n\x1A\n", 8) + header;
    const size_t piece = (stream.size() + size_t(idats) - 1) / size_t(idats);
    for (size_t at = 0; at < stream.size(); at += piece) out += support::PngChunk("IDAT", stream.substr(at, piece));
    return out + support::PngChunk("IEND", "");
}

// An RGBA PNG of 64 x 64, 8-bit samples: its rows are 64 of a filter byte
// and 256 bytes, 16448 bytes in all; interlaced, its seven passes are 8 x 8
// twice, 16 x 8, 16 x 16, 32 x 16, 32 x 32 and 64 x 32 pixels, each row after
// its filter byte: 16504 bytes.
std::string Png64WithStream(bool interlaced, size_t moreZeros, int idats) {
    return PngWithStream({"", 64, 64, 8, 6, interlaced, interlaced ? 16504u : 16448u}, moreZeros, idats);
}

// Odd widths and depths below a byte, whose rows end inside a byte, worked
// out by hand. Plain: height x (1 + the row's bits / 8, rounded up): 17 x (1 +
// 132), 59 x (1 + 122), 300 x (1 + 126) for 1001 bits and 300 x (1 + 501)
// for 4004. Interlaced, the passes (first column and row, steps across and
// down: 0,0 8,8; 4,0 8,8; 0,4 4,8; 2,0 4,4; 0,2 2,4; 1,0 2,2; 0,1 1,2) are
// for 33 x 17: 5x3, 4x3, 9x2, 8x5, 17x4, 16x9, 33x8 pixels; for 61 x 59:
// 8x8, 8x8, 16x7, 15x15, 31x15, 30x30, 61x29; for 1001 x 300: 126x38,
// 125x38, 251x37, 250x75, 501x75, 500x150, 1001x150. At 1 bit those rows are
// 16, 16, 32, 32, 63, 63 and 126 bytes and their filter byte: 38 x 17 +
// 38 x 17 + 37 x 33 + 75 x 33 + 75 x 64 + 150 x 64 + 150 x 127 = 38438; at
// 4 bits 63, 63, 126, 125, 251, 250 and 501: 150863.
const std::vector<PngShape> kOddPngs = {
    {"RGBA of 33 x 17", 33, 17, 8, 6, false, 2261},
    {"RGBA of 33 x 17, interlaced", 33, 17, 8, 6, true, 2278},
    {"grey and alpha of 61 x 59", 61, 59, 8, 4, false, 7257},
    {"grey and alpha of 61 x 59, interlaced", 61, 59, 8, 4, true, 7310},
    {"grey of 1001 x 300 at 1 bit", 1001, 300, 1, 0, false, 38100},
    {"grey of 1001 x 300 at 1 bit, interlaced", 1001, 300, 1, 0, true, 38438},
    {"grey of 1001 x 300 at 4 bits", 1001, 300, 4, 0, false, 150600},
    {"grey of 1001 x 300 at 4 bits, interlaced", 1001, 300, 4, 0, true, 150863},
};

// The types of a PNG's chunks in their order, a run of one type as its type
// and count ("zTXt x300"), and the count of any bytes after the last.
std::string ChunkTypes(const std::string& png) {
    std::vector<std::pair<std::string, int>> runs;
    size_t at = 8;
    for (; at + 12 <= png.size();
         at += 12 + base::LoadU32BigEndian(reinterpret_cast<const uint8_t*>(png.data() + at))) {
        const std::string type = png.substr(at + 4, 4);
        if (!runs.empty() && runs.back().first == type)
            ++runs.back().second;
        else
            runs.emplace_back(type, 1);
    }
    std::string out;
    for (const auto& [type, count] : runs) out += type + (count > 1 ? " x" + std::to_string(count) : "") + " ";
    if (at < png.size()) out += "and " + std::to_string(png.size() - at) + " bytes";
    return out;
}

// A compressed text chunk of 64 KiB of zeros: zTXt, or iTXt with its
// compression flag set. The library inflates each before the pixels.
const std::string kZtxt = support::PngCompressedText("zTXt", 65536);
const std::string kCompressedItxt = support::PngCompressedText("iTXt", 65536);
const std::string kText = support::PngChunk("tEXt", std::string("Title\0Quenzar", 13));

}  // namespace

// The library trusts what a header says: it seeks to the data offset it
// reads, sizes palettes by the counts it reads, and builds every frame of the
// declared screen. A file whose header does not fit its bytes, or that asks
// for more than a picture of the game could need, is refused before the
// library sees it, with a line naming the file and the reason.
TEST(ImageLoaderTest, DevilFilesThatWouldMisleadTheLibraryAreRefusedNamingTheFile) {
    const std::vector<uint32_t> four(4, 0xFF808080u);
    const std::string bmp = support::BmpBytes(2, 2, four);  // 70 bytes, data at 54, rows of 8 bytes
    const std::string gifFrame = support::GifOnScreen(2, 1, false).substr(19, 15);
    const std::string png = support::PngBytes(2, 2, four);
    const std::string jpg = support::JpegGreyBytes(100);
    const size_t sof = jpg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    const std::string bitFields = "BM" + support::U32(58) + support::U32(0) + support::U32(54) + support::U32(40) +
                                  support::U32(1) + support::U32(1) + support::U16(1) + support::U16(32) +
                                  support::U32(3) + std::string(20, '\0') + support::U32(0x00112233u);
    const std::string palette128(384, '\x40');
    // A segment at the end that claims more than the file holds: the
    // library's skipping of it never ends.
    const size_t sos = jpg.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    const std::string jpgCut = jpg.substr(0, sos) + std::string("\xFF\xEC\x00\x14\x01\x01", 6);

    struct Case {
        std::string title;
        std::wstring extension;
        std::string bytes;
        std::wstring reason;
    };
    std::vector<Case> cases = {
        {"empty", L".png", "", L"the file is empty"},
        {"BMP of 31 bytes with its data offset at 0xFFFFFFD0", L".bmp", support::BmpWithDataOffsetBeforeItsStart(),
         L"its header is cut short"},
        {"BMP with its data offset at 0xFFFFFFD0", L".bmp", Patched(bmp, 10, 0xFFFFFFD0u, 4, false),
         L"its pixel data offset 4294967248 lies past its 70 bytes"},
        {"BMP with the old 12-byte header", L".bmp", Patched(bmp, 14, 12, 4, false), L"its header size 12 is not 40"},
        {"BMP data offset past its end", L".bmp", Patched(bmp, 10, 71, 4, false),
         L"its pixel data offset 71 lies past its 70 bytes"},
        {"BMP data offset inside its header", L".bmp", Patched(bmp, 10, 20, 4, false),
         L"its pixel data offset 20 lies inside its first 54 bytes"},
        {"BMP bit fields with no room for their masks", L".bmp", bitFields,
         L"its pixel data offset 54 lies inside its first 66 bytes"},
        {"BMP with a 108-byte header", L".bmp", Patched(bmp, 14, 108, 4, false), L"its header size 108 is not 40"},
        {"BMP of 7 bits a pixel", L".bmp", Patched(bmp, 28, 7, 2, false),
         L"its bit count 7 with compression 0 is not one it can read"},
        {"BMP of 24 bits, run-length compressed", L".bmp", Patched(bmp, 30, 1, 4, false),
         L"its bit count 24 with compression 1 is not one it can read"},
        {"BMP of two planes", L".bmp", Patched(bmp, 26, 2, 2, false), L"its plane count 2 is not 1"},
        {"BMP rows past its end", L".bmp", Patched(bmp, 22, 3, 4, false),
         L"3 rows of 8 bytes from offset 54 run past its 70 bytes"},
        {"BMP listing 2^32 - 1 colours", L".bmp", Patched(Bmp8Bytes(2, 1, {}, 0, {0, 0}), 46, 0xFFFFFFFFu, 4, false),
         L"it lists 4294967295 colours, more than 256"},
        {"BMP palette past its end", L".bmp", Bmp8Bytes(2, 1, {}, 0, {0, 0}).substr(0, 54 + 1000),
         L"its palette of 1024 bytes runs past its 1054 bytes"},
        {"BMP pixel past its palette", L".bmp", Bmp8Bytes(2, 1, {0xFF0000, 0x00FF00}, 2, {1, 2}),
         L"a pixel uses colour 2 of 2"},
        {"BMP 8-bit run-length with a partial palette", L".bmp",
         Patched(Bmp8Bytes(2, 1, {0xFF0000, 0x00FF00}, 2, {1, 0}), 30, 1, 4, false),
         L"a run-length 8-bit bitmap must carry all 256 colours"},
        // The limit is 2048 x 1024, room for a full-HD picture.
        {"BMP of 2048 x 1025", L".bmp", Patched(Patched(bmp, 18, 2048, 4, false), 22, 1025, 4, false),
         L"it declares 2048 x 1025 pixels, more than 2097152 in all"},
        {"GIF of 35 bytes declaring 16384 x 16384", L".gif", support::GifOnScreen(16384, 16384, false),
         L"it declares 16384 x 16384 pixels, more than 2097152 in all"},
        {"GIF of 43 bytes declaring 5890 x 8705", L".gif", support::GifOnScreen(5890, 8705, true),
         L"it declares 5890 x 8705 pixels, more than 2097152 in all"},
        {"GIF of 2048 x 1024 in two frames", L".gif", GifOfFrames(2048, 1024, {gifFrame, gifFrame}),
         L"it declares 2048 x 1024 pixels in 2 frames, more than 2097152 in all"},
        // The library builds every frame as a whole screen.
        {"GIF of 1024 x 768 in three frames", L".gif", GifOfFrames(1024, 768, std::vector<std::string>(3, gifFrame)),
         L"it declares 1024 x 768 pixels in 3 frames, more than 2097152 in all"},
        // 1.5 MB that held the library for minutes: its time grows with the
        // square of the frame count.
        {"GIF of 100000 frames of 2 x 1", L".gif", GifOfFrames(2, 1, std::vector<std::string>(100000, gifFrame)),
         L"it has 100000 frames, more than 64"},
        // Codes of 3 bits: clear, 0, then 7 while the next free entry is 6.
        {"GIF code past the table", L".gif", GifOfFrames(2, 1, {GifFrame("", "\xC4\x0B")}),
         L"frame 1: its compressed data is not valid LZW"},
        // Clear, 0, and no end: the library would take the terminator for an
        // empty sub-block and read on with the bytes of an earlier file.
        {"GIF data without its end", L".gif", GifOfFrames(2, 1, {GifFrame("", std::string(1, '\x04'))}),
         L"frame 1: its compressed data ends before its end code"},
        // Frame 2 keeps frame 1's 384-byte palette and adds its own: the
        // library would copy both after the first into 768 bytes.
        {"GIF palettes past 768 bytes", L".gif",
         GifOfFrames(2, 1, {GifFrame(palette128, "\x44\x0A"), GifFrame(palette128, "\x44\x0A")}),
         L"frame 2's palette, after the one before, passes 768 bytes"},
        {"GIF without a frame", L".gif", GifOfFrames(2, 1, {}), L"it has no frame"},
        // Clear, 0, 2, end, with a palette of 2 colours.
        {"GIF pixel past its palette", L".gif", GifOfFrames(2, 1, {GifFrame("", "\x84\x0A")}),
         L"frame 1: a pixel uses colour 2 of 2"},
        {"GIF background past its palette", L".gif", Patched(support::GifOnScreen(2, 1, false), 11, 5, 1, false),
         L"frame 1 is filled with colour 5 of 2"},
        {"PNG of 2048 x 1025", L".png", Patched(Patched(png, 16, 2048, 4, true), 20, 1025, 4, true),
         L"it declares 2048 x 1025 pixels, more than 2097152 in all"},
        // Twice the memory and more than twice the time of 8-bit samples:
        // 7 to 14 s for 4096 x 4096 in a PNG of 130 KB.
        {"PNG of 16 bits a sample", L".png", Patched(png, 24, 16, 1, true),
         L"its samples are 16 bits deep, more than 8"},
        // The library reads every chunk on its own: a million text chunks of
        // one byte cost it seconds.
        {"PNG of 16385 chunks", L".png", PngWithChunksBefore(png, "IDAT", Times(16382, kText)),
         L"it has 16385 chunks, more than 16384"},
        {"PNG with a critical chunk it does not know", L".png",
         PngWithChunksBefore(png, "IDAT", support::PngChunk("QNZR", "")), L"its chunk QNZR is critical and unknown"},
        {"PNG with a chunk type that is not letters", L".png",
         PngWithChunksBefore(png, "IDAT", support::PngChunk("a1b2", "")),
         L"the type of its chunk at byte 33 is not four letters"},
        // The library inflates the stream to its end, after the last row:
        // 1 GB of zeros in 980 KB held the start for seconds.
        {"PNG whose stream ends at its rows", L".png", Png64WithStream(false, 0, 1), L""},
        {"PNG interlaced, its stream ending at its seven passes", L".png", Png64WithStream(true, 0, 1), L""},
        {"PNG whose stream holds 1 MB of zeros after its rows", L".png", Png64WithStream(false, 1 << 20, 1),
         L"its image data inflates past the 16448 bytes of its rows"},
        {"PNG interlaced, 1 MB of zeros after its seven passes", L".png", Png64WithStream(true, 1 << 20, 1),
         L"its image data inflates past the 16504 bytes of its rows"},
        {"PNG whose stream holds 1 MB of zeros after its rows, in 100 IDAT chunks", L".png",
         Png64WithStream(false, 1 << 20, 100), L"its image data inflates past the 16448 bytes of its rows"},
        {"JPEG of 8000 x 8000", L".jpg", Patched(Patched(jpg, sof + 5, 8000, 2, true), sof + 7, 8000, 2, true),
         L"it declares 8000 x 8000 pixels, more than 2097152 in all"},
        {"JPEG segment past its end", L".jpg", jpgCut,
         L"its segment at byte " + std::to_wstring(sos) + L" claims 20 bytes where 4 remain"},
        // The library decodes the whole image once a scan, however short the
        // scan: 16000 scans of 29 bytes took it half a minute.
        {"progressive JPEG of 1024 x 768 in 16001 scans", L".jpg", support::JpegProgressiveGreyBytes(1024, 768, 16000),
         L"it has 16001 scans, more than 500"},
        // 32 scans over the pixel limit's worth of pixels.
        {"progressive JPEG of 2048 x 1024 in 33 scans", L".jpg", support::JpegProgressiveGreyBytes(2048, 1024, 32),
         L"it declares 2048 x 1024 pixels in 33 scans, more than 67108864 over all its scans"},
        {"progressive JPEG of 1024 x 768 in 86 scans", L".jpg", support::JpegProgressiveGreyBytes(1024, 768, 85),
         L"it declares 1024 x 768 pixels in 86 scans, more than 67108864 over all its scans"},
        {"TGA colour-mapped without a map", L".tga", TgaMappedBytes(2, 1, 0, "", 0, std::string(2, '\0')),
         L"its colour map (type 0, 0 entries of 24 bits, 8-bit pixels) is not one it can read"},
        {"TGA pixel past its colour map", L".tga",
         TgaMappedBytes(2, 1, 1, "\x33\x22\x11\x66\x55\x44", 2, std::string("\x01\x02", 2)),
         L"a pixel uses colour 2 of 2"},
        {"TGA of 5000 x 4000", L".tga",
         Patched(Patched(support::TgaBytes(2, 2, four, true), 12, 5000, 2, false), 14, 4000, 2, false),
         L"it declares 5000 x 4000 pixels, more than 2097152 in all"},
    };
    // A stream of exactly its rows is a picture; one of 65 bytes more
    // passes the slack.
    for (const PngShape& shape : kOddPngs) {
        cases.push_back(
            {"PNG " + shape.what + ", its stream ending at its rows", L".png", PngWithStream(shape, 0, 1), L""});
        cases.push_back(
            {"PNG " + shape.what + ", its stream 65 bytes past its rows", L".png", PngWithStream(shape, 65, 1),
             L"its image data inflates past the " + std::to_wstring(shape.rowBytes) + L" bytes of its rows"});
    }
    const std::map<std::wstring, ILenum> types = {
        {L".bmp", IL_BMP}, {L".gif", IL_GIF}, {L".jpg", IL_JPG}, {L".png", IL_PNG}, {L".tga", IL_TGA}};
    auto logged = support::SharedMainLogTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The check alone first: the library takes minutes over some of
        // these files, so one the check lets through never reaches it here.
        const std::wstring refusal =
            render::DevilFileRefusal(types.at(c.extension), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(refusal, c.reason);
        if (refusal.empty()) continue;
        logged->clear();
        base::MemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        const std::wstring name = L"data/gui/picture" + c.extension;
        std::unique_ptr<ImageData> data(
            render::ImageLoader::Instance()->CreateImageData(&stream, c.extension, nullptr, name));
        EXPECT_EQ(data, nullptr);
        ASSERT_EQ(logged->size(), 1u);
        EXPECT_EQ(logged->front(), L"Image " + name + L" is not decoded: " + c.reason + L"\n");
    }
}

// A 1 x 1 PNG of 300 zTXt chunks of 8 MB of zeros each (2.3 MB) held the
// main menu for 15 s: the library inflates every compressed text chunk before
// the pixels. It is handed only the chunks the pixels are made from, in their
// order, and decodes the same picture.
TEST(ImageLoaderTest, DevilIsHandedOnlyThePngChunksThePixelsAreMadeFrom) {
    const std::string plain = support::PngBytes(1, 1, {0xFF336699u});
    const std::string palette = support::PngPaletteBytes(2, 1, {0x112233, 0x445566}, {1, 0});
    // Colour 0 half transparent, the background colour 1.
    const std::string paletteKept = PngWithChunksBefore(
        palette, "IDAT", support::PngChunk("tRNS", "\x80") + support::PngChunk("bKGD", std::string(1, '\1')));
    const std::string otherChunks = kText + support::PngChunk("iTXt", std::string("Title\0\0\0\0\0Quenzar", 17)) +
                                    support::PngChunk("gAMA", std::string("\x00\x01\x86\xA0", 4)) +
                                    support::PngChunk("sRGB", std::string(1, '\0')) +
                                    support::PngChunk("pHYs", std::string(9, '\1')) +
                                    support::PngChunk("sBIT", "\x04\x04\x04\x04");
    struct Case {
        const char* title;
        std::string bytes;
        std::string handed;
        int width;
        std::vector<uint32_t> pixels;
    };
    const std::vector<Case> cases = {
        {"300 zTXt chunks", PngWithChunksBefore(plain, "IDAT", Times(300, kZtxt)), plain, 1, {0xFF336699u}},
        {"300 compressed iTXt chunks",
         PngWithChunksBefore(plain, "IDAT", Times(300, kCompressedItxt)),
         plain,
         1,
         {0xFF336699u}},
        {"text, gamma, colour space, size and bit chunks before the data, text and time after it, bytes after the "
         "end",
         PngWithChunksBefore(PngWithChunksBefore(plain, "IDAT", otherChunks), "IEND",
                             kZtxt + support::PngChunk("tIME", std::string(7, '\1'))) +
             "trailing",
         plain,
         1,
         {0xFF336699u}},
        {"a palette with its transparency and background among text chunks",
         PngWithChunksBefore(
             PngWithChunksBefore(PngWithChunksBefore(paletteKept, "PLTE", kText), "tRNS", kCompressedItxt + kZtxt),
             "IEND", kZtxt),
         paletteKept,
         2,
         {0xFF445566u, 0x80112233u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(render::DevilFileRefusal(IL_PNG, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())), L"");
        std::optional<Decoded> image = Decode(c.bytes, L".png");
        const std::string handed = LastHanded();
        EXPECT_EQ(ChunkTypes(handed), ChunkTypes(c.handed));
        EXPECT_TRUE(handed == c.handed) << "the library was handed other bytes";
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(ImageLoaderTest, DevilStillDecodesEveryShapeTheChecksLetThrough) {
    const std::string gifFrame = support::GifOnScreen(2, 1, false).substr(19, 15);
    const std::string palette128 = std::string("\x10\x20\x30\x40\x50\x60", 6) + std::string(378, '\0');
    struct Case {
        std::string title;
        std::wstring extension;
        std::string bytes;
        int width;
        std::vector<uint32_t> pixels;
    };
    std::vector<Case> cases = {
        {"BMP of 8 bits, two colours listed",
         L".bmp",
         Bmp8Bytes(3, 1, {0x112233, 0x445566}, 2, {1, 0, 1}),
         3,
         {0xFF445566u, 0xFF112233u, 0xFF445566u}},
        {"BMP of 8 bits, all colours",
         L".bmp",
         Bmp8Bytes(2, 2, {0x112233, 0x445566}, 0, {0, 1, 1, 0}),
         2,
         {0xFF112233u, 0xFF445566u, 0xFF445566u, 0xFF112233u}},
        {"BMP of 32 bits with bit fields",
         L".bmp",
         "BM" + support::U32(70) + support::U32(0) + support::U32(66) + support::U32(40) + support::U32(1) +
             support::U32(1) + support::U16(1) + support::U16(32) + support::U32(3) + std::string(20, '\0') +
             support::U32(0xFF0000u) + support::U32(0xFF00u) + support::U32(0xFFu) + support::U32(0x00112233u),
         1,
         {0xFF112233u}},
        {"PNG with a palette of 2 colours",
         L".png",
         support::PngPaletteBytes(2, 1, {0x112233, 0x445566}, {1, 0}),
         2,
         {0xFF445566u, 0xFF112233u}},
        {"TGA colour-mapped",
         L".tga",
         TgaMappedBytes(2, 1, 1, "\x33\x22\x11\x66\x55\x44", 2, std::string("\x01\x00", 2)),
         2,
         {0xFF445566u, 0xFF112233u}},
        {"GIF of two frames", L".gif", GifOfFrames(2, 1, {gifFrame, gifFrame}), 2, {0xFF000000u, 0xFFFFFFFFu}},
        {"GIF of 64 frames",
         L".gif",
         GifOfFrames(2, 1, std::vector<std::string>(64, gifFrame)),
         2,
         {0xFF000000u, 0xFFFFFFFFu}},
        {"progressive JPEG in 500 scans", L".jpg", support::JpegProgressiveGreyBytes(16, 8, 499), 16,
         std::vector<uint32_t>(128, 0xFF808080u)},
        {"GIF with a local palette",
         L".gif",
         GifOfFrames(2, 1, {GifFrame(palette128, "\x44\x0A")}),
         2,
         {0xFF102030u, 0xFF405060u}},
        {"PNG whose stream ends at its rows", L".png", Png64WithStream(false, 0, 1), 64,
         std::vector<uint32_t>(64 * 64, 0)},
        {"PNG interlaced, its stream ending at its seven passes, in 7 IDAT chunks", L".png",
         Png64WithStream(true, 0, 7), 64, std::vector<uint32_t>(64 * 64, 0)},
    };
    // Grey samples of 0 are opaque black; with an alpha of 0, transparent.
    for (const PngShape& shape : kOddPngs) {
        const uint32_t pixel = shape.colourType == 0 ? 0xFF000000u : 0u;
        cases.push_back({"PNG " + shape.what + ", its stream ending at its rows", L".png", PngWithStream(shape, 0, 3),
                         int(shape.width), std::vector<uint32_t>(size_t(shape.width) * shape.height, pixel)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::optional<Decoded> image = Decode(c.bytes, c.extension);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->pixels, c.pixels);
    }

    // A palette may be shorter than its indices' range, but every pixel
    // must name one of its colours: the library converts unchecked.
    EXPECT_FALSE(Decode(support::PngPaletteBytes(2, 1, {0x112233, 0x445566}, {1, 2}), L".png"));

    // The pixel limit itself: a screen of 2048 x 1024 around a 2 x 1 frame.
    base::MemoryStream stream;
    std::unique_ptr<ImageData> largest = Create(support::GifOnScreen(2048, 1024, false), stream, L".gif");
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->GetWidth(), 2048);
    EXPECT_EQ(largest->GetHeight(), 1024);

    // A picture at the pixel limit may use 32 scans, one of the game's
    // largest size 85.
    for (const auto& [width, height, scans] : {std::tuple{2048u, 1024u, 32u}, std::tuple{1024u, 768u, 85u}}) {
        base::MemoryStream scanned;
        std::unique_ptr<ImageData> everyScan =
            Create(support::JpegProgressiveGreyBytes(width, height, scans - 1), scanned, L".jpg");
        ASSERT_TRUE(everyScan) << width << " x " << height;
        EXPECT_EQ(everyScan->GetWidth(), int(width));
    }
}
