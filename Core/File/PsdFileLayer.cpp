/*
 * Builds the ImageInfo of one PSD layer record and the layer's display name. PsdLayerName turns
 * the record's stored name into wide text. The constructor derives the rectangle and the drawn
 * flag from the "|box" and "|center" markers in the full name, then passes them to base::ImageInfo
 * with the opacity, index and scale. It keeps a pointer to the record, so the record must outlive
 * the layer.
 */
#include "Core/File/PsdFileLayer.h"

#include "Core/Base/Strings.h"
#include "Core/File/Psd/LayerRecord.h"

namespace file {

namespace {

// Windows-1252 at 0x80 to 0x9F; its other bytes are the Latin-1 code points.
const char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

math::IntRect RawRect(const psd::LayerRecord& record, const std::wstring& name) {
    // "|center" without "|box" gives a zero-size rectangle at the layer's centre. For example,
    // left 10 and width 31 give x 25.
    if (name.find(L"|box") == std::wstring::npos && name.find(L"|center") != std::wstring::npos)
        return {record.left + record.width / 2, record.top + record.height / 2, 0, 0};
    return {record.left, record.top, record.width, record.height};
}

// The negation of this result is passed to ImageInfo, so marker layers are the ones not drawn.
bool IsMarker(const std::wstring& name) {
    return name.find(L"|box") != std::wstring::npos || name.find(L"|center") != std::wstring::npos;
}

}  // namespace

PsdFileLayer::PsdFileLayer(const psd::LayerRecord& layer, const std::wstring& layerName, int layerIndex,
                           float imageScale)
    : base::ImageInfo(layerName, RawRect(layer, layerName), layer.opacity, layerIndex, !IsMarker(layerName), true,
                      imageScale),
      record(&layer) {}

std::wstring PsdLayerName(const psd::LayerRecord& record) {
    // The Unicode name wins whenever the record has one.
    if (record.hasUnicodeName) return base::FromUtf16(record.unicodeName);
    std::wstring name;
    name.reserve(record.name.size());
    for (char c : record.name) {
        const uint8_t byte = static_cast<uint8_t>(c);
        // Bytes 0x80 to 0x9F go through the table; any other byte becomes the same code point, so
        // 0xE9 becomes U+00E9.
        name += static_cast<wchar_t>(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
    }
    return name;
}

}  // namespace file
