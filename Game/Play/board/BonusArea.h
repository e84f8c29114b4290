#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Game/Play/board/BonusTargets.h"
#include "Game/Play/board/CellCoord.h"

class BoardHost;

namespace match3 {
class Board;
}

// Which cells each bonus clears and which chips around them it pushes. A
// bomb takes the cells nearest to it ring by ring, a lightning a cross that
// grows one step in every direction; the chain bonuses fire several such
// blasts, the first on the bonus chip, the others on random free cells. The
// sizes are the upgrade values at the player's levels.
class BonusArea : public base::NoCopy {
public:
    struct Offset {
        int32_t dcol;
        int32_t drow;
    };
    // Every offset of one squared distance, ordered by dcol, then drow.
    struct Ring {
        std::vector<Offset> offsets;
        float distance = 0.0f;
    };

    // Builds the rings for the board's grid. Both must outlive the area.
    void Init(const match3::Board* board, const BoardHost* host);
    // Sets the type and refills the blasts for it; another type leaves the
    // blasts as they are. A blast that would clear no cell is left out.
    void CollectTargets(int32_t type, const match3::CellCoord& cell, BonusTargets& targets);
    // A random unreserved cell holding a chip that is not a bonus chip; a
    // random cell of the grid when there is none.
    match3::CellCoord RandomFreeCell();

    // In increasing distance; ring 0 is the centre alone.
    const std::vector<Ring>& GetRings() const { return mRings; }

private:
    // n cells counting the centre.
    void RingCells(const match3::CellCoord& centre, uint32_t n, BonusBlast& blast) const;
    void OuterNudges(const match3::CellCoord& centre, uint32_t reachRing, BonusBlast& blast) const;
    void CrossCells(const match3::CellCoord& centre, uint32_t n, BonusBlast& blast) const;
    void CrossNudges(const match3::CellCoord& centre, BonusBlast& blast) const;
    // Appends the cell at distance d in the direction (0 right, 1 down, 2
    // left, 3 up) when it lies inside, counting it in its arm.
    void AddArmCell(const match3::CellCoord& centre, uint32_t direction, int32_t d, BonusBlast& blast) const;
    // One blast per entry; the first is centred on cell and gets its entry
    // plus one cell.
    void CollectChain(const std::vector<int32_t>& entries, bool cross, const match3::CellCoord& cell,
                      BonusTargets& targets);

    std::vector<Ring> mRings;
    const match3::Board* mBoard = nullptr;
    const BoardHost* mHost = nullptr;
    std::vector<match3::CellCoord> mScratch;
};
