#pragma once

#include <cstdint>

namespace match3 {

// A grid position: col is the x index (0 at the left), row the y index (0 at
// the top). Ordered col first, then row: the order of every map keyed by
// cells, which the route tie-breaks depend on.
struct CellCoord {
    int32_t col;
    int32_t row;

    bool operator<(const CellCoord& other) const { return col < other.col || (col == other.col && row < other.row); }
    bool operator==(const CellCoord& other) const { return col == other.col && row == other.row; }
    bool operator!=(const CellCoord& other) const { return !(*this == other); }
};

// Directions of GetNeighbour, in the order every neighbour list keeps.
enum Direction : uint32_t {
    DIRECTION_LEFT = 0,
    DIRECTION_UP = 1,
    DIRECTION_RIGHT = 2,
    DIRECTION_DOWN = 3,
};
constexpr uint32_t kDirectionCount = 4;

}  // namespace match3
