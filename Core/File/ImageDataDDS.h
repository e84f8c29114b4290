#pragma once

#include <cstdint>
#include <vector>

#include "Core/File/ImageData.h"

namespace render {

// DDS files: DXT1, DXT3 and DXT5 blocks, or 32-bit A8R8G8B8 pixels, passed
// on as stored with every level of the mip chain. The DXT alphas are decoded
// only for the hit mask.
class ImageDataDDS : public ImageData {
public:
    // Reads the header and every level; fails on another pixel format or when
    // the file is shorter than its levels (bytes after them are ignored).
    QNResultEnum Load(base::Stream* stream, const std::wstring& extension) override;
    // A pixel can be hit when its alpha is above 10.
    QNResultEnum CopyPixels(uint32_t pitch, void* destination, BitArray& mask) override;
    void ReleaseDecoded() override { std::vector<uint8_t>().swap(mData); }
    // A 32-bit image of one level is handed over as read: the file's bytes
    // are already the texture's.
    bool TakePixels(std::vector<uint8_t>& pixels, BitArray& mask) override;
    QNResultEnum CopyLevel(int level, uint32_t pitch, void* destination) override;

    // The 16 alphas of one 4x4 block, row by row from the top.
    static void DecodeBlockAlpha(Format format, const uint8_t* block, uint8_t alpha[16]);

private:
    QNResultEnum ReadHeader(base::Stream& stream);
    QNResultEnum CopyRows(int level, uint32_t pitch, void* destination) const;
    void FillMask(BitArray& mask) const;

    std::vector<uint8_t> mData;  // every level, as stored
    std::vector<uint32_t> mLevelOffsets;
};

}  // namespace render
