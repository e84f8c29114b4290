/*
 * Copies pixels that a stream already holds as 32-bit words into a caller's buffer, row by row,
 * and builds a hit mask from each word's alpha as it goes. Load only checks the rectangle against
 * the stream's size and keeps the stream pointer. CopyPixels must come after a successful Load,
 * and it is what reads the stream.
 */
#include "Core/File/ImageDataRaw.h"

#include <cstring>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"

namespace render {

namespace {

constexpr uint32_t kLastMissWord = 0x09FFFFFFu;  // words above it (alpha >= 10) are hit

}  // namespace

ImageDataRaw::ImageDataRaw(const base::ImageInfo& description) : mDescription(description) {}

QNResultEnum ImageDataRaw::Load(base::Stream* stream, const std::wstring&) {
    Reset();
    // A failed Load leaves no stream behind, so a later CopyPixels fails instead of reading a
    // stream that was refused.
    mStream = nullptr;
    const int width = mDescription.rect.width;
    const int height = mDescription.rect.height;
    if (!stream || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return QN_FAIL;
    // Dividing the size down avoids multiplying width by height by 4, which could overflow. For
    // example, width 100 and height 50 pass with 20000 bytes (20000 / 4 / 100 = 50) but fail with
    // 19999 (4999 / 100 = 49).
    if (stream->GetSize() / 4 / static_cast<uint32_t>(width) < static_cast<uint32_t>(height)) return QN_FAIL;
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = 4;
    mStream = stream;
    return QN_OK;
}

QNResultEnum ImageDataRaw::CopyPixels(uint32_t pitch, void* destination, BitArray& mask) {
    const uint32_t width = static_cast<uint32_t>(mWidth);
    const uint32_t height = static_cast<uint32_t>(mHeight);
    if (!mStream || !destination || pitch < width * 4) return QN_FAIL;
    mask.Resize(width * height, false);
    std::vector<uint32_t> row(width);
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are read one after another from the stream's current position, and a short read
        // fails the whole copy.
        if (mStream->Read(row.data(), width * 4) != width * 4) return QN_FAIL;
        std::memcpy(target + size_t(y) * pitch, row.data(), width * 4);
        // The mask is row-major. A word of 0x0A000000 is hit, and 0x09FFFFFF is not.
        for (uint32_t x = 0; x < width; ++x) mask.Set(row[x] > kLastMissWord, y * width + x);
    }
    return QN_OK;
}

}  // namespace render
