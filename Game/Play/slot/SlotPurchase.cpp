/*
 * Charges the profile once for the level's extra reel, remembering a purchase from an earlier
 * play, and tells the machine through the callback.
 */
#include "Game/Play/slot/SlotPurchase.h"

#include <utility>

#include "Game/Play/data/GameProfile.h"

SlotPurchase::SlotPurchase(GameProfile& profile, int level, int price, std::function<void()> onBought)
    : mProfile(&profile),
      mLevel(level),
      mPrice(price),
      mOnBought(std::move(onBought)),
      mBought(profile.IsSlotReelBought(level)) {}

bool SlotPurchase::CanAfford() const { return mProfile->GetCrystals() >= mPrice; }

bool SlotPurchase::Buy() {
    if (mBought || !mButtonEnabled || !CanAfford()) return false;
    {
        // Both profile changes sit in one batch scope, which closes before mBought is set and the
        // callback runs.
        GameProfile::Batch batch(*mProfile);
        mProfile->AddCrystals(-mPrice);
        mProfile->AddSlotReel(mLevel);
    }
    mBought = true;
    if (mOnBought) mOnBought();
    return true;
}
