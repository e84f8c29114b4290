/*
 * Turns a fired bonus into the cells it blasts and the cells it pushes away (nudges). Init
 * precomputes every offset the board's size can need, grouped into rings of equal distance and
 * sorted outward. CollectTargets sizes each blast from the host's upgrade data and fills it as a
 * ring for bombs or a cross for lightnings. Chained bonuses give one blast per list entry: the
 * first centred on the bonus cell, the later ones on random cells holding plain chips. Init must
 * run before any other call; blast cells always lie inside the grid, while nudges may lie outside.
 */
#include "Game/Play/board/BonusArea.h"

#include <algorithm>

#include "Core/Math/MathUtil.h"
#include "Core/Math/Random.h"
#include "Game/Play/board/Board.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/board/Chip.h"

namespace {

// Outer nudges reach the rings up to this factor of the last ring's distance.
constexpr float kOuterNudgeFactor = 1.5f;

// The cells of a blast whose size is the value plus its own cell. Values
// below 0 come only from broken upgrade data and give no blast.
uint32_t SizeFromValue(int32_t value) { return value < 0 ? 0u : static_cast<uint32_t>(value) + 1u; }

// A later chain entry counts its cells itself.
uint32_t SizeFromEntry(int32_t entry) { return entry < 1 ? 0u : static_cast<uint32_t>(entry); }

match3::CellCoord Shifted(const match3::CellCoord& centre, int32_t dcol, int32_t drow) {
    return match3::CellCoord{centre.col + dcol, centre.row + drow};
}

}  // namespace

void BonusArea::Init(const match3::Board* board, const BoardHost* host) {
    mBoard = board;
    mHost = host;
    const int32_t cols = static_cast<int32_t>(board->GetCols());
    const int32_t rows = static_cast<int32_t>(board->GetRows());

    struct Entry {
        int32_t squared;
        Offset offset;
    };
    std::vector<Entry> entries;
    // Offsets span every difference between two cells of the grid, so from any inside centre the
    // rings reach every cell; an 8 x 8 board gives 15 x 15 = 225 offsets.
    for (int32_t dcol = 1 - cols; dcol <= cols - 1; ++dcol)
        for (int32_t drow = 1 - rows; drow <= rows - 1; ++drow)
            entries.push_back(Entry{dcol * dcol + drow * drow, Offset{dcol, drow}});
    // The tie-breaks fix the order within a ring, since std::sort is not stable. Ring 0 is (0, 0),
    // ring 1 is the four side neighbours, ring 2 the four diagonals, and ring 3 the four cells at
    // distance 2.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.squared != b.squared) return a.squared < b.squared;
        if (a.offset.dcol != b.offset.dcol) return a.offset.dcol < b.offset.dcol;
        return a.offset.drow < b.offset.drow;
    });
    mRings.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].squared != entries[i - 1].squared) {
            mRings.emplace_back();
            mRings.back().distance = math::Sqrt(static_cast<float>(entries[i].squared));
        }
        mRings.back().offsets.push_back(entries[i].offset);
    }
    mScratch.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), match3::CellCoord{0, 0});
}

void BonusArea::CollectTargets(int32_t type, const match3::CellCoord& cell, BonusTargets& targets) {
    targets.type = type;
    switch (type) {
        case BONUS_BOMB:
            targets.blasts.resize(1);
            targets.blasts[0].Clear();
            // A bomb value of 4 gives 5 cells: the centre and its four side neighbours, exactly
            // rings 0 and 1.
            RingCells(cell, SizeFromValue(mHost->GetUpgradeValue(UPGRADE_BOMB)), targets.blasts[0]);
            break;
        case BONUS_LIGHTNING:
            targets.blasts.resize(1);
            targets.blasts[0].Clear();
            CrossCells(cell, SizeFromValue(mHost->GetUpgradeValue(UPGRADE_LIGHTNING)), targets.blasts[0]);
            break;
        case BONUS_CHAIN_BOMB:
            CollectChain(mHost->GetUpgradeList(UPGRADE_CHAINED_BOMB), false, cell, targets);
            break;
        case BONUS_CHAIN_LIGHTNING:
            CollectChain(mHost->GetUpgradeList(UPGRADE_CHAINED_LIGHTNING), true, cell, targets);
            break;
        // An unknown type only records the type; its blasts are left as they were and are not
        // filtered.
        default:
            return;
    }
    // The executor starts every blast at its first cell.
    targets.blasts.erase(std::remove_if(targets.blasts.begin(), targets.blasts.end(),
                                        [](const BonusBlast& blast) { return blast.cells.empty(); }),
                         targets.blasts.end());
}

void BonusArea::CollectChain(const std::vector<int32_t>& entries, bool cross, const match3::CellCoord& cell,
                             BonusTargets& targets) {
    targets.blasts.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        BonusBlast& blast = targets.blasts[i];
        blast.Clear();
        // With entries {2, 3, 0}, the first blast has 3 cells around cell, the second has 3 around
        // a random cell, and the third stays empty and is removed by CollectTargets.
        const uint32_t n = i == 0 ? SizeFromValue(entries[0]) : SizeFromEntry(entries[i]);
        if (n == 0) continue;
        const match3::CellCoord centre = i == 0 ? cell : RandomFreeCell();
        if (cross)
            CrossCells(centre, n, blast);
        else
            RingCells(centre, n, blast);
    }
}

void BonusArea::RingCells(const match3::CellCoord& centre, uint32_t n, BonusBlast& blast) const {
    if (n == 0) return;
    uint32_t remaining = n;
    std::vector<uint32_t> index;
    // Whole rings are taken outward while the remaining count covers them. Cells outside the grid
    // are dropped but still count, so a blast near an edge is smaller. An n beyond every offset
    // ends the loop without setting reach or nudges.
    for (uint32_t ringIndex = 0; ringIndex < mRings.size(); ++ringIndex) {
        const Ring& ring = mRings[ringIndex];
        const uint32_t size = static_cast<uint32_t>(ring.offsets.size());
        if (remaining >= size) {
            for (const Offset& offset : ring.offsets) {
                const match3::CellCoord cell = Shifted(centre, offset.dcol, offset.drow);
                if (mBoard->IsInside(cell)) blast.cells.push_back(cell);
            }
            remaining -= size;
            if (remaining > 0) continue;
        } else {
            // Part of the ring, picked at random; the rest is pushed away.
            index.resize(size);
            for (uint32_t i = 0; i < size; ++i) index[i] = i;
            uint32_t free = size;
            // A partial shuffle: index[0..free) holds the unpicked offsets, and each pick moves
            // the last unpicked one into its slot, so afterwards the first free entries are
            // exactly the unblasted ones.
            for (uint32_t pick = 0; pick < remaining; ++pick) {
                const uint32_t r = math::RandomInt(free);
                const Offset& offset = ring.offsets[index[r]];
                const match3::CellCoord cell = Shifted(centre, offset.dcol, offset.drow);
                if (mBoard->IsInside(cell)) blast.cells.push_back(cell);
                index[r] = index[--free];
            }
            for (uint32_t i = 0; i < free; ++i) {
                const Offset& offset = ring.offsets[index[i]];
                blast.nudges.push_back(Shifted(centre, offset.dcol, offset.drow));
            }
        }
        // For n = 7, rings 0 and 1 take 5 cells and two of ring 2's four diagonals are picked at
        // random; reach is 2 and the other two diagonals are nudged.
        blast.reach = static_cast<int32_t>(ringIndex);
        OuterNudges(centre, ringIndex, blast);
        return;
    }
}

void BonusArea::OuterNudges(const match3::CellCoord& centre, uint32_t reachRing, BonusBlast& blast) const {
    // The whole reach ring is nudged, blasted cells included. For reach 2 (about 1.41) the limit
    // is about 2.12, so rings 2 and 3 are nudged but not the ring at about 2.24; for reach 0 only
    // the centre is nudged.
    const float limit = kOuterNudgeFactor * mRings[reachRing].distance;
    for (uint32_t i = reachRing; i < mRings.size() && mRings[i].distance <= limit; ++i)
        for (const Offset& offset : mRings[i].offsets)
            blast.nudges.push_back(Shifted(centre, offset.dcol, offset.drow));
}

void BonusArea::AddArmCell(const match3::CellCoord& centre, uint32_t direction, int32_t d, BonusBlast& blast) const {
    // Directions 0 to 3 step right, down (row + 1), left and up; armLengths counts only cells
    // inside the grid.
    static const int32_t kStep[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    static const BonusArm kArm[4] = {ARM_RIGHT, ARM_DOWN, ARM_LEFT, ARM_UP};
    const match3::CellCoord cell = Shifted(centre, kStep[direction][0] * d, kStep[direction][1] * d);
    if (!mBoard->IsInside(cell)) return;
    blast.cells.push_back(cell);
    ++blast.armLengths[kArm[direction]];
}

void BonusArea::CrossCells(const match3::CellCoord& centre, uint32_t n, BonusBlast& blast) const {
    if (n == 0) return;
    // The centre counts toward n even when it lies outside the grid; with n = 1 the cross is that
    // cell alone, yet reach is 1.
    if (mBoard->IsInside(centre)) blast.cells.push_back(centre);
    uint32_t remaining = n - 1;
    if (remaining == 0) {
        blast.reach = 1;
        CrossNudges(centre, blast);
        return;
    }
    // Beyond this step every cell lies outside the grid, so a longer cross
    // would change nothing but the time it takes.
    const int32_t lastStep = static_cast<int32_t>(std::max(mBoard->GetCols(), mBoard->GetRows()));
    int32_t d = 1;
    // Each full step adds one cell to every arm. With n = 7, step 1 takes 4 and leaves 2, so the
    // loop ends at d = 2 and two randomly chosen arms reach that far.
    while (remaining >= 4) {
        if (d > lastStep) {
            blast.reach = d - 1;
            CrossNudges(centre, blast);
            return;
        }
        for (uint32_t direction = 0; direction < 4; ++direction) AddArmCell(centre, direction, d, blast);
        remaining -= 4;
        if (remaining == 0) {
            blast.reach = d;
            CrossNudges(centre, blast);
            return;
        }
        ++d;
    }
    blast.reach = d;
    uint32_t index[4] = {0, 1, 2, 3};
    uint32_t free = 4;
    // The same partial shuffle as in RingCells, over the four directions; remaining is 1 to 3
    // here.
    for (uint32_t pick = 0; pick < remaining; ++pick) {
        const uint32_t r = math::RandomInt(free);
        AddArmCell(centre, index[r], d, blast);
        index[r] = index[--free];
    }
    CrossNudges(centre, blast);
}

void BonusArea::CrossNudges(const match3::CellCoord& centre, BonusBlast& blast) const {
    // Each end nudge falls one step past its arm's blasted cells; an arm that missed the random
    // last step ends one short, so its end nudge lands on the unblasted cell at that step.
    const int32_t left = blast.armLengths[ARM_LEFT];
    const int32_t right = blast.armLengths[ARM_RIGHT];
    const int32_t up = blast.armLengths[ARM_UP];
    const int32_t down = blast.armLengths[ARM_DOWN];
    std::vector<match3::CellCoord>& nudges = blast.nudges;
    nudges.push_back(Shifted(centre, 1, 1));
    nudges.push_back(Shifted(centre, 1, -1));
    nudges.push_back(Shifted(centre, -1, 1));
    nudges.push_back(Shifted(centre, -1, -1));
    nudges.push_back(Shifted(centre, right + 1, 0));
    nudges.push_back(Shifted(centre, 0, down + 1));
    nudges.push_back(Shifted(centre, -left - 1, 0));
    nudges.push_back(Shifted(centre, 0, -up - 1));
    // Cells beside each arm from step 2 on; the cells beside step 1 are the diagonals added above.
    for (int32_t k = 2; k <= right; ++k) {
        nudges.push_back(Shifted(centre, k, 1));
        nudges.push_back(Shifted(centre, k, -1));
    }
    for (int32_t k = 2; k <= down; ++k) {
        nudges.push_back(Shifted(centre, 1, k));
        nudges.push_back(Shifted(centre, -1, k));
    }
    for (int32_t k = 2; k <= left; ++k) {
        nudges.push_back(Shifted(centre, -k, 1));
        nudges.push_back(Shifted(centre, -k, -1));
    }
    for (int32_t k = 2; k <= up; ++k) {
        nudges.push_back(Shifted(centre, 1, -k));
        nudges.push_back(Shifted(centre, -1, -k));
    }
}

match3::CellCoord BonusArea::RandomFreeCell() {
    // Candidates are unreserved cells holding a non-wildcard chip, written into mScratch from the
    // front; only the first count entries of this call are read.
    uint32_t count = 0;
    const int32_t cols = static_cast<int32_t>(mBoard->GetCols());
    const int32_t rows = static_cast<int32_t>(mBoard->GetRows());
    for (int32_t col = 0; col < cols; ++col) {
        for (int32_t row = 0; row < rows; ++row) {
            const match3::Cell& cell = mBoard->GetCell(match3::CellCoord{col, row});
            // Bonus chips are the board's wildcards.
            if (!cell.reserved && cell.chip && !cell.chip->IsWildcard())
                mScratch[count++] = match3::CellCoord{col, row};
        }
    }
    if (count > 0) return mScratch[math::RandomInt(count)];
    // With no candidate, any cell of the grid is picked, whatever it holds.
    const int32_t col = static_cast<int32_t>(math::RandomInt(mBoard->GetCols()));
    const int32_t row = static_cast<int32_t>(math::RandomInt(mBoard->GetRows()));
    return match3::CellCoord{col, row};
}
