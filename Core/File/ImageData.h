#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"

namespace base {
class Stream;
}

namespace render {

class BitArray;

// A decoded image, ready for a texture upload: rows from the top, either
// 32-bit words A << 24 | R << 16 | G << 8 | B or DXT blocks as stored, level 0
// first and each smaller level with its own size.
class ImageData : public base::NoCopy {
public:
    enum Format {
        kFormatARGB = 0,
        kFormatDXT1 = 1,
        kFormatDXT3 = 2,
        kFormatDXT5 = 3,
    };

    // The largest side a decoder accepts: textures are not larger, and every
    // level's size then fits 32 bits.
    static constexpr int kMaxSide = 16384;
    // The most pixels one picture may hold, whatever decodes it: 2048 x 1024,
    // room for a full-HD picture, for more than twice the largest picture of
    // the game the image library decodes (1024 x 768) and for its largest DDS
    // (1366 x 768). A decoder's time and memory grow with the pixels whatever
    // the file's size: a PNG of 130 KB declaring 4096 x 4096 cost the image
    // library seconds, one at this limit costs up to about five times a
    // start-up logo.
    static constexpr uint64_t kMaxPixels = uint64_t{2048} * 1024;

    virtual ~ImageData();

    // The stream belongs to the caller and must stay open until the last
    // copy. A failed load leaves width and height 0.
    virtual QNResultEnum Load(base::Stream* stream, const std::wstring& extension) = 0;
    // Writes level 0 into destination, rows (of pixels, or of 4x4 blocks) pitch
    // bytes apart, and fills the hit mask: it is resized to width x height
    // bits, and bit x + y x width is set when pixel (x, y), y from the top, is
    // opaque enough to be hit.
    virtual QNResultEnum CopyPixels(uint32_t pitch, void* destination, BitArray& mask) = 0;
    // Writes level 1 up to the level count - 1, rows pitch bytes apart.
    // Only images with more than one level have such levels.
    virtual QNResultEnum CopyLevel(int level, uint32_t pitch, void* destination);
    // width x height x 4.
    virtual uint32_t GetPixelDataSize();
    // Once every level has been copied out, the decoder may let go of what
    // it holds before the copies are handed on, so that a picture is not in
    // memory three times over while it is uploaded; the copies fail after
    // it. The size and format stay.
    virtual void ReleaseDecoded() {}
    // Hands level 0 over as CopyPixels writes it with rows width x 4 bytes
    // apart, by moving the decoder's own block instead of copying it, and
    // fills the hit mask as CopyPixels does. Afterwards the decoder holds
    // nothing, as after ReleaseDecoded. False, with nothing changed, when the
    // decoder keeps no such block: then CopyPixels is the way.
    virtual bool TakePixels(std::vector<uint8_t>& pixels, BitArray& mask);
    // Level 0 as CopyPixels writes it with rows width x 4 bytes apart, where
    // the decoder holds it so in place (a file's bytes mapped as they are),
    // and the hit mask filled as CopyPixels does; valid until ReleaseDecoded
    // or the decoder's end. Null, with nothing changed, where it does not:
    // then TakePixels or CopyPixels is the way.
    virtual const uint8_t* ViewPixels(BitArray& mask);

    // The file the image is read from, for messages; empty when unknown.
    void SetSourceName(const std::wstring& name) { mSourceName = name; }
    const std::wstring& GetSourceName() const { return mSourceName; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetBytesPerPixel() const { return mBytesPerPixel; }
    int GetLevelCount() const { return mLevelCount; }
    Format GetFormat() const { return mFormat; }
    bool IsCompressed() const { return mFormat != kFormatARGB; }

    // A level's size in pixels (at least 1), and its storage: the bytes of one
    // row of pixels or of 4x4 blocks, and the number of such rows.
    int GetLevelWidth(int level) const;
    int GetLevelHeight(int level) const;
    uint32_t GetLevelRowBytes(int level) const;
    uint32_t GetLevelRowCount(int level) const;
    uint32_t GetLevelSize(int level) const;

protected:
    ImageData() = default;
    void Reset();

    int mWidth = 0;
    int mHeight = 0;
    int mBytesPerPixel = 0;
    int mLevelCount = 1;
    Format mFormat = kFormatARGB;

private:
    std::wstring mSourceName;
};

}  // namespace render
