/*
 * Checks SlotRewards, which loads a slot machine prize sheet from a GameDataXml built by
 * playtest::Book and answers Get(name, count) with the prize for that many equal icons in the
 * named row. Load must run first. It fails when the sheet or one of its columns is missing, and it
 * logs rows that don't match the prize names it expects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Game/Play/data/SlotRewards.h"
#include "support/RecordingLogOutput.h"
#include "support/Sheets.h"

TEST(SlotRewardsTest, PaysTheColumnOfTheNumberOfEqualIcons) {
    SlotRewards rewards;
    std::unique_ptr<data::GameDataXml> book = playtest::Book(playtest::SlotMachineSheet());
    ASSERT_EQ(rewards.Load(*book), QN_OK);

    struct Case {
        const wchar_t* name;
        int n;
        int prize;
    };
    // n is the count of equal icons: 1..5 pick a column of the named row, while 0, 6 and -1 pay
    // nothing, as do "crystal" and the empty name, which have no row.
    const Case cases[] = {
        {L"score", 1, 50},   {L"score", 3, 300}, {L"score", 5, 1000},     {L"time", 2, 4},
        {L"crystall", 5, 5}, {L"score", 0, 0},   {L"score", 6, 0},        {L"score", -1, 0},
        {L"crystal", 3, 0},  {L"", 1, 0},        {L"luck_score", 4, 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewards.Get(c.name, c.n), c.prize) << c.n;
    }
}

TEST(SlotRewardsTest, AMissingSheetOrColumnFailsTheLoad) {
    std::string sheet = playtest::SlotMachineSheet();
    const std::string column = " eq3=\"300\"";
    // Only the first eq3 in the sheet is removed, so the row holding it fails the load.
    sheet.erase(sheet.find(column), column.size());
    std::unique_ptr<data::GameDataXml> withoutColumn = playtest::Book(sheet);
    SlotRewards rewards;
    EXPECT_EQ(rewards.Load(*withoutColumn), QN_FAIL);
    // Rows read before the bad one keep their prizes.
    EXPECT_EQ(rewards.Get(L"luck", 5), 5);

    // An empty text gives a book with no slot machine sheet.
    std::unique_ptr<data::GameDataXml> withoutSheet = playtest::Book("");
    SlotRewards empty;
    EXPECT_EQ(empty.Load(*withoutSheet), QN_FAIL);
}

TEST(SlotRewardsTest, AMisspeltRowIsLoggedAndItsPrizeIsNothing) {
    auto texts = support::SharedMainLogTexts();
    auto log = [&] {
        std::wstring all;
        for (const std::wstring& text : *texts) all += text;
        return all;
    };
    texts->clear();
    SlotRewards valid;
    ASSERT_EQ(valid.Load(*playtest::Book(playtest::SlotMachineSheet())), QN_OK);
    EXPECT_TRUE(texts->empty()) << "every prize has its row";

    std::string sheet = playtest::SlotMachineSheet();
    const std::string right = "name=\"crystall\"";
    // Renaming one row leaves the expected crystall prize without a row and adds a row that is no
    // prize; each is logged on its own.
    sheet.replace(sheet.find(right), right.size(), "name=\"crystal\"");
    texts->clear();
    SlotRewards misspelt;
    ASSERT_EQ(misspelt.Load(*playtest::Book(sheet)), QN_OK) << "the rest still pays";
    EXPECT_EQ(misspelt.Get(L"crystall", 3), 0);
    EXPECT_EQ(misspelt.Get(L"score", 3), 300);
    EXPECT_NE(log().find(L"no row \"crystall\""), std::wstring::npos) << base::ToNarrow(log(), base::ENCODING_UTF8);
    EXPECT_NE(log().find(L"row \"crystal\" is no prize"), std::wstring::npos)
        << base::ToNarrow(log(), base::ENCODING_UTF8);
}
