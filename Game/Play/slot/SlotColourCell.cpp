#include "Game/Play/slot/SlotColourCell.h"

#include <algorithm>

void SlotColourCell::SetCapacity(uint32_t capacity) {
    mCapacity = std::max<uint32_t>(capacity, 1);
    mValue = 0;
}

uint32_t SlotColourCell::Add(uint32_t count) {
    if (IsFull()) return count;
    const uint32_t taken = std::min(count, mCapacity - mValue);
    mValue += taken;
    const uint32_t remaining = GetRemaining();
    if (remaining == 0) {
        mGemShown = false;
        mNumberShown = false;
    } else if (remaining <= kMaxShownRemaining) {
        mShownNumber = remaining;
        // A cell hidden by a spin keeps its number hidden too; a number
        // floating over an empty panel says nothing.
        mNumberShown = !mHidden;
    }
    return count - taken;
}

void SlotColourCell::Hide() {
    mHidden = true;
    mFillShown = false;
    mGemShown = false;
    mNumberShown = false;
}

void SlotColourCell::Show() {
    mHidden = false;
    mFillShown = true;
    mGemShown = true;
    mNumberShown = false;
}
