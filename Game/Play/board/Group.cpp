#include "Game/Play/board/Group.h"

#include "Game/Play/board/Board.h"
#include "Game/Play/board/Chip.h"

namespace match3 {

void Group::Build(const CellCoord& start) {
    mMembers.clear();
    Flood(start);
    for (auto& member : mMembers) {
        for (uint32_t direction = 0; direction < kDirectionCount; ++direction) {
            CellCoord neighbour{0, 0};
            if (!mBoard->GetNeighbour(member.first, direction, neighbour)) continue;
            if (!mBoard->GetCell(neighbour).HasGroup(this)) continue;
            member.second.Add(neighbour);
            mMembers[neighbour].Add(member.first);
        }
    }
}

void Group::Flood(const CellCoord& cell) {
    mMembers.emplace(cell, NeighbourSet());
    // A cell takes four links, asserted there; the flood goes on without a
    // fifth.
    static_cast<void>(mBoard->GetCell(cell).AddGroup(this));
    for (uint32_t direction = 0; direction < kDirectionCount; ++direction) {
        CellCoord neighbour{0, 0};
        if (!mBoard->GetNeighbour(cell, direction, neighbour)) continue;
        const Cell& next = mBoard->GetCell(neighbour);
        // The member test also stops the flood at a cell whose links are full.
        if (next.IsLastGroup(this) || IsMember(neighbour) || !next.chip) continue;
        const int32_t kind = next.chip->GetKind();
        if (kind == WildcardKind || mKind == WildcardKind || kind == mKind) Flood(neighbour);
    }
}

}  // namespace match3
