#pragma once

#include <memory>
#include <string>

#include "tools/simulate/Report.h"

namespace simulate {

// Plays levels of the data set headless, through the game's own screen and
// field over a renderer without a device, as a fresh player would: no
// upgrades, no bought reel, and only pointer events on the board. The player
// sees what the screen shows (the chips, the quests, the figure panel, the
// slot machine's cells) and never the random state; it takes the path that
// serves the unfinished quests most, and on a time level spends a fixed
// thinking time before every move.
class Simulation {
public:
    // The game time a move costs on a time level before it is dragged.
    static constexpr float kSecondsPerMove = 1.5f;
    static constexpr float kFrame = 1.0f / 30.0f;

    Simulation();
    ~Simulation();

    // Loads what the game loads before a level, from gameFolder/data (the
    // folder becomes the current one). False with the reason in error.
    bool Init(const std::string& gameFolder, std::string& error);
    // The threshold of "data/game.xml" and the number of levels.
    int GetStarsToUnlock() const;
    int GetLevelCount() const;

    // Plays the 0-based level to its summary, with the engine's counter and
    // the slot machine's generator reseeded from the level and the seed.
    // False (with the reason) when the level never reached its summary.
    bool Play(int level, int seed, Outcome& outcome, std::string& error);

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace simulate
