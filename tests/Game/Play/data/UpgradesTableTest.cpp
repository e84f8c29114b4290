/*
 * Checks that UpgradesTable reads an upgrades sheet into one block per upgrade kind, holding six
 * levels (base, up1 to up5) of ints, floats, prices and semicolon lists. It also checks that the
 * table rejects sheets whose values would make a bonus blast out of range. The fixture renders a
 * map of row names to six column cells into a sheet, wraps it in a book and loads it into its
 * table. Failures are then matched against text gathered from the main log. SplitList, the helper
 * that turns a semicolon list into ints, is tested on its own at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/data/UpgradesTable.h"
#include "support/ProfileStore.h"
#include "support/RecordingLogOutput.h"
#include "support/Sheets.h"

namespace {

using playtest::UpgradeColumns;

class UpgradesTableTest : public ::testing::Test {
protected:
    // The log vector is shared with the main log output, so it is emptied before each test to keep
    // earlier messages out of Log().
    void SetUp() override { logTexts->clear(); }

    // The book lives only for this call; the result of Load is QN_OK or QN_FAIL in these tests.
    QNResultEnum LoadRows(const std::map<std::string, UpgradeColumns>& rows) {
        std::unique_ptr<data::GameDataXml> book = playtest::Book(playtest::UpgradesSheet(rows));
        return table.Load(*book);
    }
    // All entries are joined so a message can be found with one find, however the log split it.
    std::wstring Log() const {
        std::wstring all;
        for (const std::wstring& text : *logTexts) all += text;
        return all;
    }

    std::shared_ptr<std::vector<std::wstring>> logTexts = support::SharedMainLogTexts();
    UpgradesTable table;
};

}  // namespace

// A row whose name matches no kind, such as golden_val, is ignored and does not fail the load.
TEST_F(UpgradesTableTest, EveryRowFillsItsKindsBlock) {
    auto rows = playtest::ValidUpgradeRows();
    rows["golden_val"] = {"9", "9", "9", "9", "9", "9"};  // not one of the fifteen: skipped
    ASSERT_EQ(LoadRows(rows), QN_OK) << Log();

    // Each block records its own index, so Get(kind).kind equals kind for all kinds from 0 to
    // kUpgradeKindCount - 1.
    for (int kind = 0; kind < kUpgradeKindCount; ++kind) EXPECT_EQ(table.Get(kind).kind, kind);

    const UpgradeInfo& bomb = table.Get(UPGRADE_BOMB);
    EXPECT_EQ(std::vector<int>(bomb.ints, bomb.ints + 6), (std::vector<int>{4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(std::vector<int>(bomb.prices, bomb.prices + 6), (std::vector<int>{0, 13, 23, 33, 43, 53}));

    // The accessors take a level from 0 (base) to 5 (up5).
    const UpgradeInfo& time = table.Get(UPGRADE_TIME);
    EXPECT_FLOAT_EQ(time.GetFloat(1), 2.5f);
    EXPECT_FLOAT_EQ(time.GetFloat(5), 12.5f);
    EXPECT_EQ(time.GetInt(3), 3);
    EXPECT_EQ(time.GetPrice(2), 20);

    EXPECT_EQ(table.Get(UPGRADE_LIGHTNING).GetInt(5), 7);
    EXPECT_EQ(table.Get(UPGRADE_SLOT_MACHINE).GetInt(0), 6);
    EXPECT_FLOAT_EQ(table.Get(UPGRADE_LUCK).GetFloat(4), 0.4f);
    // A list kind keeps the split list of each level: chained bomb at level 3 is "4;3;2", read as
    // {4, 3, 2}.
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_BOMB).GetList(3), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_LIGHTNING).GetList(0), (std::vector<int>{2, 1}));
    // Only list kinds have lists; others have none.
    EXPECT_TRUE(table.Get(UPGRADE_BOMB).GetList(2).empty());

    // The shop shows the price of the level after the player's: "up3" at level 2.
    EXPECT_EQ(table.Get(UPGRADE_BOMB).GetNextPrice(2), 33);
    // At level 0 the next price is up1's, 16 for luck.
    EXPECT_EQ(table.Get(UPGRADE_LUCK).GetNextPrice(0), 16);
}

// Levels are clamped to 0..5: level 9 reads up5 (14), level -1 reads base (4), and at level 5,
// with no level 6, the next price stays up5's 53.
TEST_F(UpgradesTableTest, ALevelOutsideTheTableReadsTheNearestRowInsteadOfPastIt) {
    ASSERT_EQ(LoadRows(playtest::ValidUpgradeRows()), QN_OK);
    const UpgradeInfo& bomb = table.Get(UPGRADE_BOMB);
    EXPECT_EQ(bomb.GetInt(9), 14);
    EXPECT_EQ(bomb.GetInt(-1), 4);
    EXPECT_EQ(bomb.GetNextPrice(5), 53);
}

// GetCurrentValue picks the list at the profile's level of that kind: a fresh profile is at level
// 0, giving {3, 2}, and at level 4 chained bomb gives {5, 4, 3}.
TEST_F(UpgradesTableTest, ChainedValueFollowsThePlayersLevelOfThatKind) {
    ASSERT_EQ(LoadRows(playtest::ValidUpgradeRows()), QN_OK);
    playtest::ProfileStore store;
    GameProfile profile(*store.profiles);
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_BOMB).GetCurrentValue(profile), (std::vector<int>{3, 2}));
    profile.SetUpgradeLevel(UPGRADE_CHAINED_BOMB, 4);
    profile.SetUpgradeLevel(UPGRADE_CHAINED_LIGHTNING, 1);
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_BOMB).GetCurrentValue(profile), (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_LIGHTNING).GetCurrentValue(profile), (std::vector<int>{2, 2}));
}

TEST_F(UpgradesTableTest, ARepeatedListRowReplacesTheEarlierOne) {
    // Rows are read in document order; the map writes them sorted, so the
    // repeat is built by hand.
    std::string sheet = playtest::UpgradesSheet(playtest::ValidUpgradeRows());
    // The repeat goes before the last closing tag, so it comes after the original row; both level
    // 5 ({7, 7}) and level 0 ({1}) change, so the whole row is replaced, not merged.
    sheet.insert(
        sheet.rfind("</DataSheet>"),
        "  <Element name=\"chained_bomb_val\" base=\"1\" up1=\"1\" up2=\"1\" up3=\"1\" up4=\"1\" up5=\"7;7\"/>\n");
    std::unique_ptr<data::GameDataXml> book = playtest::Book(sheet);
    ASSERT_EQ(table.Load(*book), QN_OK);
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_BOMB).GetList(5), (std::vector<int>{7, 7}));
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_BOMB).GetList(0), (std::vector<int>{1}));
}

// Each case drops a row or replaces one row's cells, loads into a new table, and expects QN_FAIL
// plus a log line holding the given text. A plain value v makes v + 1 cells, and so do the first
// entries of chained lists, so -1 and 44 are refused. Later chained entries count as written, so
// an empty piece (read as 0) and 45 are refused.
TEST_F(UpgradesTableTest, SheetsThatWouldBreakABonusAreRejected) {
    struct Case {
        const char* title;
        const char* row;
        UpgradeColumns columns;  // empty: the row is left out
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"a row missing", "luck_val", {}, L"no row \"luck_val\""},
        {"a column missing", "bomb_cost", {"0", "1", "2", std::nullopt, "4", "5"}, L"\"up3\""},
        // value + 1 cells: 44 is the largest blast.
        {"bomb of 45 cells", "bomb_val", {"4", "6", "8", "10", "12", "44"}, L"blast size"},
        {"bomb read from a negative", "bomb_val", {"-1", "6", "8", "10", "12", "14"}, L"blast size"},
        {"lightning of 45 cells", "lightning_val", {"2", "3", "4", "5", "6", "44"}, L"blast size"},
        {"empty later blast from a doubled ;",
         "chained_bomb_val",
         {"3;2", "3;;2", "4;3", "4", "5", "6"},
         L"blast size"},
        {"empty later blast from a trailing ;",
         "chained_lightning_val",
         {"2;1", "2;2;", "3", "3", "3", "4"},
         L"blast size"},
        {"first blast of 0 cells", "chained_bomb_val", {"-1", "3", "4", "4", "5", "6"}, L"blast size"},
        {"later blast of 45 cells", "chained_bomb_val", {"3;45", "3", "4", "4", "5", "6"}, L"blast size"},
        {"first blast of 45 cells", "chained_lightning_val", {"44", "3", "4", "4", "5", "6"}, L"blast size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logTexts->clear();
        auto rows = playtest::ValidUpgradeRows();
        // Empty columns mean the row is erased from the map, so the sheet has no such row.
        if (c.columns.empty()) {
            rows.erase(c.row);
        } else {
            rows[c.row] = c.columns;
        }
        // A new table for each case, so no case sees blocks loaded by an earlier one.
        UpgradesTable fresh;
        std::unique_ptr<data::GameDataXml> book = playtest::Book(playtest::UpgradesSheet(rows));
        EXPECT_EQ(fresh.Load(*book), QN_FAIL);
        EXPECT_NE(Log().find(c.logged), std::wstring::npos) << Log();
    }
}

// The edges that load: a bomb of 0 or 43, a chained first entry of 0 or 43, and a later entry of 1
// or 44.
TEST_F(UpgradesTableTest, BlastSizesAtTheirBoundsAreKept) {
    auto rows = playtest::ValidUpgradeRows();
    rows["bomb_val"] = {"0", "6", "8", "10", "12", "43"};
    // The first entry counts the bonus's own cell: 0 is a blast of one cell.
    rows["chained_bomb_val"] = {"0;1", "3", "4", "4", "5", "43;44"};
    ASSERT_EQ(LoadRows(rows), QN_OK) << Log();
    EXPECT_EQ(table.Get(UPGRADE_BOMB).GetInt(5), 43);
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_BOMB).GetList(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(table.Get(UPGRADE_CHAINED_BOMB).GetList(5), (std::vector<int>{43, 44}));
}

// The load fails on time_val's missing up3, but base to up2 are already stored (1, 2, 3) and up3
// to up5 stay 0.
TEST_F(UpgradesTableTest, AMissingColumnKeepsTheLevelsReadBeforeIt) {
    auto rows = playtest::ValidUpgradeRows();
    rows["time_val"] = {"1", "2", "3", std::nullopt, "5", "6"};
    ASSERT_EQ(LoadRows(rows), QN_FAIL);
    // The fixture writes rows in name order, time_val last.
    const UpgradeInfo& time = table.Get(UPGRADE_TIME);
    EXPECT_EQ(std::vector<float>(time.floats, time.floats + 6), (std::vector<float>{1, 2, 3, 0, 0, 0}));
}

// A book with only a slot machine sheet has no "upgrades" sheet; Load fails and names the sheet it
// looked for.
TEST_F(UpgradesTableTest, ABookWithoutTheSheetIsRejected) {
    std::unique_ptr<data::GameDataXml> book = playtest::Book(playtest::SlotMachineSheet());
    EXPECT_EQ(table.Load(*book), QN_FAIL);
    EXPECT_NE(Log().find(L"\"upgrades\""), std::wstring::npos);
}

// Each piece between semicolons is read on its own: an empty piece gives 0, so "" gives {0} and
// "1;;2;" gives {1, 0, 2, 0}. Leading spaces are skipped, reading stops at the first non-digit ("
// 7x" gives 7), and a number too large reads as 2147483647.
TEST(UpgradesTableSplitList, CutsAtEverySemicolonAndReadsEachPieceAsAtoi) {
    struct Case {
        const wchar_t* text;
        std::vector<int> values;
    };
    const Case cases[] = {
        {L"3;2", {3, 2}},
        {L"5", {5}},
        {L"", {0}},
        {L"1;;2;", {1, 0, 2, 0}},
        {L" 7x", {7}},
        {L"-1", {-1}},
        {L"4; 3 ;2", {4, 3, 2}},
        {L"99999999999", {2147483647}},
    };
    for (const Case& c : cases) {
        // The wide text is narrowed only to print which case failed.
        EXPECT_EQ(UpgradesTable::SplitList(c.text), c.values) << base::ToNarrow(c.text, base::ENCODING_UTF8);
    }
}
