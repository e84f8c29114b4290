#pragma once

#include <cstdint>

// The slot machine's own generator: the same 15-bit sequence on every
// platform (the C library's rand differs in range between them), so a level
// replays alike. state = state x 214013 + 2531011 (mod 2^32), value = bits
// 16..30 of the new state.
class SlotRandom {
public:
    static constexpr uint32_t kInitialState = 1;
    static constexpr int kMaxValue = 0x7FFF;
    // Stop values of a reel: an icon of the strip that has a full icon above
    // and below it inside the window at the end of the run.
    static constexpr int kMinStop = 8;
    static constexpr int kMaxStop = 31;

    // The generator the game's slot machines share.
    static SlotRandom& Shared();

    void Seed(uint32_t state) { mState = state; }
    // 0..32767.
    int Next();
    // kMinStop..kMaxStop, rounded from a uniform value, so both ends come
    // half as often as the values between.
    int NextStop();

private:
    uint32_t mState = kInitialState;
};
