#include "Core/File/ImageDataDevil.h"

#include <IL/il.h>

#include <cstring>
#include <mutex>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"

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

uint32_t U32BigEndian(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Whether every chunk up to IEND lies inside the bytes. The library's PNG
// reader ignores short reads and loops on stale data, so a cut-off file must
// never reach it.
bool PngChunksComplete(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof(kSignature) || std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0)
        return false;
    size_t position = sizeof(kSignature);
    while (bytes.size() - position >= 8) {
        const uint32_t length = U32BigEndian(bytes.data() + position);
        if (length > 0x7FFFFFFFu) return false;
        const bool end = std::memcmp(bytes.data() + position + 4, "IEND", 4) == 0;
        // Length, type, data and CRC.
        if (bytes.size() - position - 8 < uint64_t(length) + 4) return false;
        position += 8 + size_t(length) + 4;
        if (end) return true;
    }
    return false;
}

// Whether the blocks of a GIF are complete up to the trailer, with every
// frame inside the logical screen. The library writes a frame into the
// screen's pixels without checking that it fits.
bool GifBlocksComplete(const std::vector<uint8_t>& bytes) {
    const size_t size = bytes.size();
    if (size < 13 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0))
        return false;
    const uint32_t screenWidth = base::LoadU16(bytes.data() + 6);
    const uint32_t screenHeight = base::LoadU16(bytes.data() + 8);
    size_t position = 13;
    auto colourTableSize = [](uint8_t flags) -> size_t { return flags & 0x80 ? 3 * (size_t(2) << (flags & 7)) : 0; };
    auto skipSubBlocks = [&]() {
        while (position < size) {
            const uint8_t length = bytes[position++];
            if (length == 0) return true;
            position += length;
        }
        return false;
    };
    position += colourTableSize(bytes[10]);
    int frames = 0;
    while (position < size) {
        const uint8_t introducer = bytes[position++];
        if (introducer == 0x3B) return frames > 0;
        if (introducer == 0x21) {
            ++position;  // the label
            if (!skipSubBlocks()) return false;
        } else if (introducer == 0x2C) {
            if (size - position < 9) return false;
            const uint8_t* descriptor = bytes.data() + position;
            const uint32_t left = base::LoadU16(descriptor), top = base::LoadU16(descriptor + 2);
            const uint32_t width = base::LoadU16(descriptor + 4), height = base::LoadU16(descriptor + 6);
            if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight) return false;
            position += 9 + colourTableSize(descriptor[8]) + 1;  // the last byte: the LZW code size
            if (!skipSubBlocks()) return false;
            ++frames;
        } else {
            return false;
        }
    }
    return false;
}

uint32_t U16BigEndian(const uint8_t* bytes) { return uint32_t(bytes[0]) << 8 | bytes[1]; }

// The size a JPEG declares in its first frame header (SOFn), before any scan.
bool JpegSize(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height) {
    const size_t size = bytes.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    size_t position = 2;
    while (position + 4 <= size) {
        if (bytes[position] != 0xFF) return false;
        const uint8_t marker = bytes[position + 1];
        if (marker == 0xFF) {  // fill byte
            ++position;
            continue;
        }
        // Markers without a length: restart markers and a stray start.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
            position += 2;
            continue;
        }
        const uint32_t length = U16BigEndian(bytes.data() + position + 2);
        if (length < 2) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || position + 9 > size) return false;
            height = U16BigEndian(bytes.data() + position + 5);
            width = U16BigEndian(bytes.data() + position + 7);
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // a scan or the end before any frame
        position += 2 + size_t(length);
    }
    return false;
}

// The image size a file's header declares; false when the header is not
// there. The library allocates for this size before it looks at the pixels.
bool DeclaredSize(ILenum type, const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height) {
    const size_t size = bytes.size();
    switch (type) {
    case IL_PNG:  // signature, then IHDR: length, type, width, height
        if (size < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
        width = U32BigEndian(bytes.data() + 16);
        height = U32BigEndian(bytes.data() + 20);
        return true;
    case IL_GIF:  // the logical screen; every frame lies inside it
        if (size < 10) return false;
        width = base::LoadU16(bytes.data() + 6);
        height = base::LoadU16(bytes.data() + 8);
        return true;
    case IL_TGA:
        if (size < 18) return false;
        width = base::LoadU16(bytes.data() + 12);
        height = base::LoadU16(bytes.data() + 14);
        return true;
    case IL_BMP: {
        if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
        if (base::LoadU32(bytes.data() + 14) == 12) {  // the old core header: 16-bit sides
            width = base::LoadU16(bytes.data() + 18);
            height = base::LoadU16(bytes.data() + 20);
            return true;
        }
        // Signed sides; a negative height means rows from the top.
        const int32_t signedWidth = static_cast<int32_t>(base::LoadU32(bytes.data() + 18));
        const int32_t signedHeight = static_cast<int32_t>(base::LoadU32(bytes.data() + 22));
        width = signedWidth < 0 ? 0u - static_cast<uint32_t>(signedWidth) : static_cast<uint32_t>(signedWidth);
        height = signedHeight < 0 ? 0u - static_cast<uint32_t>(signedHeight) : static_cast<uint32_t>(signedHeight);
        return true;
    }
    case IL_JPG:
        return JpegSize(bytes, width, height);
    default:
        return false;
    }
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

}  // namespace

QNResultEnum ImageDataDevil::Load(base::Stream* stream, const std::wstring& extension) {
    Reset();
    mPixels.clear();
    if (!stream) return QN_FAIL;
    std::vector<uint8_t> bytes;
    if (base::ReadWhole(*stream, bytes) != QN_OK) return QN_FAIL;
    // The library reads a lump of size 0 without any bound.
    if (bytes.empty()) return QN_FAIL;

    const ILenum type = TypeForExtension(extension);
    if (type == IL_PNG && !PngChunksComplete(bytes)) return QN_FAIL;
    if (type == IL_GIF && !GifBlocksComplete(bytes)) return QN_FAIL;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!DeclaredSize(type, bytes, width, height)) return QN_FAIL;
    if (width > uint32_t{kMaxSide} || height > uint32_t{kMaxSide}) {
        QN_LOG(L"Image (%s) declares %u x %u pixels, more than %u per side; not decoded\n")
                .SetStyle(base::LogStyle(L"error")) %
            extension % width % height % static_cast<uint32_t>(kMaxSide);
        return QN_FAIL;
    }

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
    if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) || ilGetError() != IL_NO_ERROR) return QN_FAIL;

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
    mPixels.resize(w * h);
    for (size_t y = 0; y < h; ++y) {
        const ILubyte* source = data + (bottomUp ? h - 1 - y : y) * w * bpp;
        uint32_t* target = mPixels.data() + y * w;
        for (size_t x = 0; x < w; ++x, source += bpp) {
            const uint32_t alpha = bpp == 4 ? source[3] : 255u;
            target[x] = alpha << 24 | uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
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
    mask.Resize(width * height, false);
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* row = mPixels.data() + size_t(y) * width;
        std::memcpy(target + size_t(y) * pitch, row, width * 4);
        for (uint32_t x = 0; x < width; ++x) mask.Set((row[x] >> 24) >= kHitAlpha, y * width + x);
    }
    return QN_OK;
}

}  // namespace render
