#pragma once

#include <cstdint>
#include <vector>

#include "Game/Play/board/Chip.h"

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
