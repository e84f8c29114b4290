#pragma once

#include <functional>

class GameProfile;

// The slot machine's purple fifth cell: the player buys the extra reel for
// one level with crystals, and it stays bought for that level.
class SlotPurchase {
public:
    // price: crystals for the reel. onBought: the machine appends the reel.
    SlotPurchase(GameProfile& profile, int level, int price, std::function<void()> onBought);
    SlotPurchase(const SlotPurchase&) = delete;
    SlotPurchase& operator=(const SlotPurchase&) = delete;

    // Bought for this level, now or in an earlier play.
    bool IsBought() const { return mBought; }
    int GetPrice() const { return mPrice; }
    bool CanAfford() const;
    // The machine locks the button from a spin to its payout: a reel added
    // then would never spin.
    void SetButtonEnabled(bool enabled) { mButtonEnabled = enabled; }
    bool IsButtonEnabled() const { return mButtonEnabled; }

    // Takes the price and records the level, then the machine adds the reel.
    // Refused (false, nothing changes) when bought already, while the button
    // is locked, or with too few crystals.
    [[nodiscard]] bool Buy();

private:
    GameProfile* mProfile;
    int mLevel;
    int mPrice;
    std::function<void()> mOnBought;
    bool mBought;
    bool mButtonEnabled = true;
};
