#pragma once

#include <cstdint>
#include <map>

#include "Core/Base/NoCopy.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/board/NeighbourSet.h"

namespace match3 {

class Board;

// A connected set of cells whose chips may be joined in one path: chips of
// the group's kind and wildcards. Owned by the board.
class Group : public base::NoCopy {
public:
    // Each member with its neighbours that are members too.
    using Members = std::map<CellCoord, NeighbourSet>;

    Group(Board* board, int32_t kind) : mBoard(board), mKind(kind) {}

    // Floods from start (which must hold a chip of the group's kind) and
    // links the members' neighbour sets, each in direction order.
    void Build(const CellCoord& start);

    int32_t GetKind() const { return mKind; }
    const Members& GetMembers() const { return mMembers; }
    bool IsMember(const CellCoord& cell) const { return mMembers.count(cell) != 0; }

private:
    // Depth first, directions in order; a cell the flood entered is linked
    // to this group last, which keeps the flood from entering it again.
    void Flood(const CellCoord& cell);

    Board* mBoard;
    Members mMembers;
    int32_t mKind;  // never the wildcard
};

}  // namespace match3
