#pragma once

#include <cstdint>

#include "Core/Math/Rect.h"
#include "Game/Play/board/FallingChips.h"

class SoundSink;
class ZorvekBoard;
class ZorvekChip;

// The game's falling column: it moves its chips down with acceleration,
// keeps them apart, fades them in above the board and lands them with a dip
// and a sound.
class ZorvekFallingChips : public match3::FallingChips {
public:
    void SetBoard(ZorvekBoard* board) { mBoard = board; }
    // The first chip, from the top, whose position lies in the rectangle
    // (right and bottom edges excluded); null when none.
    ZorvekChip* ChipAt(const math::Rect& rect) const;
    // The chip just above the given one; null for the first or a chip that
    // is not in the column.
    ZorvekChip* ChipAbove(const match3::Chip* chip) const;
    // The first occurrence goes, the order stays; a missing chip is ignored.
    void Remove(const match3::Chip* chip);
    void PlayLandingSound(int32_t colour) const;
    void Update(float dt);
    // As the last update found it.
    bool AllLanded() const { return mAllLanded; }

private:
    ZorvekBoard* mBoard = nullptr;
    bool mAllLanded = false;
};
