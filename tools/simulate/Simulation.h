#pragma once

#include <memory>
#include <string>

#include "tools/simulate/Report.h"

namespace simulate {

// Plays levels of the data set headless, through the game's own screen and
// field over a renderer without a device, as a fresh player would: no
// upgrades, no bought reel, and only pointer events on the board. The player
// sees what the screen shows (the chips, the quests, the figure panel, the
// slot machine's cells) and never the random state. The expert takes the
// path that serves the unfinished quests most; the casual and the blind
// players (Report.h) draw their random paths from a generator of their own.
// On a time level each waits a fixed time once the board has settled before
// every move, and again after a path the board refused.
class Simulation {
public:
    // The game time a player waits on a time level before dragging a path.
    static constexpr float kExpertSecondsPerMove = 1.5f;
    static constexpr float kCasualSecondsPerMove = 2.5f;
    static constexpr float kFrame = 1.0f / 30.0f;
    // The game time a board may take moves with no legal path, and a level
    // go on once its limit is used up, before the game counts as stalled.
    static constexpr float kPathlessSeconds = 5.0f;
    static constexpr float kOverLimitSeconds = 60.0f;

    static float SecondsPerMove(Player player);

    Simulation();
    ~Simulation();

    // Loads what the game loads before a level, from gameFolder/data (the
    // folder becomes the current one). False with the reason in error.
    bool Init(const std::string& gameFolder, std::string& error);
    // The threshold of "data/game.xml" and the number of levels.
    int GetStarsToUnlock() const;
    int GetLevelCount() const;

    // Plays the 0-based level to its summary as the player, with the
    // engine's counter and the slot machine's generator reseeded from the
    // level and the seed. A game that stalls is an outcome (marked so);
    // false (with the reason) only when the game's frames or events failed.
    bool Play(int level, int seed, Player player, Outcome& outcome, std::string& error);

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace simulate
