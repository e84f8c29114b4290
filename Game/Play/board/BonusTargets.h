#pragma once

#include <cstdint>
#include <vector>

#include "Game/Play/board/CellCoord.h"

// Bonus types, also the bonus quests "B1" to "B4".
enum BonusType : int32_t {
    BONUS_NONE = 0,
    BONUS_BOMB = 1,
    BONUS_LIGHTNING = 2,
    BONUS_CHAIN_BOMB = 3,
    BONUS_CHAIN_LIGHTNING = 4,
};

// The arms of a lightning blast, as BonusBlast::armLengths stores them.
enum BonusArm : uint32_t {
    ARM_LEFT = 0,
    ARM_RIGHT = 1,
    ARM_UP = 2,
    ARM_DOWN = 3,
};

// One explosion of a bonus.
struct BonusBlast {
    // The cells it clears, all inside the grid, the centre first.
    std::vector<match3::CellCoord> cells;
    // The cells whose chips are pushed away; they may lie outside the grid
    // and may repeat.
    std::vector<match3::CellCoord> nudges;
    // A bomb blast: the index of the last ring used. A lightning blast: the
    // longest arm step.
    int32_t reach = 0;
    // Cells each lightning arm cleared inside the grid, by BonusArm.
    int32_t armLengths[4] = {};

    void Clear() { *this = BonusBlast(); }
};

// What a bonus chip will do when it fires.
struct BonusTargets {
    std::vector<BonusBlast> blasts;
    int32_t type = BONUS_NONE;
};
