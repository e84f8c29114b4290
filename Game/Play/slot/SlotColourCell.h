#pragma once

#include <cstdint>

// One colour cell of the slot machine: collected chips of its colour fill it
// up to its capacity; when few are missing its gem shows how many.
class SlotColourCell {
public:
    // The gem shows the number of missing chips from this many down.
    static constexpr uint32_t kMaxShownRemaining = 5;

    explicit SlotColourCell(int colour) : mColour(colour) {}

    int GetColour() const { return mColour; }

    // Empties the cell. A capacity of 0 would keep every cell full and the
    // machine spinning for ever; it counts as 1.
    void SetCapacity(uint32_t capacity);
    // Nothing when full; chips beyond full are lost and their number
    // returned.
    uint32_t Add(uint32_t count);
    // At a spin: fill, gem and number hidden.
    void Hide();
    // When the reels stop and at the payout: fill and gem shown, number
    // hidden.
    void Show();

    bool IsFull() const { return mValue >= mCapacity; }
    uint32_t GetValue() const { return mValue; }
    uint32_t GetCapacity() const { return mCapacity; }
    uint32_t GetRemaining() const { return mCapacity - mValue; }
    bool IsFillShown() const { return mFillShown; }
    bool IsGemShown() const { return mGemShown; }
    bool IsNumberShown() const { return mNumberShown; }
    // What the gem's number says while shown.
    uint32_t GetShownNumber() const { return mShownNumber; }

private:
    int mColour;
    uint32_t mCapacity = 1;
    uint32_t mValue = 0;
    bool mHidden = false;
    bool mFillShown = true;
    bool mGemShown = true;
    bool mNumberShown = false;
    uint32_t mShownNumber = 0;
};
