#pragma once

#include <cstdint>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/board/EffectsSink.h"

class BoardHost;
class ZorvekBoard;

// The finale of a moves level whose quests are done: each move left
// becomes a meteor that flies from the limit bar to a random cell and turns
// the chip there into a bonus chip.
class MoviesToBonuses : public layer::Layer {
public:
    struct Meteor {
        EffectId effect = kNoEffect;
        match3::CellCoord cell{0, 0};
        math::Vector3 points[4];
        float length = 0.0f;
        float t = 0.0f;
        bool landed = false;
    };

    ~MoviesToBonuses() override;

    // count meteors, at most one per chip that is not a bonus chip (the
    // moves beyond stay on the bar).
    void Start(BoardHost* field, ZorvekBoard* board, EffectsSink* effects, int32_t count);
    void Update(float dt);
    // Ends a finale cut short (its level restarted): the meteors in flight
    // stop looping and the board is let go.
    void Stop();
    bool IsFinished() const { return mFinished; }

    const std::vector<Meteor>& GetMeteors() const { return mMeteors; }

    // The curve's point at t (clamped to 0..1).
    static math::Vector3 Bezier(const math::Vector3 points[4], float t);

private:
    void Launch(Meteor& meteor);
    void StopAll();

    BoardHost* mField = nullptr;
    ZorvekBoard* mBoard = nullptr;
    EffectsSink* mEffects = nullptr;
    std::vector<Meteor> mMeteors;
    std::size_t mLaunched = 0;
    float mTimer = 0.0f;
    bool mFinished = false;
    bool mAllLanded = false;
};
