#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/File/Psd/LayerItems.h"

namespace psd {

// Layer kinds: an image, the two ends of a group, or an adjustment or fill
// layer (3 and up).
enum LayerKind : int {
    LAYER_IMAGE = 0,
    LAYER_GROUP_END = 1,
    LAYER_GROUP_START = 2,
};

struct ChannelInfo {
    int16_t id = 0;  // -1 transparency, -2 user mask, 0 up the colour components
    uint32_t length = 0;
    bool restricted = false;
};

struct LayerMask {
    int top = 0, left = 0, bottom = 0, right = 0;
    int width = 0, height = 0;
    uint8_t defaultColor = 255;
    uint8_t flags = 0;
    std::vector<uint8_t> bytes;  // width x height, from channel -2
};

struct BlendingRanges {
    std::array<uint16_t, 4> composite{};
    // Per channel: source black, source white, destination black, destination white.
    std::vector<std::array<uint16_t, 4>> channels;
};

struct LayerRecord {
    int kind = LAYER_IMAGE;
    int top = 0, left = 0, bottom = 0, right = 0;
    int width = 0, height = 0;
    std::vector<ChannelInfo> channels;
    int blendMode = 0;
    uint8_t opacity = 255;
    uint8_t clipping = 0;
    bool transparencyProtected = false;
    bool visible = true;
    bool obsolete = false;
    bool pixelDataIrrelevant = false;
    LayerMask mask;
    BlendingRanges ranges;
    std::string name;  // the short-string name's bytes, at most 255
    // width x height ARGB words, rows from the top; empty without pixels.
    std::vector<uint32_t> pixels;

    // Adjustment, fill, effect and type items, at most kMaxLayerItems.
    std::vector<LayerItem> items;

    // Keyed values from the additional information.
    uint8_t fillOpacity = 255;    // "iOpa"
    bool hasUnicodeName = false;  // "luni"
    std::u16string unicodeName;
    uint32_t nameSource = 0;    // "lnsr"
    uint32_t layerId = 0;       // "lyid"
    uint32_t layerVersion = 0;  // "lyvr"
    bool blendClippedElements = true;
    bool blendInteriorElements = false;
    bool knockout = false;
    bool transparencyShapes = true;
    bool layerMaskHidesEffects = false;
    bool vectorMaskHidesEffects = false;
    std::array<bool, 3> protection{};  // "lspf" bits 0, 1, 2
    uint32_t sheetColor = 0;           // "lclr"
    Point referencePoint;              // "fxrp"
    bool adjustmentPresent = false;
    bool hasSection = false;  // "lsct"
    uint32_t sectionType = 0;
    int sectionBlendMode = 23;  // pass through

    // Index of the enclosing group start, or -1.
    int parent = -1;
    // Made by the reader from the composite image of a document without layers.
    bool fromComposite = false;
};

}  // namespace psd
