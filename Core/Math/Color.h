#pragma once

#include <cstdint>

namespace math {

// An RGBA colour, each channel in [0, 1].
struct Color {
    float r;
    float g;
    float b;
    float a;

    // From 0xAARRGGBB.
    void SetArgb(uint32_t argb) {
        a = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
        r = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
        g = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
        b = static_cast<float>(argb & 0xFFu) / 255.0f;
    }
};

}  // namespace math
