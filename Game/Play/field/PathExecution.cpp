/*
 * Collects a path of cells one chip per kChipInterval. Start reserves the cells so falling chips
 * cannot pass through them before their turn, and adds a lightning strip when the path has more
 * than one cell. Update takes the due chips, updates the bonus executors created for bonus chips,
 * moves and lands the falling columns, and then reports done. Each falling column owns its chips
 * in top-to-bottom order, and every cell it spans points at it through fallingColumn. StartFalling
 * and MergeInto keep those pointers in step, while Land and the destructor clear them.
 */
#include "Game/Play/field/PathExecution.h"

#include <algorithm>
#include <memory>

#include "Core/Math/MathUtil.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/field/BonusExecutor.h"
#include "Game/Play/field/PathExecutionLightning.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/field/ZorvekFallingChips.h"

namespace {

constexpr float kLightningDelay = 0.02f;
constexpr float kHoldWait = 0.14f;

}  // namespace

PathExecution::PathExecution() = default;

PathExecution::~PathExecution() {
    if (mLightning) {
        // A strip whose picture failed was never added: nothing to remove.
        layer::Layer::RemoveFromParent(mLightning);
        delete mLightning;
    }
    // Executors are cleared while the board and columns they may refer to still exist.
    for (auto& executor : mExecutors) executor->Clear();
    // Cells must not point at a column that is going away.
    if (mBoard) {
        for (auto& column : mColumns)
            PointCells(column->GetColumn(), column->GetTopRow(), column->GetBottomRow(), nullptr);
    }
}

QNResultEnum PathExecution::Start(ZorvekBoard* board, const match3::CellCoord* cells, uint32_t count) {
    mBoard = board;
    mCells.assign(cells, cells + count);
    for (const match3::CellCoord& cell : mCells) {
        match3::Cell& c = board->GetCell(cell);
        // StartFalling's upward and downward walks stop at reserved cells, so no column forms
        // through a path cell before that cell's chip is taken.
        c.reserved = true;
        if (ZorvekChip* chip = AsChip(c.chip)) {
            if (chip->IsBonus()) chip->ClearTargetHighlights();
            // Only its look changes; a chip that refuses is collected all the same.
            static_cast<void>(chip->Deselect());
        }
    }
    // A path of one cell gets no strip.
    if (count <= 1) return QN_OK;
    mLightning = new PathExecutionLightning();
    if (QNResultEnum r = mLightning->Build(board, cells, count)) return r;
    static_cast<layer::Layer*>(board)->AddChild(mLightning);
    return QN_OK;
}

void PathExecution::Update(float dt) {
    const uint32_t count = static_cast<uint32_t>(mCells.size());
    // 1. The path's chips, one every interval; a long frame takes several.
    mTimer += dt;
    // The timer carries its remainder. With mTimer at 2.5 intervals, one chip is taken (1.5 left),
    // then another (0.5 left), and the loop breaks.
    if (mTimer >= ZorvekBoard::kChipInterval) {
        while (mNext < count) {
            const match3::CellCoord cell = mCells[mNext];
            if (mLightning) mLightning->ActivateNext(mNext == 0, mNext + 1 == count, kLightningDelay);
            match3::Cell& c = mBoard->GetCell(cell);
            ZorvekChip* chip = AsChip(c.chip);
            // Unreserved before collection; otherwise StartFalling would return at once for this
            // cell.
            c.reserved = false;
            // The shape manager hears of taken chips only for paths longer than one cell.
            if (count != 1) mBoard->GetShapeManager().OnChipTaken();
            if (chip) {
                // A chip with an assigned bonus stays in its cell and turns in place. Any other
                // chip leaves the cell, so the falling pass sees a gap.
                if (!chip->IsBonusAssigned()) c.chip = nullptr;
                CollectChip(cell, chip, true, false);
            } else {
                // An earlier blast already emptied this cell; the chips above still fall into it.
                StartFalling(cell);
            }
            ++mNext;
            mTimer -= ZorvekBoard::kChipInterval;
            if (mTimer < ZorvekBoard::kChipInterval) break;
        }
    }

    // 2. The bonuses fired so far; one may fire another, so by index.
    for (std::size_t i = 0; i < mExecutors.size(); ++i) mExecutors[i]->Update(dt);
    // Executors are removed only after all of them have updated this frame. Each is cleared before
    // its unique_ptr destroys it.
    for (std::size_t i = 0; i < mExecutors.size();) {
        if (mExecutors[i]->IsDone()) {
            mExecutors[i]->Clear();
            mExecutors.erase(mExecutors.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    // 3. The falling columns; a landed one gives its chips to the cells.
    bool done = true;
    for (std::size_t i = 0; i < mColumns.size();) {
        ZorvekFallingChips* column = mColumns[i].get();
        column->Update(dt);
        if (column->AllLanded()) {
            // Land runs before the erase, because the erase destroys the column.
            Land(column);
            mColumns.erase(mColumns.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            done = false;
            ++i;
        }
    }

    // 4. The strip.
    if (mLightning) mLightning->Update(dt);

    // 5. and 6. Settled, and no chip still turning into its bonus.
    done = done && mNext >= count && mExecutors.empty() && mColumns.empty();
    if (done) {
        // Even when everything has settled, a chip whose transition started but whose bonus image
        // is still pending keeps the execution running.
        for (const auto& chip : mBoard->GetChips()) {
            const ZorvekChip* z = AsChip(chip.get());
            if (z->IsTransitionStarted() && z->IsBonusImagePending()) {
                done = false;
                break;
            }
        }
    }
    mDone = done;
}

void PathExecution::CollectChip(const match3::CellCoord& cell, ZorvekChip* chip, bool startFalling, bool hold) {
    if (!chip) {
        // With no chip given, the target is whatever chip of this cell's falling column overlaps
        // the cell's rectangle.
        ZorvekFallingChips* column = static_cast<ZorvekFallingChips*>(mBoard->GetCell(cell).fallingColumn);
        if (!column) return;
        ZorvekChip* passing = column->ChipAt(mBoard->GetCellRect(cell));
        if (!passing) return;
        if (passing->IsCollected()) return;
        // A bonus-assigned chip stays in its column; it is collected without opening a gap.
        if (passing->IsBonusAssigned()) {
            CollectChip(cell, passing, false, false);
            return;
        }
        // Looked up before the chip leaves the column, which forgets it.
        ZorvekChip* above = column->ChipAbove(passing);
        // The column closes over the removed chip by refilling and re-aiming instead of starting a
        // new fall.
        column->Remove(passing);
        CollectChip(cell, passing, false, false);
        RefillAndRetarget(column);
        if (hold && above) above->SetWait(kHoldWait);
        return;
    }

    if (chip->IsCollected()) {
        // A second blast, or the path reaching a cell an earlier blast took,
        // counts nothing again; a gap below still fills.
        if (startFalling) StartFalling(cell);
        return;
    }
    // The collect sound is throttled at 0.1, so a burst of collections does not stack it.
    if (SoundSink* sounds = mBoard->GetSounds()) sounds->PlayThrottled(L"game_chip_collect", 0.1f);
    mBoard->PlayCollectEffects(chip);
    chip->StartTransition();
    if (chip->IsBonus()) {
        auto executor = std::make_unique<BonusExecutor>();
        executor->SetOwner(this, mBoard);
        // The executor is prepared for this cell and kept in mExecutors until Update sees it done.
        chip->PrepareBonusExecution(cell, executor.get());
        mExecutors.push_back(std::move(executor));
    }
    // Row 0 has no cell above. The chip above can be standing there or passing through inside a
    // falling column.
    if (hold && cell.row > 0) {
        const match3::CellCoord aboveCell{cell.col, cell.row - 1};
        const match3::Cell& a = mBoard->GetCell(aboveCell);
        ZorvekChip* above = AsChip(a.chip);
        if (!above && a.fallingColumn)
            above = static_cast<ZorvekFallingChips*>(a.fallingColumn)->ChipAt(mBoard->GetCellRect(aboveCell));
        if (above) above->SetWait(kHoldWait);
    }
    if (startFalling) StartFalling(cell);
}

void PathExecution::CollectAt(const match3::CellCoord& cell, bool hold) {
    match3::Cell& c = mBoard->GetCell(cell);
    ZorvekChip* chip = AsChip(c.chip);
    if (chip && !chip->IsBonusAssigned()) c.chip = nullptr;
    CollectChip(cell, chip, true, hold);
}

void PathExecution::NudgeFrom(const match3::CellCoord& source, const match3::CellCoord& cell) {
    match3::CellCoord lookup = cell;
    const bool inside = mBoard->IsInside(cell);
    // A cell above the grid is looked up through row 0 of its column, whose falling column may
    // hold chips still above the board. The original cell's rectangle picks the chip.
    if (!inside) {
        // Above the grid only the falling chips of its columns can be there.
        if (cell.row >= 0 || cell.col < 0 || cell.col >= static_cast<int32_t>(mBoard->GetCols())) return;
        lookup.row = 0;
    }
    const match3::Cell& c = mBoard->GetCell(lookup);
    ZorvekChip* chip = inside ? AsChip(c.chip) : nullptr;
    if (!chip && c.fallingColumn)
        chip = static_cast<ZorvekFallingChips*>(c.fallingColumn)->ChipAt(mBoard->GetCellRect(cell));
    if (!chip) return;
    const math::Vector3 from = mBoard->GetCellPosition(source);
    const math::Vector3& at = chip->GetPosition();
    const math::Vector3 v{at.x - from.x, at.y - from.y, 0.0f};
    const float length = math::Sqrt(v.x * v.x + v.y * v.y);
    // Guards the division below when the chip sits on the source position.
    if (length < 0.0002f) return;
    // The nudge always has a length of 0.2 cell widths. With a cell width of 100 and a distance of
    // 250, push is 0.08 and the vector is 20 long.
    const float push = mBoard->GetCellWidth() * 0.2f / length;
    chip->StartNudge(math::Vector3{v.x * push, v.y * push, 0.0f});
}

math::Vector3 PathExecution::GetCellPosition(const match3::CellCoord& cell) const {
    return mBoard->GetCell(cell).position;
}

// The falling half: the chips above a taken chip gather into falling
// columns, which merge, are refilled from above the board, aim at their
// rows and land.

void PathExecution::PointCells(int32_t col, int32_t from, int32_t to, ZorvekFallingChips* column) {
    // Rows are clamped to 0 through rows−1, so the part of a column above the board, or past its
    // bottom, is skipped.
    for (int32_t row = std::max(from, 0); row <= to && row < static_cast<int32_t>(mBoard->GetRows()); ++row)
        mBoard->GetCell(match3::CellCoord{col, row}).fallingColumn = column;
}

// The column is owned by mColumns; the returned pointer lives until that entry is erased.
ZorvekFallingChips* PathExecution::NewColumn(int32_t col, int32_t top, int32_t bottom) {
    auto column = std::make_unique<ZorvekFallingChips>();
    column->SetBoard(mBoard);
    column->SetColumn(col);
    column->SetTopRow(top);
    column->SetBottomRow(bottom);
    mColumns.push_back(std::move(column));
    return mColumns.back().get();
}

// Walks up over standing chips until a reserved cell or an empty cell, taking that empty cell's
// falling column as upper. It then walks down over empty cells until a chip, a reserved cell or a
// falling column, taking that column as lower. Example: rows 0–2 hold chips, row 3 was just
// emptied, row 4 holds a chip. Then top is 0 and bottom is 3, with no columns. Three chips go into
// a new column, Refill adds one, and the four aim at rows 0–3.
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
    // MergeInto collects the standing chips between the two columns itself, so takeStanding is not
    // called here.
    if (upper && lower) {
        MergeInto(upper, lower);
        column = lower;
    } else if (lower) {
        takeStanding();
        auto& chips = lower->GetChips();
        // The standing chips are above lower's chips, so they go in front, and the column's top
        // rises to theirs.
        chips.insert(chips.begin(), moving.begin(), moving.end());
        lower->SetTopRow(top);
        column = lower;
    } else if (upper) {
        takeStanding();
        auto& chips = upper->GetChips();
        // The standing chips are below upper's chips, so they go at the end, and the column
        // reaches down over the empty cells.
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

// The chips are ordered upper's, then the standing chips between the columns, then lower's, which
// keeps the top-to-bottom order. Erasing upper destroys it, so callers must use lower afterwards.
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
    // Only a column that reaches row 0 has nothing above it to fall in, so only such a column is
    // refilled.
    if (column->GetTopRow() != 0) return;
    auto& chips = column->GetChips();
    // The rows the column spans minus the chips it holds. A column down to row 4 holding 3 chips
    // is missing 2.
    const int32_t missing = column->GetBottomRow() - static_cast<int32_t>(chips.size()) + 1;
    if (missing <= 0) return;
    math::Vector3 start = mBoard->GetCellPosition(match3::CellCoord{column->GetColumn(), 0});
    // New chips stack above whichever is higher, row 0 or the column's first chip. With 2 missing,
    // they are placed 2 and 1 cell heights below start's y.
    if (!chips.empty()) start.y = std::min(start.y, AsChip(chips.front())->GetPosition().y);
    std::vector<match3::Chip*> fresh;
    for (int32_t k = 0; k < missing; ++k) {
        ZorvekChip* chip = nullptr;
        // If creation fails, filling stops and the column keeps fewer chips than rows.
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
        // The last chip aims at the bottom row and each earlier chip one row higher. The second
        // value passed is 0.1 plus 0.04 for each chip below, so 0.1 for the bottom chip and 0.18
        // for the third from the bottom.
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
    // The column's cells are unlinked first, because the caller erases the column right after
    // this.
    PointCells(col, column->GetTopRow(), column->GetBottomRow(), nullptr);
    const auto& chips = column->GetChips();
    int32_t row = column->GetBottomRow();
    // Chips are written from the bottom row upward. The walk stops at row 0, so chips beyond the
    // top row get no cell.
    for (auto it = chips.rbegin(); it != chips.rend() && row >= 0; ++it, --row)
        mBoard->GetCell(match3::CellCoord{col, row}).chip = *it;
}
