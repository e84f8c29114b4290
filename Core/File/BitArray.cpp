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

void BitArray::Clear() {
    if (mBytes) std::memset(mBytes.get(), 0, ByteCount(mCount));
}

}  // namespace render
