#pragma once

#include <string>

#include "Core/Math/Rect.h"

namespace base {

// The description of one image of a layered picture: where it lies in the
// layout, and where its pixels come from (a file, the PSD reader's memory or
// a region of an atlas image).
class ImageInfo {
public:
    ImageInfo() = default;
    // Each raw rectangle value is multiplied by the scale and truncated
    // toward zero.
    ImageInfo(const std::wstring& name, const math::IntRect& rawRect, int opacity, int index, bool drawable,
              bool inMemory, float scale);
    ImageInfo(const ImageInfo&) = default;
    ImageInfo& operator=(const ImageInfo&) = default;
    virtual ~ImageInfo() = default;

    // value x scale truncated toward zero, held inside the int range (a
    // float-to-int conversion out of range would be undefined).
    static int ScaleTruncated(int value, float scale);

    std::wstring name;
    int opacity = 255;
    int index = 0;
    bool drawable = true;   // false for layers that only mark a place or a box
    bool inMemory = false;  // the pixels are held by the PSD reader
    bool atlas = false;
    std::wstring atlasPath;                 // in file-manager terms
    math::Rect uv{0.0f, 0.0f, 1.0f, 1.0f};  // the region of the atlas, in texture coordinates
    float scale = 1.0f;
    math::IntRect rect{0, 0, 0, 0};  // layout pixels
};

}  // namespace base
