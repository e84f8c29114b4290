#pragma once

#include <string>

namespace soak {

struct Options {
    std::string gameFolder;
    double seconds = 1800.0;
    // Game time per frame.
    float step = 1.0f / 30.0f;
    // The levels the player picks, as 0-based indices, both ends in.
    int firstLevel = 0;
    int lastLevel = 1 << 20;
    // Whether --pick-levels named them; else every level is picked.
    bool levelsPicked = false;
    // Time levels run their clock out; only levels counted in moves are picked.
    bool movesOnly = false;
    unsigned seed = 0;
    bool seeded = false;
    bool checkGrowth = false;
};

// The command line's usage, for a command it cannot read.
extern const char* const kUsage;

// Reads the arguments after the program's name. False for a command that
// cannot be run, with why in error when there is more to say than the usage.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

// Once the data set is read: false, with why in error, for picked levels
// that go past its table of levelCount levels (no map shows them, and the
// player would wait there for a level it may pick).
bool CheckPickedLevels(const Options& options, int levelCount, std::string& error);

}  // namespace soak
