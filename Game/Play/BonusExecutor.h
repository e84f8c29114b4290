#pragma once

#include "Core/Base/NoCopy.h"
#include "Game/Play/BonusTargets.h"

class PathExecution;
class ZorvekBoard;

// Carries out the blasts of one collected bonus chip over time, collecting
// their cells through the path execution that owns it.
class BonusExecutor : public base::NoCopy {
public:
    void SetOwner(PathExecution* execution, ZorvekBoard* board);
    // Called once, with the targets the chip was collected with.
    void Build(const BonusTargets& targets);
    void Update(float dt);
    // Lets go of what the blasts still hold, before deletion.
    void Clear();
    bool IsDone() const { return mDone; }
    int32_t GetType() const { return mType; }

private:
    int32_t mType = BONUS_NONE;
    PathExecution* mExecution = nullptr;
    ZorvekBoard* mBoard = nullptr;
    bool mDone = false;
};
