/*
 * Scales a layer's raw layout rectangle into layout pixels. The conversion is clamped so that
 * extreme or NaN products still give a defined int.
 */
#include "Core/File/ImageInfo.h"

#include <climits>
#include <cmath>

namespace base {

ImageInfo::ImageInfo(const std::wstring& name_, const math::IntRect& rawRect, int opacity_, int index_, bool drawable_,
                     bool inMemory_, float scale_)
    : name(name_), opacity(opacity_), index(index_), drawable(drawable_), inMemory(inMemory_), scale(scale_) {
    rect.x = ScaleTruncated(rawRect.x, scale_);
    rect.y = ScaleTruncated(rawRect.y, scale_);
    rect.width = ScaleTruncated(rawRect.width, scale_);
    rect.height = ScaleTruncated(rawRect.height, scale_);
}

int ImageInfo::ScaleTruncated(int value, float scale) {
    // The product is formed in float and then truncated. For example, 7 × 0.5 = 3.5 gives 3, and
    // -7 × 0.5 gives -3.
    const double scaled = std::trunc(static_cast<double>(static_cast<float>(value) * scale));
    // A NaN scale gives NaN here, and it becomes 0.
    if (std::isnan(scaled)) return 0;
    if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(scaled);
}

}  // namespace base
