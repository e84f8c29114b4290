#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/board/BonusTargets.h"
#include "Game/Play/board/EffectsSink.h"

class PathExecution;
class ZorvekBoard;

// Cells grouped by their distance in cells from a blast's centre, nearest
// first; cells of one distance in blast order.
using BonusWaves = std::vector<std::pair<float, std::vector<match3::CellCoord>>>;

// One blast in progress.
struct BonusStep {
    bool active = false;
    match3::CellCoord centre{0, 0};
    BonusWaves waves;
    std::size_t wave = 0;
    BonusWaves nudgeWaves;
    std::size_t nudgeWave = 0;
    // In cells of distance for bombs, in seconds for lightnings.
    float clock = 0.0f;
    int32_t reach = 0;
    int32_t armLengths[4] = {};
};

// Carries out the blasts of one collected bonus chip over time: a bomb
// clears its cells wave after wave outwards, a lightning its cross at once
// with beams along its arms, a chain bomb sends a meteor from blast to
// blast, a chain lightning links its blasts with beams. The cells are
// collected through the path execution that owns it.
class BonusExecutor : public base::NoCopy {
public:
    ~BonusExecutor();

    void SetOwner(PathExecution* execution, ZorvekBoard* board);
    // Called once, with the targets the chip was collected with.
    void Build(const BonusTargets& targets);
    void Update(float dt);
    // Stops the meteor and drops the steps, before deletion.
    void Clear();
    // The blast effect for a blast of that reach at the cell.
    void PlayBlast(const match3::CellCoord& cell, int32_t reach);

    bool IsDone() const { return mDone; }
    const std::vector<BonusStep>& GetSteps() const { return mSteps; }
    float GetTimer() const { return mTimer; }
    EffectId GetMeteor() const { return mMeteor; }

private:
    void Fire();
    void Work(BonusStep& step, float dt);
    math::Vector3 PositionOf(const match3::CellCoord& cell) const;
    void StopMeteor();

    int32_t mType = BONUS_NONE;
    PathExecution* mExecution = nullptr;
    ZorvekBoard* mBoard = nullptr;
    std::vector<BonusStep> mSteps;
    std::size_t mNext = 0;
    float mTimer = 0.0f;
    float mInterval = 0.0f;
    bool mDone = false;
    EffectId mMeteor = kNoEffect;
    math::Vector3 mMeteorStart{0.0f, 0.0f, 0.0f};
    math::Vector3 mMeteorPath{0.0f, 0.0f, 0.0f};
};
