#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/ImageData.h"

namespace base {
class StreamView;
}

namespace render {

// DDS files: DXT1, DXT3 and DXT5 blocks, or 32-bit A8R8G8B8 pixels, passed
// on as stored with every level of the mip chain. The DXT alphas are decoded
// only for the hit mask.
class ImageDataDDS : public ImageData {
public:
    ImageDataDDS();
    ~ImageDataDDS() override;

    // Reads the header and every level; fails on another pixel format, and,
    // naming the file, on more levels than its size has or than the file
    // stores (bytes after them are ignored). The levels of a file on disk are
    // mapped rather than read.
    QNResultEnum Load(base::Stream* stream, const std::wstring& extension) override;
    // A pixel can be hit when its alpha is above 10.
    QNResultEnum CopyPixels(uint32_t pitch, void* destination, BitArray& mask) override;
    void ReleaseDecoded() override;
    // A 32-bit image of one level is handed over as read: the file's bytes
    // are already the texture's. A mapped one is only seen in place.
    bool TakePixels(std::vector<uint8_t>& pixels, BitArray& mask) override;
    const uint8_t* ViewPixels(BitArray& mask) override;
    QNResultEnum CopyLevel(int level, uint32_t pitch, void* destination) override;

    // The 16 alphas of one 4x4 block, row by row from the top.
    static void DecodeBlockAlpha(Format format, const uint8_t* block, uint8_t alpha[16]);

private:
    // The header's fields; levels is its level count (at least 1).
    QNResultEnum ReadHeader(base::Stream& stream, uint32_t& levels);
    // The file's name for the log.
    std::wstring LoggedName() const;
    QNResultEnum CopyRows(int level, uint32_t pitch, void* destination) const;
    void FillMask(BitArray& mask) const;
    // Every level as stored: mapped, or read into mData.
    const uint8_t* GetStored() const;
    bool HoldsLevels() const { return GetStored() != nullptr; }

    std::unique_ptr<base::StreamView> mView;
    std::vector<uint8_t> mData;
    std::vector<uint32_t> mLevelOffsets;
};

}  // namespace render
