/*
 * Tests file::Profiles, the store of player profiles kept as profiles.xml in a per-user folder
 * reached through UserDataFileContainer, checking both what it holds in memory and the exact bytes
 * it writes. Each Store builds the container and the profiles in a SingletoneRegistry, and Exit
 * destroys them in registry order, which is when the save at exit runs unless SetSaveAtExit(false)
 * was called. Load reads or repairs the file, setting an unreadable one aside as profiles.xml.bad;
 * SelectProfile and DeleteProfile change only memory; Save writes through profiles.xml.tmp.
 * Fault-injecting subclasses and blockers placed at the file's names check that a failed save
 * reports why, keeps the old file and touches nothing in its way.
 */
#include "Core/File/Profiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "Core/App/Application.h"
#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/UserDataFileContainer.h"
#include "support/CountingStream.h"
#include "support/FaultyProfiles.h"
#include "support/ProfileFiles.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedNoPermissionOverride.h"
#include "support/TempFolder.h"

namespace {

// The name the store gives the profile it creates when it has no named one: on a first run, after
// a file is set aside, and after the last profile is deleted.
const std::wstring kPlaceholder = L"Player01234567890123456789";

// What a saved file holds, read back with the XML library.
struct SavedFile {
    bool parsed = false;
    std::string root;
    bool hasCurrent = false;
    std::string current;
    std::vector<std::wstring> names;
    int profileCount = 0;  // nameless ones included
};

// Reads the file apart from the store, so tests check what is on disk rather than what the store
// holds. A file that fails to parse, or has no root, comes back with parsed false and every other
// field at its default.
SavedFile ReadSaved(const std::string& path) {
    SavedFile saved;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement()) return saved;
    saved.parsed = true;
    const tinyxml2::XMLElement* root = document.RootElement();
    saved.root = root->Name();
    if (const char* current = root->Attribute("currentProfile")) {
        saved.hasCurrent = true;
        saved.current = current;
    }
    // Only direct Profile children count; a name is collected only where the attribute exists,
    // while profileCount counts every Profile.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Profile"); e; e = e->NextSiblingElement("Profile")) {
        ++saved.profileCount;
        if (const char* name = e->Attribute("name")) saved.names.push_back(base::ToWide(name, base::ENCODING_UTF8));
    }
    return saved;
}

// Maps a missing currentProfile attribute to a text no case expects, so an absent attribute fails
// the comparison instead of matching a name.
std::wstring CurrentOf(const SavedFile& saved) {
    return saved.hasCurrent ? base::ToWide(saved.current, base::ENCODING_UTF8) : L"(missing)";
}

// A profile store and its per-user folder, owned by their own registry as the
// program's singletons are: Exit deletes them in the registry's order.
template <class P = file::Profiles>
struct Store {
    // Both objects are handed the registry, and Exit deletes them through it; the container's root
    // is set before the profiles are built over it.
    explicit Store(const std::wstring& root) {
        container = new file::UserDataFileContainer(registry);
        EXPECT_EQ(container->SetRootPath(root), QN_OK);
        profiles = new P(registry, *container);
    }
    void Exit() {
        // Destroying the singletons deletes the profiles, which runs the save at exit; the
        // pointers are cleared because they dangle afterwards.
        registry.DestroySingletons();
        profiles = nullptr;
        container = nullptr;
    }

    base::SingletoneRegistry registry;
    file::UserDataFileContainer* container;
    P* profiles;
};

class ProfilesTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    // The per-user root lies two folders below the temporary one, which is why PathOf adds that
    // prefix to every file name.
    Store<> store{folder.WPath() + L"Velquor/Quenzar"};
    // Valid only until store.Exit() deletes the profiles; tests that call Exit do not use it
    // afterwards.
    file::Profiles& profiles = *store.profiles;

    std::string PathOf(const std::string& name) const { return folder.Path() + "Velquor/Quenzar/" + name; }
    void WriteProfiles(const std::string& bytes) { support::WriteFileBytes(PathOf("profiles.xml"), bytes); }
    std::string ProfilesBytes() const { return support::ReadFileBytes(PathOf("profiles.xml")); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
};

// Holds Ann, Bob and Cid in that order with Bob current, as the cases below rely on; it is also
// the exact form Save prints for them.
const char* const kThreePlayers = support::kThreePlayersProfiles;

}  // namespace

TEST_F(ProfilesTest, FirstRunHoldsOnlyTheCurrentPlaceholderAndWritesItAtExit) {
    // With no file, Load creates the placeholder and selects it, so FindProfile and
    // GetCurrentProfile return the same element.
    profiles.Load();
    EXPECT_EQ(profiles.GetProfileNames(), std::vector<std::wstring>{kPlaceholder});
    EXPECT_EQ(profiles.GetCurrentProfileName(), kPlaceholder);
    ASSERT_NE(profiles.GetCurrentProfile(), nullptr);
    EXPECT_EQ(profiles.GetCurrentProfile(), profiles.FindProfile(kPlaceholder));
    EXPECT_FALSE(Exists("profiles.xml")) << "loading writes nothing";

    // The store saves from its destructor into the container, so the registry
    // must delete the store first (a use after free under ASan otherwise).
    store.Exit();
    const SavedFile saved = ReadSaved(PathOf("profiles.xml"));
    ASSERT_TRUE(saved.parsed);
    EXPECT_EQ(saved.root, "Profiles");
    EXPECT_EQ(CurrentOf(saved), kPlaceholder);
    EXPECT_EQ(saved.names, std::vector<std::wstring>{kPlaceholder});
    EXPECT_EQ(saved.profileCount, 1);
    // The saved file is printed with indentation, so each Profile element starts a new line after
    // four spaces.
    EXPECT_NE(ProfilesBytes().find("\n    <Profile name="), std::string::npos) << "printed indented";
    // The save writes through profiles.xml.tmp, and none may be left once it has succeeded.
    EXPECT_FALSE(Exists("profiles.xml.tmp"));
}

TEST_F(ProfilesTest, SelectAndDeleteKeepTheListAndTheCurrentProfileInStep) {
    enum Op { Select, Delete };
    struct Case {
        const char* title;
        std::vector<std::pair<Op, std::wstring>> steps;
        std::vector<std::wstring> names;
        std::wstring current;
    };
    // Steps run in order on a fresh load of kThreePlayers, where Bob is current. Worked case:
    // deleting Ann, Bob and Cid leaves no named profile, so the placeholder is created and
    // selected; selecting Eve appends her, and deleting the placeholder leaves Eve alone and
    // current. Matching is case-sensitive both ways: selecting bob adds a profile, deleting BOB
    // removes nothing.
    const std::vector<Case> cases = {
        {"selecting an existing name appends nothing", {{Select, L"Ann"}}, {L"Ann", L"Bob", L"Cid"}, L"Ann"},
        {"a new name is appended at the end", {{Select, L"Dee"}}, {L"Ann", L"Bob", L"Cid", L"Dee"}, L"Dee"},
        {"deleting the current selects the first remaining", {{Delete, L"Bob"}}, {L"Ann", L"Cid"}, L"Ann"},
        {"deleting the current first profile selects the next",
         {{Select, L"Ann"}, {Delete, L"Ann"}},
         {L"Bob", L"Cid"},
         L"Bob"},
        {"deleting another keeps the current", {{Delete, L"Cid"}}, {L"Ann", L"Bob"}, L"Bob"},
        {"deleting the last recreates the placeholder",
         {{Delete, L"Ann"}, {Delete, L"Bob"}, {Delete, L"Cid"}},
         {kPlaceholder},
         kPlaceholder},
        {"the placeholder goes like any profile once a name exists",
         {{Delete, L"Ann"}, {Delete, L"Bob"}, {Delete, L"Cid"}, {Select, L"Eve"}, {Delete, kPlaceholder}},
         {L"Eve"},
         L"Eve"},
        {"a name differing in case is a new profile", {{Select, L"bob"}}, {L"Ann", L"Bob", L"Cid", L"bob"}, L"bob"},
        {"deleting a name differing in case removes nothing", {{Delete, L"BOB"}}, {L"Ann", L"Bob", L"Cid"}, L"Bob"},
        {"deleting an unknown name removes nothing", {{Delete, L"Zed"}}, {L"Ann", L"Bob", L"Cid"}, L"Bob"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Rewriting the file and loading again resets the store for every case, since Load
        // replaces whatever the previous case left in memory.
        WriteProfiles(kThreePlayers);
        profiles.Load();
        for (const auto& [op, name] : c.steps) {
            if (op == Select)
                profiles.SelectProfile(name);
            else
                profiles.DeleteProfile(name);
        }
        EXPECT_EQ(profiles.GetProfileNames(), c.names);
        EXPECT_EQ(profiles.GetCurrentProfileName(), c.current);
        EXPECT_EQ(profiles.GetCurrentProfile(), profiles.FindProfile(c.current));
        // The file still holds kThreePlayers, so neither selecting nor deleting writes; only the
        // Save below does.
        EXPECT_EQ(ProfilesBytes(), kThreePlayers) << "selecting and deleting save nothing";

        ASSERT_EQ(profiles.Save(), QN_OK);
        const SavedFile saved = ReadSaved(PathOf("profiles.xml"));
        EXPECT_EQ(saved.names, c.names);
        EXPECT_EQ(CurrentOf(saved), c.current);
    }
}

TEST_F(ProfilesTest, SelectProfileBeforeLoadReadsTheFileFirst) {
    WriteProfiles(kThreePlayers);
    // On a store not yet loaded, SelectProfile loads the file first, so Dee is appended after the
    // three saved players instead of replacing them.
    profiles.SelectProfile(L"Dee");
    EXPECT_EQ(profiles.GetProfileNames(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Cid", L"Dee"}));
    EXPECT_EQ(profiles.GetCurrentProfileName(), L"Dee");
}

TEST_F(ProfilesTest, NamesAreWideInMemoryAndUtf8InTheFile) {
    // The name holds a two-byte, a three-byte and a four-byte UTF-8 character, so the encoding is
    // checked beyond the Basic Multilingual Plane.
    const std::wstring name = L"Zo\u00EB \u4E16\U0001F600";
    profiles.Load();
    profiles.SelectProfile(name);
    ASSERT_EQ(profiles.Save(), QN_OK);
    // The attribute holds the name's UTF-8 bytes directly, not an escaped or wide form.
    EXPECT_NE(ProfilesBytes().find("name=\"Zo\xC3\xAB \xE4\xB8\x96\xF0\x9F\x98\x80\""), std::string::npos);

    profiles.Load();
    EXPECT_EQ(profiles.GetCurrentProfileName(), name);
    // The first Load, with no file, made the placeholder, and selecting the new name appended it,
    // so both come back in that order.
    EXPECT_EQ(profiles.GetProfileNames(), (std::vector<std::wstring>{kPlaceholder, name}));
    EXPECT_NE(profiles.FindProfile(name), nullptr);
}

TEST_F(ProfilesTest, LoadThenSaveKeepsTheGamesContentAndNamelessProfiles) {
    // The unnamed first Profile and the nested GameProfile and Level records are not the store's
    // own, yet must survive unchanged. The input is already in the form Save prints, so the output
    // must equal it byte for byte.
    const char* const content =
        "<Profiles currentProfile=\"Ann\">\n"
        "    <Profile>\n"
        "        <GameProfile crystals=\"3\"/>\n"
        "    </Profile>\n"
        "    <Profile name=\"Ann\">\n"
        "        <GameProfile crystals=\"12\" last_cluster=\"1\">\n"
        "            <Level num=\"0\" stars=\"3\"/>\n"
        "        </GameProfile>\n"
        "    </Profile>\n"
        "</Profiles>\n";
    WriteProfiles(content);
    profiles.Load();
    // A Profile without a name attribute stays in the document but is never listed.
    EXPECT_EQ(profiles.GetProfileNames(), std::vector<std::wstring>{L"Ann"});
    ASSERT_EQ(profiles.Save(), QN_OK);
    EXPECT_EQ(ProfilesBytes(), content);
}

TEST_F(ProfilesTest, GameEditsUnderTheCurrentProfileReachTheFile) {
    WriteProfiles(kThreePlayers);
    profiles.Load();
    // The element is created by the store's own tinyxml2 document, so it can be inserted into that
    // document's tree.
    tinyxml2::XMLElement* record = profiles.GetDocument()->NewElement("GameProfile");
    record->SetAttribute("crystals", 40);
    // The current profile is Bob, the second Profile element, which is where the check below
    // looks.
    profiles.GetCurrentProfile()->InsertEndChild(record);
    ASSERT_EQ(profiles.Save(), QN_OK);

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(PathOf("profiles.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* bob = document.RootElement()->FirstChildElement("Profile")->NextSiblingElement();
    ASSERT_NE(bob, nullptr);
    EXPECT_STREQ(bob->Attribute("name"), "Bob");
    ASSERT_NE(bob->FirstChildElement("GameProfile"), nullptr);
    EXPECT_EQ(bob->FirstChildElement("GameProfile")->IntAttribute("crystals"), 40);
}

TEST(ProfilesDamagedFile, LoadEndsWithAUsableStoreAndKeepsAnUnreadableFileAside) {
    struct Case {
        const char* title;
        std::string content;
        bool setAside;
        std::vector<std::wstring> names;
        std::wstring current;
    };
    // Files that do not parse, or whose root is not Profiles, are moved aside whole and replaced
    // by the placeholder. Files that parse with a Profiles root are repaired in memory instead: a
    // missing or empty current name falls to the first named profile, and a current name with no
    // profile gets one appended. Stray text or elements around the root are ignored, and bytes
    // that are not UTF-8 become U+FFFD.
    const std::vector<Case> cases = {
        {"not XML", "this is not <xml", true, {kPlaceholder}, kPlaceholder},
        {"cut off while written",
         "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProf",
         true,
         {kPlaceholder},
         kPlaceholder},
        {"empty file", "", true, {kPlaceholder}, kPlaceholder},
        {"root is not Profiles",
         "<Foo currentProfile=\"Ann\"><Profile name=\"Ann\"/></Foo>",
         true,
         {kPlaceholder},
         kPlaceholder},
        {"no currentProfile",
         "<Profiles><Profile name=\"Ann\"/><Profile name=\"Bob\"/></Profiles>",
         false,
         {L"Ann", L"Bob"},
         L"Ann"},
        {"no currentProfile and no profile", "<Profiles/>", false, {kPlaceholder}, kPlaceholder},
        {"empty currentProfile",
         "<Profiles currentProfile=\"\"><Profile name=\"Bob\"/></Profiles>",
         false,
         {L"Bob"},
         L"Bob"},
        {"a profile without name",
         "<Profiles currentProfile=\"Bob\"><Profile><GameProfile/></Profile><Profile name=\"Bob\"/></Profiles>",
         false,
         {L"Bob"},
         L"Bob"},
        {"no currentProfile and the first profile without name",
         "<Profiles><Profile/><Profile name=\"Bob\"/></Profiles>",
         false,
         {L"Bob"},
         L"Bob"},
        {"currentProfile naming no profile",
         "<Profiles currentProfile=\"Zed\"><Profile name=\"Ann\"/></Profiles>",
         false,
         {L"Ann", L"Zed"},
         L"Zed"},
        {"stray text after the root",
         std::string(kThreePlayers) + "stray text\n",
         false,
         {L"Ann", L"Bob", L"Cid"},
         L"Bob"},
        {"stray text before the root",
         "stray<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"/></Profiles>",
         false,
         {L"Ann"},
         L"Ann"},
        {"a second element after the root",
         std::string(kThreePlayers) + "<Other/>\n",
         false,
         {L"Ann", L"Bob", L"Cid"},
         L"Bob"},
        {"another element before the root",
         "<Other/><Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"/></Profiles>",
         false,
         {L"Ann"},
         L"Ann"},
        {"a name that is not UTF-8",
         "<Profiles currentProfile=\"A\xFFn\"><Profile name=\"A\xFFn\"/></Profiles>",
         false,
         {L"A\uFFFDn"},
         L"A\uFFFDn"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        support::TempFolder folder;
        const std::string path = folder.Path() + "profiles.xml";
        support::WriteFileBytes(path, c.content);
        // Each case gets its own folder and store, so .bad files from one case never meet another.
        Store<> store(folder.WPath());
        file::Profiles& profiles = *store.profiles;

        profiles.Load();
        ASSERT_NE(profiles.GetRoot(), nullptr);
        ASSERT_NE(profiles.GetCurrentProfile(), nullptr);
        EXPECT_EQ(profiles.GetProfileNames(), c.names);
        EXPECT_EQ(profiles.GetCurrentProfileName(), c.current);
        EXPECT_EQ(profiles.FindProfile(L""), nullptr) << "a profile without name is never matched";
        // The damaged file is moved, not copied or rewritten: .bad holds the original bytes
        // exactly.
        EXPECT_EQ(std::filesystem::exists(path + ".bad"), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(support::ReadFileBytes(path + ".bad"), c.content);
        }

        // What the store saves loads back usable, with the same players and
        // current player, and is never set aside itself.
        ASSERT_EQ(profiles.Save(), QN_OK);
        {
            // A second store over the same folder reads what the first saved; SetSaveAtExit(false)
            // keeps it from saving anything of its own.
            Store<> again(folder.WPath());
            again.profiles->SetSaveAtExit(false);
            again.profiles->Load();
            EXPECT_EQ(again.profiles->GetProfileNames(), c.names);
            EXPECT_EQ(again.profiles->GetCurrentProfileName(), c.current);
            // A saved file is never set aside: where a .bad already exists the next would be
            // .bad.1, otherwise .bad.
            EXPECT_FALSE(std::filesystem::exists(path + (c.setAside ? ".bad.1" : ".bad")));
        }

        // The store stays usable and saving never touches the bad file.
        profiles.SelectProfile(L"New");
        // The store saves over profiles.xml, never over profiles.xml.bad, which keeps the damaged
        // bytes.
        ASSERT_EQ(profiles.Save(), QN_OK);
        const SavedFile saved = ReadSaved(path);
        ASSERT_TRUE(saved.parsed);
        EXPECT_EQ(saved.root, "Profiles");
        EXPECT_EQ(CurrentOf(saved), L"New");
        if (c.setAside) {
            EXPECT_EQ(support::ReadFileBytes(path + ".bad"), c.content);
        }
    }
}

// Whatever follows a whole root (a line of junk, a half-written element) is
// nothing the store knows: the players load, the rest is logged and gone
// from the next save.
TEST_F(ProfilesTest, WhatFollowsAWholeRootIsLoggedAndDroppedAtTheNextSave) {
    // Collects every text sent to the main log; it is cleared before each Load so the checks see
    // only what that load logged.
    auto logged = support::SharedMainLogTexts();
    // kThreePlayers ends with one line end; dropping it lets each case put its own text straight
    // after the closing tag.
    const std::string root = std::string(kThreePlayers, std::strlen(kThreePlayers) - 1);  // without its line end
    struct Case {
        const char* title;
        std::string content;
        const wchar_t* logged;  // a piece of the stray text, as quoted
    };
    // Each case appends text after a complete root. The last one splits the closing tag as
    // </Profiles, a space and a line end, then >, which still closes the root, so only the x after
    // it is stray.
    const std::vector<Case> cases = {
        {"a line of junk", root + "\njunk line\n", L"junk line"},
        {"junk on the closing line", root + "junk", L"junk"},
        {"an ampersand", root + "\n&\n", L"&"},
        {"junk after a stray element", root + "\n<Other/>junk\n", L"junk"},
        {"a cut-off element", root + "\n<Profile name=\"Dee\"", L"<Profile name=\"Dee\""},
        {"a closing tag spaced out, then junk", std::string(kThreePlayers, std::strlen(kThreePlayers) - 2) + " \n>\nx",
         L"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        WriteProfiles(c.content);
        logged->clear();
        profiles.Load();
        EXPECT_EQ(profiles.GetProfileNames(), (std::vector<std::wstring>{L"Ann", L"Bob", L"Cid"}));
        EXPECT_EQ(profiles.GetCurrentProfileName(), L"Bob");
        EXPECT_FALSE(Exists("profiles.xml.bad"));
        EXPECT_EQ(ProfilesBytes(), c.content) << "nothing is written by loading";
        std::wstring all;
        for (const std::wstring& text : *logged) all += text;
        EXPECT_NE(all.find(L"profiles.xml"), std::wstring::npos) << all;
        EXPECT_NE(all.find(c.logged), std::wstring::npos) << all;

        ASSERT_EQ(profiles.Save(), QN_OK);
        // Save prints only the document the store holds, so the stray text is gone and the file
        // equals kThreePlayers exactly.
        EXPECT_EQ(ProfilesBytes(), kThreePlayers);
    }

    // A root that is not whole is no root: the file is set aside.
    WriteProfiles(root.substr(0, root.size() - 3) + "\njunk\n");
    // Dropping the last three characters of root cuts its closing tag short, so the root never
    // closes and the players give way to the placeholder.
    profiles.Load();
    EXPECT_EQ(profiles.GetProfileNames(), std::vector<std::wstring>{kPlaceholder});
    EXPECT_TRUE(Exists("profiles.xml.bad"));
}

// A name is decoded once, invalid bytes replaced, and the profile and the
// root's current name then hold the same text: the file saved is UTF-8
// throughout, so it is well-formed XML.
TEST_F(ProfilesTest, ANameThatIsNotUtf8IsSavedAsTheSameTextInBothPlaces) {
    // Bob's name ends in a lead byte with no continuation, and Ann's holds a byte that never
    // occurs in UTF-8. The current-profile attribute carries the same bytes as Ann's name.
    WriteProfiles(
        "<Profiles currentProfile=\"A\xFFn\">\n"
        "    <Profile name=\"Bo\xC3\">\n"
        "        <GameProfile crystals=\"7\"/>\n"
        "    </Profile>\n"
        "    <Profile name=\"A\xFFn\">\n"
        "        <GameProfile crystals=\"12\"/>\n"
        "    </Profile>\n"
        "</Profiles>\n");
    profiles.Load();
    // Each invalid sequence becomes one U+FFFD, and the current name decodes to the same text as
    // Ann's, so she stays current.
    EXPECT_EQ(profiles.GetProfileNames(), (std::vector<std::wstring>{L"Bo\uFFFD", L"A\uFFFDn"}));
    EXPECT_EQ(profiles.GetCurrentProfileName(), L"A\uFFFDn");
    ASSERT_EQ(profiles.Save(), QN_OK);

    const std::string bytes = ProfilesBytes();
    EXPECT_TRUE(base::IsValidUtf8(bytes)) << bytes;
    tinyxml2::XMLDocument saved;
    ASSERT_EQ(saved.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = saved.RootElement();
    const tinyxml2::XMLElement* bob = root->FirstChildElement("Profile");
    const tinyxml2::XMLElement* ann = bob->NextSiblingElement("Profile");
    ASSERT_NE(ann, nullptr);
    // U+FFFD is written as its UTF-8 bytes EF BF BD, in the root attribute and in Ann's name
    // alike.
    EXPECT_STREQ(root->Attribute("currentProfile"), "A\xEF\xBF\xBDn");
    EXPECT_STREQ(ann->Attribute("name"), root->Attribute("currentProfile"));
    EXPECT_STREQ(bob->Attribute("name"), "Bo\xEF\xBF\xBD");
    EXPECT_EQ(ann->FirstChildElement("GameProfile")->IntAttribute("crystals"), 12) << "the player's record stays";

    // Read back, the same players, and nothing to repair.
    profiles.Load();
    // Loading the repaired file and saving again gives the same bytes, so the repair is done once
    // and then holds.
    ASSERT_EQ(profiles.Save(), QN_OK);
    EXPECT_EQ(ProfilesBytes(), bytes);
}

TEST_F(ProfilesTest, StoreWithoutSaveAtExitWritesNothingWhenDeleted) {
    struct Case {
        const char* title;
        const char* before;  // null: no file
        bool load;
        bool saveAtExit;
        const char* after;  // null: no file; "changed": Dee written
    };
    // A store that loads but does not save at exit leaves the file as it was, or absent. One that
    // never loaded writes nothing even with the save at exit on. Only a loaded store with the save
    // at exit on writes Dee.
    const Case cases[] = {
        {"second instance on a first run", nullptr, true, false, nullptr},
        {"second instance keeps the first one's file", kThreePlayers, true, false, kThreePlayers},
        {"nothing loaded, nothing to save", kThreePlayers, false, true, kThreePlayers},
        {"a first instance saves its changes", kThreePlayers, true, true, "changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        support::TempFolder caseFolder;
        const std::string path = caseFolder.Path() + "profiles.xml";
        if (c.before) support::WriteFileBytes(path, c.before);
        Store<> caseStore(caseFolder.WPath());
        caseStore.profiles->SetSaveAtExit(c.saveAtExit);
        if (c.load) {
            caseStore.profiles->Load();
            caseStore.profiles->SelectProfile(L"Dee");
        }
        // Exit runs the save at exit, if enabled, before the checks below look at the folder.
        caseStore.Exit();

        if (!c.after) {
            EXPECT_FALSE(std::filesystem::exists(path));
        } else if (std::string(c.after) == "changed") {
            EXPECT_EQ(CurrentOf(ReadSaved(path)), L"Dee");
        } else {
            EXPECT_EQ(support::ReadFileBytes(path), c.after);
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

using support::FaultyProfiles;

TEST(ProfilesSave, FailedSaveLeavesTheOldFileByteIdenticalAndIsReported) {
    auto logged = std::make_shared<std::vector<std::wstring>>();
    // Every text the main log receives is recorded into logged, which each iteration clears before
    // the failing save.
    base::MainLog::Get().AddOutput(new support::RecordingLogOutput(logged));

    using Fault = FaultyProfiles::Fault;
    // Per the traces: the temporary is written only in part, cannot be created, or is replaced by
    // another file before a partial write. Save must fail in each.
    for (Fault fault : {Fault::HalfWrite, Fault::NoFile, Fault::SwappedThenHalfWrite}) {
        SCOPED_TRACE(fault == Fault::HalfWrite ? "half written"
                     : fault == Fault::NoFile  ? "cannot create"
                                               : "another file took its name, then half written");
        support::TempFolder folder;
        const std::string path = folder.Path() + "profiles.xml";
        support::WriteFileBytes(path, kThreePlayers);
        Store<FaultyProfiles> store(folder.WPath());
        FaultyProfiles& profiles = *store.profiles;
        profiles.Load();
        profiles.SelectProfile(L"Dee");

        logged->clear();
        profiles.fault = fault;
        EXPECT_EQ(profiles.Save(), QN_FAIL);
        // The old file is byte-identical, so a failed save never replaces profiles.xml.
        EXPECT_EQ(support::ReadFileBytes(path), kThreePlayers);
        // Only the file the save made is removed, never one put in its place.
        if (fault == Fault::SwappedThenHalfWrite) {
            // The swapped-in file holds FaultyProfiles::kSwappedIn and was left in place by the
            // save; the test removes it before the next save.
            EXPECT_EQ(support::ReadFileBytes(path + ".tmp"), FaultyProfiles::kSwappedIn);
            std::filesystem::remove(path + ".tmp");
        } else {
            EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        }
        // The failure is logged with the full path of profiles.xml.
        ASSERT_FALSE(logged->empty());
        EXPECT_NE(logged->back().find(folder.WPath() + L"profiles.xml"), std::wstring::npos);

        // The profiles stayed in memory; the next save writes them.
        profiles.fault = FaultyProfiles::Fault::None;
        // With the fault cleared, the same in-memory players save, Dee included.
        EXPECT_EQ(profiles.Save(), QN_OK);
        const SavedFile saved = ReadSaved(path);
        EXPECT_EQ(saved.names, (std::vector<std::wstring>{L"Ann", L"Bob", L"Cid", L"Dee"}));
        EXPECT_EQ(CurrentOf(saved), L"Dee");
    }
}

namespace {

// What stands in a save's way.
enum class Blocker {
    // profiles.xml itself is a folder holding a file, so there is nothing to load or replace.
    FolderNamedAsTheFile,
    PipeNamedAsTheFile,
    FolderNamedAsTheTemporary,
    EmptyFolderNamedAsTheTemporary,
    PipeNamedAsTheTemporary,
    // A pipe whose read end is already open, so opening it for writing would neither wait nor fail
    // on its own.
    ReadPipeNamedAsTheTemporary,
    LinkNamedAsTheTemporary,
    LinkToNothingNamedAsTheTemporary,
    // A second hard link to the player's letters file: one file under two names.
    HardLinkNamedAsTheTemporary,
    // A file its owner may only read, so it cannot be opened for writing.
    ClosedFileNamedAsTheTemporary,
    // The per-user folder loses its write permission, but only around the save.
    ClosedFolder
};

// A file of the player's beside the profiles, which a link may lead to.
const char* const kLetters = "Dear Ann,\n\tthe crystals are yours.\n\x01\xFF";

// Runs the save on a thread of its own, as the player (the override given up
// on that thread), and waits a second: a save that waits longer would hold
// the game's close. A reader opened at a pipe standing at the temporary's
// name then lets it go, so that the test ends either way.
QNResultEnum SaveWithinASecond(file::Profiles& profiles, const std::string& temporary) {
    // Written on the saver thread and read only after join, which orders the two accesses.
    bool held = false;
    std::packaged_task<QNResultEnum()> task([&] {
        support::ScopedNoPermissionOverride asPlayer;
        held = asPlayer.Held();
        return profiles.Save();
    });
    std::future<QNResultEnum> result = task.get_future();
    std::thread saver(std::move(task));
    // A save stuck opening a pipe for writing would keep join waiting forever; opening a reader
    // releases it, and the thread can then be joined.
    if (result.wait_for(std::chrono::seconds(1)) == std::future_status::timeout) {
        ADD_FAILURE() << "the save still waits after a second";
        const int reader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        saver.join();
        if (reader >= 0) ::close(reader);
    } else {
        saver.join();
    }
    EXPECT_TRUE(held);
    // What the save logged on its thread waits for the log's own.
    base::MainLog::Get().FlushQueued();
    // The thread has finished by now, so get returns at once.
    return result.get();
}

// symlink_status looks at the name itself, so a link to a pipe does not count as a pipe.
bool IsPipe(const std::string& path) { return std::filesystem::is_fifo(std::filesystem::symlink_status(path)); }

}  // namespace

// A save that fails says why in the system's words, or in the game's where
// the system's say nothing of what is in the way; anything but a file that
// holds the file's name is said at load already, and anything that holds the
// temporary's name is named. The players stay in memory, the file already
// there stays whole, and what is in the way stays as it is: never written
// through, never waited on.
TEST(ProfilesSave, AFailedSaveGivesTheSystemsReason) {
    auto logged = support::SharedMainLogTexts();
    struct Case {
        const char* what;
        Blocker blocker;
        int error;              // the system's reason; 0 with words, or when the save says nothing
        const wchar_t* words;   // the game's words for what is in the way
        const wchar_t* atLoad;  // what load says after the file's path
    };
    // words is used where the system's text says nothing of what is in the way: the save itself
    // refuses a pipe or link at the temporary's name. atLoad is set only for blockers at
    // profiles.xml, which Load already reports and which reset the players to the placeholder.
    const Case cases[] = {
        {"profiles.xml is a folder", Blocker::FolderNamedAsTheFile, EISDIR, nullptr,
         L" is a folder, not a file: no profile is read from it, and none is saved while the folder has that name\n"},
        {"profiles.xml is a named pipe", Blocker::PipeNamedAsTheFile, 0, nullptr,
         L" is a named pipe, not a file: no profile is read from it, and none is saved over it this run\n"},
        {"profiles.xml.tmp is a folder holding a file", Blocker::FolderNamedAsTheTemporary, EISDIR, nullptr, nullptr},
        {"profiles.xml.tmp is an empty folder", Blocker::EmptyFolderNamedAsTheTemporary, EISDIR, nullptr, nullptr},
        {"profiles.xml.tmp is a named pipe", Blocker::PipeNamedAsTheTemporary, 0, L"it is a named pipe, not a file",
         nullptr},
        {"profiles.xml.tmp is a named pipe something reads", Blocker::ReadPipeNamedAsTheTemporary, 0,
         L"it is a named pipe, not a file", nullptr},
        {"profiles.xml.tmp is a link to a file of the player's", Blocker::LinkNamedAsTheTemporary, 0,
         L"it is a link, not a file", nullptr},
        {"profiles.xml.tmp is a link that leads nowhere", Blocker::LinkToNothingNamedAsTheTemporary, 0,
         L"it is a link, not a file", nullptr},
        {"profiles.xml.tmp is another name of a file of the player's", Blocker::HardLinkNamedAsTheTemporary, 0,
         L"it is another name of a file, not a file of its own", nullptr},
        {"profiles.xml.tmp is a file closed to the player", Blocker::ClosedFileNamedAsTheTemporary, EACCES, nullptr,
         nullptr},
        {"the folder is closed to the player", Blocker::ClosedFolder, EACCES, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFolder folder;
        const std::string path = folder.Path() + "profiles.xml";
        const std::string temporary = path + ".tmp";
        const std::string letters = folder.Path() + "letters.txt";
        const std::string nowhere = folder.Path() + "nowhere.xml";
        const std::wstring widePath = folder.WPath() + L"profiles.xml";
        // When profiles.xml itself is blocked there is no old file whose bytes can be checked
        // afterwards.
        const bool fileInTheWay =
            c.blocker == Blocker::FolderNamedAsTheFile || c.blocker == Blocker::PipeNamedAsTheFile;
        if (c.blocker == Blocker::FolderNamedAsTheFile) {
            support::WriteFileBytes(path + "/players.txt", "Ann");
        } else if (c.blocker == Blocker::PipeNamedAsTheFile) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
        } else {
            support::WriteFileBytes(path, kThreePlayers);
        }
        support::WriteFileBytes(letters, kLetters);
        int reader = -1;
        // Blockers at the temporary's name are placed after the real file exists, so only the
        // temporary is in the way.
        switch (c.blocker) {
            case Blocker::FolderNamedAsTheTemporary:
                support::WriteFileBytes(temporary + "/notes.txt", "mine");
                break;
            case Blocker::EmptyFolderNamedAsTheTemporary:
                std::filesystem::create_directory(temporary);
                break;
            case Blocker::PipeNamedAsTheTemporary:
            case Blocker::ReadPipeNamedAsTheTemporary:
                ASSERT_EQ(::mkfifo(temporary.c_str(), 0644), 0) << std::strerror(errno);
                if (c.blocker == Blocker::ReadPipeNamedAsTheTemporary) {
                    // Non-blocking, since opening a pipe's read end without O_NONBLOCK waits for a
                    // writer.
                    reader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    ASSERT_GE(reader, 0) << std::strerror(errno);
                }
                break;
            case Blocker::LinkNamedAsTheTemporary:
                std::filesystem::create_symlink(letters, temporary);
                break;
            case Blocker::LinkToNothingNamedAsTheTemporary:
                std::filesystem::create_symlink(nowhere, temporary);
                break;
            case Blocker::HardLinkNamedAsTheTemporary:
                std::filesystem::create_hard_link(letters, temporary);
                break;
            case Blocker::ClosedFileNamedAsTheTemporary:
                support::WriteFileBytes(temporary, "mine");
                // owner_read alone replaces all mode bits, so the file becomes read-only even to
                // its owner.
                std::filesystem::permissions(temporary, std::filesystem::perms::owner_read);
                break;
            default:
                break;
        }
        Store<> store(folder.WPath());
        logged->clear();
        // Load runs before the folder is closed or any save is tried, so only blockers at
        // profiles.xml can be reported here.
        store.profiles->Load();
        if (c.atLoad) {
            EXPECT_EQ(*logged, std::vector<std::wstring>{widePath + c.atLoad});
            EXPECT_EQ(store.profiles->GetProfileNames(), std::vector<std::wstring>{kPlaceholder})
                << "players start over";
        } else {
            EXPECT_TRUE(logged->empty());
        }
        store.profiles->SelectProfile(L"Dee");

        logged->clear();
        // Write permission on the folder is removed only for ClosedFolder; for every other case
        // adding it changes nothing. It is restored right after the save.
        std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_write,
                                     c.blocker == Blocker::ClosedFolder ? std::filesystem::perm_options::remove
                                                                        : std::filesystem::perm_options::add);
        EXPECT_EQ(SaveWithinASecond(*store.profiles, temporary), QN_FAIL);
        std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        // Example: ClosedFolder expects strerror(EACCES) as the reason, while a link at the
        // temporary's name expects the game's own words.
        const std::wstring reason =
            c.words ? std::wstring(c.words) : base::ToWide(std::strerror(c.error), base::ENCODING_UTF8);
        // There are three log shapes: nothing for a pipe at profiles.xml, already reported at
        // load; the reason alone for the file's own blockers and the closed folder; otherwise the
        // temporary's path, named as in the way, followed by the reason.
        if (c.blocker == Blocker::PipeNamedAsTheFile) {
            EXPECT_TRUE(logged->empty()) << "said once, at load";
        } else if (fileInTheWay || c.blocker == Blocker::ClosedFolder) {
            EXPECT_EQ(*logged, std::vector<std::wstring>{widePath + L" cannot be saved: " + reason + L"\n"});
        } else {
            EXPECT_EQ(*logged, std::vector<std::wstring>{widePath + L" cannot be saved: " + widePath +
                                                         L".tmp is in the way: " + reason + L"\n"});
        }
        if (reader >= 0) {
            char byte = 0;
            // Zero or an error means no data came through; any byte read would mean the save wrote
            // into the player's pipe.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing written into the pipe";
            ::close(reader);
        }
        // Each blocker must be left exactly as the player made it; with no blocker at the
        // temporary's name, nothing may remain there, checked without following links.
        switch (c.blocker) {
            case Blocker::FolderNamedAsTheTemporary:
                EXPECT_EQ(support::ReadFileBytes(temporary + "/notes.txt"), "mine");
                [[fallthrough]];
            case Blocker::EmptyFolderNamedAsTheTemporary:
                EXPECT_TRUE(std::filesystem::is_directory(temporary)) << "the player's folder";
                break;
            case Blocker::PipeNamedAsTheTemporary:
            case Blocker::ReadPipeNamedAsTheTemporary:
                EXPECT_TRUE(IsPipe(temporary)) << "the player's pipe";
                break;
            case Blocker::LinkNamedAsTheTemporary:
            case Blocker::LinkToNothingNamedAsTheTemporary:
                EXPECT_TRUE(std::filesystem::is_symlink(temporary)) << "the player's link";
                break;
            case Blocker::HardLinkNamedAsTheTemporary:
                EXPECT_EQ(support::ReadFileBytes(temporary), kLetters) << "the player's file";
                break;
            case Blocker::ClosedFileNamedAsTheTemporary:
                EXPECT_EQ(support::ReadFileBytes(temporary), "mine") << "the player's file";
                break;
            default:
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
                break;
        }
        EXPECT_EQ(support::ReadFileBytes(letters), kLetters) << "never written through a link, nor emptied";
        // The dangling link's target must not have been created by a write through the link.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(nowhere))) << "nor made at its end";
        if (!fileInTheWay) {
            EXPECT_EQ(support::ReadFileBytes(path), kThreePlayers);
        }
        EXPECT_EQ(store.profiles->GetCurrentProfileName(), L"Dee");

        // A pipe holding the file's name is never saved over this run, not
        // at exit either; the rest is left to the test above.
        if (c.blocker != Blocker::PipeNamedAsTheFile) store.profiles->SetSaveAtExit(false);
        logged->clear();
        // For a pipe at profiles.xml the save at exit still runs, and it must stay silent and
        // leave the pipe; every other store has it turned off.
        store.Exit();
        EXPECT_TRUE(logged->empty());
        if (c.blocker == Blocker::PipeNamedAsTheFile) {
            EXPECT_TRUE(IsPipe(path)) << "the player's pipe";
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
        }
    }
}

// A save past the player's file-size limit ("ulimit -f") fails and says why,
// where the limit's signal would end the game inside its exit save; the file
// already there stays whole.
TEST(ProfilesSave, ASavePastTheFileSizeLimitFailsAndSaysSo) {
    support::TempFolder folder;
    const std::string path = folder.Path() + "profiles.xml";
    support::WriteFileBytes(path, kThreePlayers);
    Store<> store(folder.WPath());
    store.profiles->Load();
    // Two hundred profiles make the saved file larger than the 2048-byte limit set below.
    for (int i = 0; i < 200; ++i) store.profiles->SelectProfile(L"Player " + std::to_wstring(i));
    // The parent's store must not save at exit; only the child's explicit save is tested.
    store.profiles->SetSaveAtExit(false);
    // Runs in the death test's child process, so the file-size limit and the ignored signals never
    // reach the test process.
    auto save = [&] {
        auto logged = support::SharedMainLogTexts();
        // The limit's signal would otherwise end the child inside Save; with write signals
        // ignored, a write over the limit fails with EFBIG, which Save can report.
        app::IgnoreWriteSignals();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 2048;
        // The exit code tells the parent what happened: 3 if the limit could not be set, 2 if the
        // save succeeded, 0 only for the expected failure.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        logged->clear();
        const bool failed = store.profiles->Save() == QN_FAIL;
        // The logged texts go to stderr, which the death test matches against the expected
        // message.
        for (const std::wstring& text : *logged) std::fputs(base::ToNarrow(text, base::ENCODING_UTF8).c_str(), stderr);
        // _exit skips destructors and at-exit handlers, so the child runs no other save.
        _exit(failed ? 0 : 2);
    };
    // The message ends in strerror(EFBIG), which the GNU C library words as File too large.
    EXPECT_EXIT(save(), ::testing::ExitedWithCode(0), "profiles.xml cannot be saved: File too large");
    EXPECT_EQ(support::ReadFileBytes(path), kThreePlayers);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

namespace {

// A per-user folder whose "profiles.xml" exists but is out of reach: it
// cannot be opened (no handles left, no permission) or fails midway (a
// failing disk).
class UnreachableContainer : public file::UserDataFileContainer {
public:
    using file::UserDataFileContainer::UserDataFileContainer;
    // Open makes OpenStream return null; Read returns a stream that delivers only part of the
    // file.
    enum class Fault { Open, Read };
    Fault fault = Fault::Open;

    // The real stream is opened first, so a missing file still gives null in both modes; it is
    // closed when real goes out of scope.
    base::Stream* OpenStream(const std::wstring& path) override {
        std::unique_ptr<base::Stream> real(file::UserDataFileContainer::OpenStream(path));
        if (fault == Fault::Open || !real) return nullptr;
        const std::string bytes = support::ReadFileBytes(base::ToNarrow(GetPath() + path, base::ENCODING_UTF8));
        // The stream gets only the first ten bytes along with the full file size, so a reader
        // expecting the full size comes up short.
        return new support::CountingStream(bytes.substr(0, 10), static_cast<uint32_t>(bytes.size()));
    }
};

}  // namespace

TEST(ProfilesUnreachableFile, IsKeptAsItIsAndNothingIsSavedThisRun) {
    auto logged = support::SharedMainLogTexts();
    for (UnreachableContainer::Fault fault : {UnreachableContainer::Fault::Open, UnreachableContainer::Fault::Read}) {
        SCOPED_TRACE(fault == UnreachableContainer::Fault::Open ? "cannot be opened" : "fails while read");
        logged->clear();
        support::TempFolder folder;
        const std::string path = folder.Path() + "profiles.xml";
        support::WriteFileBytes(path, kThreePlayers);
        {
            // The registry is built directly instead of through Store, so the custom container can
            // be used; DestroySingletons then deletes both objects.
            base::SingletoneRegistry registry;
            auto* container = new UnreachableContainer(registry);
            container->fault = fault;
            ASSERT_EQ(container->SetRootPath(folder.WPath()), QN_OK);
            auto* profiles = new file::Profiles(registry, *container);

            // Load cannot read the file, logs its path and falls back to the placeholder, but
            // unlike a damaged file it is not moved aside.
            profiles->Load();
            ASSERT_NE(profiles->GetCurrentProfile(), nullptr) << "the store stays usable";
            EXPECT_EQ(profiles->GetCurrentProfileName(), kPlaceholder);
            ASSERT_FALSE(logged->empty());
            EXPECT_NE(logged->back().find(folder.WPath() + L"profiles.xml"), std::wstring::npos);

            profiles->SelectProfile(L"Dee");
            // A file that could not be read this run is not saved over, so the explicit save fails
            // too.
            EXPECT_EQ(profiles->Save(), QN_FAIL);
            registry.DestroySingletons();  // the exit save
        }
        EXPECT_EQ(support::ReadFileBytes(path), kThreePlayers);
        EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

TEST_F(ProfilesTest, EachDamagedFileIsSetAsideUnderItsOwnName) {
    const std::vector<std::string> damaged = {"first <damaged", "second <damaged", "third <damaged"};
    for (const std::string& content : damaged) {
        WriteProfiles(content);
        // Each load finds damage and moves profiles.xml aside, leaving no file by that name.
        profiles.Load();
        EXPECT_FALSE(Exists("profiles.xml"));
    }
    // The first goes to .bad and later ones get increasing numbers, so no earlier damaged file is
    // overwritten.
    EXPECT_EQ(support::ReadFileBytes(PathOf("profiles.xml.bad")), damaged[0]);
    EXPECT_EQ(support::ReadFileBytes(PathOf("profiles.xml.bad.1")), damaged[1]);
    EXPECT_EQ(support::ReadFileBytes(PathOf("profiles.xml.bad.2")), damaged[2]);
}
