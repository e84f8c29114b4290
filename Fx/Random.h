#pragma once

#include <cstdint>

namespace fx {

// The particle layer's own generator (PCG32): every emitter kind draws from
// one, so a run is the same on every machine and for every split of time
// into updates.
class Random {
public:
    explicit Random(uint64_t seed = 0, uint64_t stream = 0) { Seed(seed, stream); }

    // Different streams give unrelated sequences from the same seed.
    void Seed(uint64_t seed, uint64_t stream = 0);
    uint32_t NextU32();
    // [0, 1).
    float NextFloat();
    // From min towards max; max itself never for min < max, min when they are equal.
    float Range(float min, float max);

    // The next value of the process-wide seed sequence. Emitters in random
    // mode take their seeds from it, so copies differ within a run while the
    // whole run stays repeatable.
    static uint64_t NextProcessSeed();
    // For tests that play the same scene twice in one process: the sequence
    // starts again, so the second time's emitters scatter as the first's.
    static void RestartProcessSeeds();

private:
    uint64_t mState = 0;
    uint64_t mIncrement = 1;
};

}  // namespace fx
