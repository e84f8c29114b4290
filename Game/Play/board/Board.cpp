/*
 * Grid geometry and group building for the generic board. Init lays out the cells column after
 * column, stores each cell's centre and prepares the path, then lets the virtual Fill place chips
 * before grouping them. Groups reflect the cells only as they were at the last RebuildGroups. The
 * coordinate tests compare in 64 bits so that negative columns and rows stay negative.
 */
#include "Game/Play/board/Board.h"

#include "Core/Math/MathUtil.h"

namespace match3 {

Board::Board(SoundSink* sounds) : widget::WidgetHitTestListener(this), mSounds(sounds) {
    widget::Widget::SetListener(this, false);
    widget::Widget::SetLayer(this, false, false);
}

Board::~Board() {
    mCells.clear();
    mChips.clear();
    mGroups.clear();
}

QNResultEnum Board::Init(uint32_t cols, uint32_t rows, const math::Vector3& origin, const math::Vector3& cellSize) {
    mCols = cols;
    mRows = rows;
    mOrigin = origin;
    mCellSize = cellSize;
    // Formed in size_t so that cols * rows cannot wrap in 32 bits.
    mCells.assign(static_cast<std::size_t>(cols) * rows, Cell());
    for (int32_t col = 0; col < static_cast<int32_t>(cols); ++col)
        for (int32_t row = 0; row < static_cast<int32_t>(rows); ++row)
            GetCell(CellCoord{col, row}).position = GetCellPosition(CellCoord{col, row});
    mPath.Init(this);
    if (QNResultEnum r = Fill()) return r;
    RebuildGroups();
    return QN_OK;
}

QNResultEnum Board::Fill() { return QN_OK; }

void Board::RebuildGroups() {
    mGroups.clear();
    // Every count is zeroed first, so a non-zero count in the loop below can only come from a
    // group built earlier in this same pass.
    for (Cell& cell : mCells) cell.groupCount = 0;
    for (int32_t col = 0; col < static_cast<int32_t>(mCols); ++col) {
        for (int32_t row = 0; row < static_cast<int32_t>(mRows); ++row) {
            const CellCoord coord{col, row};
            const Cell& cell = GetCell(coord);
            if (!cell.chip || cell.chip->GetKind() == WildcardKind || cell.groupCount != 0) continue;
            mGroups.push_back(std::make_unique<Group>(this, cell.chip->GetKind()));
            mGroups.back()->Build(coord);
        }
    }
}

bool Board::IsInside(const CellCoord& cell) const {
    return cell.col >= 0 && cell.col < static_cast<int64_t>(mCols) && cell.row >= 0 &&
           cell.row < static_cast<int64_t>(mRows);
}

// With 8 columns this admits col -1 to 8; the int64 casts keep -1 from being compared as a huge
// unsigned value against mCols.
bool Board::IsInsideOrBorder(const CellCoord& cell) const {
    return cell.col >= -1 && cell.col <= static_cast<int64_t>(mCols) && cell.row >= -1 &&
           cell.row <= static_cast<int64_t>(mRows);
}

bool Board::GetNeighbour(const CellCoord& cell, uint32_t direction, CellCoord& out) const {
    // out is written even when the neighbour falls outside: cell (0, 3) going left yields (-1, 3)
    // and false.
    out = cell;
    switch (direction) {
        case DIRECTION_LEFT:
            out.col = cell.col - 1;
            return cell.col >= 1;
        case DIRECTION_UP:
            out.row = cell.row - 1;
            return cell.row >= 1;
        case DIRECTION_RIGHT:
            out.col = cell.col + 1;
            // Widened so that col + 1 cannot overflow; on 8 columns, col 7 gives out col 8 and
            // false.
            return static_cast<int64_t>(cell.col) + 1 < static_cast<int64_t>(mCols);
        case DIRECTION_DOWN:
            out.row = cell.row + 1;
            return static_cast<int64_t>(cell.row) + 1 < static_cast<int64_t>(mRows);
        default:
            return false;
    }
}

math::Vector3 Board::GetCellPosition(const CellCoord& cell) const {
    // For origin.x 10.5, cellSize.x 40 and col 2, x is ceil(90.5) = 91.
    return math::Vector3{math::Ceil(static_cast<float>(cell.col) * mCellSize.x + mOrigin.x),
                         math::Ceil(mOrigin.y + mCellSize.y * static_cast<float>(cell.row)), 0.0f};
}

math::Rect Board::GetCellRect(const CellCoord& cell) const {
    // With cellSize 50 the rectangle is 51 wide and begins 25.5 left of the centre, so
    // neighbouring rectangles overlap by one unit.
    return math::Rect{mOrigin.x - 0.51f * mCellSize.x + mCellSize.x * static_cast<float>(cell.col),
                      mOrigin.y - 0.51f * mCellSize.y + mCellSize.y * static_cast<float>(cell.row), 1.02f * mCellSize.x,
                      1.02f * mCellSize.y};
}

// The returned pointer stays valid while mChips holds the chip, since growing the vector moves the
// unique_ptr, not the chip.
Chip* Board::AdoptChip(std::unique_ptr<Chip> chip) {
    mChips.push_back(std::move(chip));
    return mChips.back().get();
}

}  // namespace match3
