// The tools take and print levels one way: numbered from 1, as
// docs/balance.md and the simulation report number them, with the game's
// cluster-level label beside each number they print.

#include "tools/common/LevelNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Game/Play/data/GameProfile.h"
#include "support/ProfileStore.h"
#include "support/RecordingLogOutput.h"
#include "tools/soak/Options.h"

namespace {

// What the game logs of a player's record that gives the level more stars
// than there are.
std::string ProfileWarningOfLevel(int index) {
    auto log = support::SharedMainLogTexts();
    log->clear();
    playtest::ProfileStore store;
    store.WriteFile(
        "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile crystals=\"0\" "
        "last_cluster=\"0\"><Level num=\"" +
        std::to_string(index) + "\" stars=\"9\"/></GameProfile></Profile></Profiles>\n");
    store.profiles->Load();
    GameProfile profile(*store.profiles);
    static_cast<void>(profile.Load());
    std::wstring all;
    for (const std::wstring& text : *log) all += text;
    log->clear();
    return base::ToNarrow(all, base::ENCODING_UTF8);
}

// The tools and the game's log name a level alike, so that a level a report
// names is found in a player's log by the same words.
TEST(LevelNumbersTest, ALevelIsPrintedByItsNumberFromOneWithTheGamesLabel) {
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "level 1 (1-1)"},    {4, "level 5 (1-5)"},   {5, "level 6 (1-6)"},
                 {19, "level 20 (1-20)"}, {20, "level 21 (2-1)"}, {159, "level 160 (8-20)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(tools::LevelName(c.index), c.name);
        const std::string warning = ProfileWarningOfLevel(c.index);
        EXPECT_NE(warning.find(tools::LevelName(c.index) + " has stars \"9\""), std::string::npos) << warning;
    }
}

// A range that cannot be read says why: a reversed one that it is
// reversed, anything else the form it takes.
TEST(LevelNumbersTest, ARangeIsReadFromOneWithBothEndsIn) {
    const char* const form = "takes FIRST-LAST, levels numbered from 1, not \"";
    const struct {
        const char* text;
        bool read;
        int first, last;    // 0-based, when read
        const char* error;  // the whole reason, when not read; null: the form, naming the text
    } cases[] = {
        {"1-10", true, 0, 9, ""},
        {"1-1", true, 0, 0, ""},
        {"21-40", true, 20, 39, ""},
        {"160-160", true, 159, 159, ""},
        {"0-19", false, 0, 0, nullptr},  // the soak's old numbering: no level 0
        {"10-1", false, 0, 0, "10-1 is reversed: give the lower level first (1-10)"},
        {"5-3", false, 0, 0, "5-3 is reversed: give the lower level first (3-5)"},
        {"19-0", false, 0, 0, nullptr},
        {"1-10x", false, 0, 0, nullptr},
        {" 1-10", false, 0, 0, nullptr},
        {"1 - 10", false, 0, 0, nullptr},
        {"-1-3", false, 0, 0, nullptr},
        {"5", false, 0, 0, nullptr},
        {"5-", false, 0, 0, nullptr},
        {"", false, 0, 0, nullptr},
        {"1-99999999999", false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int first = -7, last = -7;
        std::string error = "left from before";
        ASSERT_EQ(tools::ParseLevelRange(c.text, first, last, error), c.read) << error;
        if (c.read) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(first, -7) << "left as it was";
            EXPECT_EQ(last, -7) << "left as it was";
            EXPECT_EQ(error, c.error ? std::string(c.error) : form + std::string(c.text) + "\"");
        }
    }
}

// The soak's levels are given as qnsimulate's are; its old option, which
// counted from 0, is refused by name, so that an old command never plays
// other levels than it asked for.
TEST(LevelNumbersTest, TheSoakTakesLevelsFromOneAndRefusesItsOldOptionNamingTheNewOne) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool runs;
        int first, last;    // 0-based, when it runs
        const char* error;  // part of the reason; empty: the usage alone
    } cases[] = {
        {"the first cluster", {"--data_path", "g", "--pick-levels", "1-20"}, true, 0, 19, ""},
        {"all levels", {"--data_path", "g"}, true, 0, 1 << 20, ""},
        {"the old option", {"--data_path", "g", "--levels", "0-19"}, false, 0, 0, "--pick-levels 1-20"},
        {"the old option, read another way today",
         {"--data_path", "g", "--levels", "1-20", "--moves-levels"},
         false,
         0,
         0,
         "--levels (levels counted from 0) is gone"},
        {"the old option without a value", {"--data_path", "g", "--levels"}, false, 0, 0, "--pick-levels"},
        {"a level 0", {"--data_path", "g", "--pick-levels", "0-19"}, false, 0, 0, "numbered from 1, not \"0-19\""},
        {"a reversed range",
         {"--data_path", "g", "--pick-levels", "20-1"},
         false,
         0,
         0,
         "--pick-levels 20-1 is reversed: give the lower level first (1-20)"},
        {"no game", {"--pick-levels", "1-20"}, false, 0, 0, ""},
        {"an unknown option", {"--data_path", "g", "--level", "1-20"}, false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"qnsoak"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        soak::Options options;
        std::string error = "left from before";
        ASSERT_EQ(soak::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.runs) << error;
        if (c.runs) {
            EXPECT_EQ(options.firstLevel, c.first);
            EXPECT_EQ(options.lastLevel, c.last);
        }
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
    }
    EXPECT_NE(std::string(soak::kUsage).find("[--pick-levels FIRST-LAST]"), std::string::npos);
}

// Levels past the table are refused once the data set is read, naming its
// size, as qnsimulate refuses them: the player would otherwise wait on a
// map without a level it may pick until it counted as stuck. Past the table
// a level has no cluster or place, so it is named by its number alone.
TEST(LevelNumbersTest, TheSoakRefusesLevelsPastTheTableNamingItsSize) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        int levelCount;
        const char* error;  // the whole reason; empty: the levels are played
    } cases[] = {
        {"the whole table", {"--pick-levels", "1-160"}, 160, ""},
        {"the last level alone", {"--pick-levels", "160-160"}, 160, ""},
        {"every level, not picked", {}, 160, ""},
        {"past the table",
         {"--pick-levels", "161-170"},
         160,
         "--pick-levels goes to level 170; the data set has 160 levels"},
        {"one past the end",
         {"--pick-levels", "150-161"},
         160,
         "--pick-levels goes to level 161; the data set has 160 levels"},
        // Level 20 would be 1-20 in a full table.
        {"a smaller table",
         {"--pick-levels", "1-20"},
         10,
         "--pick-levels goes to level 20; the data set has 10 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"qnsoak", "--data_path", "g"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        soak::Options options;
        std::string error;
        ASSERT_TRUE(soak::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
        error = "left from before";
        EXPECT_EQ(soak::CheckPickedLevels(options, c.levelCount, error), !*c.error);
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
