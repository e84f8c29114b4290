#include "Game/Play/board/Cell.h"

#include <cassert>

namespace match3 {

bool Cell::AddGroup(Group* group) {
    // More links mean more than four kinds meet at one wildcard region.
    assert(groupCount < kMaxCellGroups);
    if (groupCount >= kMaxCellGroups) return false;
    groups[groupCount++] = group;
    return true;
}

bool Cell::HasGroup(const Group* group) const {
    for (uint32_t i = 0; i < groupCount; ++i)
        if (groups[i] == group) return true;
    return false;
}

bool Cell::IsLastGroup(const Group* group) const { return groupCount > 0 && groups[groupCount - 1] == group; }

}  // namespace match3
