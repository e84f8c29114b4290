/*
 * Flies meteors from the limit plate to random non-bonus chips and turns each target into a random
 * bonus on landing. Start picks distinct target cells. Update launches one meteor every
 * kLaunchInterval, taking a move from the bar for each. It moves each meteor along a cubic Bezier
 * curve at a rate set by its straight-line length. Once all have landed and the bonus images are
 * in, it clears the chips' flags and finishes.
 */
#include "Game/Play/field/MoviesToBonuses.h"

#include <algorithm>
#include <utility>

#include "Core/Math/MathUtil.h"
#include "Core/Math/Random.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"

namespace {

constexpr float kLaunchInterval = 0.3f;
constexpr float kSpeed = 500.0f;  // units a second along the straight line
constexpr float kRise = 100.0f;

}  // namespace

MoviesToBonuses::~MoviesToBonuses() { StopAll(); }

void MoviesToBonuses::StopAll() {
    for (Meteor& meteor : mMeteors) {
        if (meteor.effect != kNoEffect && mEffects) mEffects->Stop(meteor.effect);
        meteor.effect = kNoEffect;
    }
}

void MoviesToBonuses::Stop() {
    StopAll();
    mMeteors.clear();
    mLaunched = 0;
    mField = nullptr;
    mBoard = nullptr;
    mFinished = true;
}

// The weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t) and t^3 sum to 1, so at t=0.5 they are 1/8, 3/8, 3/8,
// 1/8. The result's z comes from the last point.
math::Vector3 MoviesToBonuses::Bezier(const math::Vector3 points[4], float t) {
    t = std::min(std::max(t, 0.0f), 1.0f);
    const float u = 1.0f - t;
    const float a = u * u * u;
    const float b = 3.0f * t * u * u;
    const float c = 3.0f * t * t * u;
    const float d = t * t * t;
    return math::Vector3{a * points[0].x + b * points[1].x + c * points[2].x + d * points[3].x,
                         a * points[0].y + b * points[1].y + c * points[2].y + d * points[3].y, points[3].z};
}

void MoviesToBonuses::Start(BoardHost* field, ZorvekBoard* board, EffectsSink* effects, int32_t count) {
    // Effects of earlier meteors are stopped before their list is replaced.
    StopAll();
    mField = field;
    mBoard = board;
    mEffects = effects;
    mMeteors.clear();
    mLaunched = 0;
    mTimer = 0.0f;
    mFinished = false;
    mAllLanded = false;

    std::vector<match3::CellCoord> candidates;
    for (int32_t col = 0; col < static_cast<int32_t>(board->GetCols()); ++col) {
        for (int32_t row = 0; row < static_cast<int32_t>(board->GetRows()); ++row) {
            const ZorvekChip* chip = board->ChipAt(match3::CellCoord{col, row});
            if (chip && !chip->IsBonus()) candidates.push_back(match3::CellCoord{col, row});
        }
    }
    // One distinct cell per meteor: there are never more meteors than cells.
    const std::size_t meteors = std::min(static_cast<std::size_t>(std::max(count, 0)), candidates.size());
    // A count of zero or less, or a board with no plain chips, finishes at once.
    if (meteors == 0) {
        mFinished = true;
        return;
    }
    mMeteors.resize(meteors);
    for (std::size_t k = 0; k < meteors; ++k) {
        const uint32_t left = static_cast<uint32_t>(candidates.size() - k);
        // Cell k swaps with a random cell among those not yet chosen, so no cell is picked twice.
        const std::size_t j = math::RandomHash(++math::RandomSeed()) % left;
        std::swap(candidates[k], candidates[k + j]);
        Meteor& meteor = mMeteors[k];
        meteor.cell = candidates[k];
        // Both end control points sit on the target; the start points are set at launch from the
        // plate's position at that moment.
        meteor.points[2] = meteor.points[3] = board->GetCell(meteor.cell).position;
    }
}

void MoviesToBonuses::Launch(Meteor& meteor) {
    const math::Vector3 plate = mField->GetLimitPlateCentre();
    meteor.points[0] = meteor.points[1] = plate;
    // The second control point is offset by kRise in y, bending the start of the curve away from
    // the plate.
    meteor.points[1].y -= kRise;
    const float dx = meteor.points[3].x - plate.x;
    const float dy = meteor.points[3].y - plate.y;
    meteor.length = math::Sqrt(dx * dx + dy * dy);
    if (mEffects) {
        EffectOptions looping;
        looping.loop = true;
        looping.randomMode = true;
        if (mEffects->Spawn("meteor", EffectLayer::Upper, plate, looping, &meteor.effect) != QN_OK)
            meteor.effect = kNoEffect;
        // Effects are decoration: a missing one is a missing flourish.
        static_cast<void>(mEffects->Spawn("blow_01", EffectLayer::Upper, plate, EffectOptions(), nullptr));
    }
    mField->TakeMoveFromBar();
}

void MoviesToBonuses::Update(float dt) {
    if (mFinished || !mField || !mBoard) return;
    if (mAllLanded) {
        // The last bonuses must have turned in before the leftover stage.
        for (const auto& chip : mBoard->GetChips()) {
            const auto* z = static_cast<const ZorvekChip*>(chip.get());
            if (z->IsTransitionStarted() && z->IsBonusImagePending()) return;
        }
        for (const auto& chip : mBoard->GetChips()) {
            auto* z = static_cast<ZorvekChip*>(chip.get());
            z->SetBonusAssigned(false);
            z->SetTransitionStarted(false);
        }
        mFinished = true;
        return;
    }
    if (mLaunched < mMeteors.size()) {
        // The timer starts at 0, so the first meteor leaves on the first update and the rest
        // follow every 0.3 s.
        math::StepTowards(mTimer, dt, 0.0f);
        if (mTimer == 0.0f) {
            mTimer = kLaunchInterval;
            Launch(mMeteors[mLaunched++]);
        }
    }
    // Landing counts as complete only once every meteor has been launched and has reached its
    // cell.
    bool allLanded = mLaunched == mMeteors.size();
    for (std::size_t i = 0; i < mLaunched; ++i) {
        Meteor& meteor = mMeteors[i];
        if (meteor.landed) continue;
        const bool arrived =
            meteor.length > 0.0f ? math::StepTowards(meteor.t, dt * kSpeed / meteor.length, 1.0f) : true;
        // A zero-length path lands at once, with t forced to 1.
        if (meteor.length <= 0.0f) meteor.t = 1.0f;
        if (mEffects && meteor.effect != kNoEffect)
            mEffects->Move(meteor.effect, Bezier(meteor.points, meteor.t), false);
        if (arrived) {
            meteor.landed = true;
            mField->PlaceRandomBonus(meteor.cell);
            if (mEffects && meteor.effect != kNoEffect) mEffects->Stop(meteor.effect);
            meteor.effect = kNoEffect;
        } else {
            allLanded = false;
        }
    }
    mAllLanded = allLanded;
}
