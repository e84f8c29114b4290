// qnsimulate: plays the levels of the data set headless as fresh players of
// three kinds, several seeds each, and checks what the levels come to.
//
//   qnsimulate [--game FOLDER] [--levels FIRST-LAST] [--seeds N] [--first-seed S]
//              [--shard K/M] [--players NAME,...] [--out FILE] [--results FILE]... [--no-play]
//              [--report FILE] [--check-names]
//
// FOLDER holds the game's "data" (default: the current folder). Levels count
// from 1 (default: all); N seeds from seed S (default 40 from 0: ten say
// little of a level's third star), so a check can play seeds the levels
// were never tuned on; the players are expert, casual and blind (default:
// all three). With --shard K/M only every M-th level from the K-th
// (0-based) is played, so M processes share a run.
// Every game goes to --out as a line as soon as it ends (its level counted
// from 0, as the column's header says); --results adds the lines of earlier
// runs (a file under another header is refused), --no-play plays nothing. The report (levels,
// clusters, verdict) goes to --report and to the output; the exit status is
// 1 when a requirement fails, 2 on any other fault. With --check-names a
// debug build records every name of the data set the run asks for, and a
// name the data check's required table lacks fails the run too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Base/NameRecorder.h"
#include "tools/common/LevelNumbers.h"
#include "tools/datacheck/RequiredData.h"
#include "tools/datacheck/RequiredNames.h"
#include "tools/simulate/Report.h"
#include "tools/simulate/Simulation.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: qnsimulate [--game FOLDER] [--levels FIRST-LAST] [--seeds N] [--first-seed S]\n"
                 "                  [--shard K/M] [--players NAME,...] [--out FILE] [--results FILE]... [--no-play]\n"
                 "                  [--report FILE] [--check-names]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string game = ".";
    // The levels as 0-based indices; all unless given.
    int first = 0, last = -1, seeds = 40, firstSeed = 0, shard = 0, shards = 1;
    std::string out, report;
    std::vector<std::string> results;
    bool play = true;
    bool checkNames = false;
    std::vector<simulate::Player> players = {simulate::Player::Expert, simulate::Player::Casual,
                                             simulate::Player::Blind};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--game" && hasValue) {
            game = argv[++i];
        } else if (arg == "--levels" && hasValue) {
            std::string why;
            if (!tools::ParseLevelRange(argv[++i], first, last, why)) {
                std::fprintf(stderr, "qnsimulate: --levels %s\n", why.c_str());
                return Usage();
            }
        } else if (arg == "--seeds" && hasValue) {
            seeds = std::atoi(argv[++i]);
        } else if (arg == "--first-seed" && hasValue) {
            firstSeed = std::atoi(argv[++i]);
        } else if (arg == "--shard" && hasValue) {
            if (std::sscanf(argv[++i], "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards)
                return Usage();
        } else if (arg == "--players" && hasValue) {
            players.clear();
            std::string names = argv[++i];
            for (std::size_t from = 0; from <= names.size();) {
                const std::size_t comma = std::min(names.find(',', from), names.size());
                simulate::Player player;
                if (!simulate::ParsePlayer(names.substr(from, comma - from), player)) return Usage();
                players.push_back(player);
                from = comma + 1;
            }
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--results" && hasValue) {
            results.push_back(argv[++i]);
        } else if (arg == "--report" && hasValue) {
            report = argv[++i];
        } else if (arg == "--no-play") {
            play = false;
        } else if (arg == "--check-names") {
            checkNames = true;
        } else {
            return Usage();
        }
    }
    if (seeds < 1 || firstSeed < 0) return Usage();
    // The game's folder becomes the current one: the files named here are
    // taken from where the program started.
    auto absolute = [](std::string& path) {
        if (!path.empty()) path = std::filesystem::absolute(path).string();
    };
    // The folders of what is written are made.
    auto folderFor = [](const std::string& path) {
        std::error_code code;
        if (!path.empty()) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    };
    absolute(out);
    absolute(report);
    for (std::string& path : results) absolute(path);
    folderFor(out);
    folderFor(report);

    if (checkNames) {
        if (!base::NameRecorder::kAvailable) std::fprintf(stderr, "qnsimulate: a release build records no names\n");
        base::NameRecorder::Start();
    }
    simulate::Simulation simulation;
    std::string error;
    if (!simulation.Init(game, error)) {
        std::fprintf(stderr, "qnsimulate: %s\n", error.c_str());
        return 2;
    }
    simulate::Requirements requirements;
    requirements.starsToUnlock = simulation.GetStarsToUnlock();

    std::vector<simulate::Outcome> outcomes;
    for (const std::string& path : results) {
        if (!simulate::ReadOutcomes(path, outcomes, error)) {
            std::fprintf(stderr, "qnsimulate: %s\n", error.c_str());
            return 2;
        }
    }

    if (play) {
        if (last < 0) last = simulation.GetLevelCount() - 1;
        const std::string past = tools::LevelsPastTheTable("--levels", last, simulation.GetLevelCount());
        if (!past.empty()) {
            std::fprintf(stderr, "qnsimulate: %s\n", past.c_str());
            return Usage();
        }
        std::ofstream lines;
        if (!out.empty()) {
            lines.open(out);
            if (!lines) {
                std::fprintf(stderr, "qnsimulate: cannot write %s\n", out.c_str());
                return 2;
            }
            lines << simulate::OutcomeHeader() << "\n" << std::flush;
        }
        for (int level = first; level <= last; ++level) {
            if (level % shards != shard) continue;
            for (simulate::Player player : players) {
                for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
                    simulate::Outcome outcome;
                    if (!simulation.Play(level, seed, player, outcome, error)) {
                        std::fprintf(stderr, "qnsimulate: %s, seed %d, %s: %s\n", tools::LevelName(level).c_str(), seed,
                                     simulate::PlayerName(player), error.c_str());
                        return 2;
                    }
                    outcomes.push_back(outcome);
                    if (lines.is_open()) lines << simulate::FormatOutcome(outcome) << "\n" << std::flush;
                }
            }
            std::fprintf(stderr, "qnsimulate: %s played\n", tools::LevelName(level).c_str());
        }
    }

    simulate::Summary summary = simulate::Summarise(outcomes, requirements);
    if (checkNames) {
        const std::vector<base::RecordedName> names = base::NameRecorder::Stop();
        for (const std::string& fault : tools::NamesNotRequired(names, tools::GetRequiredData()))
            summary.failures.push_back(fault);
        std::fprintf(stderr, "qnsimulate: %zu names of the data set asked for\n", names.size());
    }
    const std::string text = simulate::FormatReport(summary, requirements);
    std::fputs(text.c_str(), stdout);
    if (!report.empty()) {
        std::ofstream file(report);
        file << text;
        if (!file) {
            std::fprintf(stderr, "qnsimulate: cannot write %s\n", report.c_str());
            return 2;
        }
    }
    return summary.failures.empty() ? 0 : 1;
}
