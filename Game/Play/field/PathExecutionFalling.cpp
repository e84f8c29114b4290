// The falling half of a path's execution: the chips above a taken chip
// gather into falling columns, which merge, are refilled from above the
// board, aim at their rows and land.
#include <algorithm>
#include <memory>

#include "Game/Play/field/PathExecution.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/field/ZorvekFallingChips.h"

void PathExecution::PointCells(int32_t col, int32_t from, int32_t to, ZorvekFallingChips* column) {
    for (int32_t row = std::max(from, 0); row <= to && row < static_cast<int32_t>(mBoard->GetRows()); ++row)
        mBoard->GetCell(match3::CellCoord{col, row}).fallingColumn = column;
}

ZorvekFallingChips* PathExecution::NewColumn(int32_t col, int32_t top, int32_t bottom) {
    auto column = std::make_unique<ZorvekFallingChips>();
    column->SetBoard(mBoard);
    column->SetColumn(col);
    column->SetTopRow(top);
    column->SetBottomRow(bottom);
    mColumns.push_back(std::move(column));
    return mColumns.back().get();
}

void PathExecution::StartFalling(const match3::CellCoord& cell) {
    const int32_t col = cell.col;
    const int32_t row = cell.row;
    const match3::Cell& here = mBoard->GetCell(cell);
    // A reserved cell is handled when its own chip is taken.
    if (here.reserved) return;

    int32_t top = row;
    ZorvekFallingChips* upper = nullptr;
    for (int32_t r = row - 1; r >= 0; --r) {
        const match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
        if (c.reserved) break;
        if (!c.chip) {
            upper = static_cast<ZorvekFallingChips*>(c.fallingColumn);
            break;
        }
        top = r;
    }
    int32_t bottom = row;
    ZorvekFallingChips* lower = nullptr;
    for (int32_t r = row + 1; r < static_cast<int32_t>(mBoard->GetRows()); ++r) {
        const match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
        if (c.reserved || c.chip) break;
        if (c.fallingColumn) {
            lower = static_cast<ZorvekFallingChips*>(c.fallingColumn);
            break;
        }
        bottom = r;
    }

    // A chip that stayed in its cell (it turns into a bonus in place) falls
    // only when there is a gap below it; otherwise it would "land" where it
    // stands.
    if (here.chip && bottom == row && !lower) return;

    // The standing chips that now lose their support, top first.
    std::vector<match3::Chip*> moving;
    auto takeStanding = [&] {
        for (int32_t r = top; r <= row; ++r) {
            match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
            if (c.chip) moving.push_back(c.chip);
            c.chip = nullptr;
        }
    };

    ZorvekFallingChips* column = nullptr;
    if (upper && lower) {
        MergeInto(upper, lower);
        column = lower;
    } else if (lower) {
        takeStanding();
        auto& chips = lower->GetChips();
        chips.insert(chips.begin(), moving.begin(), moving.end());
        lower->SetTopRow(top);
        column = lower;
    } else if (upper) {
        takeStanding();
        auto& chips = upper->GetChips();
        chips.insert(chips.end(), moving.begin(), moving.end());
        upper->SetBottomRow(bottom);
        column = upper;
    } else {
        takeStanding();
        column = NewColumn(col, top, bottom);
        column->GetChips() = moving;
    }
    // Every cell the column now spans points at it.
    PointCells(col, column->GetTopRow(), column->GetBottomRow(), column);
    RefillAndRetarget(column);
}

void PathExecution::MergeInto(ZorvekFallingChips* upper, ZorvekFallingChips* lower) {
    const int32_t col = lower->GetColumn();
    const int32_t top = upper->GetTopRow();
    std::vector<match3::Chip*> chips = upper->GetChips();
    for (int32_t r = top; r <= lower->GetBottomRow(); ++r) {
        match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
        if (c.chip) chips.push_back(c.chip);
        c.chip = nullptr;
    }
    chips.insert(chips.end(), lower->GetChips().begin(), lower->GetChips().end());
    lower->GetChips() = std::move(chips);
    lower->SetTopRow(top);
    // The whole span, the upper column's own cells too: the upper column
    // is deleted next and no cell may keep pointing at it.
    PointCells(col, top, lower->GetBottomRow(), lower);
    RefillAndRetarget(lower);
    for (auto it = mColumns.begin(); it != mColumns.end(); ++it) {
        if (it->get() == upper) {
            mColumns.erase(it);
            break;
        }
    }
}

void PathExecution::Refill(ZorvekFallingChips* column) {
    if (column->GetTopRow() != 0) return;
    auto& chips = column->GetChips();
    const int32_t missing = column->GetBottomRow() - static_cast<int32_t>(chips.size()) + 1;
    if (missing <= 0) return;
    math::Vector3 start = mBoard->GetCellPosition(match3::CellCoord{column->GetColumn(), 0});
    if (!chips.empty()) start.y = std::min(start.y, AsChip(chips.front())->GetPosition().y);
    std::vector<match3::Chip*> fresh;
    for (int32_t k = 0; k < missing; ++k) {
        ZorvekChip* chip = nullptr;
        if (mBoard->CreateRandomChip(&chip) != QN_OK || !chip) break;
        chip->SetPosition(
            math::Vector3{start.x, start.y + mBoard->GetCellHeight() * static_cast<float>(k - missing), start.z});
        fresh.push_back(chip);
    }
    chips.insert(chips.begin(), fresh.begin(), fresh.end());
}

void PathExecution::Retarget(ZorvekFallingChips* column) {
    const auto& chips = column->GetChips();
    const int32_t n = static_cast<int32_t>(chips.size());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t below = n - 1 - i;
        const int32_t row = column->GetBottomRow() - below;
        AsChip(chips[static_cast<std::size_t>(i)])
            ->StartFall(mBoard->GetCellPosition(match3::CellCoord{column->GetColumn(), row}),
                        0.1f + 0.04f * static_cast<float>(below));
    }
}

void PathExecution::RefillAndRetarget(ZorvekFallingChips* column) {
    Refill(column);
    Retarget(column);
}

void PathExecution::Land(ZorvekFallingChips* column) {
    const int32_t col = column->GetColumn();
    PointCells(col, column->GetTopRow(), column->GetBottomRow(), nullptr);
    const auto& chips = column->GetChips();
    int32_t row = column->GetBottomRow();
    for (auto it = chips.rbegin(); it != chips.rend() && row >= 0; ++it, --row)
        mBoard->GetCell(match3::CellCoord{col, row}).chip = *it;
}
