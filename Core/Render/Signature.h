#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

// FNV-1a over the bytes of what decides a draw's pixels.
class Signature {
public:
    explicit Signature(uint64_t seed = 1469598103934665603ull) : mValue(seed) {}
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) mValue = (mValue ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof(T));
    }
    uint64_t Get() const { return mValue; }

private:
    uint64_t mValue;
};

}  // namespace render
