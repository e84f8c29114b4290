// A player's record: its saved form, when it is saved, what a damaged file
// leaves of it, and the clusters its stars open.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/Sound/SoundSystem.h"
#include "Game/Play/data/GameConfig.h"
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

}  // namespace

TEST_F(GameProfileTest, SavedRecordHasItsDocumentedFormAndLoadsBackTheSame) {
    // Loading the store first lets each setter below write the file at once; without a loaded
    // store the setters change memory only, as the cluster test relies on.
    store.profiles->Load();
    profile.SetLevelStars(5, 3);
    profile.SetLevelStars(0, 2);
    profile.AddSlotReel(7);
    profile.AddSlotReel(3);
    profile.SetUpgradeLevel(UPGRADE_BOMB, 4);
    profile.SetUpgradeLevel(UPGRADE_LUCK, 1);
    profile.SetTutorialComplete(16);
    profile.SetTutorialComplete(2);
    profile.SetLastCluster(2);
    profile.SetCrystals(120);

    using A = std::vector<std::pair<std::string, std::string>>;
    // Level entries run from 0 to the highest level set, and unset levels get 0 stars. Reels and
    // tutorials come out ascending whatever order they were added in. There is one BonusUpgrade
    // per kind 0..6, which puts UPGRADE_BOMB at num 3 and UPGRADE_LUCK at num 6. Only completed
    // tutorials appear, and volumes are written with six decimals.
    const std::vector<Node> expected = {
        {"GameProfile", A{{"crystals", "120"},
                          {"last_cluster", "2"},
                          {"sounds_volume", "0.500000"},
                          {"music_volume", "0.500000"},
                          {"is_windowed", "0"}}},
        {"Level", A{{"num", "0"}, {"stars", "2"}}},
        {"Level", A{{"num", "1"}, {"stars", "0"}}},
        {"Level", A{{"num", "2"}, {"stars", "0"}}},
        {"Level", A{{"num", "3"}, {"stars", "0"}}},
        {"Level", A{{"num", "4"}, {"stars", "0"}}},
        {"Level", A{{"num", "5"}, {"stars", "3"}}},
        {"SlotMachine", A{{"num", "3"}}},
        {"SlotMachine", A{{"num", "7"}}},
        {"BonusUpgrade", A{{"num", "0"}, {"upgrade", "0"}}},
        {"BonusUpgrade", A{{"num", "1"}, {"upgrade", "0"}}},
        {"BonusUpgrade", A{{"num", "2"}, {"upgrade", "0"}}},
        {"BonusUpgrade", A{{"num", "3"}, {"upgrade", "4"}}},
        {"BonusUpgrade", A{{"num", "4"}, {"upgrade", "0"}}},
        {"BonusUpgrade", A{{"num", "5"}, {"upgrade", "0"}}},
        {"BonusUpgrade", A{{"num", "6"}, {"upgrade", "1"}}},
        {"Tutorial", A{{"level", "2"}, {"complete", "1"}}},
        {"Tutorial", A{{"level", "16"}, {"complete", "1"}}},
    };
    EXPECT_EQ(SavedNodes("Player01234567890123456789"), expected);

    // Attribute order in the text itself: the counters first, the settings
    // after the children.
    const std::string text = store.ReadFile();
    // A missing prefix makes find return npos, which is never less than the Level position, so
    // this also fails when the counters are absent or come in another order.
    EXPECT_LT(text.find("<GameProfile crystals=\"120\" last_cluster=\"2\""), text.find("<Level"));

    // Reloading the store makes the second profile read what reached the file rather than the
    // first profile's memory.
    store.profiles->Load();  // afresh from the file
    GameProfile again(*store.profiles);
    ASSERT_EQ(again.Load(), QN_OK);
    // Take compares every field at once; the lines below spot-check a few so a failure names the
    // field.
    EXPECT_EQ(Take(again), Take(profile));
    EXPECT_EQ(again.GetLevelStars(5), 3);
    EXPECT_TRUE(again.IsSlotReelBought(3));
    EXPECT_TRUE(again.IsTutorialComplete(16));
    // Tutorial 15 lies between the completed 2 and 16 yet stays incomplete, since only the listed
    // levels count.
    EXPECT_FALSE(again.IsTutorialComplete(15));
}

TEST_F(GameProfileTest, TheWindowedFlagIsTheWindowsAtTheMomentOfSaving) {
    LoadFile(kAnnRecord);
    // kAnnRecord holds is_windowed="1", as the damaged-value cases show by replacing that text.
    ASSERT_EQ(profile.Load(), QN_OK);
    // Without a window the flag the record held goes back unchanged.
    ASSERT_EQ(profile.Save(), QN_OK);
    EXPECT_EQ(SavedNodes("Ann").front().attributes.back(), (std::pair<std::string, std::string>{"is_windowed", "1"}));

    bool windowed = false;
    // Once a query is installed every save asks it, so the flag written follows the window state
    // when the file is written, not when a setter ran.
    profile.SetWindowedQuery([&windowed] { return windowed; });
    ASSERT_EQ(profile.Save(), QN_OK);
    EXPECT_EQ(SavedNodes("Ann").front().attributes.back().second, "0");
    windowed = true;
    // SetCrystals saves immediately, so the flipped flag reaches the file without an explicit
    // Save.
    profile.SetCrystals(41);
    EXPECT_EQ(SavedNodes("Ann").front().attributes.back().second, "1");
}

TEST_F(GameProfileTest, TheVolumesAreTheSoundSystemsAtTheMomentOfSaving) {
    LoadFile(kAnnRecord);
    ASSERT_EQ(profile.Load(), QN_OK);
    // The profile takes the volumes it saves from this manual-mode sound system, which is
    // registered as the singleton.
    base::SingletoneRegistry registry;
    auto* sound = new SoundSystem(registry, audio::kInitManual);
    base::SetSingletonInstance(sound);
    sound->SetSoundVolume(0.3f);
    sound->SetMusicVolume(1.0f);
    // The setter's own save runs while the sound system exists; the registry is destroyed before
    // reading, so only the written file is checked.
    profile.SetCrystals(41);
    registry.DestroySingletons();

    const std::vector<Node> nodes = SavedNodes("Ann");
    ASSERT_FALSE(nodes.empty());
    const std::vector<std::pair<std::string, std::string>>& attributes = nodes.front().attributes;
    // The five attributes are saved in the order crystals, last_cluster, sounds_volume,
    // music_volume, is_windowed, so the volumes sit at 2 and 3. Ann's record holds 0.25 and 0.75,
    // so matching 0.3 and 1.0 proves the sound system's values replace the loaded ones.
    ASSERT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes[2], (std::pair<std::string, std::string>{"sounds_volume", "0.300000"}));
    EXPECT_EQ(attributes[3], (std::pair<std::string, std::string>{"music_volume", "1.000000"}));
}

TEST_F(GameProfileTest, SavingReplacesEveryEarlierRecordAndPutsItsOwnLast) {
    // Two GameProfile records surround an unrelated child; the save must drop both records and
    // keep Notes.
    LoadFile(
        "  <Profile name=\"Ann\">\n"
        "    <GameProfile crystals=\"1\" last_cluster=\"0\"/>\n"
        "    <Notes text=\"kept\"/>\n"
        "    <GameProfile crystals=\"500\" last_cluster=\"0\"/>\n"
        "  </Profile>\n");
    ASSERT_EQ(profile.Load(), QN_OK);
    // Two saves in a row: the second must replace the record the first wrote, not add another
    // beside it.
    profile.SetCrystals(2);
    profile.SetCrystals(3);
    const std::vector<Node> nodes = SavedNodes("Ann");
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].tag, "Notes");
    EXPECT_EQ(nodes[1].tag, "GameProfile");
    // crystals is the first attribute, so front() reads the last value set.
    EXPECT_EQ(nodes[1].attributes.front().second, "3");
    int records = 0;
    for (const Node& node : nodes) records += node.tag == "GameProfile" ? 1 : 0;
    EXPECT_EQ(records, 1) << "a stale second record would be read at the next start";

    // Reading the file back afresh confirms that the single surviving record carries 3.
    store.profiles->Load();
    GameProfile again(*store.profiles);
    ASSERT_EQ(again.Load(), QN_OK);
    EXPECT_EQ(again.GetCrystals(), 3);
}

TEST_F(GameProfileTest, EverySetterSavesAtOnce) {
    struct Case {
        const char* title;
        std::function<void(GameProfile&)> change;
        const char* saved;
    };
    // Each saved text is searched as a substring, so finding it shows that the setter alone wrote
    // the file; UPGRADE_CHAINED_BOMB lands at num 4.
    const Case cases[] = {
        {"stars", [](GameProfile& p) { p.SetLevelStars(2, 1); }, "<Level num=\"2\" stars=\"1\"/>"},
        {"crystals", [](GameProfile& p) { p.SetCrystals(77); }, "crystals=\"77\""},
        {"cluster", [](GameProfile& p) { p.SetLastCluster(3); }, "last_cluster=\"3\""},
        {"reel", [](GameProfile& p) { p.AddSlotReel(12); }, "<SlotMachine num=\"12\"/>"},
        {"upgrade", [](GameProfile& p) { p.SetUpgradeLevel(UPGRADE_CHAINED_BOMB, 3); },
         "<BonusUpgrade num=\"4\" upgrade=\"3\"/>"},
        {"tutorial", [](GameProfile& p) { p.SetTutorialComplete(15); }, "<Tutorial level=\"15\" complete=\"1\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new, loaded store per case keeps each setter's write apart from the others', so a
        // match can't come from an earlier case.
        playtest::ProfileStore fresh;
        fresh.profiles->Load();
        GameProfile record(*fresh.profiles);
        c.change(record);
        EXPECT_NE(fresh.ReadFile().find(c.saved), std::string::npos) << fresh.ReadFile();
    }
}

TEST_F(GameProfileTest, CallerMistakesNeverReachTheFileAsNonsense) {
    store.profiles->Load();
    // -5 crystals become 0. Upgrade level 9 caps at 5. Kind 7 lies outside 0..6 and is ignored.
    // Levels -1 and kMaxLevels add no entry, which leaves the level count at 0.
    profile.SetCrystals(-5);
    EXPECT_NE(store.ReadFile().find("crystals=\"0\""), std::string::npos) << "a negative count is stored as 0";
    profile.SetUpgradeLevel(UPGRADE_TIME, 9);
    EXPECT_EQ(profile.GetUpgradeLevel(UPGRADE_TIME), 5);
    profile.SetUpgradeLevel(7, 2);
    EXPECT_EQ(profile.GetUpgradeLevel(7), 0);
    profile.SetLevelStars(-1, 3);
    profile.SetLevelStars(GameProfile::kMaxLevels, 3);
    EXPECT_EQ(profile.GetLevelCount(), 0);
    // 5 stars on a valid level clamp to the maximum of 3.
    profile.SetLevelStars(0, 5);
    EXPECT_EQ(profile.GetLevelStars(0), 3);
    // The map has clusters 0 to 7; the summary of the last level asks for
    // the one after it.
    profile.SetLastCluster(8);
    // 8 clamps to 7, and the clamped value is what the file receives.
    EXPECT_EQ(profile.GetLastCluster(), 7);
    EXPECT_NE(store.ReadFile().find("last_cluster=\"7\""), std::string::npos) << store.ReadFile();
    profile.SetLastCluster(-1);
    EXPECT_EQ(profile.GetLastCluster(), 0);
}

TEST_F(GameProfileTest, CrystalsStayBetweenNothingAndTheCapHoweverTheyAreAdded) {
    store.profiles->Load();
    // Sums are clamped without overflowing int: 10 - 15 = -5 ends at 0, kMaxCrystals + INT_MAX
    // stays at the cap, and 0 + INT_MIN stays at 0.
    const struct {
        int start;
        int added;
        int after;
    } cases[] = {
        {10, 5, 15},
        {10, -15, 0},
        {GameProfile::kMaxCrystals - 1, 5, GameProfile::kMaxCrystals},
        {GameProfile::kMaxCrystals, INT_MAX, GameProfile::kMaxCrystals},
        {0, INT_MIN, 0},
    };
    for (const auto& c : cases) {
        profile.SetCrystals(c.start);
        profile.AddCrystals(c.added);
        EXPECT_EQ(profile.GetCrystals(), c.after) << c.start << " + " << c.added;
        // AddCrystals saves too, so the file must hold the clamped value rather than the raw sum.
        EXPECT_NE(store.ReadFile().find("crystals=\"" + std::to_string(c.after) + "\""), std::string::npos);
    }
    profile.SetCrystals(-5);
    EXPECT_EQ(profile.GetCrystals(), 0);
    // Set clamps the same way, so INT_MAX becomes the cap, which the damaged-file log gives as
    // 999999999.
    profile.SetCrystals(INT_MAX);
    EXPECT_EQ(profile.GetCrystals(), GameProfile::kMaxCrystals);
}

TEST_F(GameProfileTest, ChangesMadeInOneBatchAreSavedOnceAndTogether) {
    LoadFile(kAnnRecord);
    ASSERT_EQ(profile.Load(), QN_OK);
    // saves counts the store's writes; comparing against it shows exactly when a batch writes.
    const int saves = store.profiles->saves;
    {
        // Batches nest, and only the end of the outermost one writes. The bomb level and 40 - 10 =
        // 30 crystals therefore land in a single write.
        GameProfile::Batch batch(profile);
        profile.SetUpgradeLevel(UPGRADE_BOMB, 3);
        {
            GameProfile::Batch inner(profile);
            profile.AddCrystals(-10);
        }
        EXPECT_EQ(store.profiles->saves, saves) << "nothing written while the batch lasts";
    }
    EXPECT_EQ(store.profiles->saves, saves + 1);
    EXPECT_NE(store.ReadFile().find("crystals=\"30\""), std::string::npos);
    EXPECT_NE(store.ReadFile().find("<BonusUpgrade num=\"3\" upgrade=\"3\"/>"), std::string::npos);

    // A batch that changes nothing writes nothing.
    { GameProfile::Batch idle(profile); }
    // The idle batch leaves the count at saves + 1.
    EXPECT_EQ(store.profiles->saves, saves + 1);

    // A failed save leaves the file with neither change; the record keeps
    // both and the next save writes them.
    const std::string before = store.ReadFile();
    // The NoFile fault makes the next write fail.
    store.profiles->fault = support::FaultyProfiles::Fault::NoFile;
    {
        GameProfile::Batch batch(profile);
        profile.AddSlotReel(9);
        profile.AddCrystals(-5);
    }
    // The file keeps neither the reel nor the crystals, while memory holds both: 30 - 5 = 25.
    EXPECT_EQ(store.ReadFile(), before);
    EXPECT_TRUE(profile.IsSlotReelBought(9));
    EXPECT_EQ(profile.GetCrystals(), 25);
    store.profiles->fault = support::FaultyProfiles::Fault::None;
    // With the fault cleared, one Save writes everything held since the failed batch.
    ASSERT_EQ(profile.Save(), QN_OK);
    EXPECT_NE(store.ReadFile().find("<SlotMachine num=\"9\"/>"), std::string::npos);
    EXPECT_NE(store.ReadFile().find("crystals=\"25\""), std::string::npos);
}

TEST_F(GameProfileTest, DamagedValuesAreSkippedOrClampedAndTheRestKept) {
    struct Case {
        const char* title;
        // Replaces the given text of Ann's record.
        std::string from;
        std::string to;
        std::function<void(Snapshot&)> change;
        const wchar_t* logged;  // null: nothing to report
    };
    // Each case must find its from text in Ann's record, so these strings have to match kAnnRecord
    // exactly.
    const std::string levelOne = "<Level num=\"1\" stars=\"2\"/>";
    const std::string upgrade = "<BonusUpgrade num=\"3\" upgrade=\"2\"/>";
    const std::string tutorial = "<Tutorial level=\"1\" complete=\"1\"/>";
    // Entries with a bad number or a missing attribute are dropped while the rest load; bad values
    // are clamped or replaced and logged. Levels are shown 1-based with 20 levels a cluster: num
    // 25 is level 26, and 25 / 20 + 1 = 2 and 25 % 20 + 1 = 6 give (2-6). "true" counts as a
    // completed tutorial but not as windowed, and neither "TRUE" nor " 1" is logged.
    const Case cases[] = {
        {"negative level", levelOne, levelOne + "<Level num=\"-1\" stars=\"3\"/>", [](Snapshot&) {},
         L"\"Level\" num \"-1\" is outside 0..9999"},
        {"level at the cap", levelOne, levelOne + "<Level num=\"10000\" stars=\"3\"/>", [](Snapshot&) {},
         L"num \"10000\" is outside"},
        {"level beyond int", levelOne, levelOne + "<Level num=\"99999999999\" stars=\"3\"/>", [](Snapshot&) {},
         L"is outside 0..9999"},
        {"level without stars", levelOne, levelOne + "<Level num=\"4\"/>", [](Snapshot&) {}, L"a \"Level\" without"},
        {"too many stars", levelOne, "<Level num=\"1\" stars=\"7\"/>", [](Snapshot& s) { s.stars[1] = 3; },
         L"level 2 (1-2) has stars \"7\"; clamped"},
        {"too many stars in the second cluster", levelOne, levelOne + "<Level num=\"25\" stars=\"4\"/>",
         [](Snapshot& s) {
             // Reading level 25 gives entries up to it, the ones in between with 0 stars, so the
             // expected list grows to 26.
             s.stars.resize(26, 0);
             s.stars[25] = 3;
         },
         L"level 26 (2-6) has stars \"4\"; clamped"},
        {"negative stars", levelOne, "<Level num=\"1\" stars=\"-2\"/>", [](Snapshot& s) { s.stars[1] = 0; },
         L"clamped to 0..3"},
        {"upgrade kind 7", upgrade, upgrade + "<BonusUpgrade num=\"7\" upgrade=\"1\"/>", [](Snapshot&) {},
         L"num \"7\" is outside 0..6"},
        {"upgrade level 9", upgrade, upgrade + "<BonusUpgrade num=\"1\" upgrade=\"9\"/>",
         [](Snapshot& s) { s.upgrades[1] = 5; }, L"upgrade 1 has level \"9\"; clamped to 0..5"},
        {"upgrade level -1", upgrade, "<BonusUpgrade num=\"3\" upgrade=\"-1\"/>",
         [](Snapshot& s) { s.upgrades[3] = 0; }, L"clamped to 0..5"},
        {"upgrade without level", upgrade, upgrade + "<BonusUpgrade num=\"1\"/>", [](Snapshot&) {},
         L"a \"BonusUpgrade\" without"},
        {"reel without num", "<SlotMachine num=\"4\"/>", "<SlotMachine num=\"4\"/><SlotMachine/>", [](Snapshot&) {},
         L"a \"SlotMachine\" without"},
        {"reel of a negative level", "<SlotMachine num=\"4\"/>", "<SlotMachine num=\"4\"/><SlotMachine num=\"-2\"/>",
         [](Snapshot&) {}, L"\"SlotMachine\" num \"-2\" is outside 0..9999"},
        {"negative tutorial", tutorial, tutorial + "<Tutorial level=\"-1\" complete=\"1\"/>", [](Snapshot&) {},
         L"\"Tutorial\" level \"-1\" is below 0"},
        {"cluster past the map", "last_cluster=\"1\"", "last_cluster=\"12\"", [](Snapshot& s) { s.lastCluster = 7; },
         L"\"last_cluster\" is \"12\"; clamped to 0..7"},
        {"negative cluster", "last_cluster=\"1\"", "last_cluster=\"-3\"", [](Snapshot& s) { s.lastCluster = 0; },
         L"clamped to 0..7"},
        {"tutorial without complete", tutorial, tutorial + "<Tutorial level=\"6\"/>", [](Snapshot&) {},
         L"a \"Tutorial\" without"},
        {"tutorial complete \"true\"", tutorial, tutorial + "<Tutorial level=\"6\" complete=\"true\"/>",
         [](Snapshot& s) { s.tutorials[6] = true; }, nullptr},
        {"tutorial complete \"TRUE\"", tutorial, tutorial + "<Tutorial level=\"6\" complete=\"TRUE\"/>",
         [](Snapshot&) {}, nullptr},
        {"no crystals", "crystals=\"40\" ", "", [](Snapshot& s) { s.crystals = 0; }, L"no \"crystals\"; 0 taken"},
        {"negative crystals", "crystals=\"40\"", "crystals=\"-7\"", [](Snapshot& s) { s.crystals = 0; },
         L"\"crystals\" is \"-7\"; clamped to 0..999999999"},
        {"crystals beyond the cap", "crystals=\"40\"", "crystals=\"4294967295\"",
         [](Snapshot& s) { s.crystals = GameProfile::kMaxCrystals; }, L"\"crystals\" is \"4294967295\"; clamped"},
        {"crystals at the cap", "crystals=\"40\"", "crystals=\"999999999\"",
         [](Snapshot& s) { s.crystals = 999999999; }, nullptr},
        {"no last cluster", "last_cluster=\"1\" ", "", [](Snapshot& s) { s.lastCluster = 0; }, L"no \"last_cluster\""},
        {"loud sounds", "sounds_volume=\"0.250000\"", "sounds_volume=\"1.5\"",
         [](Snapshot& s) { s.soundVolume = 1.0f; }, L"\"sounds_volume\" is \"1.5\"; clamped to 0..1"},
        {"negative music", "music_volume=\"0.750000\"", "music_volume=\"-0.5\"",
         [](Snapshot& s) { s.musicVolume = 0.0f; }, L"clamped to 0..1"},
        {"music not a number", "music_volume=\"0.750000\"", "music_volume=\"loud\"",
         [](Snapshot& s) { s.musicVolume = 0.5f; }, L"\"music_volume\" is \"loud\"; 0.5 taken"},
        {"music nan", "music_volume=\"0.750000\"", "music_volume=\"nan\"", [](Snapshot& s) { s.musicVolume = 0.5f; },
         L"0.5 taken"},
        {"windowed \"true\"", "is_windowed=\"1\"", "is_windowed=\"true\"", [](Snapshot& s) { s.windowed = false; },
         nullptr},
        {"windowed \" 1\"", "is_windowed=\"1\"", "is_windowed=\" 1\"", [](Snapshot& s) { s.windowed = false; },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logTexts->clear();
        std::string record = kAnnRecord;
        // The ASSERT on the from text stops a case whose string went stale instead of letting it
        // test the unedited record.
        const std::size_t at = record.find(c.from);
        ASSERT_NE(at, std::string::npos);
        record.replace(at, c.from.size(), c.to);
        playtest::ProfileStore fresh;
        fresh.WriteFile("<Profiles currentProfile=\"Ann\">\n" + record + "</Profiles>\n");
        fresh.profiles->Load();
        GameProfile loaded(*fresh.profiles);
        // The query answers true, yet Take(loaded) still shows the flag read from the file, as the
        // windowed cases expect false; only saving uses the query.
        loaded.SetWindowedQuery([] { return true; });
        EXPECT_EQ(loaded.Load(), QN_OK);

        Snapshot expected = AnnSnapshot();
        c.change(expected);
        EXPECT_EQ(Take(loaded), expected);
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::wstring::npos) << base::ToNarrow(Log(), base::ENCODING_UTF8);
            // Every report also names the profile it came from.
            EXPECT_NE(Log().find(L"profile \"Ann\""), std::wstring::npos);
        } else {
            EXPECT_TRUE(logTexts->empty()) << base::ToNarrow(Log(), base::ENCODING_UTF8);
        }

        // The next save keeps every valid value.
        ASSERT_EQ(loaded.Save(), QN_OK);
        fresh.profiles->Load();
        GameProfile reloaded(*fresh.profiles);
        EXPECT_EQ(reloaded.Load(), QN_OK);
        Snapshot afterSave = Take(loaded);
        // The save wrote the query's true, so the flag is the only field that may differ from what
        // was loaded.
        afterSave.windowed = true;
        EXPECT_EQ(Take(reloaded), afterSave);
    }
}

TEST_F(GameProfileTest, ClustersOpenOnTheStarsOfTheOneBeforeAndAnEntryForEachLevelBeforeThem) {
    struct Case {
        const char* title;
        int cluster;
        // stars entries: {first level, count, stars each}
        std::vector<std::array<int, 3>> runs;
        int threshold;
        bool locked;
    };
    // Cluster 0 opens with no stars, and clusters 8 and -1 stay locked even with every star.
    // Cluster n needs starsToUnlock stars from cluster n - 1 alone and an entry for each level
    // before it. 13 × 3 + 1 = 40 stars over levels 0..18 stays locked for lack of level 19. 12 × 3
    // = 36 plus an entry at 25 opens, because that entry creates levels 12..24 with 0 stars. For
    // cluster 2, cluster 0's stars count for nothing, and 20 × 1 = 20 falls short of 35.
    const Case cases[] = {
        {"cluster 0 with nothing", 0, {}, 35, false},
        {"cluster 8 with everything", 8, {{0, 160, 3}}, 35, true},
        {"negative cluster", -1, {{0, 160, 3}}, 35, true},
        {"cluster 1 with 40 stars over 19 entries", 1, {{0, 13, 3}, {13, 6, 0}, {18, 1, 1}}, 35, true},
        {"cluster 1 with 40 stars over 20 entries", 1, {{0, 20, 2}}, 35, false},
        {"cluster 1 with 34 stars", 1, {{0, 17, 2}, {17, 3, 0}}, 35, true},
        {"cluster 1 with exactly 35 stars", 1, {{0, 17, 2}, {17, 1, 1}, {18, 2, 0}}, 35, false},
        {"cluster 1 with a later entry standing in for level 19", 1, {{0, 12, 3}, {25, 1, 1}}, 35, false},
        {"cluster 1 under a threshold of 60", 1, {{0, 20, 2}}, 60, true},
        {"cluster 2 counts only cluster 1's stars", 2, {{0, 20, 3}, {20, 20, 1}}, 35, true},
        {"cluster 2 open", 2, {{0, 20, 0}, {20, 20, 2}}, 35, false},
        {"cluster 7 open", 7, {{0, 120, 0}, {120, 20, 2}}, 35, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Without a loaded store the setters change memory only.
        playtest::ProfileStore fresh;
        GameProfile record(*fresh.profiles);
        for (const auto& [first, count, stars] : c.runs) {
            for (int level = first; level < first + count; ++level) record.SetLevelStars(level, stars);
        }
        GameConfig config;
        config.starsToUnlock = c.threshold;
        // The threshold comes from the config passed in, not from the profile.
        EXPECT_EQ(record.IsClusterLocked(c.cluster, config), c.locked);
    }
}

TEST_F(GameProfileTest, ClusterStarsSumOnlyTheEntriesThatExist) {
    // Entries 0..45 now exist. Cluster 1 (levels 20..39) sums 3 + 2 = 5, cluster 2 (40..59) only
    // level 45's 1, and cluster 3 has none.
    profile.SetLevelStars(20, 3);
    profile.SetLevelStars(23, 2);
    profile.SetLevelStars(45, 1);
    EXPECT_EQ(profile.GetClusterStars(0), 0);
    EXPECT_EQ(profile.GetClusterStars(1), 5);
    EXPECT_EQ(profile.GetClusterStars(2), 1);
    EXPECT_EQ(profile.GetClusterStars(3), 0);
    // Levels past the last entry, and negative ones, report 0 stars.
    EXPECT_EQ(profile.GetLevelStars(46), 0);
    EXPECT_EQ(profile.GetLevelStars(-1), 0);
}
