/*
 * Defaults for decoders. A decoder without extra levels or its own pixel block inherits the
 * failing CopyLevel, TakePixels and ViewPixels. The level helpers derive each mip level's pixel
 * size and storage from width, height and format alone.
 */
#include "Core/File/ImageData.h"

#include <algorithm>

namespace render {

ImageData::~ImageData() = default;

QNResultEnum ImageData::CopyLevel(int, uint32_t, void*) { return QN_FAIL; }

bool ImageData::TakePixels(std::vector<uint8_t>&, BitArray&) { return false; }

const uint8_t* ImageData::ViewPixels(BitArray&) { return nullptr; }

// The product is 32-bit. With both sides at most kMaxSide, 16384 x 16384 x 4 = 2^30 fits.
uint32_t ImageData::GetPixelDataSize() { return static_cast<uint32_t>(mWidth) * static_cast<uint32_t>(mHeight) * 4u; }

// Levels of 31 and above return 1 without shifting, which keeps the shift below int's width. For
// width 100, level 3 gives 12 and level 7 gives 0, which is raised to 1.
int ImageData::GetLevelWidth(int level) const { return level >= 31 ? 1 : std::max(1, mWidth >> level); }

int ImageData::GetLevelHeight(int level) const { return level >= 31 ? 1 : std::max(1, mHeight >> level); }

uint32_t ImageData::GetLevelRowBytes(int level) const {
    const uint32_t width = static_cast<uint32_t>(GetLevelWidth(level));
    switch (mFormat) {
        case kFormatDXT1:
            // One row of 4x4 blocks. For width 10, DXT1 uses 3 blocks x 8 = 24 bytes, and DXT3 or
            // DXT5 uses 3 x 16 = 48.
            return (width + 3) / 4 * 8;
        case kFormatDXT3:
        case kFormatDXT5:
            return (width + 3) / 4 * 16;
        case kFormatARGB:
            break;
    }
    return width * 4;
}

uint32_t ImageData::GetLevelRowCount(int level) const {
    const uint32_t height = static_cast<uint32_t>(GetLevelHeight(level));
    // Compressed levels count rows of blocks, so height 10 gives 3.
    return mFormat == kFormatARGB ? height : (height + 3) / 4;
}

uint32_t ImageData::GetLevelSize(int level) const { return GetLevelRowBytes(level) * GetLevelRowCount(level); }

// Restores the member initializers' values. The source name is kept.
void ImageData::Reset() {
    mWidth = 0;
    mHeight = 0;
    mBytesPerPixel = 0;
    mLevelCount = 1;
    mFormat = kFormatARGB;
}

}  // namespace render
