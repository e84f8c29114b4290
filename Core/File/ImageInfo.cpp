#include "Core/File/ImageInfo.h"

#include <climits>
#include <cmath>

namespace base {

ImageInfo::ImageInfo(const std::wstring& name, const math::IntRect& rawRect, int opacity, int index, bool drawable,
                     bool inMemory, float scale)
    : name(name), opacity(opacity), index(index), drawable(drawable), inMemory(inMemory), scale(scale) {
    rect.x = ScaleTruncated(rawRect.x, scale);
    rect.y = ScaleTruncated(rawRect.y, scale);
    rect.width = ScaleTruncated(rawRect.width, scale);
    rect.height = ScaleTruncated(rawRect.height, scale);
}

int ImageInfo::ScaleTruncated(int value, float scale) {
    const double scaled = std::trunc(static_cast<double>(static_cast<float>(value) * scale));
    if (std::isnan(scaled)) return 0;
    if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(scaled);
}

}  // namespace base
