/*
 * Reads the soak's command line into Options, and later checks the picked levels against the data
 * set once its level count is known. ParseOptions walks the arguments from the first after the
 * program's name; each flag that takes a value consumes the next argument. An unknown flag, or one
 * left without its value, returns false with error empty, so the caller prints only the usage.
 */
#include "tools/soak/Options.h"

#include <cstdlib>
#include <string>

#include "tools/common/LevelNumbers.h"

namespace soak {

const char* const kUsage =
    "usage: qnsoak --data_path GAME_FOLDER [--seconds N] [--seed N] [--step SECONDS]\n"
    "              [--pick-levels FIRST-LAST] [--moves-levels] [--check-growth]\n";

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    error.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value-taking flag given as the last argument fails this test and falls through to the
        // final refusal.
        const bool hasValue = i + 1 < argc;
        if (arg == "--data_path" && hasValue) {
            options.gameFolder = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            // Text atof cannot read gives 0, which the final check refuses.
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            // Unreadable text gives seed 0, still marked seeded, so main draws no random seed.
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            options.seeded = true;
        } else if (arg == "--step" && hasValue) {
            options.step = static_cast<float>(std::atof(argv[++i]));
        } else if (arg == "--pick-levels" && hasValue) {
            if (!tools::ParseLevelRange(argv[++i], options.firstLevel, options.lastLevel, error)) {
                error = "--pick-levels " + error;
                return false;
            }
            options.levelsPicked = true;
        } else if (arg == "--levels") {
            // It took levels counted from 0: a command written for it would
            // now play other levels.
            error =
                "--levels (levels counted from 0) is gone: give --pick-levels FIRST-LAST with the levels numbered "
                "from 1, as qnsimulate's --levels and docs/balance.md number them (--levels 0-19 is "
                "--pick-levels 1-20)";
            return false;
        } else if (arg == "--moves-levels") {
            options.movesOnly = true;
        } else if (arg == "--check-growth") {
            options.checkGrowth = true;
        } else {
            return false;
        }
    }
    // The step must lie in (0, 0.25]: 0.25 passes, 0.5 is refused.
    return !options.gameFolder.empty() && options.seconds > 0.0 && options.step > 0.0f && options.step <= 0.25f;
}

bool CheckPickedLevels(const Options& options, int levelCount, std::string& error) {
    // With no --pick-levels, error is cleared and the check passes.
    error = options.levelsPicked ? tools::LevelsPastTheTable("--pick-levels", options.lastLevel, levelCount) : "";
    return error.empty();
}

}  // namespace soak
