#pragma once

#include <vector>

// Told the slot machine's stopped icons at the payout. The reels are the
// machine's "shuffle", not the board's reshuffle.
class ShuffleListener {
public:
    virtual ~ShuffleListener() = default;

    // One icon kind (SlotIcon) per reel, in reel order.
    virtual void OnShuffleFinished(const std::vector<int>& icons) = 0;
};
