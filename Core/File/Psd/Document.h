#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/ImageData.h"
#include "Core/File/Psd/LayerRecord.h"
#include "Core/File/Psd/Status.h"

namespace psd {

class Input;

// Colour modes of the header.
enum ColorMode : uint16_t {
    MODE_BITMAP = 0,
    MODE_GRAYSCALE = 1,
    MODE_INDEXED = 2,
    MODE_RGB = 3,
    MODE_CMYK = 4,
    MODE_MULTICHANNEL = 7,
    MODE_DUOTONE = 8,
    MODE_LAB = 9,
};

// What the loader reads.
enum class ParseMode {
    Everything = 0,
    HeaderOnly = 1,
    NoThumbnail = 2,  // and the image data only when the document has no layers
    AlphaChannels = 3,
    ThumbnailOnly = 4,
    ResourcesOnly = 5,  // the resources 1058 and 1059
};

struct AlphaChannel {
    std::string name;            // from 1006
    std::u16string unicodeName;  // from 1045
    uint32_t id = 0;             // from 1053
    std::vector<uint8_t> data;   // one byte per pixel, from the composite image
};

struct Thumbnail {
    bool present = false;
    uint32_t format = 0;  // 1 JPEG, 0 raw (not decoded)
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowBytes = 0;
    uint32_t totalSize = 0;
    uint32_t compressedSize = 0;
    uint16_t bitsPerPixel = 0;
    uint16_t planes = 0;
    std::vector<uint32_t> pixels;  // width x height ARGB words, rows from the top
};

struct ImageResources {
    bool hasResolution = false;
    double hRes = 0.0, vRes = 0.0;
    uint16_t hResUnit = 0, widthUnit = 0, vResUnit = 0, heightUnit = 0;

    bool hasAlphaChannels = false;
    int alphaCount = 0;  // extra channels after the colour channels
    int firstAlpha = 0;  // index of the first of them
    std::vector<AlphaChannel> alphaChannels;

    bool hasDisplayInfo = false;
    uint32_t displayColor = 0;
    uint16_t displayOpacity = 0;
    uint8_t displayKind = 0;

    std::string caption;
    uint16_t targetLayer = 0;
    bool hasGroupIds = false;
    std::vector<uint16_t> groupIds;
    Thumbnail thumbnail;
    uint16_t protectedFlag = 0;
    uint32_t globalAngle = 30;
    uint32_t globalAltitude = 30;
    uint16_t effectsVisible = 0;
    bool hasIndexedCount = false;
    uint16_t indexedCount = 0;
    bool hasTransparencyIndex = false;
    uint16_t transparencyIndex = 0;

    bool hasVersionInfo = false;
    uint32_t version = 0;
    bool hasRealMergedData = false;
    std::u16string writerName, readerName;
    uint32_t fileVersion = 0;
};

struct GlobalLayerMask {
    uint32_t color = 0;
    uint16_t opacity = 0;
    uint8_t kind = 0;
};

// One Photoshop document (the published "8BPS" format, version 1).
struct Document {
    ParseMode parseMode = ParseMode::Everything;
    // Header.
    uint16_t channelCount = 0;
    int height = 0;
    int width = 0;
    uint16_t depth = 0;  // 1, 8 or 16
    uint16_t mode = 0;   // ColorMode
    // Colour-mode data: opaque ARGB entries.
    std::vector<uint32_t> palette;
    ImageResources resources;
    // Bottom layer first.
    std::vector<LayerRecord> layers;
    GlobalLayerMask globalMask;
    // width x height ARGB words, empty when not read.
    std::vector<uint32_t> composite;
    // From the "Patt" and "Pat2" blocks of the layer section.
    std::vector<Pattern> patterns;
    // The pixels of the pictures declared so far, counted against
    // kMaxDocumentPixels.
    uint64_t declaredPixels = 0;
    // The bytes decoding the pictures declared so far holds, counted against
    // kMaxDocumentBytes.
    uint64_t chargedBytes = 0;
};

// Sides of a version-1 document are at most this many pixels.
constexpr int kMaxSide = 30000;
// The most pixels one picture of a document may hold (a layer, its mask, a
// pattern, the thumbnail or the merged image): the limit of every picture the
// game decodes. The format's sides allow 900 million, and a ZIP channel of
// zeros holds a thousand times its size: a layer and the merged image of
// 8192 x 8192 in 522 KB held the start for 16 times its usual length.
constexpr uint64_t kMaxPicturePixels = render::ImageData::kMaxPixels;
// The most pixels a document's pictures may hold together: 16 million, 64 MB
// of decoded pixels, more than three times the game's largest layered
// picture (the main menu: 24 layers of 3.7 million pixels over a screen of
// 1366 x 768).
constexpr uint64_t kMaxDocumentPixels = 8 * kMaxPicturePixels;
// The most bytes decoding a document's pictures may hold in all: their
// channels' buffers (up to 56 channels of 16 bits a pixel, 28 times the
// pixels' own 4 bytes) and the pixels kept, counted over the whole document.
// 64 MB, the pixel limit in all at 4 bytes a pixel: the main menu as one
// layered picture of 8-bit RGBA layers and merged image would take about
// 36 MB.
constexpr uint64_t kMaxDocumentBytes = 4 * kMaxDocumentPixels;

// Reads everything from a file on disk; out is written only on success.
Status LoadDocument(std::unique_ptr<Document>& out, const std::string& path);
Status LoadDocument(const std::string& path, std::unique_ptr<Document>& out, ParseMode mode);
// The same from bytes in memory.
Status LoadDocumentFromMemory(const uint8_t* data, uint64_t size, std::unique_ptr<Document>& out,
                              ParseMode mode = ParseMode::Everything);

// The blend-mode number of a four-character key; 0 (normal) for keys not
// listed.
int BlendModeFromKey(uint32_t key);
// A blend key from the input.
int ReadBlendKey(Input& input);
// A colour structure (space and four 16-bit components) as ARGB.
uint32_t ReadColor(Input& input);

// Four characters as the big-endian value the file stores.
constexpr uint32_t FourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

}  // namespace psd
