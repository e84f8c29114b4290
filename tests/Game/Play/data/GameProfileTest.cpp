#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <array>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Base/Strings.h"
#include "Core/Sound/SoundSystem.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "ProfileStore.h"
#include "support/RecordingLogOutput.h"

namespace {

// Everything a record holds that a reader can see.
struct Snapshot {
    std::vector<int> stars;
    std::set<int> reels;
    std::array<int, kUpgradeKindCount> upgrades{};
    std::map<int, bool> tutorials;
    int crystals = 0;
    int lastCluster = 0;
    float soundVolume = 0.5f;
    float musicVolume = 0.5f;
    bool windowed = false;

    bool operator==(const Snapshot& o) const {
        return stars == o.stars && reels == o.reels && upgrades == o.upgrades && tutorials == o.tutorials &&
               crystals == o.crystals && lastCluster == o.lastCluster && soundVolume == o.soundVolume &&
               musicVolume == o.musicVolume && windowed == o.windowed;
    }
};

void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << "stars";
    for (int v : s.stars) *out << " " << v;
    *out << "; reels";
    for (int v : s.reels) *out << " " << v;
    *out << "; upgrades";
    for (int v : s.upgrades) *out << " " << v;
    *out << "; tutorials";
    for (const auto& [id, done] : s.tutorials) *out << " " << id << ":" << done;
    *out << "; crystals " << s.crystals << "; last cluster " << s.lastCluster << "; volumes " << s.soundVolume << " "
         << s.musicVolume << "; windowed " << s.windowed;
}

// Reads a record back through its public queries only. Levels, reels and
// tutorial ids are probed over the ranges the fixtures use.
Snapshot Take(const GameProfile& profile) {
    Snapshot s;
    for (int level = 0; level < profile.GetLevelCount(); ++level) s.stars.push_back(profile.GetLevelStars(level));
    for (int level = -5; level < 100; ++level) {
        if (profile.IsSlotReelBought(level)) s.reels.insert(level);
    }
    for (int kind = 0; kind < kUpgradeKindCount; ++kind)
        s.upgrades[static_cast<std::size_t>(kind)] = profile.GetUpgradeLevel(kind);
    for (int id = -5; id < 100; ++id) {
        if (profile.IsTutorialComplete(id)) s.tutorials[id] = true;
    }
    s.crystals = profile.GetCrystals();
    s.lastCluster = profile.GetLastCluster();
    s.soundVolume = profile.GetStoredSoundVolume();
    s.musicVolume = profile.GetStoredMusicVolume();
    s.windowed = profile.IsStoredWindowed();
    return s;
}

// One element of the saved file: its tag and attributes in file order.
struct Node {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool operator==(const Node& o) const { return tag == o.tag && attributes == o.attributes; }
};

void PrintTo(const Node& node, std::ostream* out) {
    *out << "<" << node.tag;
    for (const auto& [name, value] : node.attributes) *out << " " << name << "=\"" << value << "\"";
    *out << ">";
}

Node NodeOf(const tinyxml2::XMLElement& element) {
    Node node{element.Name(), {}};
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        node.attributes.emplace_back(a->Name(), a->Value());
    }
    return node;
}

class GameProfileTest : public ::testing::Test {
protected:
    void SetUp() override { logTexts->clear(); }

    // Loads the store from a file whose current profile is "Ann".
    void LoadFile(const std::string& profiles) {
        store.WriteFile("<Profiles currentProfile=\"Ann\">\n" + profiles + "</Profiles>\n");
        store.profiles->Load();
    }

    // The "Profile" element of that name in the file on disk, as nodes: the
    // profile's children, each "GameProfile" followed by its own children.
    std::vector<Node> SavedNodes(const std::string& name) const {
        tinyxml2::XMLDocument document;
        std::vector<Node> nodes;
        if (document.Parse(store.ReadFile().c_str()) != tinyxml2::XML_SUCCESS) return nodes;
        const tinyxml2::XMLElement* root = document.RootElement();
        for (const tinyxml2::XMLElement* p = root ? root->FirstChildElement("Profile") : nullptr; p;
             p = p->NextSiblingElement("Profile")) {
            if (name != p->Attribute("name")) continue;
            for (const tinyxml2::XMLElement* c = p->FirstChildElement(); c; c = c->NextSiblingElement()) {
                nodes.push_back(NodeOf(*c));
                for (const tinyxml2::XMLElement* g = c->FirstChildElement(); g; g = g->NextSiblingElement()) {
                    nodes.push_back(NodeOf(*g));
                }
            }
        }
        return nodes;
    }

    std::wstring Log() const {
        std::wstring all;
        for (const std::wstring& text : *logTexts) all += text;
        return all;
    }

    std::shared_ptr<std::vector<std::wstring>> logTexts = support::SharedMainLogTexts();
    playtest::ProfileStore store;
    GameProfile profile{*store.profiles};
};

const char* const kAnnRecord =
    "  <Profile name=\"Ann\">\n"
    "    <GameProfile crystals=\"40\" last_cluster=\"1\" sounds_volume=\"0.250000\" music_volume=\"0.750000\""
    " is_windowed=\"1\">\n"
    "      <Level num=\"0\" stars=\"3\"/>\n"
    "      <Level num=\"1\" stars=\"2\"/>\n"
    "      <SlotMachine num=\"4\"/>\n"
    "      <BonusUpgrade num=\"3\" upgrade=\"2\"/>\n"
    "      <Tutorial level=\"1\" complete=\"1\"/>\n"
    "      <Tutorial level=\"5\" complete=\"0\"/>\n"
    "    </GameProfile>\n"
    "  </Profile>\n";

Snapshot AnnSnapshot() {
    Snapshot s;
    s.stars = {3, 2};
    s.reels = {4};
    s.upgrades = {0, 0, 0, 2, 0, 0, 0};
    s.tutorials = {{1, true}};
    s.crystals = 40;
    s.lastCluster = 1;
    s.soundVolume = 0.25f;
    s.musicVolume = 0.75f;
    s.windowed = true;
    return s;
}

}  // namespace

TEST_F(GameProfileTest, SavedRecordHasItsDocumentedFormAndLoadsBackTheSame) {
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
    EXPECT_LT(text.find("<GameProfile crystals=\"120\" last_cluster=\"2\""), text.find("<Level"));

    store.profiles->Load();  // afresh from the file
    GameProfile again(*store.profiles);
    ASSERT_EQ(again.Load(), QN_OK);
    EXPECT_EQ(Take(again), Take(profile));
    EXPECT_EQ(again.GetLevelStars(5), 3);
    EXPECT_TRUE(again.IsSlotReelBought(3));
    EXPECT_TRUE(again.IsTutorialComplete(16));
    EXPECT_FALSE(again.IsTutorialComplete(15));
}

TEST_F(GameProfileTest, TheWindowedFlagIsTheWindowsAtTheMomentOfSaving) {
    LoadFile(kAnnRecord);
    ASSERT_EQ(profile.Load(), QN_OK);
    // Without a window the flag the record held goes back unchanged.
    ASSERT_EQ(profile.Save(), QN_OK);
    EXPECT_EQ(SavedNodes("Ann").front().attributes.back(), (std::pair<std::string, std::string>{"is_windowed", "1"}));

    bool windowed = false;
    profile.SetWindowedQuery([&windowed] { return windowed; });
    ASSERT_EQ(profile.Save(), QN_OK);
    EXPECT_EQ(SavedNodes("Ann").front().attributes.back().second, "0");
    windowed = true;
    profile.SetCrystals(41);
    EXPECT_EQ(SavedNodes("Ann").front().attributes.back().second, "1");
}

TEST_F(GameProfileTest, TheVolumesAreTheSoundSystemsAtTheMomentOfSaving) {
    LoadFile(kAnnRecord);
    ASSERT_EQ(profile.Load(), QN_OK);
    base::SingletoneRegistry registry;
    auto* sound = new SoundSystem(registry, audio::kInitManual);
    base::SetSingletonInstance(sound);
    sound->SetSoundVolume(0.3f);
    sound->SetMusicVolume(1.0f);
    profile.SetCrystals(41);
    registry.DestroySingletons();

    const std::vector<Node> nodes = SavedNodes("Ann");
    ASSERT_FALSE(nodes.empty());
    const std::vector<std::pair<std::string, std::string>>& attributes = nodes.front().attributes;
    ASSERT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes[2], (std::pair<std::string, std::string>{"sounds_volume", "0.300000"}));
    EXPECT_EQ(attributes[3], (std::pair<std::string, std::string>{"music_volume", "1.000000"}));
}

TEST_F(GameProfileTest, SavingReplacesEveryEarlierRecordAndPutsItsOwnLast) {
    LoadFile(
        "  <Profile name=\"Ann\">\n"
        "    <GameProfile crystals=\"1\" last_cluster=\"0\"/>\n"
        "    <Notes text=\"kept\"/>\n"
        "    <GameProfile crystals=\"500\" last_cluster=\"0\"/>\n"
        "  </Profile>\n");
    ASSERT_EQ(profile.Load(), QN_OK);
    profile.SetCrystals(2);
    profile.SetCrystals(3);
    const std::vector<Node> nodes = SavedNodes("Ann");
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].tag, "Notes");
    EXPECT_EQ(nodes[1].tag, "GameProfile");
    EXPECT_EQ(nodes[1].attributes.front().second, "3");
    int records = 0;
    for (const Node& node : nodes) records += node.tag == "GameProfile" ? 1 : 0;
    EXPECT_EQ(records, 1) << "a stale second record would be read at the next start";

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
        playtest::ProfileStore fresh;
        fresh.profiles->Load();
        GameProfile record(*fresh.profiles);
        c.change(record);
        EXPECT_NE(fresh.ReadFile().find(c.saved), std::string::npos) << fresh.ReadFile();
    }
}

TEST_F(GameProfileTest, CallerMistakesNeverReachTheFileAsNonsense) {
    store.profiles->Load();
    profile.SetCrystals(-5);
    EXPECT_NE(store.ReadFile().find("crystals=\"0\""), std::string::npos) << "a negative count is stored as 0";
    profile.SetUpgradeLevel(UPGRADE_TIME, 9);
    EXPECT_EQ(profile.GetUpgradeLevel(UPGRADE_TIME), 5);
    profile.SetUpgradeLevel(7, 2);
    EXPECT_EQ(profile.GetUpgradeLevel(7), 0);
    profile.SetLevelStars(-1, 3);
    profile.SetLevelStars(GameProfile::kMaxLevels, 3);
    EXPECT_EQ(profile.GetLevelCount(), 0);
    profile.SetLevelStars(0, 5);
    EXPECT_EQ(profile.GetLevelStars(0), 3);
    // The map has clusters 0 to 7; the summary of the last level asks for
    // the one after it.
    profile.SetLastCluster(8);
    EXPECT_EQ(profile.GetLastCluster(), 7);
    EXPECT_NE(store.ReadFile().find("last_cluster=\"7\""), std::string::npos) << store.ReadFile();
    profile.SetLastCluster(-1);
    EXPECT_EQ(profile.GetLastCluster(), 0);
}

TEST_F(GameProfileTest, CrystalsStayBetweenNothingAndTheCapHoweverTheyAreAdded) {
    store.profiles->Load();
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
        EXPECT_NE(store.ReadFile().find("crystals=\"" + std::to_string(c.after) + "\""), std::string::npos);
    }
    profile.SetCrystals(-5);
    EXPECT_EQ(profile.GetCrystals(), 0);
    profile.SetCrystals(INT_MAX);
    EXPECT_EQ(profile.GetCrystals(), GameProfile::kMaxCrystals);
}

TEST_F(GameProfileTest, ChangesMadeInOneBatchAreSavedOnceAndTogether) {
    LoadFile(kAnnRecord);
    ASSERT_EQ(profile.Load(), QN_OK);
    const int saves = store.profiles->saves;
    {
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
    EXPECT_EQ(store.profiles->saves, saves + 1);

    // A failed save leaves the file with neither change; the record keeps
    // both and the next save writes them.
    const std::string before = store.ReadFile();
    store.profiles->fault = support::FaultyProfiles::Fault::NoFile;
    {
        GameProfile::Batch batch(profile);
        profile.AddSlotReel(9);
        profile.AddCrystals(-5);
    }
    EXPECT_EQ(store.ReadFile(), before);
    EXPECT_TRUE(profile.IsSlotReelBought(9));
    EXPECT_EQ(profile.GetCrystals(), 25);
    store.profiles->fault = support::FaultyProfiles::Fault::None;
    ASSERT_EQ(profile.Save(), QN_OK);
    EXPECT_NE(store.ReadFile().find("<SlotMachine num=\"9\"/>"), std::string::npos);
    EXPECT_NE(store.ReadFile().find("crystals=\"25\""), std::string::npos);
}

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

TEST_F(GameProfileTest, DamagedValuesAreSkippedOrClampedAndTheRestKept) {
    struct Case {
        const char* title;
        // Replaces the given text of Ann's record.
        std::string from;
        std::string to;
        std::function<void(Snapshot&)> change;
        const wchar_t* logged;  // null: nothing to report
    };
    const std::string levelOne = "<Level num=\"1\" stars=\"2\"/>";
    const std::string upgrade = "<BonusUpgrade num=\"3\" upgrade=\"2\"/>";
    const std::string tutorial = "<Tutorial level=\"1\" complete=\"1\"/>";
    const Case cases[] = {
        {"negative level", levelOne, levelOne + "<Level num=\"-1\" stars=\"3\"/>", [](Snapshot&) {},
         L"\"Level\" num \"-1\" is outside 0..9999"},
        {"level at the cap", levelOne, levelOne + "<Level num=\"10000\" stars=\"3\"/>", [](Snapshot&) {},
         L"num \"10000\" is outside"},
        {"level beyond int", levelOne, levelOne + "<Level num=\"99999999999\" stars=\"3\"/>", [](Snapshot&) {},
         L"is outside 0..9999"},
        {"level without stars", levelOne, levelOne + "<Level num=\"4\"/>", [](Snapshot&) {}, L"a \"Level\" without"},
        {"too many stars", levelOne, "<Level num=\"1\" stars=\"7\"/>", [](Snapshot& s) { s.stars[1] = 3; },
         L"level 1 has stars \"7\"; clamped"},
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
        const std::size_t at = record.find(c.from);
        ASSERT_NE(at, std::string::npos);
        record.replace(at, c.from.size(), c.to);
        playtest::ProfileStore fresh;
        fresh.WriteFile("<Profiles currentProfile=\"Ann\">\n" + record + "</Profiles>\n");
        fresh.profiles->Load();
        GameProfile loaded(*fresh.profiles);
        loaded.SetWindowedQuery([] { return true; });
        EXPECT_EQ(loaded.Load(), QN_OK);

        Snapshot expected = AnnSnapshot();
        c.change(expected);
        EXPECT_EQ(Take(loaded), expected);
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::wstring::npos) << base::ToNarrow(Log(), base::ENCODING_UTF8);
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
        EXPECT_EQ(record.IsClusterLocked(c.cluster, config), c.locked);
    }
}

TEST_F(GameProfileTest, ClusterStarsSumOnlyTheEntriesThatExist) {
    profile.SetLevelStars(20, 3);
    profile.SetLevelStars(23, 2);
    profile.SetLevelStars(45, 1);
    EXPECT_EQ(profile.GetClusterStars(0), 0);
    EXPECT_EQ(profile.GetClusterStars(1), 5);
    EXPECT_EQ(profile.GetClusterStars(2), 1);
    EXPECT_EQ(profile.GetClusterStars(3), 0);
    EXPECT_EQ(profile.GetLevelStars(46), 0);
    EXPECT_EQ(profile.GetLevelStars(-1), 0);
}

namespace {
std::string Narrow(const std::wstring& text) { return base::ToNarrow(text, base::ENCODING_UTF8); }
}  // namespace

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
