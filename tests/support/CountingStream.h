#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Core/Base/Stream.h"

namespace support {

// A read-only stream that claims a size and holds the given bytes, then (up
// to the claimed size) either nothing or pseudo-random bytes made up on
// demand, so a stream of hundreds of MiB costs no memory. It counts what it
// is asked for: the bytes delivered and the largest single request (what a
// reader must have allocated before it read).
class CountingStream : public base::Stream {
public:
    enum class Tail { Missing, Noise };

    CountingStream(std::string bytes, uint32_t claimedSize, Tail tail = Tail::Missing)
        : mBytes(std::move(bytes)),
          mSize(std::max<uint32_t>(claimedSize, static_cast<uint32_t>(mBytes.size()))),
          mTail(tail) {}

    bool IsEof() override { return mPosition >= mSize; }
    uint32_t GetSize() override { return mSize; }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Seek(int offset, int origin) override {
        mPosition = base::SeekWithin(mPosition, mSize, offset, origin);
        return mPosition;
    }
    uint32_t Read(void* buffer, uint32_t count) override {
        largestRequest = std::max(largestRequest, count);
        const uint32_t held = mTail == Tail::Noise ? mSize : static_cast<uint32_t>(mBytes.size());
        const uint32_t n = mPosition < held ? std::min(count, held - mPosition) : 0;
        uint8_t* out = static_cast<uint8_t*>(buffer);
        for (uint32_t i = 0; i < n; ++i) out[i] = ByteAt(mPosition + i);
        mPosition += n;
        bytesRead += n;
        return n;
    }

    uint64_t bytesRead = 0;
    uint32_t largestRequest = 0;

private:
    uint8_t ByteAt(uint32_t at) const {
        if (at < mBytes.size()) return static_cast<uint8_t>(mBytes[at]);
        uint32_t x = at * 2654435761u + 0x9E3779B9u;  // a cheap, fixed hash of the position
        x ^= x >> 15;
        x *= 0x2C1B3C6Du;
        x ^= x >> 12;
        return static_cast<uint8_t>(x);
    }

    std::string mBytes;
    uint32_t mPosition = 0;
    uint32_t mSize;
    Tail mTail;
};

}  // namespace support
