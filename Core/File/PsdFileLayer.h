#pragma once

#include <string>

#include "Core/File/ImageInfo.h"

namespace psd {
struct LayerRecord;
}

namespace file {

// The description of one layer of a PSD document, and the record its pixels
// are read from. A name ending in "|box" marks a box, one with "|center" a
// point at the layer's centre; neither is drawn, and the name keeps the
// suffix.
class PsdFileLayer : public base::ImageInfo {
public:
    // index: the record's position in the document; scale: the
    // application's image scale.
    PsdFileLayer(const psd::LayerRecord& layer, const std::wstring& layerName, int layerIndex, float imageScale);

    const psd::LayerRecord* record;
};

// The layer's own name: its Unicode name when it has one, else its short
// name read as Windows-1252.
std::wstring PsdLayerName(const psd::LayerRecord& record);

}  // namespace file
