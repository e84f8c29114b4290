/*
 * Steps the shared linear congruential state and maps its values to reel stops.
 */
#include "Game/Play/slot/SlotRandom.h"

#include <cmath>

SlotRandom& SlotRandom::Shared() {
    static SlotRandom shared;
    return shared;
}

int SlotRandom::Next() {
    mState = mState * 214013u + 2531011u;
    return static_cast<int>((mState >> 16) & static_cast<uint32_t>(kMaxValue));
}

int SlotRandom::NextStop() {
    const double r = static_cast<double>(Next()) / kMaxValue;
    // Adding 0.5 and then flooring rounds: Next 0 gives 8, and 32767 gives 31.
    return static_cast<int>(std::floor(kMinStop + (kMaxStop - kMinStop) * r + 0.5));
}
