#include "Game/Play/board/NeighbourSet.h"

#include <cassert>

namespace match3 {

void NeighbourSet::Add(const CellCoord& cell) {
    if (Contains(cell)) return;
    // A cell has four neighbours, so a fifth distinct entry cannot come.
    assert(count < kDirectionCount);
    if (count < kDirectionCount) entries[count++] = cell;
}

bool NeighbourSet::Contains(const CellCoord& cell) const {
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i] == cell) return true;
    return false;
}

}  // namespace match3
