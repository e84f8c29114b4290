#include "Core/Math/Random.h"

namespace math {

uint32_t RandomHash(uint32_t x) {
    x ^= 0xBC602Fu;
    x *= 0x9E3779B9u;
    x ^= (x >> 26) | (x << 6);
    x *= 0x9E3779B9u;
    return x + ((x >> 12) ^ (x << 5));
}

uint32_t& RandomSeed() {
    static uint32_t counter = 0;
    return counter;
}

uint32_t RandomInt(uint32_t n) {
    uint32_t& counter = RandomSeed();
    ++counter;
    // The counter advances even for an empty range so the sequence seen by
    // later draws does not depend on it.
    if (n == 0) return 0;
    return RandomHash(counter) % n;
}

float RandomRange(float min, float max, uint32_t seed) {
    uint32_t& counter = RandomSeed();
    if (seed == 0) seed = counter + 1;
    counter = seed;
    const double unit = static_cast<double>(RandomHash(seed)) * (1.0 / 4294967296.0);
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * unit);
}

}  // namespace math
