/*
 * Plain data for a layer's effects: one struct per effect kind, the shared parts they use
 * (contour, gradient, pattern reference, point), and Effects, which gathers one of each along with
 * per-effect flags indexed by EffectIndex. Every field starts at the default shown, so a block
 * that leaves out an item keeps that default. Colours are ARGB words with alpha in the high byte,
 * the same packing PackArgb(255, r, g, b) produces. Blend-mode fields hold the numbers
 * BlendModeFromKey returns.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace psd {

// A 256-entry transfer curve; the identity unless a contour was read.
struct Contour {
    Contour();
    // The index is the input level from 0 to 255, and the entry is the output level.
    std::array<uint8_t, 256> table;
};

struct ColorStop {
    int location = 0;
    int midpoint = 0;
    uint32_t color = 0;
    // A stop read without a kind stays a user colour.
    int kind = 2;  // 0 foreground, 1 background, 2 user
};

struct TransparencyStop {
    int location = 0;
    int midpoint = 0;
    uint16_t opacity = 0;
};

struct Gradient {
    int interpolation = 0;
    std::u16string name;
    std::vector<ColorStop> colorStops;
    std::vector<TransparencyStop> transparencyStops;
};

struct PatternReference {
    std::u16string id;
    std::u16string name;
};

struct Point {
    int x = 0;
    int y = 0;
};

struct ShadowEffect {
    bool enabled = false;
    // The value 3 is the index of "mul " in the blend-key list, so a shadow defaults to multiply.
    int blendMode = 3;
    // This is opaque black: alpha 0xFF, with red, green and blue all zero.
    uint32_t color = 0xFF000000u;
    uint32_t nativeColor = 0xFF000000u;
    // 191 is 75 percent by the ReadOpacity rule: 75 x 2.55 + 0.5 = 191.75, truncated to 191.
    uint8_t opacity = 191;
    int angle = 120;
    bool useGlobalLight = true;
    int distance = 5;
    int choke = 0;  // spread for the drop shadow
    int size = 5;
    Contour contour;
    bool antiAliased = false;
    int noise = 0;
    bool layerKnocksOut = false;  // drop shadow only
    // The old binary layout's own fields.
    int blur = 0;
    int intensity = 0;
};

struct GlowEffect {
    bool enabled = false;
    // The value 7 is the index of "scrn", so glows default to screen.
    int blendMode = 7;
    uint8_t opacity = 191;
    int noise = 0;
    bool gradientUsed = false;
    uint32_t color = 0xFFFFFFBEu;
    uint32_t nativeColor = 0xFFFFFFBEu;
    Gradient gradient;
    int technique = 0;  // 0 softer, 1 precise, 2 "Slmt"
    int spread = 0;
    int size = 5;
    Contour contour;
    bool antiAliased = false;
    int range = 50;
    int jitter = 0;
    int source = 1;  // inner glow: 1 edge, 0 centre
    int choke = 0;   // inner glow
    int intensity = 0;
};

struct BevelEffect {
    bool enabled = false;
    int style = 1;  // 0 outer, 1 inner, 2 emboss, 3 pillow emboss, 4 stroke emboss
    int technique = 2;
    int depth = 100;
    int direction = 0;  // 0 up, 1 down
    int size = 5;
    int soften = 0;
    int angle = 120;
    bool useGlobalLight = true;
    int altitude = 30;
    Contour glossContour;
    // Both bevel tones default to mode 7, the "scrn" index.
    int highlightBlendMode = 7;
    uint32_t highlightColor = 0xFFFFFFFFu;
    uint32_t realHighlightColor = 0xFFFFFFFFu;
    uint8_t highlightOpacity = 191;
    int shadowBlendMode = 7;
    uint32_t shadowColor = 0xFF000000u;
    uint32_t realShadowColor = 0xFF000000u;
    uint8_t shadowOpacity = 191;
    bool glossAntiAliased = false;
    bool useShape = false;
    Contour secondContour;
    bool secondAntiAliased = false;
    int range = 50;
    bool useTexture = false;
    PatternReference pattern;
    int textureScale = 100;
    int textureDepth = 100;
    bool invertTexture = false;
    bool alignWithLayer = true;
    Point phase;
    int blur = 0;
};

struct SatinEffect {
    bool enabled = false;
    int blendMode = 3;
    uint32_t color = 0xFF000000u;
    // 128 is 50 percent: 50 x 2.55 + 0.5 = 128.0.
    uint8_t opacity = 128;
    int angle = 19;
    int distance = 11;
    int size = 14;
    bool invert = false;
    bool antiAliased = false;
    Contour contour;
};

struct ColorFillEffect {
    bool enabled = false;
    int blendMode = 0;
    uint32_t color = 0xFFFF0000u;
    // 255 is 100 percent: 100 x 2.55 + 0.5 = 255.5, truncated to 255.
    uint8_t opacity = 255;
    uint32_t nativeColor = 0xFFFF0000u;
};

struct GradientOverlayEffect {
    bool enabled = false;
    int blendMode = 0;
    uint8_t opacity = 255;
    Gradient gradient;
    int angle = 0;
    int type = 0;  // 0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond
    bool reverse = false;
    bool align = false;
    int scale = 0;
    Point offset;
};

struct PatternOverlayEffect {
    bool enabled = false;
    int blendMode = 0;
    uint8_t opacity = 255;
    PatternReference pattern;
    int scale = 100;
    bool linked = true;
    Point phase;
};

struct StrokeEffect {
    bool enabled = false;
    int size = 3;
    int position = 0;  // 0 outside, 1 inside, 2 centre
    int blendMode = 0;
    uint8_t opacity = 255;
    int paintType = 0;  // 0 colour, 1 gradient, 2 pattern
    uint32_t color = 0xFFFF0000u;
    Gradient gradient;
    int gradientType = 0;
    bool reverse = false;
    bool align = true;
    int angle = 90;
    int gradientScale = 100;
    int patternScale = 100;
    Point offset;
    PatternReference pattern;
    bool linked = true;
    Point phase;
};

// The order of the per-effect flags.
enum EffectIndex {
    EFFECT_DROP_SHADOW,
    EFFECT_INNER_SHADOW,
    EFFECT_OUTER_GLOW,
    EFFECT_INNER_GLOW,
    EFFECT_BEVEL,
    EFFECT_SATIN,
    EFFECT_COLOR_FILL,
    EFFECT_GRADIENT_OVERLAY,
    EFFECT_PATTERN_OVERLAY,
    EFFECT_STROKE,
    EFFECT_COUNT,
};

// A layer's effects from "lrFX" and "lfx2"; a later block overwrites what an
// earlier one set.
struct Effects {
    uint16_t count = 0;
    bool visible = false;
    ShadowEffect dropShadow;
    ShadowEffect innerShadow;
    GlowEffect outerGlow;
    GlowEffect innerGlow;
    BevelEffect bevel;
    SatinEffect satin;
    ColorFillEffect colorFill;
    GradientOverlayEffect gradientOverlay;
    PatternOverlayEffect patternOverlay;
    StrokeEffect stroke;
    // The empty braces start every flag as false, so an effect that no block mentions reads as not
    // present.
    std::array<bool, EFFECT_COUNT> present{};
    std::array<bool, EFFECT_COUNT> shown{};
};

}  // namespace psd
