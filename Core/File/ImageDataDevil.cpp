#include "Core/File/ImageDataDevil.h"

#include <IL/il.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/DevilFileCheck.h"

namespace render {

namespace {

constexpr uint8_t kHitAlpha = 50;  // a pixel is hit from this alpha on

ILenum TypeForExtension(const std::wstring& extension) {
    if (extension == L".bmp") return IL_BMP;
    if (extension == L".gif") return IL_GIF;
    if (extension == L".jpg" || extension == L".jpeg") return IL_JPG;
    if (extension == L".png") return IL_PNG;
    if (extension == L".tga") return IL_TGA;
    return IL_TYPE_UNKNOWN;
}

// One bound image of the library, deleted in every case. The library starts
// once per process: each start registers one more exit handler that is
// never given back, so a start per image would grow without end.
class DevilSession {
public:
    DevilSession() {
        static std::once_flag started;
        std::call_once(started, [] { ilInit(); });
        // Errors left over from an earlier image must not fail this one.
        while (ilGetError() != IL_NO_ERROR) {
        }
        ilGenImages(1, &mImage);
        ilBindImage(mImage);
    }
    ~DevilSession() { ilDeleteImages(1, &mImage); }
    DevilSession(const DevilSession&) = delete;
    DevilSession& operator=(const DevilSession&) = delete;

private:
    ILuint mImage = 0;
};

// Whether every pixel of a colour-indexed image names a colour of its
// palette. The library's conversion looks indices up unchecked, and a palette
// shorter than the indices' range (a PNG's, say) is legal.
bool ColourIndicesInPalette() {
    if (ilGetInteger(IL_IMAGE_FORMAT) != IL_COLOUR_INDEX) return true;
    if (ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL) != 1 || ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE) return false;
    const ILint colours = ilGetInteger(IL_PALETTE_NUM_COLS);
    const ILint size = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
    const ILubyte* data = ilGetData();
    if (!data || size < 0) return false;
    return std::all_of(data, data + size, [colours](ILubyte index) { return index < colours; });
}

}  // namespace

QNResultEnum ImageDataDevil::Load(base::Stream* stream, const std::wstring& extension) {
    Reset();
    mPixels.clear();
    if (!stream) return QN_FAIL;
    std::vector<uint8_t> bytes;
    if (base::ReadWhole(*stream, bytes) != QN_OK) return QN_FAIL;

    const ILenum type = TypeForExtension(extension);
    const std::wstring refusal = DevilFileRefusal(type, bytes);
    if (!refusal.empty()) {
        QN_LOG_ERROR(L"Image %s is not decoded: %s\n") %
            (GetSourceName().empty() ? L"(" + extension + L")" : GetSourceName()) % refusal;
        return QN_FAIL;
    }
    if (type == IL_PNG) KeepPngChunksThatMakePixels(bytes);
    if (Decode(type, bytes) != QN_OK) {
        Reset();
        mPixels.clear();
        return QN_FAIL;
    }
    return QN_OK;
}

QNResultEnum ImageDataDevil::Decode(unsigned int type, const std::vector<uint8_t>& bytes) {
    DevilSession session;
    // A load that reports success can still have raised an error (a file cut
    // short inside its pixels), so both are checked.
    if (!ilLoadL(type, bytes.data(), static_cast<ILuint>(bytes.size())) || ilGetError() != IL_NO_ERROR) return QN_FAIL;
    if (!ColourIndicesInPalette()) return QN_FAIL;
    // Bytes in R, G, B (A) order are read below as they are: an opaque
    // picture is not widened to four bytes first.
    const ILint loadedFormat = ilGetInteger(IL_IMAGE_FORMAT);
    const ILint loadedBytes = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    const bool readAsIs =
        ilGetInteger(IL_IMAGE_TYPE) == IL_UNSIGNED_BYTE &&
        ((loadedFormat == IL_RGB && loadedBytes == 3) || (loadedFormat == IL_RGBA && loadedBytes == 4));
    if (!readAsIs && (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) || ilGetError() != IL_NO_ERROR)) return QN_FAIL;

    const ILint width = ilGetInteger(IL_IMAGE_WIDTH);
    const ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
    const ILint bytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    const bool bottomUp = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    const ILint dataSize = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
    const ILubyte* data = ilGetData();
    if (ilGetError() != IL_NO_ERROR || !data) return QN_FAIL;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return QN_FAIL;
    if (bytesPerPixel < 3 || bytesPerPixel > 4) return QN_FAIL;
    if (dataSize < 0 || uint64_t(dataSize) < uint64_t(width) * uint64_t(height) * uint64_t(bytesPerPixel))
        return QN_FAIL;

    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    mPixels.assign(w * h * 4, 0);
    for (size_t y = 0; y < h; ++y) {
        const ILubyte* source = data + (bottomUp ? h - 1 - y : y) * w * bpp;
        uint8_t* target = mPixels.data() + y * w * 4;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (bpp == 4) {
            // Bytes R, G, B, A read as one word: only red and blue change
            // places. A loop the compiler turns into vector code, where the
            // byte-by-byte one below took most of a picture's conversion.
            for (size_t x = 0; x < w; ++x) {
                uint32_t rgba;
                std::memcpy(&rgba, source + x * 4, 4);
                const uint32_t argb = (rgba & 0xFF00FF00u) | (rgba & 0xFFu) << 16 | (rgba >> 16 & 0xFFu);
                std::memcpy(target + x * 4, &argb, 4);
            }
            continue;
        }
#endif
        for (size_t x = 0; x < w; ++x, source += bpp) {
            const uint32_t alpha = bpp == 4 ? source[3] : 255u;
            const uint32_t argb = alpha << 24 | uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
            std::memcpy(target + x * 4, &argb, 4);
        }
    }
    mWidth = width;
    mHeight = height;
    mBytesPerPixel = 4;
    return QN_OK;
}

QNResultEnum ImageDataDevil::CopyPixels(uint32_t pitch, void* destination, BitArray& mask) {
    const uint32_t width = static_cast<uint32_t>(mWidth);
    const uint32_t height = static_cast<uint32_t>(mHeight);
    if (mPixels.empty() || !destination || pitch < width * 4) return QN_FAIL;
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(target + size_t(y) * pitch, mPixels.data() + size_t(y) * width * 4, width * 4);
    FillHitMask(mask);
    return QN_OK;
}

bool ImageDataDevil::TakePixels(std::vector<uint8_t>& pixels, BitArray& mask) {
    if (mPixels.empty()) return false;
    FillHitMask(mask);
    pixels = std::move(mPixels);
    ReleaseDecoded();
    return true;
}

void ImageDataDevil::FillHitMask(BitArray& mask) const {
    mask.FillFromAlpha(mPixels.data(), static_cast<uint32_t>(mWidth) * static_cast<uint32_t>(mHeight), kHitAlpha);
}

}  // namespace render
