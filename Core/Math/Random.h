#pragma once

#include <cstdint>

namespace math {

// The engine's random numbers hash a process-wide counter that starts at 0 and
// is never reseeded, so every run of the game plays the same sequence.

// Integer hash of x, all arithmetic modulo 2^32.
uint32_t RandomHash(uint32_t x);

// The process-wide counter.
uint32_t& RandomSeed();

// Advances the counter and returns a value in [0, n); 0 when n is 0.
uint32_t RandomInt(uint32_t n);

// A value from min towards max (max itself only through float rounding). A
// seed of 0 takes the next counter value; any seed becomes the counter, so
// later draws continue from it.
float RandomRange(float min, float max, uint32_t seed = 0);

}  // namespace math
