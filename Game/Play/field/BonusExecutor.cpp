/*
 * Plays out the blasts of one collected bonus chip over time. Build turns each blast into a step
 * whose cells and nudged cells are grouped by distance from the blast's first cell. Update fires
 * the steps one after another on a countdown, and works every active step each frame, collecting
 * and nudging cells through the owning path execution. Fire and Update share mNext, mTimer and
 * mInterval. For a chain bomb with more than one step, a looping meteor effect is moved from
 * centre to centre. SetOwner must come before Update does anything, and Build before the first
 * Update.
 */
#include "Game/Play/field/BonusExecutor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Core/Math/MathUtil.h"
#include "Core/Math/Random.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/field/PathExecution.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The clock of a bomb step advances by dt / kBombWaveTime, so a cell 2 cells from the centre is
// collected after about 0.28 s.
constexpr float kBombWaveTime = 0.14f;  // per cell of distance
// The wait between two chained blasts is this times their distance: centres 3 cells apart give
// 0.42 s.
constexpr float kChainTime = 0.14f;     // per cell between two blasts
// Beam scenes are played as length + 1, so this cap keeps the scene number at 7 or below, the
// range PlayBeam accepts.
constexpr int32_t kLongestBeam = 6;

// Euclidean distance in cells: a step of 3 columns and 4 rows gives 5.
float Distance(const match3::CellCoord& a, const match3::CellCoord& b) {
    const float dc = static_cast<float>(b.col - a.col);
    const float dr = static_cast<float>(b.row - a.row);
    return math::Sqrt(dc * dc + dr * dr);
}

// The map keys are exact float distances, so cells at (1,0) and (0,1) from the centre share the
// 1.0 wave, and the map's ascending order puts the nearest wave first.
BonusWaves Waves(const match3::CellCoord& centre, const std::vector<match3::CellCoord>& cells) {
    std::map<float, std::vector<match3::CellCoord>> byDistance;
    for (const match3::CellCoord& cell : cells) byDistance[Distance(centre, cell)].push_back(cell);
    return BonusWaves(byDistance.begin(), byDistance.end());
}

}  // namespace

BonusExecutor::~BonusExecutor() { StopMeteor(); }

void BonusExecutor::SetOwner(PathExecution* execution, ZorvekBoard* board) {
    mExecution = execution;
    mBoard = board;
}

// Needs mBoard set; callers reach it only once the board is known.
math::Vector3 BonusExecutor::PositionOf(const match3::CellCoord& cell) const { return mBoard->GetCell(cell).position; }

// Relies on mNext, mTimer and mDone still holding their initial values, so the first Update fires
// step 0 at once.
void BonusExecutor::Build(const BonusTargets& targets) {
    mType = targets.type;
    mSteps.clear();
    for (const BonusBlast& blast : targets.blasts) {
        // Skipped because the centre is taken from the first cell; a blast with no cells gives no
        // step.
        if (blast.cells.empty()) continue;
        BonusStep step;
        // The centre is a blast cell at distance 0, so it is always the first wave.
        step.centre = blast.cells.front();
        step.waves = Waves(step.centre, blast.cells);
        step.nudgeWaves = Waves(step.centre, blast.nudges);
        step.reach = blast.reach;
        std::copy(std::begin(blast.armLengths), std::end(blast.armLengths), std::begin(step.armLengths));
        mSteps.push_back(std::move(step));
    }
    if (mType == BONUS_CHAIN_BOMB && mSteps.size() > 1 && mBoard && mBoard->GetEffects()) {
        EffectOptions options;
        options.loop = true;
        options.randomMode = true;
        EffectsSink* effects = mBoard->GetEffects();
        // On a failed spawn mMeteor stays kNoEffect, and Update and Fire then leave the meteor
        // out.
        if (effects->Spawn("meteor", EffectLayer::Upper, PositionOf(mSteps[0].centre), options, &mMeteor) != QN_OK)
            mMeteor = kNoEffect;
        else
            effects->Move(mMeteor, PositionOf(mSteps[0].centre), true);
    }
}

void BonusExecutor::PlayBlast(const match3::CellCoord& cell, int32_t reach) {
    EffectsSink* effects = mBoard ? mBoard->GetEffects() : nullptr;
    if (!effects) return;
    // Reach 0 names "blow_01", reach 2 names "blow_03".
    const std::string name = "blow_0" + std::to_string(reach + 1);
    // Effects are decoration: a missing one is a missing flourish.
    static_cast<void>(effects->Spawn(name, EffectLayer::Upper, PositionOf(cell), EffectOptions(), nullptr));
}

// Resets the id even when the effects sink is gone, so a second call does nothing.
void BonusExecutor::StopMeteor() {
    if (mMeteor == kNoEffect) return;
    if (mBoard && mBoard->GetEffects()) mBoard->GetEffects()->Stop(mMeteor);
    mMeteor = kNoEffect;
}

void BonusExecutor::Clear() {
    // A looping meteor must not outlive its executor.
    StopMeteor();
    mSteps.clear();
}

// Only runs from Update once mTimer has reached 0; at least one step remains, so mSteps[mNext] is
// valid.
void BonusExecutor::Fire() {
    SoundSink* sounds = mBoard->GetSounds();
    EffectsSink* effects = mBoard->GetEffects();
    BonusStep& step = mSteps[mNext];
    if (mType == BONUS_BOMB || mType == BONUS_CHAIN_BOMB) {
        PlayBlast(step.centre, step.reach);
        if (sounds) sounds->Play(mType == BONUS_BOMB ? L"game_bonus_bomb" : L"game_bonus_chained_bomb");
    }
    // Marks the step for Work; Update keeps working it until Work clears the flag.
    step.active = true;
    ++mNext;
    if (mNext < mSteps.size()) {
        const match3::CellCoord& from = step.centre;
        const match3::CellCoord& to = mSteps[mNext].centre;
        const float d = Distance(from, to);
        // mInterval keeps the full wait so Update can place the meteor by the fraction of it left.
        mTimer = mInterval = kChainTime * d;
        const math::Vector3 start = PositionOf(from);
        const math::Vector3 end = PositionOf(to);
        if (mType == BONUS_CHAIN_LIGHTNING) {
            // Rounds the non-negative distance to the nearest cell: 2.24 (a knight's step) gives
            // 2, so a beam plays; distance 1 gives no beam and keeps the 0.14 s wait.
            int32_t m = static_cast<int32_t>(d + 0.5f);
            if (m >= 2) {
                // The wait becomes a random 0.18 to 0.3 s, independent of distance.
                m = std::min(m, kLongestBeam);
                mTimer = mInterval = 0.3f * math::RandomRange(0.6f, 1.0f);
                if (effects)
                    // Effects are decoration: a missing one is a missing flourish.
                    static_cast<void>(effects->PlayBeam(m + 1, mInterval, true, start,
                                                        math::Atan2(end.y - start.y, end.x - start.x),
                                                        static_cast<float>(m) / d));
                if (sounds) sounds->Play(L"game_bonus_chained_lightning");
            }
        } else if (mType == BONUS_CHAIN_BOMB && mMeteor != kNoEffect) {
            mMeteorStart = start;
            // A zero z keeps the meteor at its start height while Update moves it.
            mMeteorPath = math::Vector3{end.x - start.x, end.y - start.y, 0.0f};
            if (effects) effects->Move(mMeteor, start, true);
        }
    } else {
        // The last step has fired, so the meteor has no further centre to fly to.
        StopMeteor();
    }
}

void BonusExecutor::Work(BonusStep& step, float dt) {
    if (mType == BONUS_BOMB || mType == BONUS_CHAIN_BOMB) {
        // The clock counts in cells of distance, matching the wave keys.
        step.clock += dt / kBombWaveTime;
        // At most one wave, and one nudge wave below, is handled per call.
        if (step.wave < step.waves.size() && step.waves[step.wave].first <= step.clock) {
            for (const match3::CellCoord& cell : step.waves[step.wave].second) mExecution->CollectAt(cell, true);
            ++step.wave;
        }
        if (step.nudgeWave < step.nudgeWaves.size() && step.nudgeWaves[step.nudgeWave].first <= step.clock) {
            // The first nudge wave also nudges every blast cell away from the centre.
            if (step.nudgeWave == 0) {
                for (const auto& wave : step.waves)
                    for (const match3::CellCoord& cell : wave.second) mExecution->NudgeFrom(step.centre, cell);
            }
            for (const match3::CellCoord& cell : step.nudgeWaves[step.nudgeWave].second)
                mExecution->NudgeFrom(step.centre, cell);
            ++step.nudgeWave;
        }
        // The step ends only once both its blast waves and its nudge waves are used up.
        if (step.wave >= step.waves.size() && step.nudgeWave >= step.nudgeWaves.size()) step.active = false;
        return;
    }
    // A zero clock marks the first call for a lightning step; it collects and nudges everything at
    // once.
    if (step.clock == 0.0f) {
        for (const auto& wave : step.waves)
            for (const match3::CellCoord& cell : wave.second) mExecution->CollectAt(cell, false);
        for (const auto& wave : step.nudgeWaves)
            for (const match3::CellCoord& cell : wave.second) mExecution->NudgeFrom(step.centre, cell);
        EffectsSink* effects = mBoard->GetEffects();
        const math::Vector3 centre = PositionOf(step.centre);
        if (mType == BONUS_LIGHTNING) {
            // Right, down, left, up.
            const uint32_t arms[4] = {ARM_RIGHT, ARM_DOWN, ARM_LEFT, ARM_UP};
            for (int i = 0; i < 4; ++i) {
                // The arms are indexed by ARM_ constants, while the beam angle comes from the loop
                // index i times π/2, so the order of arms must follow the angle order.
                const int32_t length = std::min(step.armLengths[arms[i]], kLongestBeam);
                if (length <= 0 || !effects) continue;
                // Effects are decoration: a missing one is a missing flourish.
                static_cast<void>(effects->PlayBeam(length + 1, math::RandomRange(0.6f, 1.0f), false, centre,
                                                    static_cast<float>(i) * kPi / 2.0f, 1.0f));
            }
            if (SoundSink* sounds = mBoard->GetSounds()) sounds->PlayThrottled(L"game_bonus_lightning", 0.5f);
        } else if (effects) {
            // Effects are decoration: a missing one is a missing flourish.
            static_cast<void>(effects->Spawn("la_target2", EffectLayer::Upper, centre, EffectOptions(), nullptr));
        }
        // Moves the clock off 0 so that this branch runs once; the step then stays active until
        // StepTowards brings the clock from 1 to 2, about one second.
        step.clock = 1.0f;
        return;
    }
    if (math::StepTowards(step.clock, dt, 2.0f)) step.active = false;
}

// Once mDone is set it stays set, and later calls return at once.
void BonusExecutor::Update(float dt) {
    if (mDone || !mBoard || !mExecution) return;
    bool done = true;
    if (mNext < mSteps.size()) {
        done = false;
        // The countdown stops at 0, and only one step fires per call.
        math::StepTowards(mTimer, dt, 0.0f);
        if (mTimer == 0.0f) Fire();
        if (mMeteor != kNoEffect) {
            // Coinciding centres give no interval: the meteor is already there.
            const float left = mInterval > 0.0f ? mTimer / mInterval : 0.0f;
            // left runs from 1 to 0, so the meteor moves linearly from start to end: with an
            // interval of 0.42 and 0.21 left, it is halfway.
            const math::Vector3 at{mMeteorStart.x + mMeteorPath.x * (1.0f - left),
                                   mMeteorStart.y + mMeteorPath.y * (1.0f - left), mMeteorStart.z};
            if (EffectsSink* effects = mBoard->GetEffects()) effects->Move(mMeteor, at, false);
        }
    }
    for (BonusStep& step : mSteps) {
        if (!step.active) continue;
        done = false;
        Work(step, dt);
    }
    // Done only when no step is left to fire and none is active.
    mDone = done;
}
