/*
 * Declares the values a layer record's items can hold: adjustment settings, type tool data, layer
 * effects and fill layers. A LayerItem pairs an int kind with a variant of these types. The code
 * making the item sets the kind and the alternative separately, so they stay in step only by that
 * code's care. The effects reader relabels an existing Effects item's kind and fills SolidColor,
 * GradientFill and PatternFill from descriptors. Pattern describes one entry of the document's
 * pattern list, with its pixels stored as ARGB words.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Core/File/Psd/Effects.h"

namespace psd {

struct LevelsRecord {
    uint16_t inputFloor = 0, inputCeiling = 0, outputFloor = 0, outputCeiling = 0;
    float gamma = 0.0f;
};
struct Levels {
    std::vector<LevelsRecord> records;  // 29, then any from the "Lvls" part
};

struct Curve {
    int channel = 0;
    // (output, input) pairs, at most kMaxCurvePoints.
    std::vector<std::array<uint16_t, 2>> points;
};
// The limit on points is defined after Curve, though Curve's comment refers to it.
constexpr size_t kMaxCurvePoints = 19;
struct Curves {
    uint16_t version = 0;
    std::vector<Curve> curves;
};

struct BrightnessContrast {
    uint16_t brightness = 0, contrast = 0, mean = 0;
    bool labOnly = false;
};

struct ColorBalance {
    std::array<uint16_t, 3> shadows{}, midtones{}, highlights{};
    uint16_t preserveLuminosity = 0;
};

struct HueSaturationRange {
    std::array<uint16_t, 4> range{};
    std::array<uint16_t, 3> settings{};
};
struct HueSaturation {
    bool colorize = false;
    std::array<uint16_t, 3> colorization{};  // hue, saturation, lightness
    std::array<uint16_t, 3> master{};
    std::array<HueSaturationRange, 6> ranges{};
};

struct SelectiveColor {
    uint16_t method = 0;
    std::array<std::array<uint16_t, 4>, 10> records{};  // cyan, magenta, yellow, black
};

struct Threshold {
    uint16_t level = 0;
};

struct Invert {};

struct Posterize {
    uint16_t levels = 0;
};

struct ChannelMixer {
    uint8_t monochrome = 0;
    std::array<uint16_t, 20> values{};
};

struct GradientMap {
    bool reverse = false, dither = false;
    Gradient gradient;
    uint16_t expansionCount = 0;
    uint16_t interpolation = 0, length = 0;
    uint16_t mode = 0;
    uint32_t randomSeed = 0;
    uint16_t showTransparency = 0, useVectorColor = 0;
    uint32_t roughness = 0;
    uint16_t colorModel = 0;
    std::array<uint16_t, 4> minimumColor{}, maximumColor{};
};

struct PhotoFilter {
    uint32_t x = 0, y = 0, z = 0;
    uint32_t density = 0;
    bool preserveLuminosity = false;
};

struct TypeFont {
    uint16_t tag = 0;
    uint32_t type = 0;
    std::string name, family, style;
    uint16_t script = 0;
    std::vector<uint32_t> designAxes;
};
struct TypeStyle {
    uint16_t styleTag = 0, faceTag = 0;
    uint32_t size = 0, tracking = 0, kerning = 0, leading = 0, baseShift = 0;
    bool autoKern = false, rotate = false;
};
struct TypeLine {
    uint32_t characterCount = 0;
    uint16_t orientation = 0, alignment = 0, character = 0, style = 0;
};
struct TypeTool {
    std::array<double, 6> transform{};
    std::vector<TypeFont> fonts;
    std::vector<TypeStyle> styles;
    uint16_t textType = 0;
    uint32_t scalingFactor = 0, characterCount = 0, horizontalPlacement = 0, verticalPlacement = 0;
    uint32_t selectionStart = 0, selectionEnd = 0;
    std::vector<TypeLine> lines;
    uint32_t color = 0;
    bool antiAliased = false;
};

struct SolidColor {
    // This receives the descriptor's class id, and color receives the first descriptor item,
    // whatever its key.
    std::string classId;
    uint32_t color = 0;
};

struct GradientFill {
    // These defaults, align true and scale 100, remain when the descriptor lacks "Algn" or "Scl ".
    bool align = true;
    int angle = 0;
    bool dither = false;
    Gradient gradient;
    bool reverse = false;
    int scale = 100;
    // This holds the GradientType code, 0 through 4.
    int type = 0;
};

struct PatternFill {
    PatternReference pattern;
    // Unlike GradientFill, the default scale here is 0.
    int scale = 0;
};

// Item kinds, as stored with each item.
enum ItemKind : int {
    ITEM_LEVELS = 1,
    ITEM_CURVES = 2,
    ITEM_BRIGHTNESS_CONTRAST = 3,
    ITEM_COLOR_BALANCE = 4,
    ITEM_HUE_SATURATION = 5,
    ITEM_SELECTIVE_COLOR = 6,
    ITEM_THRESHOLD = 7,
    ITEM_INVERT = 8,
    ITEM_POSTERIZE = 9,
    ITEM_CHANNEL_MIXER = 10,
    ITEM_GRADIENT_MAP = 11,
    ITEM_PHOTO_FILTER = 12,
    ITEM_TYPE_TOOL = 13,
    // No kind has the value 14. The two effects kinds label the same Effects alternative and
    // differ only by the block that was read last.
    ITEM_EFFECTS_BINARY = 15,
    ITEM_EFFECTS_DESCRIPTOR = 16,
    // These item kinds are separate from the layer kinds the fill readers store in record.kind.
    ITEM_SOLID_COLOR = 17,
    ITEM_GRADIENT_FILL = 18,
    ITEM_PATTERN_FILL = 19,
};

// One adjustment, fill, effect or type item of a layer record.
struct LayerItem {
    // kind is stored apart from value and can be changed without touching it, as EffectsOf does.
    int kind = 0;
    std::variant<Levels, Curves, BrightnessContrast, ColorBalance, HueSaturation, SelectiveColor, Threshold, Invert,
                 Posterize, ChannelMixer, GradientMap, PhotoFilter, TypeTool, Effects, SolidColor, GradientFill,
                 PatternFill>
        value;
};

// A layer record holds at most this many items; further ones are read and dropped.
constexpr size_t kMaxLayerItems = 20;

// One pattern of the document's pattern list.
struct Pattern {
    uint32_t mode = 0;
    uint16_t height = 0, width = 0;
    std::u16string name;
    std::string id;
    std::vector<uint32_t> palette;  // indexed mode: 256 opaque colours
    uint32_t vmaVersion = 0;
    // These are the pattern's bounds, read as signed values.
    int top = 0, left = 0, bottom = 0, right = 0;
    uint32_t channelCount = 0;
    std::vector<uint32_t> pixels;  // height x width ARGB words
};

}  // namespace psd
