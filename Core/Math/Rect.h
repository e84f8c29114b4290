#pragma once

#include <algorithm>
#include <cstdint>

namespace math {

struct Rect {
    float x;
    float y;
    float width;
    float height;
};

struct IntRect {
    int x;
    int y;
    int width;
    int height;

    // The smallest rectangle holding both; an empty rectangle still counts
    // with its position. out may be this or other.
    void Union(const IntRect& other, IntRect& out) const {
        // Edges in 64 bits: rectangles near the int range must not overflow.
        const int64_t left = std::min(x, other.x);
        const int64_t top = std::min(y, other.y);
        const int64_t right = std::max(static_cast<int64_t>(x) + width, static_cast<int64_t>(other.x) + other.width);
        const int64_t bottom = std::max(static_cast<int64_t>(y) + height, static_cast<int64_t>(other.y) + other.height);
        out.x = static_cast<int>(left);
        out.y = static_cast<int>(top);
        out.width = static_cast<int>(right - left);
        out.height = static_cast<int>(bottom - top);
    }
};

}  // namespace math
