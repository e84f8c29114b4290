// The record follows the current player: switching, removing and leaving
// the placeholder read the new player's record, and any player's stars are
// read from the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Game/Play/data/GameProfile.h"
#include "GameProfileFixture.h"
#include "support/ProfileStore.h"

namespace {

using profiletest::AnnSnapshot;
using profiletest::GameProfileTest;
using profiletest::kAnnRecord;
using profiletest::Node;
using profiletest::Snapshot;
using profiletest::Take;

std::string Narrow(const std::wstring& text) { return base::ToNarrow(text, base::ENCODING_UTF8); }

}  // namespace

TEST_F(GameProfileTest, SwitchingToAnotherPlayerCarriesNothingOver) {
    LoadFile(std::string(kAnnRecord) +
             "  <Profile name=\"Bob\"/>\n"
             "  <Profile name=\"Cid\">\n"
             "    <GameProfile crystals=\"7\" last_cluster=\"0\">\n"
             "      <Level num=\"0\" stars=\"1\"/>\n"
             "    </GameProfile>\n"
             "  </Profile>\n");
    ASSERT_EQ(profile.Load(), QN_OK);
    ASSERT_EQ(Take(profile), AnnSnapshot());

    // Bob has never played: a clean record, whatever Ann had.
    store.profiles->SelectProfile(L"Bob");
    ASSERT_EQ(profile.Load(), QN_OK);
    EXPECT_EQ(Take(profile), Snapshot());
    profile.SetCrystals(1);
    for (const Node& node : SavedNodes("Bob")) EXPECT_NE(node.tag, "Tutorial") << "Ann's tutorial leaked";

    // Cid's record holds only what Cid earned.
    store.profiles->SelectProfile(L"Cid");
    ASSERT_EQ(profile.Load(), QN_OK);
    Snapshot cid;
    cid.stars = {1};
    cid.crystals = 7;
    EXPECT_EQ(Take(profile), cid);

    // And Ann's record on disk is still hers.
    store.profiles->SelectProfile(L"Ann");
    ASSERT_EQ(profile.Load(), QN_OK);
    EXPECT_EQ(Take(profile), AnnSnapshot());
}

TEST_F(GameProfileTest, WithoutACurrentProfileNothingIsReadOrWritten) {
    // The store was never loaded: no document, no current profile.
    profile.SetCrystals(9);
    EXPECT_EQ(profile.Save(), QN_OK);
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
    EXPECT_EQ(profile.Load(), QN_OK);
    EXPECT_EQ(Take(profile), Snapshot());
}

// Every way the current player changes goes through the record, so a record
// read for one player is never saved under another's name.
TEST_F(GameProfileTest, ChangingThePlayerReadsTheNewPlayersRecord) {
    const std::string placeholder = "  <Profile name=\"" + Narrow(file::Profiles::kPlaceholderName) + "\"/>\n";
    struct Case {
        const char* title;
        std::string file;
        std::function<QNResultEnum(GameProfile&)> change;
        const char* current;
    };
    const Case cases[] = {
        // The placeholder is current (written so in the file) and Ann exists.
        {"leaving the placeholder", placeholder + kAnnRecord, [](GameProfile& p) { return p.LeavePlaceholder(); },
         "Ann"},
        {"switching to a named player", std::string("  <Profile name=\"Bob\"/>\n") + kAnnRecord,
         [](GameProfile& p) { return p.SwitchTo(L"Ann"); }, "Ann"},
        // Bob is current and goes; Ann, the first left, becomes current.
        {"removing the current player", std::string("  <Profile name=\"Bob\"/>\n") + kAnnRecord,
         [](GameProfile& p) { return p.Remove(L"Bob"); }, "Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const bool placeholderFirst = c.file.rfind(placeholder, 0) == 0;
        store.WriteFile(std::string("<Profiles currentProfile=\"") +
                        (placeholderFirst ? Narrow(file::Profiles::kPlaceholderName) : "Bob") + "\">\n" + c.file +
                        "</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile.Load(), QN_OK);
        ASSERT_EQ(Take(profile), Snapshot());
        const std::vector<Node> before = SavedNodes("Ann");

        ASSERT_EQ(c.change(profile), QN_OK);
        EXPECT_EQ(Narrow(store.profiles->GetCurrentProfileName()), c.current);
        EXPECT_EQ(Take(profile), AnnSnapshot());
        // Saving now writes Ann's own progress back, not the record held before.
        ASSERT_EQ(profile.Save(), QN_OK);
        std::vector<Node> after = SavedNodes("Ann");
        std::vector<Node> levelsBefore, levelsAfter;
        for (const Node& n : before)
            if (n.tag == "Level") levelsBefore.push_back(n);
        for (const Node& n : after)
            if (n.tag == "Level") levelsAfter.push_back(n);
        EXPECT_EQ(levelsAfter, levelsBefore);
        EXPECT_EQ(levelsAfter.size(), 2u);
    }
}

TEST_F(GameProfileTest, PlayerNamesLeaveOutThePlaceholder) {
    store.WriteFile("<Profiles currentProfile=\"" + Narrow(file::Profiles::kPlaceholderName) +
                    "\">\n  <Profile name=\"" + Narrow(file::Profiles::kPlaceholderName) +
                    "\"/>\n  <Profile name=\"Bob\"/>\n</Profiles>\n");
    store.profiles->Load();
    EXPECT_FALSE(profile.HasPlayer());
    EXPECT_EQ(profile.GetPlayerNames(), std::vector<std::wstring>{L"Bob"});
    // Without a named player the placeholder stays.
    ASSERT_EQ(profile.Remove(L"Bob"), QN_OK);
    ASSERT_EQ(profile.LeavePlaceholder(), QN_OK);
    EXPECT_FALSE(profile.HasPlayer());
    ASSERT_EQ(profile.SwitchTo(L"Cid"), QN_OK);
    EXPECT_TRUE(profile.HasPlayer());
    EXPECT_EQ(profile.GetPlayerNames(), std::vector<std::wstring>{L"Cid"});
    // The switch is on disk.
    EXPECT_NE(store.ReadFile().find("currentProfile=\"Cid\""), std::string::npos);
}

// A player's star total is read from the saved record without making the
// player current, and agrees with what the record holds once loaded.
TEST_F(GameProfileTest, StoredStarsOfAnyPlayerCountAsTheLoadedRecordDoes) {
    struct Case {
        const char* title;
        const char* levels;  // the children of Cid's "GameProfile"; null: no record
        int stars;
    };
    const Case cases[] = {
        {"three levels", "<Level num=\"0\" stars=\"3\"/><Level num=\"1\" stars=\"2\"/><Level num=\"7\" stars=\"1\"/>",
         6},
        {"an empty record", "", 0},
        {"no record", nullptr, 0},
        {"stars clamped", "<Level num=\"0\" stars=\"9\"/><Level num=\"1\" stars=\"-4\"/>", 3},
        {"a level listed twice counts its last value", "<Level num=\"2\" stars=\"3\"/><Level num=\"2\" stars=\"1\"/>",
         1},
        {"unusable levels skipped",
         "<Level stars=\"3\"/><Level num=\"4\"/><Level num=\"-1\" stars=\"3\"/><Level num=\"10000\" stars=\"3\"/>"
         "<Level num=\"3\" stars=\"2\"/>",
         2},
        {"other children ignored", "<SlotMachine num=\"1\"/><Level num=\"1\" stars=\"2\"/><Tutorial level=\"1\"/>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string cid = "  <Profile name=\"Cid\"/>\n";
        if (c.levels) {
            cid = std::string("  <Profile name=\"Cid\"><GameProfile crystals=\"0\" last_cluster=\"0\">") + c.levels +
                  "</GameProfile></Profile>\n";
        }
        LoadFile(std::string(kAnnRecord) + cid);
        EXPECT_EQ(profile.GetStoredStars(L"Cid"), c.stars);
        EXPECT_EQ(profile.GetPlayerName(), L"Ann") << "reading leaves the current player";
        EXPECT_EQ(profile.GetStoredStars(L"Dan"), -1);

        ASSERT_EQ(profile.SwitchTo(L"Cid"), QN_OK);
        int loaded = 0;
        for (int level = 0; level < profile.GetLevelCount(); ++level) loaded += profile.GetLevelStars(level);
        EXPECT_EQ(loaded, c.stars);
    }
    EXPECT_EQ(profile.GetStoredStars(L"Ann"), 5);
}

TEST_F(GameProfileTest, ThePlayerNameIsEmptyWhileThePlaceholderIsCurrent) {
    store.profiles->Load();
    EXPECT_EQ(store.profiles->GetCurrentProfileName(), file::Profiles::kPlaceholderName);
    EXPECT_EQ(profile.GetPlayerName(), L"");
    ASSERT_EQ(profile.SwitchTo(L"Eve"), QN_OK);
    EXPECT_EQ(profile.GetPlayerName(), L"Eve");
}
