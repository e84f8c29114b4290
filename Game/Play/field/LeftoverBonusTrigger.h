#pragma once

#include <vector>

#include "Game/Play/board/CellCoord.h"

class ZorvekBoard;

// The end-of-level finale's last stage: fires the bonus chips left on the
// board one after another, each once the board has settled.
class LeftoverBonusTrigger {
public:
    void Init(ZorvekBoard* board);
    void Update(float dt);
    // Lets the board go (its level restarted); done.
    void Stop();
    bool IsDone() const { return mDone; }

private:
    ZorvekBoard* mBoard = nullptr;
    std::vector<match3::CellCoord> mCells;
    bool mDone = false;
};
