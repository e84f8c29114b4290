#pragma once

#include <cstdint>
#include <memory>

#include "Core/Base/NoCopy.h"

namespace render {

// One bit per item, the lowest bit of each byte first: the per-pixel hit
// mask of a texture. Bits start cleared.
class BitArray : public base::NoCopy {
public:
    BitArray() = default;
    explicit BitArray(uint32_t count);

    // No bound checks: i must be below the count.
    bool Get(uint32_t i) const { return (mBytes[i >> 3] >> (i & 7)) & 1u; }
    void Set(bool value, uint32_t i) {
        const uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
        if (value) {
            mBytes[i >> 3] |= bit;
        } else {
            mBytes[i >> 3] &= static_cast<uint8_t>(~bit);
        }
    }

    // A count of 0 frees the bits. With keep, the first min(old, new) bits
    // survive; every other bit is cleared.
    void Resize(uint32_t count, bool keep);
    void Clear();
    // count bits, one per 0xAARRGGBB pixel: set where the pixel's alpha is
    // at least least. Built a byte at a time: a picture's mask is millions
    // of bits, filled while the game starts.
    void FillFromAlpha(const uint8_t* pixels, uint32_t count, uint8_t least);

    uint32_t GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }

private:
    static uint32_t ByteCount(uint32_t bits) { return bits / 8 + (bits % 8 != 0); }

    std::unique_ptr<uint8_t[]> mBytes;
    uint32_t mCount = 0;
};

}  // namespace render
