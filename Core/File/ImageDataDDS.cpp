/*
 * Loads DDS files without converting their pixels. ReadHeader sets the format and size and reports
 * the declared level count. Load then records the offset of each fully stored level in
 * mLevelOffsets and either maps those bytes (mView) or reads them into mData. GetStored returns
 * whichever is held. CopyRows copies one level through those offsets, and FillMask decodes alphas
 * from level 0 for the hit mask. TakePixels and ViewPixels hand over a single-level 32-bit image
 * without a copy. After ReleaseDecoded nothing is held, so HoldsLevels is false and copies fail.
 */
#include "Core/File/ImageDataDDS.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"

namespace render {

namespace {

constexpr uint32_t kMagicSize = 4;
constexpr uint32_t kHeaderSize = 124;
// The level data begins at byte 128.
constexpr uint32_t kDataOffset = kMagicSize + kHeaderSize;

// Offsets inside the header, after the magic.
constexpr uint32_t kHeightOffset = 8;
constexpr uint32_t kWidthOffset = 12;
constexpr uint32_t kLevelCountOffset = 24;
constexpr uint32_t kPixelFlagsOffset = 76;
constexpr uint32_t kFourCCOffset = 80;
constexpr uint32_t kBitCountOffset = 84;
constexpr uint32_t kRedMaskOffset = 88;
constexpr uint32_t kGreenMaskOffset = 92;
constexpr uint32_t kBlueMaskOffset = 96;
constexpr uint32_t kAlphaMaskOffset = 100;

// Set in the pixel-flags field when the FourCC field names the block format.
constexpr uint32_t kPixelFlagFourCC = 4;

// The DXT path tests alpha > 10. The 32-bit path passes kHitAlpha + 1 (11) to FillFromAlpha.
constexpr uint8_t kHitAlpha = 10;  // a pixel is hit above this alpha

// The number of halvings of the longer side down to 1, plus one. For 100 x 40 the sides are 100,
// 50, 25, 12, 6, 3, 1, giving 7 levels.
uint32_t FullChainLength(int width, int height) {
    uint32_t levels = 1;
    for (int side = width > height ? width : height; side > 1; side >>= 1) ++levels;
    return levels;
}

}  // namespace

ImageDataDDS::ImageDataDDS() = default;

ImageDataDDS::~ImageDataDDS() = default;

std::wstring ImageDataDDS::LoggedName() const {
    return GetSourceName().empty() ? std::wstring(L"(.dds)") : GetSourceName();
}

QNResultEnum ImageDataDDS::Load(base::Stream* stream, const std::wstring&) {
    // Drops whatever an earlier Load held, so the levels of two files never mix.
    ReleaseDecoded();
    mLevelOffsets.clear();
    uint32_t declared = 0;
    if (stream && ReadHeader(*stream, declared) == QN_OK) {
        // The levels the file holds: from the first, each whose bytes are all
        // stored. More than the chain down to 1 x 1 has would repeat 1 x 1
        // levels no texture can take.
        const uint32_t size = stream->GetSize();
        // A file shorter than 128 bytes stores 0 bytes of levels.
        const uint64_t stored = size >= kDataOffset ? size - kDataOffset : 0;
        const uint32_t chain = FullChainLength(mWidth, mHeight);
        uint64_t total = 0;
        uint32_t held = 0;
        // The 64-bit total keeps the sum from wrapping. For example, 8 x 8 DXT1 has a chain of 4.
        // Level 0 is 2 rows x 16 bytes = 32 and level 1 is 8, so two levels need 40 stored bytes.
        // A declared count of 6 stops at 4 and fails below.
        while (held < chain && held < declared && total + GetLevelSize(int(held)) <= stored) {
            mLevelOffsets.push_back(static_cast<uint32_t>(total));
            total += GetLevelSize(int(held));
            ++held;
        }
        if (held < declared) {
            QN_LOG_ERROR(L"Image %s is not decoded: it declares %s mip levels, the file holds %s\n") % LoggedName() %
                std::to_wstring(declared) % std::to_wstring(held);
        } else {
            // Here held equals declared.
            mLevelCount = static_cast<int>(declared);
            // Mapping is tried first. When it gives nothing, the same bytes are read into mData,
            // and a short read falls through to the failure path.
            mView = stream->View(static_cast<uint32_t>(total));
            if (mView) return QN_OK;
            mData.resize(static_cast<size_t>(total));
            if (stream->Read(mData.data(), static_cast<uint32_t>(total)) == total) return QN_OK;
        }
    }
    // Reset leaves width and height at 0, as a failed load must. The partial view, data and
    // offsets are dropped as well.
    Reset();
    ReleaseDecoded();
    mLevelOffsets.clear();
    return QN_FAIL;
}

void ImageDataDDS::ReleaseDecoded() {
    mView.reset();
    // Swapping with an empty vector frees the capacity too, which clear would keep.
    std::vector<uint8_t>().swap(mData);
}

const uint8_t* ImageDataDDS::GetStored() const {
    // A view takes precedence. An empty mData means nothing is held, and the null result is what
    // HoldsLevels tests.
    if (mView) return mView->GetData();
    return mData.empty() ? nullptr : mData.data();
}

QNResultEnum ImageDataDDS::ReadHeader(base::Stream& stream, uint32_t& levels) {
    uint8_t magic[kMagicSize];
    if (stream.Read(magic, kMagicSize) != kMagicSize || std::memcmp(magic, "DDS ", kMagicSize) != 0) return QN_FAIL;
    uint8_t header[kHeaderSize];
    if (stream.Read(header, kHeaderSize) != kHeaderSize) return QN_FAIL;
    const auto field = [&header](uint32_t offset) { return base::LoadU32(header + offset); };

    const uint32_t height = field(kHeightOffset);
    const uint32_t width = field(kWidthOffset);
    // The sides are bounded before their product is taken, and kMaxSide keeps every level size
    // within 32 bits.
    if (width == 0 || height == 0 || width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide)) return QN_FAIL;
    // Held to the limit of every picture, as the other decoders are.
    if (uint64_t(width) * height > kMaxPixels) {
        QN_LOG_ERROR(L"Image %s is not decoded: it declares %s x %s pixels, more than %s in all\n") % LoggedName() %
            std::to_wstring(width) % std::to_wstring(height) % std::to_wstring(kMaxPixels);
        return QN_FAIL;
    }
    // A count of 0 is one level.
    levels = std::max<uint32_t>(field(kLevelCountOffset), 1);

    // Only DXT1, DXT3 and DXT5 codes are accepted. Any other code fails.
    if (field(kPixelFlagsOffset) & kPixelFlagFourCC) {
        const uint8_t* code = header + kFourCCOffset;
        if (std::memcmp(code, "DXT1", 4) == 0) {
            mFormat = kFormatDXT1;
        } else if (std::memcmp(code, "DXT3", 4) == 0) {
            mFormat = kFormatDXT3;
        } else if (std::memcmp(code, "DXT5", 4) == 0) {
            mFormat = kFormatDXT5;
        } else {
            return QN_FAIL;
        }
    } else {
        // Stored bytes go to the texture unchanged, so they must already be
        // B, G, R, A.
        if (field(kBitCountOffset) != 32 || field(kRedMaskOffset) != 0x00FF0000u ||
            field(kGreenMaskOffset) != 0x0000FF00u || field(kBlueMaskOffset) != 0x000000FFu ||
            field(kAlphaMaskOffset) != 0xFF000000u) {
            return QN_FAIL;
        }
        mFormat = kFormatARGB;
    }

    mWidth = static_cast<int>(width);
    mHeight = static_cast<int>(height);
    mBytesPerPixel = 4;
    return QN_OK;
}

QNResultEnum ImageDataDDS::CopyRows(int level, uint32_t pitch, void* destination) const {
    // Needs a loaded level and held bytes. After ReleaseDecoded this fails.
    if (level < 0 || level >= mLevelCount || !HoldsLevels() || !destination) return QN_FAIL;
    const uint32_t rowBytes = GetLevelRowBytes(level);
    // destination must hold the row count x pitch bytes. The bytes between rowBytes and pitch are
    // left untouched.
    if (pitch < rowBytes) return QN_FAIL;
    const uint8_t* source = GetStored() + mLevelOffsets[static_cast<size_t>(level)];
    uint8_t* target = static_cast<uint8_t*>(destination);
    const uint32_t rows = GetLevelRowCount(level);
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(target + size_t(row) * pitch, source + size_t(row) * rowBytes, rowBytes);
    }
    return QN_OK;
}

QNResultEnum ImageDataDDS::CopyPixels(uint32_t pitch, void* destination, BitArray& mask) {
    // A nonzero result is a failure. The mask is filled only after a successful copy.
    if (CopyRows(0, pitch, destination)) return QN_FAIL;
    FillMask(mask);
    return QN_OK;
}

QNResultEnum ImageDataDDS::CopyLevel(int level, uint32_t pitch, void* destination) {
    return CopyRows(level, pitch, destination);
}

const uint8_t* ImageDataDDS::ViewPixels(BitArray& mask) {
    // Only a mapped 32-bit single-level image qualifies, because its stored bytes are level 0 with
    // rows width x 4 apart.
    if (mFormat != kFormatARGB || mLevelCount != 1 || !mView) return nullptr;
    FillMask(mask);
    return mView->GetData();
}

bool ImageDataDDS::TakePixels(std::vector<uint8_t>& pixels, BitArray& mask) {
    // Only bytes that were read, and of exactly level 0's size, are moved. FillMask runs first
    // because it reads from mData.
    if (mFormat != kFormatARGB || mLevelCount != 1 || mView || mData.size() != GetLevelSize(0)) return false;
    FillMask(mask);
    pixels = std::move(mData);
    ReleaseDecoded();
    return true;
}

void ImageDataDDS::FillMask(BitArray& mask) const {
    const uint32_t width = static_cast<uint32_t>(mWidth);
    const uint32_t height = static_cast<uint32_t>(mHeight);
    const uint8_t* data = GetStored();
    if (mFormat == kFormatARGB) {
        mask.FillFromAlpha(data, width * height, kHitAlpha + 1);
        return;
    }
    // Every bit starts cleared. Only pixels inside the image are then set.
    mask.Resize(width * height, false);
    mask.Clear();

    // Partial blocks at the right and bottom edges are stored whole; their
    // pixels outside the image are dropped.
    const uint32_t blockBytes = mFormat == kFormatDXT1 ? 8 : 16;
    const uint32_t blocksAcross = (width + 3) / 4;
    const uint32_t blocksDown = (height + 3) / 4;
    uint8_t alpha[16];
    for (uint32_t by = 0; by < blocksDown; ++by) {
        for (uint32_t bx = 0; bx < blocksAcross; ++bx) {
            // Blocks are stored row by row, so block (bx, by) sits at index by x blocksAcross +
            // bx.
            DecodeBlockAlpha(mFormat, data + (size_t(by) * blocksAcross + bx) * blockBytes, alpha);
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y) {
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    // With width 10, pixel x 1 of block bx 2 is column 9, bit 9. Pixel x 2 of that
                    // block would be column 10 and is skipped by the loop bound.
                    mask.Set(alpha[y * 4 + x] > kHitAlpha, (by * 4 + y) * width + bx * 4 + x);
                }
            }
        }
    }
}

void ImageDataDDS::DecodeBlockAlpha(Format format, const uint8_t* block, uint8_t alpha[16]) {
    switch (format) {
        case kFormatDXT1: {
            const uint32_t c0 = base::LoadU16(block);
            const uint32_t c1 = base::LoadU16(block + 2);
            // With c0 > c1 all four colours are opaque; otherwise index 3 is
            // the transparent black.
            const bool punchThrough = c0 <= c1;
            for (int i = 0; i < 16; ++i) {
                // The 2-bit colour indices occupy bytes 4 to 7, one byte per row, with the lowest
                // bits holding the leftmost pixel.
                const int index = (block[4 + i / 4] >> ((i % 4) * 2)) & 3;
                alpha[i] = punchThrough && index == 3 ? 0 : 255;
            }
            return;
        }
        case kFormatDXT3:
            for (int i = 0; i < 16; ++i) {
                // 4-bit alphas sit two to a byte, low nibble first. Multiplying by 17 maps 15 to
                // 255.
                const int nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
                alpha[i] = static_cast<uint8_t>(nibble * 17);
            }
            return;
        case kFormatDXT5: {
            const int a0 = block[0];
            const int a1 = block[1];
            int values[8] = {a0, a1};
            // Eight-value mode when a0 > a1. For example, a0 255 and a1 0 give values[2] = 6 x 255
            // / 7 = 218. Otherwise six interpolated values are followed by 0 and 255.
            if (a0 > a1) {
                for (int k = 1; k <= 6; ++k) values[k + 1] = ((7 - k) * a0 + k * a1) / 7;
            } else {
                for (int k = 1; k <= 4; ++k) values[k + 1] = ((5 - k) * a0 + k * a1) / 5;
                values[6] = 0;
                values[7] = 255;
            }
            uint64_t bits = 0;
            // The 48 bits in bytes 2 to 7 hold sixteen 3-bit indices, with pixel i at bit 3i.
            for (int b = 0; b < 6; ++b) bits |= uint64_t(block[2 + b]) << (8 * b);
            for (int i = 0; i < 16; ++i) alpha[i] = static_cast<uint8_t>(values[(bits >> (3 * i)) & 7]);
            return;
        }
        case kFormatARGB:
            break;
    }
    // Any format without alpha blocks counts every pixel as opaque.
    for (int i = 0; i < 16; ++i) alpha[i] = 255;
}

}  // namespace render
