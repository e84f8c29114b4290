#pragma once

#include <cstdint>

#include "Core/Math/Vector3.h"

namespace match3 {

class Chip;
class FallingChips;
class Group;

// A wildcard cell is linked to at most one group per other kind; the game
// has four of them.
constexpr uint32_t kMaxCellGroups = 4;

// One grid position.
struct Cell {
    Chip* chip = nullptr;                      // not owned; null while the cell waits for a falling chip
    FallingChips* fallingColumn = nullptr;     // the column moving chips through this cell
    math::Vector3 position{0.0f, 0.0f, 0.0f};  // the centre, in the board layer's coordinates
    Group* groups[kMaxCellGroups] = {};        // every group the cell is a member of, in creation order
    uint32_t groupCount = 0;
    bool reserved = false;  // on a path being collected, until its chip is taken

    // False (and nothing linked) when the cell already has every link it
    // can hold.
    [[nodiscard]] bool AddGroup(Group* group);
    bool HasGroup(const Group* group) const;
    // Whether the most recently added link is the group.
    bool IsLastGroup(const Group* group) const;
};

}  // namespace match3
