/*
 * Keeps one bit per item, packed eight to a byte in heap storage rounded up to whole bytes.
 * FillFromAlpha builds the bits from the fourth byte of each four-byte pixel.
 */
#include "Core/File/BitArray.h"

#include <algorithm>
#include <cstring>

namespace render {

BitArray::BitArray(uint32_t count) { Resize(count, false); }

void BitArray::Resize(uint32_t count, bool keep) {
    if (count == 0) {
        mBytes.reset();
        mCount = 0;
        return;
    }
    // Cleared storage: a mask bit nobody wrote must not make a pixel hittable.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[ByteCount(count)]());
    if (keep && mBytes) {
        const uint32_t kept = std::min(mCount, count);
        std::memcpy(bytes.get(), mBytes.get(), ByteCount(kept));
        // The last kept byte may carry bits past the kept count.
        if (kept % 8 != 0) bytes[kept / 8] &= static_cast<uint8_t>((1u << (kept % 8)) - 1u);
    }
    mBytes = std::move(bytes);
    mCount = count;
}

void BitArray::FillFromAlpha(const uint8_t* pixels, uint32_t count, uint8_t least) {
    Resize(count, false);
    if (count == 0) return;
    const uint8_t* alpha = pixels + 3;
    uint8_t* out = mBytes.get();
    const uint32_t whole = count / 8;
    // Each output byte takes eight pixels, which is 32 input bytes. So alpha moves forward by 32
    // each time.
    for (uint32_t byte = 0; byte < whole; ++byte, alpha += 32) {
        uint8_t bits = 0;
        for (uint32_t k = 0; k < 8; ++k) bits |= static_cast<uint8_t>((alpha[k * 4] >= least) << k);
        out[byte] = bits;
    }
    uint8_t bits = 0;
    // The last byte holds the count % 8 leftover pixels. For example, with count 13, the loop
    // above fills byte 0 and this one fills 5 bits of byte 1.
    for (uint32_t k = 0; k < count % 8; ++k) bits |= static_cast<uint8_t>((alpha[k * 4] >= least) << k);
    if (count % 8 != 0) out[whole] = bits;
}

void BitArray::Clear() {
    // The count is kept; only the bits are cleared.
    if (mBytes) std::memset(mBytes.get(), 0, ByteCount(mCount));
}

}  // namespace render
