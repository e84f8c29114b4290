#pragma once

#include <cstdint>

#include "Game/Play/board/CellCoord.h"

namespace match3 {

// The 4-neighbours of a group member that are members too, unique, in the
// order they were added.
struct NeighbourSet {
    CellCoord entries[kDirectionCount];
    uint32_t count = 0;

    // A cell already present is not added again.
    void Add(const CellCoord& cell);
    void Clear() { count = 0; }
    bool Contains(const CellCoord& cell) const;
};

}  // namespace match3
