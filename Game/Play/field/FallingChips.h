#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Rect.h"
#include "Game/Play/board/Chip.h"

class SoundSink;
class ZorvekBoard;
class ZorvekChip;

namespace match3 {

// One vertical run of cells through which chips are moving: which cells it
// covers and which chips it moves. A chip in the list is in no cell.
class FallingChips {
public:
    virtual ~FallingChips() = default;

    int32_t GetColumn() const { return mColumn; }
    void SetColumn(int32_t column) { mColumn = column; }
    // 0: the run is open to the top of the board, so new chips may come in.
    int32_t GetTopRow() const { return mTopRow; }
    void SetTopRow(int32_t row) { mTopRow = row; }
    // The row the lowest chip will take.
    int32_t GetBottomRow() const { return mBottomRow; }
    void SetBottomRow(int32_t row) { mBottomRow = row; }
    // From the highest chip to the lowest.
    std::vector<Chip*>& GetChips() { return mChips; }
    const std::vector<Chip*>& GetChips() const { return mChips; }

private:
    int32_t mColumn = 0;
    int32_t mTopRow = 0;
    int32_t mBottomRow = 0;
    std::vector<Chip*> mChips;
};

}  // namespace match3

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
