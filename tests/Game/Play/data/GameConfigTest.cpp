/*
 * Tests how GameConfig loads its level table, upgrades, slot prizes and unlock threshold, and the
 * LevelConfig helpers built on that table. The fixture writes a levels.xml workbook into a scratch
 * current folder and hands Load a parsed game.xml. Load reads both and reports failures through
 * the shared main log, which each test clears and then searches. Later tests build GameConfig and
 * LevelConfig directly to check figure unlocking, chip colour draws, level labels, level lookup
 * and the crystals paid for new stars. The colour test pins the global random counter and restores
 * it afterwards so other tests see it unchanged.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/Math/Random.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "support/ProfileStore.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/Sheets.h"
#include "support/TempFolder.h"

// Found by argument lookup, so beside the type rather than in this file's
// unnamed namespace.
static bool operator==(const LevelQuest& a, const LevelQuest& b) {
    // Two quests are equal when both kind and required count match; EXPECT_EQ on quest vectors
    // compares element by element through this.
    return a.kind == b.kind && a.required == b.required;
}

// Lets gtest print a quest as {kind, required} in failure messages instead of its raw bytes.
static void PrintTo(const LevelQuest& quest, std::ostream* out) {
    *out << "{" << quest.kind << ", " << quest.required << "}";
}

namespace {

// A game.xml whose Zorvek element sets the unlock threshold to 40, with sibling elements around it
// so Zorvek is not the root's first child.
const char* const kGameXml = "<Game><Music/><Zorvek stars_count_to_unlock_cluster=\"40\"/><DialogEffects/></Game>";

// Copies the first figureCount entries of the level's figureKinds array so they can be compared as
// a vector; a count of 0 gives an empty vector.
std::vector<int> FigureKinds(const LevelConfig& level) {
    return std::vector<int>(level.figureKinds, level.figureKinds + level.figureCount);
}

// A scratch data folder as the current folder, where each test writes its
// own "data/levels.xml".
class GameConfigTest : public ::testing::Test {
protected:
    // The file manager and the main log outlive a single test, so mounts and texts left by earlier
    // tests are cleared first.
    void SetUp() override {
        file::FileManager::Instance()->mounts.clear();
        logTexts->clear();
        // ASSERT stops the test when the built-in game.xml does not parse, so Load is never handed
        // a broken document by accident.
        ASSERT_EQ(gameXml.Parse(kGameXml), tinyxml2::XML_SUCCESS);
    }

    // The three sheets, with the given rows in the levels sheet.
    void WriteLevels(const std::string& rows) {
        // Only the levels sheet varies; the upgrades and slot machine sheets come from the shared
        // helpers with valid rows, so a failing Load points at the given rows.
        WriteBook("<DataSheet id=\"levels\">\n" + rows + "</DataSheet>\n" +
                  playtest::UpgradesSheet(playtest::ValidUpgradeRows()) + playtest::SlotMachineSheet());
    }
    void WriteBook(const std::string& sheets) {
        support::WriteFileBytes(folder.Path() + "data/levels.xml", "<Data>\n" + sheets + "</Data>\n");
    }
    // Joins every logged text so a test can search the whole log with one find and print all of it
    // on failure.
    std::wstring Log() const {
        std::wstring all;
        for (const std::wstring& text : *logTexts) all += text;
        return all;
    }

    // Declared before cwd because members are built in declaration order and cwd takes this
    // folder's path.
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    std::shared_ptr<std::vector<std::wstring>> logTexts = support::SharedMainLogTexts();
    tinyxml2::XMLDocument gameXml;
    // Built fresh for each test; tests that load several times use a local GameConfig per case so
    // no state carries over.
    GameConfig config;
};

}  // namespace

// num counts from 1 and puts a row at index num-1, so rows 1, 2 and 5 fill indices 0, 1 and 4
// while indices 2 and 3 stay empty gaps.
TEST_F(GameConfigTest, RowsTakeTheirPlaceByNumWithQuestsInColumnOrder) {
    WriteLevels(
        "<Element C1=\"2\" A4=\"12\" chips=\"4\" time=\"0\" A2=\"10\" moves=\"20\" num=\"1\"/>\n"
        "<Element num=\"2\" moves=\"0\" time=\"60.5\" chips=\"3\" S1=\"500\" FF=\"3\"/>\n"
        "<Element F3=\"2\" num=\"5\" moves=\"25\" time=\"0\" chips=\"3\" AA=\"30\"/>\n");
    ASSERT_EQ(config.Load(gameXml), QN_OK) << Log();

    ASSERT_EQ(config.levels.size(), 5u);
    const LevelConfig& first = config.levels[0];
    EXPECT_EQ(first.number, 0);
    EXPECT_EQ(first.moves, 20);
    // In row 1, C1 comes first in the file but last among the quests: A2=10, A4=12 and C1=2 give
    // kinds 2, 4 and 16 in that order.
    EXPECT_EQ(first.quests, (std::vector<LevelQuest>{{2, 10}, {4, 12}, {16, 2}}));
    // chips=4 gives four colour slots; the first two hold 2 and 4, the kinds of this row's A2 and
    // A4 quests, and the rest stay 0.
    EXPECT_EQ(first.chipColours, (std::vector<int>{2, 4, 0, 0}));

    const LevelConfig& timed = config.levels[1];
    EXPECT_EQ(timed.moves, 0);
    EXPECT_FLOAT_EQ(timed.time, 60.5f);
    // Three slots, all 0: neither FF nor S1 fixes a colour.
    EXPECT_EQ(timed.chipColours, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(timed.quests, (std::vector<LevelQuest>{{5, 3}, {15, 500}}));
    // "Any figure" brings no kind of its own.
    EXPECT_TRUE(FigureKinds(timed).empty());

    // Indices 2 and 3 have no row, yet still carry their own index as number and nothing else.
    for (int gap : {2, 3}) {
        const LevelConfig& empty = config.levels[static_cast<std::size_t>(gap)];
        EXPECT_EQ(empty.number, gap);
        EXPECT_EQ(empty.moves, 0);
        EXPECT_EQ(empty.time, 0.0f);
        EXPECT_TRUE(empty.quests.empty());
        EXPECT_TRUE(empty.chipColours.empty());
    }

    const LevelConfig& fifth = config.levels[4];
    EXPECT_EQ(fifth.number, 4);
    EXPECT_EQ(fifth.quests, (std::vector<LevelQuest>{{0, 30}, {8, 2}}));
    // F3 in row 5 gives figure kind 3, while the quest list above holds it as quest kind 8.
    EXPECT_EQ(FigureKinds(fifth), std::vector<int>{3});
    EXPECT_TRUE(FigureKinds(config.levels[0]).empty());

    // The threshold comes from kGameXml and the upgrade and slot values from the helper sheets, so
    // one Load call reads all three sources.
    EXPECT_EQ(config.starsToUnlock, 40);
    EXPECT_EQ(config.upgrades.Get(UPGRADE_BOMB).GetInt(5), 14);
    EXPECT_EQ(config.slotRewards.Get(L"score", 2), 150);
    EXPECT_EQ(config.GetSlotReelPrice(17), 5);
}

// Rows are applied in file order, so the third row, num 2, wins over the first: moves 12, quest
// A3=7, and four chip slots with colour 3 fixed.
TEST_F(GameConfigTest, ALaterRowWithTheSameNumReplacesTheEarlierOne) {
    WriteLevels(
        "<Element num=\"2\" moves=\"10\" time=\"0\" chips=\"3\" AA=\"5\"/>\n"
        "<Element num=\"1\" moves=\"11\" time=\"0\" chips=\"3\" AA=\"6\"/>\n"
        "<Element num=\"2\" moves=\"12\" time=\"0\" chips=\"4\" A3=\"7\"/>\n");
    ASSERT_EQ(config.Load(gameXml), QN_OK) << Log();
    ASSERT_EQ(config.levels.size(), 2u);
    EXPECT_EQ(config.levels[1].moves, 12);
    EXPECT_EQ(config.levels[1].quests, (std::vector<LevelQuest>{{3, 7}}));
    EXPECT_EQ(config.levels[1].chipColours, (std::vector<int>{3, 0, 0, 0}));
    // The row between them, num 1, is untouched by the replacement.
    EXPECT_EQ(config.levels[0].moves, 11);
}

// Each bad row comes second after a valid row, so the log must name record 2 and the level read
// before it must remain.
TEST_F(GameConfigTest, RowsThatCouldNotBePlayedFailTheLoadNamingTheRow) {
    struct Case {
        const char* title;
        const char* row;
        const wchar_t* logged;
    };
    // As shown, num accepts 1 but not 0, negatives, text or 10001; chips takes 3 and 4 but not 0
    // or 5; a quest must ask for at least 1; a row holds at most three quests.
    const Case cases[] = {
        {"no chips", "<Element num=\"3\" moves=\"9\" time=\"0\" AA=\"5\"/>", L"no \"chips\""},
        {"no time", "<Element num=\"3\" moves=\"9\" chips=\"3\" AA=\"5\"/>", L"no \"time\""},
        {"no moves", "<Element num=\"3\" time=\"9\" chips=\"3\" AA=\"5\"/>", L"no \"moves\""},
        {"no num", "<Element moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>", L"no \"num\""},
        {"num 0", "<Element num=\"0\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>", L"num outside"},
        {"num not a number", "<Element num=\"x\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>", L"num outside"},
        {"num negative", "<Element num=\"-1\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>", L"num outside"},
        {"num huge", "<Element num=\"10001\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>", L"num outside"},
        {"chips 0", "<Element num=\"3\" moves=\"9\" time=\"0\" chips=\"0\" AA=\"5\"/>", L"chips outside"},
        {"chips 5", "<Element num=\"3\" moves=\"9\" time=\"0\" chips=\"5\" AA=\"5\"/>", L"chips outside"},
        {"quest of 0", "<Element num=\"3\" moves=\"9\" time=\"0\" chips=\"3\" S1=\"0\"/>", L"\"S1\" asks for less"},
        {"negative quest", "<Element num=\"3\" moves=\"9\" time=\"0\" chips=\"3\" B2=\"-4\"/>",
         L"\"B2\" asks for less"},
        {"four quests", "<Element num=\"3\" moves=\"9\" time=\"0\" chips=\"4\" AA=\"5\" A1=\"5\" F1=\"1\" S1=\"9\"/>",
         L"more than 3 quests"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logTexts->clear();
        WriteLevels(std::string("<Element num=\"1\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>\n") + c.row + "\n");
        // A fresh GameConfig per case keeps levels read in an earlier case from counting.
        GameConfig fresh;
        EXPECT_EQ(fresh.Load(gameXml), QN_FAIL);
        EXPECT_NE(Log().find(L"levels sheet, record 2"), std::wstring::npos) << Log();
        EXPECT_NE(Log().find(c.logged), std::wstring::npos) << Log();
        // Rows read before the bad one stay.
        EXPECT_EQ(fresh.levels.size(), 1u);
    }
}

// Zorvek is looked up only as a direct child of the root, whatever the root is called, and " 7x"
// still reads as 7; when element or attribute is absent, Load fails and the threshold keeps its
// default of 35.
TEST_F(GameConfigTest, TheUnlockThresholdComesFromTheZorvekElement) {
    struct Case {
        const char* xml;
        QNResultEnum result;
        int stars;
    };
    const Case cases[] = {
        {"<Game><Zorvek stars_count_to_unlock_cluster=\"52\"/></Game>", QN_OK, 52},
        {"<Anything><Zorvek stars_count_to_unlock_cluster=\" 7x\"/></Anything>", QN_OK, 7},
        {"<Game><Zorvek/></Game>", QN_FAIL, 35},
        {"<Game><Music stars_count_to_unlock_cluster=\"9\"/></Game>", QN_FAIL, 35},
        {"<Game><Other><Zorvek stars_count_to_unlock_cluster=\"9\"/></Other></Game>", QN_FAIL, 35},
        {"", QN_FAIL, 35},
    };
    // The workbook is written once so that only game.xml varies between cases.
    WriteLevels("<Element num=\"1\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        tinyxml2::XMLDocument document;
        // Parse's result is ignored; for the empty string the document has no root, and Load still
        // fails with the default threshold.
        document.Parse(c.xml);
        GameConfig fresh;
        EXPECT_EQ(fresh.Load(document), c.result);
        EXPECT_EQ(fresh.starsToUnlock, c.stars);
    }
}

// The application hands over an empty document when "data/game.xml" is
// missing or cannot be read, and one that failed to parse when it is no XML
// (that is reported where it is read).
TEST_F(GameConfigTest, AGameXmlThatIsMissingIsReportedAsMissing) {
    WriteLevels("<Element num=\"1\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/>\n");
    struct Case {
        const char* title;
        const char* xml;  // null: never parsed
        const wchar_t* logged;
        const wchar_t* notLogged;
    };
    const Case cases[] = {
        {"missing or unreadable", nullptr, L"data/game.xml is missing", L"Zorvek"},
        {"not XML", "<Game><Zorvek", nullptr, L"data/game.xml is missing"},
        {"no Zorvek element", "<Game/>", L"no \"Zorvek\" element", L"data/game.xml is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        tinyxml2::XMLDocument document;
        // A null xml leaves the document never parsed; the not-XML case parses and fails, so Load
        // sees a document holding an error rather than an empty one.
        if (c.xml) static_cast<void>(document.Parse(c.xml));
        logTexts->clear();
        GameConfig fresh;
        EXPECT_EQ(fresh.Load(document), QN_FAIL);
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::wstring::npos) << Log();
        }
        // Each case also checks that a neighbouring case's message is absent, so the three reports
        // stay apart.
        EXPECT_EQ(Log().find(c.notLogged), std::wstring::npos) << Log();
    }
}

// Each case leaves one of the three sheets out of the workbook and expects Load to fail naming
// that sheet; the last check deletes the workbook file itself.
TEST_F(GameConfigTest, EachSheetAndTheFileAreRequired) {
    const std::string levels =
        "<DataSheet id=\"levels\"><Element num=\"1\" moves=\"9\" time=\"0\" chips=\"3\" AA=\"5\"/></DataSheet>";
    const std::string upgrades = playtest::UpgradesSheet(playtest::ValidUpgradeRows());
    const std::string slots = playtest::SlotMachineSheet();
    struct Case {
        const char* title;
        std::string sheets;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"no levels", upgrades + slots, L"no \"levels\" sheet"},
        {"no upgrades", levels + slots, L"no \"upgrades\" sheet"},
        {"no slot prizes", levels + upgrades, L"no \"slotmachine\" sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logTexts->clear();
        WriteBook(c.sheets);
        GameConfig fresh;
        EXPECT_EQ(fresh.Load(gameXml), QN_FAIL);
        EXPECT_NE(Log().find(c.logged), std::wstring::npos) << Log();
    }

    // Removing data/levels.xml makes Load fail on reading the file, with its own message.
    std::remove((folder.Path() + "data/levels.xml").c_str());
    logTexts->clear();
    GameConfig fresh;
    EXPECT_EQ(fresh.Load(gameXml), QN_FAIL);
    EXPECT_NE(Log().find(L"data/levels.xml cannot be read"), std::wstring::npos) << Log();
}

// EnableFigureForQuest(figure, quest) gives the figure to the first level whose quests include
// that kind and to every level after it: figure 3 from index 3, figure 4 from index 1; quest kind
// 6, asked by no level, adds nothing.
TEST(GameConfigFigures, AFigureKindExistsFromTheFirstLevelThatAsksForIt) {
    // Quest kinds per level; {} is a level without quests.
    const std::vector<std::vector<int>> questsByLevel = {
        {}, {0}, {5}, {8, 0}, {}, {1}, {8},
    };
    GameConfig config;
    for (const std::vector<int>& kinds : questsByLevel) {
        LevelConfig level;
        for (int kind : kinds) level.quests.push_back({kind, 1});
        config.levels.push_back(level);
    }
    config.EnableFigureForQuest(3, 8);
    config.EnableFigureForQuest(1, 6);  // never asked for
    config.EnableFigureForQuest(4, 0);

    // At index 3 and beyond both figures apply, listed 3 then 4.
    const std::vector<std::vector<int>> expected = {
        {}, {4}, {4}, {3, 4}, {3, 4}, {3, 4}, {3, 4},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(FigureKinds(config.levels[i]), expected[i]) << "level " << i;
    }
}

// The first level asking for quest 8 is index 12, so index 11 has no figure and indices 12 to 19
// all have figure 3.
TEST(GameConfigFigures, FigureKindTwelveLevelsIn) {
    GameConfig config;
    config.levels.resize(20);
    config.levels[12].quests.push_back({8, 3});
    config.EnableFigureForQuest(3, 8);
    EXPECT_TRUE(FigureKinds(config.levels[11]).empty());
    for (std::size_t i = 12; i < 20; ++i) EXPECT_EQ(FigureKinds(config.levels[i]), std::vector<int>{3}) << i;
}

// GetChipColours keeps fixed colours in place and fills each 0 slot with a colour drawn from the
// global random counter, each draw advancing it by one.
TEST(LevelConfigColours, FixedColoursFirstThenFreeOnesInTheEnginesSequence) {
    struct Case {
        std::vector<int> colours;
        std::vector<int> drawn;
        uint32_t counterAfter;
    };
    // One run from a fresh counter: each draw continues where the last ended.
    const Case cases[] = {
        {{2, 4, 0, 0}, {2, 4, 3, 1}, 2}, {{0, 0, 0}, {1, 2, 3}, 5},  {{1, 2, 3}, {1, 2, 3}, 5},
        {{0, 0, 0, 0}, {3, 2, 4, 1}, 9}, {{3, 0, 0}, {3, 4, 2}, 11},
    };
    // The counter is set to 0 so the sequence is fixed, then restored. Traced: {2,4,0,0} fills two
    // slots, counter 0 to 2; {0,0,0} takes three, 2 to 5; {1,2,3} draws none and leaves 5; four
    // free slots reach 9 and two more 11; in these cases no drawn colour repeats one already
    // listed.
    const uint32_t saved = math::RandomSeed();
    math::RandomSeed() = 0;
    for (const Case& c : cases) {
        LevelConfig level;
        level.chipColours = c.colours;
        // out starts with a stray 9 to show the call replaces its contents rather than appending.
        std::vector<int> out = {9};
        EXPECT_EQ(level.GetChipColours(&out), QN_OK);
        EXPECT_EQ(out, c.drawn);
        EXPECT_EQ(math::RandomSeed(), c.counterAfter);
    }
    math::RandomSeed() = saved;
}

// A level without chip colours, such as a gap in the table, fails, leaves out empty and logs one
// line naming it by number from 1 and label: index 25 becomes Level 26 (2-6).
TEST(LevelConfigColours, ALevelWithoutColoursCannotStartABoard) {
    auto log = support::SharedMainLogTexts();
    log->clear();
    LevelConfig gap;
    gap.number = 25;
    std::vector<int> out = {1};
    EXPECT_EQ(gap.GetChipColours(&out), QN_FAIL);
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(log->size(), 1u);
    EXPECT_NE(log->front().find(L"Level 26 (2-6) has no chip colours"), std::wstring::npos) << log->front();
}

// The level as the player reads it: its cluster of twenty and its place in
// it, both counted from 1.
TEST(LevelConfigLabel, ClusterAndPlaceCountFromOne) {
    const struct {
        int level;
        const wchar_t* label;
    } cases[] = {{0, L"1-1"}, {19, L"1-20"}, {20, L"2-1"}, {25, L"2-6"}, {159, L"8-20"}, {160, L"9-1"}, {-1, L"-1"}};
    // Label gives cluster level/20+1 and place level%20+1: 25 gives 2-6 and 160 gives 9-1; -1
    // prints as the number alone.
    for (const auto& c : cases) EXPECT_EQ(LevelConfig::Label(c.level), c.label) << c.level;
}

// The level as the log names it: its number from 1, as the tools and
// docs/balance.md count, then its label.
TEST(LevelConfigLabel, TheLogNamesALevelByItsNumberFromOneThenItsLabel) {
    const struct {
        int level;
        const wchar_t* name;
    } cases[] = {{0, L"1 (1-1)"},
                 {5, L"6 (1-6)"},
                 {19, L"20 (1-20)"},
                 {25, L"26 (2-6)"},
                 {159, L"160 (8-20)"},
                 {-1, L"-1"},
                 {INT_MAX, L"2147483648 (107374183-8)"}};
    // The number from 1 does not overflow int: INT_MAX prints as 2147483648, with cluster
    // 2147483647/20+1 = 107374183 and place 2147483647%20+1 = 8.
    for (const auto& c : cases) EXPECT_EQ(LevelConfig::NumberAndLabel(c.level), c.name) << c.level;
}

// The one check a level number gets: the table's row, or nothing.
TEST(GameConfigLevels, ALevelIsFoundOnlyWithinTheTable) {
    GameConfig config;
    EXPECT_EQ(config.FindLevel(0), nullptr) << "an empty table";
    config.levels.resize(3);
    const struct {
        int level;
        int row;  // -1: none
    } cases[] = {{0, 0}, {2, 2}, {3, -1}, {-1, -1}, {INT_MIN, -1}, {INT_MAX, -1}};
    for (const auto& c : cases) {
        // Rows 0 and 2 of a three-row table are found by address; 3, -1 and both int extremes
        // return null.
        const LevelConfig* expected = c.row < 0 ? nullptr : &config.levels[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(config.FindLevel(c.level), expected) << c.level;
    }
}

// Star 1 pays 5 crystals, star 2 pays 10 and star 3 pays 15, only above the stored best, which
// keeps the higher count capped at 3. Traced: best 1 to 3 pays 10+15 = 25; best 2 to 7 caps at 3
// and pays 15; a lower or equal count pays 0 and keeps the old best.
TEST(GameConfigStars, NewStarsPayTheirCrystalsOnce) {
    struct Case {
        int best;  // -1: no entry yet
        int stars;
        int earned;
        int stored;
    };
    const Case cases[] = {
        {-1, 1, 5, 1}, {0, 1, 5, 1}, {1, 2, 10, 2}, {0, 3, 30, 3}, {1, 3, 25, 3},
        {3, 2, 0, 3},  {2, 2, 0, 2}, {0, 0, 0, 0},  {2, 7, 15, 3},
    };
    GameConfig config;
    for (const Case& c : cases) {
        // A new store and profile per case, so each case starts from its own best for level 7.
        playtest::ProfileStore store;
        store.profiles->Load();
        GameProfile profile(*store.profiles);
        // best -1 skips this call, leaving level 7 without an entry, which pays as a best of 0
        // does.
        if (c.best >= 0) profile.SetLevelStars(7, c.best);
        EXPECT_EQ(config.RecordLevelStars(profile, 7, c.stars), c.earned) << c.best << " -> " << c.stars;
        EXPECT_EQ(profile.GetLevelStars(7), c.stored) << c.best << " -> " << c.stars;
    }
}
