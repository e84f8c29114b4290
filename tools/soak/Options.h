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

}  // namespace soak
