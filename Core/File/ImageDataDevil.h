#pragma once

#include <cstdint>
#include <vector>

#include "Core/File/ImageData.h"

namespace render {

// BMP, GIF, JPEG, PNG and TGA files through the DevIL image library. The
// library is started and shut down once per image, inside Load: the decoded
// pixels are kept here, so decoders never share the library's state.
class ImageDataDevil : public ImageData {
public:
    QNResultEnum Load(base::Stream* stream, const std::wstring& extension) override;
    // A pixel can be hit when its alpha is 50 or more.
    QNResultEnum CopyPixels(uint32_t pitch, void* destination, BitArray& mask) override;
    void ReleaseDecoded() override { std::vector<uint8_t>().swap(mPixels); }
    bool TakePixels(std::vector<uint8_t>& pixels, BitArray& mask) override;

private:
    QNResultEnum Decode(unsigned int type, const std::vector<uint8_t>& bytes);
    void FillHitMask(BitArray& mask) const;

    // Rows from the top, each pixel a 32-bit word in memory order, so that
    // the block can be handed over as it is.
    std::vector<uint8_t> mPixels;
};

}  // namespace render
