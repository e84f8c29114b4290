#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace psd {

// Pixel words are A << 24 | R << 16 | G << 8 | B.
uint32_t PackArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
// Inks 0 (none) to 255 (full).
uint32_t CmykToArgb(uint8_t alpha, int c, int m, int y, int k);
// L 0 to 100, a and b -128 to 127; D65 white, sRGB transfer.
uint32_t LabToArgb(uint8_t alpha, double l, double a, double b);
// A colour structure's space and the high bytes of its components; spaces
// other than RGB, HSB, CMYK and Lab give 0x00FFFFFF.
uint32_t ColorStructureToArgb(uint16_t space, const std::array<uint8_t, 4>& components);

// The decoded planes of one image, each of the image's channel size: the
// colour components in the mode's order and the alpha, null where absent.
// For multichannel images the components are cyan, magenta, yellow and
// black ink, as stored.
struct Planes {
    std::array<const uint8_t*, 4> color{};
    const uint8_t* alpha = nullptr;
};

// How indexed values map to colours: values at or above count, and the
// transparent index (-1 for none), give 0x00FFFFFF.
struct IndexedColors {
    const std::vector<uint32_t>* palette = nullptr;
    int count = 0;
    int transparent = -1;
};

// Fills width x height words from planes of the given mode and depth (16-bit
// samples use their high byte). Mode and depth pairs without a conversion
// give transparent black.
void ConvertPlanes(uint16_t mode, uint16_t depth, int width, int height, const Planes& planes,
                   const IndexedColors& indexed, uint32_t* out);

// The colour channels a mode needs (bitmap, grayscale, duotone, indexed 1;
// RGB and Lab 3; CMYK 4; multichannel 0: any).
int ColorChannelsOfMode(uint16_t mode);

}  // namespace psd
