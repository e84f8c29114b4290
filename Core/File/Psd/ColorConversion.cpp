/*
 * Turns decoded image planes and single colour structures into packed ARGB words. ConvertPlanes
 * picks a conversion from the mode and depth and reads only the high byte of each sample. It
 * routes CMYK and multichannel through CmykToArgb, and Lab through LabToArgb, which goes from Lab
 * to XYZ to linear sRGB and then applies the sRGB curve. ColorStructureToArgb reuses the same
 * converters for one colour, with HSB handled by a local helper.
 */
#include "Core/File/Psd/ColorConversion.h"

#include <algorithm>
#include <cmath>

#include "Core/File/Psd/Document.h"

namespace psd {

namespace {

uint8_t ClampByte(double value) {
    // NaN and values at or below 0 give 0; others truncate, so 254.9 gives 254.
    if (!(value > 0.0)) return 0;
    if (value >= 255.0) return 255;
    return static_cast<uint8_t>(value);
}

// Inverts the Lab f function: above the 0.008856 threshold the cube is used, below it the linear
// segment.
double LabPivot(double f) {
    const double cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) / 7.787;
}

double SrgbTransfer(double v) { return v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v; }

uint32_t HsbToArgb(uint8_t h, uint8_t s, uint8_t v) {
    // Hue runs in 256 steps over 360 degrees: h = 64 gives 90 degrees, sector 1, where red takes x
    // and green takes the chroma.
    const double hue = h * 360.0 / 256.0;
    const double sat = s / 255.0;
    const double val = v / 255.0;
    const double c = val * sat;
    const double x = c * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
    const double m = val - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue / 60.0)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        // Sector 5 and anything past it.
        default:
            r = c, b = x;
            break;
    }
    return PackArgb(255, ClampByte((r + m) * 255.0 + 0.5), ClampByte((g + m) * 255.0 + 0.5),
                    ClampByte((b + m) * 255.0 + 0.5));
}

}  // namespace

uint32_t PackArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t CmykToArgb(uint8_t alpha, int c, int m, int y, int k) {
    // No ink and no black give 65535 >> 8 = 255; full ink and no black give (65535 - 65025) >> 8 =
    // 1; full black gives 0 whatever the ink. For inputs 0 to 255 the subtracted part never
    // exceeds 65280, so the result stays non-negative.
    auto component = [k](int ink) { return static_cast<uint8_t>((65535 - (255 - k) * ink - 256 * k) >> 8); };
    return PackArgb(alpha, component(c), component(m), component(y));
}

uint32_t LabToArgb(uint8_t alpha, double l, double a, double b) {
    const double fy = (l + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    const double x = 95.047 * LabPivot(fx) / 100.0;
    const double y = 100.0 * LabPivot(fy) / 100.0;
    const double z = 108.883 * LabPivot(fz) / 100.0;
    const double r = SrgbTransfer(3.2406 * x - 1.5372 * y - 0.4986 * z);
    const double g = SrgbTransfer(-0.9689 * x + 1.8758 * y + 0.0415 * z);
    const double bl = SrgbTransfer(0.0557 * x - 0.204 * y + 1.057 * z);
    // Channels are scaled by 256 and clamped, so 1.0 lands on 255.
    return PackArgb(alpha, ClampByte(r * 256.0), ClampByte(g * 256.0), ClampByte(bl * 256.0));
}

uint32_t ColorStructureToArgb(uint16_t space, const std::array<uint8_t, 4>& c) {
    switch (space) {
        case 0:
            return PackArgb(255, c[0], c[1], c[2]);
        case 1:
            return HsbToArgb(c[0], c[1], c[2]);
        // Stored like image data: 255 is no ink.
        case 2:
            // Each stored byte is inverted to an ink amount first: a stored 255 becomes 0.
            return CmykToArgb(255, 255 - c[0], 255 - c[1], 255 - c[2], 255 - c[3]);
        // L runs 0 to 10000 and a, b -12800 to 12700, each kept to its high byte.
        case 7:
            // The high byte of L tops out at 10000 >> 8 = 39, so 39 maps to 100; an a of -12800
            // has the high byte -50, which gives -128.
            return LabToArgb(255, c[0] * 100.0 / 39.0, static_cast<int8_t>(c[1]) * 2.56,
                             static_cast<int8_t>(c[2]) * 2.56);
        default:
            return 0x00FFFFFFu;
    }
}

int ColorChannelsOfMode(uint16_t mode) {
    switch (mode) {
        case MODE_BITMAP:
        case MODE_GRAYSCALE:
        case MODE_DUOTONE:
        case MODE_INDEXED:
            return 1;
        case MODE_RGB:
        case MODE_LAB:
            return 3;
        case MODE_CMYK:
            return 4;
        // Multichannel and any unknown mode give 0.
        default:
            return 0;
    }
}

void ConvertPlanes(uint16_t mode, uint16_t depth, int width, int height, const Planes& planes,
                   const IndexedColors& indexed, uint32_t* out) {
    const size_t count = size_t(width) * size_t(height);
    // Only bitmap mode at depth 1 is decoded, most significant bit first, with a set bit black and
    // a clear one white; other one-bit pairs and a missing plane give 0.
    if (mode == MODE_BITMAP || depth == 1) {
        const size_t rowBytes = (size_t(width) + 7) / 8;
        const uint8_t* bits = planes.color[0];
        for (size_t y = 0; y < size_t(height); ++y) {
            for (size_t x = 0; x < size_t(width); ++x) {
                uint32_t word = 0;
                if (mode == MODE_BITMAP && depth == 1 && bits) {
                    const bool set = bits[y * rowBytes + x / 8] & (0x80u >> (x % 8));
                    word = set ? 0xFF000000u : 0xFFFFFFFFu;
                }
                out[y * size_t(width) + x] = word;
            }
        }
        return;
    }
    if (depth != 8 && depth != 16) {
        std::fill(out, out + count, 0u);
        return;
    }
    const size_t step = depth == 16 ? 2 : 1;  // big-endian samples: the high byte comes first
    auto sample = [step](const uint8_t* plane, size_t i) -> uint8_t { return plane ? plane[i * step] : 0; };
    // A missing alpha plane is opaque; a missing colour plane reads 0.
    auto alpha = [&](size_t i) -> uint8_t { return planes.alpha ? planes.alpha[i * step] : 255; };
    const std::array<const uint8_t*, 4>& c = planes.color;

    switch (mode) {
        case MODE_GRAYSCALE:
        case MODE_DUOTONE:
            for (size_t i = 0; i < count; ++i)
                out[i] = uint32_t(alpha(i)) << 24 | uint32_t(sample(c[0], i)) * 0x010101u;
            return;
        case MODE_INDEXED:
            for (size_t i = 0; i < count; ++i) {
                const int v = sample(c[0], i);
                // Only 8-bit indexed data uses the palette, and a value is shown only when it is
                // below count, is not the transparent index and lies inside the palette.
                const bool shown = depth == 8 && indexed.palette && v < indexed.count && v != indexed.transparent &&
                                   size_t(v) < indexed.palette->size();
                out[i] = shown ? (*indexed.palette)[size_t(v)] : 0x00FFFFFFu;
            }
            return;
        case MODE_RGB:
            for (size_t i = 0; i < count; ++i)
                out[i] = PackArgb(alpha(i), sample(c[0], i), sample(c[1], i), sample(c[2], i));
            return;
        case MODE_CMYK:
        case MODE_MULTICHANNEL: {
            // Multichannel is converted only at depth 8; other depths break out to the fill below.
            if (mode == MODE_MULTICHANNEL && depth != 8) break;
            // The stored bytes are inverted inks: 255 is none. A missing plane is no ink.
            auto ink = [&](const uint8_t* plane, size_t i) { return plane ? 255 - sample(plane, i) : 0; };
            // Multichannel alpha is ignored, so every such pixel is opaque.
            const uint8_t* cmykAlpha = mode == MODE_CMYK ? planes.alpha : nullptr;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t a = cmykAlpha ? cmykAlpha[i * step] : 255;
                out[i] = CmykToArgb(a, ink(c[0], i), ink(c[1], i), ink(c[2], i), ink(c[3], i));
            }
            return;
        }
        case MODE_LAB:
            for (size_t i = 0; i < count; ++i) {
                out[i] =
                    LabToArgb(alpha(i), (sample(c[0], i) * 100) >> 8, sample(c[1], i) - 128.0, sample(c[2], i) - 128.0);
            }
            return;
        default:
            break;
    }
    std::fill(out, out + count, 0u);
}

}  // namespace psd
