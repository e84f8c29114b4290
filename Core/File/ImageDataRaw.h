#pragma once

#include "Core/File/ImageData.h"
#include "Core/File/ImageInfo.h"

namespace render {

// Pixels already decoded in memory (the layers of a PSD document): 32-bit
// words A << 24 | R << 16 | G << 8 | B, rows from the top, sized by the
// description's rectangle.
class ImageDataRaw : public ImageData {
public:
    explicit ImageDataRaw(const base::ImageInfo& description);

    // Fails when the stream holds fewer words than the rectangle has pixels.
    QNResultEnum Load(base::Stream* stream, const std::wstring& extension) override;
    // A pixel can be hit when its alpha is 10 or more.
    QNResultEnum CopyPixels(uint32_t pitch, void* destination, BitArray& mask) override;

private:
    base::ImageInfo mDescription;
    base::Stream* mStream = nullptr;
};

}  // namespace render
