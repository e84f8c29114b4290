#include "Fx/Random.h"

#include <atomic>
#include <cmath>

namespace fx {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ull;

// splitmix64: spreads neighbouring counter values over the whole range.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::atomic<uint64_t>& ProcessCounter() {
    static std::atomic<uint64_t> counter{0};
    return counter;
}

}  // namespace

void Random::Seed(uint64_t seed, uint64_t stream) {
    mState = 0;
    mIncrement = (Mix(stream) << 1u) | 1u;
    NextU32();
    mState += Mix(seed);
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = mState;
    mState = old * kMultiplier + mIncrement;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float Random::NextFloat() {
    // 24 bits fill a float's mantissa exactly, so 1.0 is never reached.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    float value = min + (max - min) * NextFloat();
    // Rounding can land on max; keep the upper end open.
    return (value >= max && min < max) ? std::nextafter(max, min) : value;
}

uint64_t Random::NextProcessSeed() { return Mix(ProcessCounter().fetch_add(1, std::memory_order_relaxed)); }

void Random::RestartProcessSeeds() { ProcessCounter().store(0, std::memory_order_relaxed); }

}  // namespace fx
