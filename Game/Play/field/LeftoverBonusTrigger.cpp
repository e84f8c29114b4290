/*
 * Fires the bonus chips still on the board, one per update and picked at random, but only while
 * the board has no executions pending. Once a scan finds no bonus chip, it marks itself done. Init
 * must come before Update, and Stop detaches the board.
 */
#include "Game/Play/field/LeftoverBonusTrigger.h"

#include "Core/Math/Random.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"

void LeftoverBonusTrigger::Init(ZorvekBoard* board) {
    mBoard = board;
    mCells.reserve(static_cast<std::size_t>(board->GetCols()) * board->GetRows());
    mDone = false;
}

void LeftoverBonusTrigger::Stop() {
    mBoard = nullptr;
    mCells.clear();
    mDone = true;
}

void LeftoverBonusTrigger::Update(float) {
    // The whole board is scanned again on each pass, since the previous trigger may have changed
    // which cells hold bonuses.
    if (mDone || !mBoard || !mBoard->GetExecutions().empty()) return;
    mCells.clear();
    for (int32_t col = 0; col < static_cast<int32_t>(mBoard->GetCols()); ++col) {
        for (int32_t row = 0; row < static_cast<int32_t>(mBoard->GetRows()); ++row) {
            const ZorvekChip* chip = mBoard->ChipAt(match3::CellCoord{col, row});
            if (chip && chip->IsBonus()) mCells.push_back(match3::CellCoord{col, row});
        }
    }
    if (mCells.empty()) {
        mDone = true;
        return;
    }
    mBoard->TriggerBonus(mCells[math::RandomInt(static_cast<uint32_t>(mCells.size()))]);
}
