#include "Game/Play/field/PathExecution.h"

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
        c.reserved = true;
        if (ZorvekChip* chip = AsChip(c.chip)) {
            if (chip->IsBonus()) chip->ClearTargetHighlights();
            // Only its look changes; a chip that refuses is collected all the same.
            static_cast<void>(chip->Deselect());
        }
    }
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
    if (mTimer >= ZorvekBoard::kChipInterval) {
        while (mNext < count) {
            const match3::CellCoord cell = mCells[mNext];
            if (mLightning) mLightning->ActivateNext(mNext == 0, mNext + 1 == count, kLightningDelay);
            match3::Cell& c = mBoard->GetCell(cell);
            ZorvekChip* chip = AsChip(c.chip);
            c.reserved = false;
            if (count != 1) mBoard->GetShapeManager().OnChipTaken();
            if (chip) {
                if (!chip->IsBonusAssigned()) c.chip = nullptr;
                CollectChip(cell, chip, true, false);
            } else {
                StartFalling(cell);
            }
            ++mNext;
            mTimer -= ZorvekBoard::kChipInterval;
            if (mTimer < ZorvekBoard::kChipInterval) break;
        }
    }

    // 2. The bonuses fired so far; one may fire another, so by index.
    for (std::size_t i = 0; i < mExecutors.size(); ++i) mExecutors[i]->Update(dt);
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
        ZorvekFallingChips* column = static_cast<ZorvekFallingChips*>(mBoard->GetCell(cell).fallingColumn);
        if (!column) return;
        ZorvekChip* passing = column->ChipAt(mBoard->GetCellRect(cell));
        if (!passing) return;
        if (passing->IsCollected()) return;
        if (passing->IsBonusAssigned()) {
            CollectChip(cell, passing, false, false);
            return;
        }
        // Looked up before the chip leaves the column, which forgets it.
        ZorvekChip* above = column->ChipAbove(passing);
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
    if (SoundSink* sounds = mBoard->GetSounds()) sounds->PlayThrottled(L"game_chip_collect", 0.1f);
    mBoard->PlayCollectEffects(chip);
    chip->StartTransition();
    if (chip->IsBonus()) {
        auto executor = std::make_unique<BonusExecutor>();
        executor->SetOwner(this, mBoard);
        chip->PrepareBonusExecution(cell, executor.get());
        mExecutors.push_back(std::move(executor));
    }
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
    if (length < 0.0002f) return;
    const float push = mBoard->GetCellWidth() * 0.2f / length;
    chip->StartNudge(math::Vector3{v.x * push, v.y * push, 0.0f});
}

math::Vector3 PathExecution::GetCellPosition(const match3::CellCoord& cell) const {
    return mBoard->GetCell(cell).position;
}
