#pragma once

#include <cstdint>
#include <vector>

#include "Game/Play/board/CellCoord.h"

class ZorvekBoard;

// The board's shuffle: chips pop out diagonal by diagonal from the top-left
// corner and, from a second on, come back in new colours in the same order.
// The colours are permuted among the chips that are not bonus chips.
class ShuffleWave {
public:
    struct Entry {
        match3::CellCoord cell;
        match3::CellCoord source;
        int32_t colour;
    };

    void SetBoard(ZorvekBoard* board) { mBoard = board; }
    void Reserve(std::size_t cells) { mEntries.reserve(cells); }
    void Prepare();
    void Step(float dt);
    bool IsFinished() const { return mFinished; }

private:
    ZorvekBoard* mBoard = nullptr;
    std::vector<Entry> mEntries;
    int32_t mPopDiagonal = 0;
    int32_t mColourDiagonal = 0;
    // Seconds since the wave started.
    float mClock = 0.0f;
    bool mFinished = true;
};
