#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/board/CellCoord.h"

class BonusExecutor;
class PathExecutionLightning;
class ZorvekBoard;
class ZorvekChip;
class ZorvekFallingChips;

// A released path (or one bonus cell) being collected: one chip every
// 0.04 s from the first cell to the last, the chips above falling into the
// gaps and new chips dropping in, the bonus chips it meets fired; done when
// the board has settled.
class PathExecution : public base::NoCopy {
public:
    PathExecution();
    ~PathExecution();

    // Reserves the cells and lets go of their highlight and selection. A
    // strip picture that fails is returned; the execution still runs.
    QNResultEnum Start(ZorvekBoard* board, const match3::CellCoord* cells, uint32_t count);
    void Update(float dt);
    bool IsDone() const { return mDone; }

    // Collects a chip taken from cell (null: whatever chip is passing
    // through the cell). With startFalling the chips above fill the gap;
    // with hold the chip above waits a moment.
    void CollectChip(const match3::CellCoord& cell, ZorvekChip* chip, bool startFalling, bool hold);
    // The chip of a blasted cell (it stays when a bonus is assigned to it).
    void CollectAt(const match3::CellCoord& cell, bool hold);
    // Pushes the chip at or passing through cell away from source.
    void NudgeFrom(const match3::CellCoord& source, const match3::CellCoord& cell);
    math::Vector3 GetCellPosition(const match3::CellCoord& cell) const;

    const std::vector<std::unique_ptr<ZorvekFallingChips>>& GetFallingColumns() const { return mColumns; }
    PathExecutionLightning* GetLightning() const { return mLightning; }
    uint32_t GetNext() const { return mNext; }

private:
    void StartFalling(const match3::CellCoord& cell);
    ZorvekFallingChips* NewColumn(int32_t col, int32_t top, int32_t bottom);
    void MergeInto(ZorvekFallingChips* upper, ZorvekFallingChips* lower);
    void Refill(ZorvekFallingChips* column);
    void Retarget(ZorvekFallingChips* column);
    void RefillAndRetarget(ZorvekFallingChips* column);
    void Land(ZorvekFallingChips* column);
    void PointCells(int32_t col, int32_t from, int32_t to, ZorvekFallingChips* column);

    ZorvekBoard* mBoard = nullptr;
    bool mDone = false;
    float mTimer = 0.0f;
    uint32_t mNext = 0;
    std::vector<std::unique_ptr<ZorvekFallingChips>> mColumns;
    std::vector<std::unique_ptr<BonusExecutor>> mExecutors;
    std::vector<match3::CellCoord> mCells;
    PathExecutionLightning* mLightning = nullptr;
};
