#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/CellCoord.h"

namespace render {
class Image;
}

class BonusExecutor;
class ZorvekBoard;
class ZorvekChip;
class ZorvekFallingChips;

// One sprite of the lightning strip: a quarter of the strip picture, turned
// towards the path's neighbouring cells.
struct LightningPiece {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    float alpha = 0.0f;
    float delay = 0.0f;
    bool active = false;
    bool fading = false;
};

// The glowing strip along an executed path, lit piece by piece as its chips
// are taken and drawn additively.
class PathExecutionLightning : public layer::Layer {
public:
    ~PathExecutionLightning() override;

    QNResultEnum Build(ZorvekBoard* board, const match3::CellCoord* cells, uint32_t count);
    // Lights the pieces of the next cell: one for an end, two for a middle
    // cell, the second after delay.
    void ActivateNext(bool first, bool last, float delay);
    void Update(float dt);
    QNResultEnum DrawContent(render::Graphics* graphics) override;

    const std::vector<LightningPiece>& GetPieces() const { return mPieces; }

private:
    render::Image* mPicture = nullptr;
    std::vector<LightningPiece> mPieces;
    std::size_t mCursor = 0;
};

// Arrows between the cells of the path being dragged; they pulse along the
// path once it is long enough to be collected.
class PathArrows : public layer::Layer {
public:
    ~PathArrows() override;

    // Takes the picture; room for capacity + 1 points.
    void Init(render::Image* arrow, uint32_t capacity);
    // A point beyond the room is dropped.
    void AddPoint(const math::Vector3& position);
    void RemoveLastPoint();
    void Clear() { mCount = 0; }
    void Update(float dt);
    QNResultEnum DrawContent(render::Graphics* graphics) override;

    uint32_t GetCount() const { return mCount; }
    const math::Vector3& GetPoint(uint32_t i) const { return mPoints[i]; }
    float GetStrength() const { return mStrength; }
    float GetTime() const { return mTime; }

private:
    render::Image* mArrow = nullptr;
    std::vector<math::Vector3> mPoints;
    uint32_t mCount = 0;
    float mTime = 0.0f;
    float mStrength = 0.0f;
};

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
    const std::vector<std::unique_ptr<BonusExecutor>>& GetBonusExecutors() const { return mExecutors; }
    PathExecutionLightning* GetLightning() const { return mLightning; }
    uint32_t GetNext() const { return mNext; }
    uint32_t GetCount() const { return static_cast<uint32_t>(mCells.size()); }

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
