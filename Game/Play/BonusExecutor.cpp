#include "Game/Play/BonusExecutor.h"

void BonusExecutor::SetOwner(PathExecution* execution, ZorvekBoard* board) {
    mExecution = execution;
    mBoard = board;
}

void BonusExecutor::Build(const BonusTargets& targets) { mType = targets.type; }

// The blasts are not carried out yet: the executor is finished at once.
void BonusExecutor::Update(float) { mDone = true; }

void BonusExecutor::Clear() {}
