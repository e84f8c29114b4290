/*
 * Shared helpers for GameProfile tests that compare what a player's record holds and how it is
 * saved. Take reads a record only through GameProfile's public queries into a Snapshot, so tests
 * compare whole records with EXPECT_EQ and see readable diffs through PrintTo. SavedNodes parses
 * the store's file on disk and flattens one player's profile into Nodes that keep attribute order.
 * GameProfileTest wires a ProfileStore to a GameProfile; kAnnRecord and AnnSnapshot are the same
 * record written as XML and as the Snapshot it must load into.
 */
#pragma once

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Game/Play/data/GameProfile.h"
#include "support/ProfileStore.h"
#include "support/RecordingLogOutput.h"

namespace profiletest {

// Everything a record holds that a reader can see.
struct Snapshot {
    std::vector<int> stars;
    std::set<int> reels;
    std::array<int, kUpgradeKindCount> upgrades{};
    // Holds only completed tutorials, since Take adds an id only when it reads as complete.
    std::map<int, bool> tutorials;
    int crystals = 0;
    int lastCluster = 0;
    // These defaults are what a record with nothing loaded is expected to read as, so Snapshot()
    // can be compared with one directly.
    float soundVolume = 0.5f;
    float musicVolume = 0.5f;
    bool windowed = false;

    // Volumes are compared exactly; 0.25 and 0.75 are exact in float.
    bool operator==(const Snapshot& o) const {
        return stars == o.stars && reels == o.reels && upgrades == o.upgrades && tutorials == o.tutorials &&
               crystals == o.crystals && lastCluster == o.lastCluster && soundVolume == o.soundVolume &&
               musicVolume == o.musicVolume && windowed == o.windowed;
    }
};

inline void PrintTo(const Snapshot& s, std::ostream* out) {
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
inline Snapshot Take(const GameProfile& profile) {
    Snapshot s;
    // Stars are read for each level the record counts, so a record with two levels gives two
    // entries.
    for (int level = 0; level < profile.GetLevelCount(); ++level) s.stars.push_back(profile.GetLevelStars(level));
    // Reels and tutorials are probed from -5 to 99; ids outside that range are not seen.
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
    // Attribute order counts, so the same attributes in another order make a different node.
    bool operator==(const Node& o) const { return tag == o.tag && attributes == o.attributes; }
};

inline void PrintTo(const Node& node, std::ostream* out) {
    *out << "<" << node.tag;
    for (const auto& [name, value] : node.attributes) *out << " " << name << "=\"" << value << "\"";
    *out << ">";
}

inline Node NodeOf(const tinyxml2::XMLElement& element) {
    Node node{element.Name(), {}};
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        node.attributes.emplace_back(a->Name(), a->Value());
    }
    return node;
}

class GameProfileTest : public ::testing::Test {
protected:
    // The main log is shared across tests, so texts from earlier ones are cleared.
    void SetUp() override { logTexts->clear(); }

    // Loads the store from a file whose current profile is "Ann".
    void LoadFile(const std::string& profiles) {
        // Loads only the store; profile.Load must still be called to read Ann's record.
        store.WriteFile("<Profiles currentProfile=\"Ann\">\n" + profiles + "</Profiles>\n");
        store.profiles->Load();
    }

    // The "Profile" element of that name in the file on disk, as nodes: the
    // profile's children, each "GameProfile" followed by its own children.
    std::vector<Node> SavedNodes(const std::string& name) const {
        tinyxml2::XMLDocument document;
        std::vector<Node> nodes;
        // A file that does not parse gives an empty list rather than failing the test here.
        if (document.Parse(store.ReadFile().c_str()) != tinyxml2::XML_SUCCESS) return nodes;
        const tinyxml2::XMLElement* root = document.RootElement();
        for (const tinyxml2::XMLElement* p = root ? root->FirstChildElement("Profile") : nullptr; p;
             p = p->NextSiblingElement("Profile")) {
            // Every Profile element with that name is collected, in file order.
            if (name != p->Attribute("name")) continue;
            for (const tinyxml2::XMLElement* c = p->FirstChildElement(); c; c = c->NextSiblingElement()) {
                nodes.push_back(NodeOf(*c));
                // Reads two levels down only: each GameProfile is followed by its children, and
                // anything deeper is skipped.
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
    // Declared before profile because profile is built from store.profiles and members are built
    // in declaration order.
    playtest::ProfileStore store;
    GameProfile profile{*store.profiles};
};

// Indented to sit inside the Profiles element LoadFile wraps around it; tutorial 5 is present but
// not complete, so it must not show in the snapshot.
inline const char* const kAnnRecord =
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

inline Snapshot AnnSnapshot() {
    Snapshot s;
    s.stars = {3, 2};
    s.reels = {4};
    // BonusUpgrade num 3 with upgrade 2 sets index 3 to 2; the other kinds stay 0.
    s.upgrades = {0, 0, 0, 2, 0, 0, 0};
    s.tutorials = {{1, true}};
    s.crystals = 40;
    s.lastCluster = 1;
    s.soundVolume = 0.25f;
    s.musicVolume = 0.75f;
    s.windowed = true;
    return s;
}

}  // namespace profiletest
