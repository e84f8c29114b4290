/*
 * Tests the particle file reader against text made by the writer and against hand-built damaged
 * documents. The round trip writes five definitions into nested folders, opens the text in memory,
 * then compares each definition found by name and the tree walked with SetCurrentFolder,
 * FindFirst, FindNext and LoadEmitter. Other tests check that the current folder scopes searches
 * and loads, that each damaged document is refused with an error naming its reason, that every
 * prefix short of the final '>' is refused, and that the writer refuses what the reader would
 * reject.
 */
#include "Fx/ParticleFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fx/ParticleFileWriter.h"
#include "SampleParticles.h"

namespace {

// Every entry below the current folder as "path/name" (folders end in "/"),
// walked the way the engine loads a file: search, descend, come back up.
void Walk(fx::ParticleFile& file, const std::string& folder, const std::string& path, std::vector<std::string>& out) {
    // Folder names are taken relative to the current folder, and the ".." at the end climbs back,
    // so the caller's loop goes on in its own folder after each descent.
    ASSERT_TRUE(file.SetCurrentFolder(folder));
    std::vector<fx::FindRecord> entries;
    fx::FindRecord record;
    // The search runs to its end before any entry is visited, so no descent changes the current
    // folder while FindFirst and FindNext are still walking it.
    for (bool found = file.FindFirst(record); found; found = file.FindNext(record)) entries.push_back(record);
    for (const fx::FindRecord& entry : entries) {
        // A record is either an emitter, which is loaded by its bare name from the folder now
        // current, or a folder, which gets a trailing "/" and is walked in turn.
        if (entry.emitter) {
            out.push_back(path + entry.name);
            EXPECT_NE(file.LoadEmitter(entry.name), nullptr) << entry.name;
        } else {
            out.push_back(path + entry.name + "/");
            Walk(file, entry.name, path + entry.name + "/", out);
        }
    }
    ASSERT_TRUE(file.SetCurrentFolder(".."));
}

// Values whose shortest decimal forms are long, tiny or negative.
fx::EmitterDef AwkwardDef() {
    fx::EmitterDef def;
    // Quotes, angle brackets and an ampersand in the name force the writer to escape them and the
    // reader to undo it.
    def.name = "awkward <&\"> name";
    def.duration = 0.1f;
    def.preroll = 1.0e-7f;
    def.loop = true;
    def.updateMs = 17;
    // The largest 32-bit unsigned value, so the seed must survive writing and reading without sign
    // or width loss.
    def.seed = 4294967295u;
    fx::ParticleKind kind;
    kind.atlas = 1;
    kind.intense = true;
    kind.frame[0] = 0.1f;
    kind.frame[1] = 0.2f;
    kind.frame[2] = 0.3f;
    // One third has no short decimal form, so the text must carry enough digits for the value read
    // back to compare equal.
    kind.frame[3] = 1.0f / 3.0f;
    kind.rate = 123.456f;
    kind.burst = 3;
    kind.max = 77;
    kind.life = {0.3f, 2.7182817f};
    kind.speed = {-12.5f, 99.99f};
    kind.angle = -90.0f;
    kind.spread = 33.3f;
    kind.gravity[0] = -1.5e3f;
    kind.gravity[1] = 9.81f;
    kind.size[0] = 0.0f;
    kind.size[1] = 123456.78f;
    kind.scale = {0.0f, 2.0f};
    kind.rotation = {-45.0f, 45.0f};
    kind.spin = {7.0f, 7.0f};
    kind.color[0] = 0x00000000u;
    kind.color[1] = 0x80FFFFFFu;
    kind.fadeIn = 0.01f;
    kind.fadeOut = 1.0e-3f;
    kind.shape = fx::SpawnShape::Rect;
    kind.shapeSize[0] = 640.0f;
    kind.shapeSize[1] = 0.5f;
    def.kinds.push_back(kind);
    // The second kind is a copy of the first with only the spawn shape and its sizes changed.
    kind.shape = fx::SpawnShape::Circle;
    kind.shapeSize[0] = 3.25f;
    kind.shapeSize[1] = 0.0f;
    def.kinds.push_back(kind);
    return def;
}

TEST(ParticleFileTest, WrittenFileReadsBackToEqualDefinitionsAndTree) {
    fx::ParticleFileWriter writer;
    writer.SetName("sample");
    // Atlas indices are handed out in the order the atlases are added, starting at 0.
    EXPECT_EQ(writer.AddAtlas("dots.png"), 0);
    EXPECT_EQ(writer.AddAtlas("stars.png"), 1);
    const std::vector<fx::EmitterDef> defs = {fxtest::StillDef(), fxtest::BurstDef(), fxtest::SteadyDef(),
                                              fxtest::KindsDef(), AwkwardDef()};
    ASSERT_TRUE(writer.AddEmitter(defs[0]));
    ASSERT_TRUE(writer.BeginFolder("chips"));
    ASSERT_TRUE(writer.AddEmitter(defs[1]));
    ASSERT_TRUE(writer.AddEmitter(defs[2]));
    ASSERT_TRUE(writer.EndFolder());
    ASSERT_TRUE(writer.BeginFolder("menu"));
    ASSERT_TRUE(writer.BeginFolder("buttons"));
    ASSERT_TRUE(writer.AddEmitter(defs[3]));
    ASSERT_TRUE(writer.EndFolder());
    // The awkward emitter goes into "menu" after "buttons" is closed, so it follows that subfolder
    // in the walk below.
    ASSERT_TRUE(writer.AddEmitter(defs[4]));
    ASSERT_TRUE(writer.EndFolder());
    const std::string text = writer.ToString();

    std::string error;
    // On failure the error text and the whole document are printed to show where reading stopped.
    auto file = fx::ParticleFile::OpenInMemory(text.data(), text.size(), &error);
    ASSERT_NE(file, nullptr) << error << "\n" << text;
    for (const fx::EmitterDef& def : defs) {
        // FindEmitter reaches definitions in any folder, whereas LoadEmitter only searches the
        // current one.
        auto read = file->FindEmitter(def.name);
        ASSERT_NE(read, nullptr) << def.name;
        EXPECT_TRUE(*read == def) << def.name << "\n" << text;
    }
    EXPECT_EQ(file->GetFileName(), "sample");
    EXPECT_TRUE(file->HasTextures());
    ASSERT_EQ(file->GetStaticAtlasCount(), 2);
    fx::StaticAtlas atlas;
    ASSERT_TRUE(file->GetStaticAtlas(1, atlas));
    EXPECT_EQ(atlas.file, "stars.png");
    // With two atlases, 2 is one past the last index and -1 is below the first; both must be
    // refused.
    EXPECT_FALSE(file->GetStaticAtlas(2, atlas));
    EXPECT_FALSE(file->GetStaticAtlas(-1, atlas));

    std::vector<std::string> entries;
    Walk(*file, "", "", entries);
    // Entries come back in the order written, depth first, each folder listed before its contents.
    const std::vector<std::string> expected = {"still", "chips/",        "chips/burst",        "chips/steady",
                                               "menu/", "menu/buttons/", "menu/buttons/kinds", "menu/" + defs[4].name};
    EXPECT_EQ(entries, expected);
}

TEST(ParticleFileTest, FoldersScopeSearchesAndLoads) {
    auto file = fxtest::OpenSample();
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->LoadEmitter("still"), nullptr);
    // LoadEmitter does not search subfolders, so "burst" is not found from the root.
    EXPECT_EQ(file->LoadEmitter("burst"), nullptr);  // lives in "chips"
    EXPECT_EQ(file->LoadEmitter("nothing"), nullptr);

    // A failed change leaves the current folder where it was, checked by comparing addresses.
    EXPECT_FALSE(file->SetCurrentFolder("buttons"));  // not a child of the root
    EXPECT_EQ(&file->GetCurrentFolder(), &file->GetRoot());
    ASSERT_TRUE(file->SetCurrentFolder("chips"));
    EXPECT_NE(file->LoadEmitter("burst"), nullptr);
    EXPECT_EQ(file->LoadEmitter("still"), nullptr);

    fx::FindRecord record;
    // An empty name returns to the root from any depth, here from "chips".
    ASSERT_TRUE(file->SetCurrentFolder(""));
    // The filter passed to FindFirst stays in force for FindNext, so only the two folders are
    // returned and "still" is skipped.
    ASSERT_TRUE(file->FindFirst(record, fx::FIND_FOLDERS));
    EXPECT_EQ(record.name, "chips");
    EXPECT_FALSE(record.emitter);
    ASSERT_TRUE(file->FindNext(record));
    EXPECT_EQ(record.name, "menu");
    EXPECT_FALSE(file->FindNext(record));
    ASSERT_TRUE(file->FindFirst(record, fx::FIND_EMITTERS));
    EXPECT_EQ(record.name, "still");
    EXPECT_TRUE(record.emitter);
    EXPECT_FALSE(file->FindNext(record));

    // ".." at the root stays there.
    ASSERT_TRUE(file->SetCurrentFolder(".."));
    EXPECT_EQ(&file->GetCurrentFolder(), &file->GetRoot());
    ASSERT_TRUE(file->SetCurrentFolder("menu"));
    ASSERT_TRUE(file->SetCurrentFolder("buttons"));
    ASSERT_TRUE(file->SetCurrentFolder(".."));
    EXPECT_EQ(file->GetCurrentFolder().GetName(), "menu");
}

// A valid root with version 1 and one atlas at index 0, so only the part each case adds is wrong.
std::string Doc(const std::string& body) {
    return "<particles version=\"1\"><atlas file=\"a.png\"/>" + body + "</particles>";
}

// Name, duration and life are supplied, so the attributes under test are the only fault in the
// kind.
std::string Kind(const std::string& attributes) {
    return Doc("<emitter name=\"e\" duration=\"1\"><kind life=\"1\" " + attributes + "/></emitter>");
}

// Only the name is given; each case supplies the duration or leaves it out.
std::string Emitter(const std::string& attributes) { return Doc("<emitter name=\"e\" " + attributes + "/>"); }

struct DamagedCase {
    const char* what;
    std::string text;
    const char* reason;  // part of the error
};

TEST(ParticleFileTest, DamagedFilesFailWithTheirReason) {
    // Emitter names must be unique across the whole file, not only within a folder, which matches
    // FindEmitter finding a definition by name alone; atlas index 1 fails because Doc declares a
    // single atlas.
    const DamagedCase cases[] = {
        {"empty", "", "empty"},
        {"not XML", "<particles version=\"1\">", "malformed XML"},
        {"wrong root", "<effects version=\"1\"/>", "root"},
        {"no version", "<particles/>", "version"},
        {"later version", "<particles version=\"2\"/>", "version"},
        {"atlas without file", "<particles version=\"1\"><atlas/></particles>", "needs a file"},
        {"atlas inside a folder", Doc("<folder name=\"f\"><atlas file=\"b.png\"/></folder>"), "unexpected <atlas>"},
        {"folder without name", Doc("<folder/>"), "<folder> needs a name"},
        {"folder twice", Doc("<folder name=\"f\"/><folder name=\"f\"/>"), "folder \"f\" appears twice"},
        {"emitter without name", Doc("<emitter duration=\"1\"/>"), "<emitter> needs a name"},
        {"emitter without duration", Emitter(""), "needs a duration"},
        {"emitter name twice across folders",
         Doc("<emitter name=\"e\" duration=\"1\"/><folder name=\"f\"><emitter name=\"e\" duration=\"1\"/></folder>"),
         "emitter \"e\" appears twice"},
        {"zero duration", Emitter("duration=\"0\""), "duration out of range"},
        {"not a number", Emitter("duration=\"nan\""), "duration out of range"},
        {"unit after the number", Emitter("duration=\"0.5s\""), "bad duration"},
        {"decimal comma", Emitter("duration=\"0,5\""), "bad duration"},
        {"unknown loop word", Emitter("duration=\"1\" loop=\"sometimes\""), "loop must be"},
        {"negative seed", Emitter("duration=\"1\" seed=\"-1\""), "bad seed"},
        {"zero update step", Emitter("duration=\"1\" update_ms=\"0\""), "update_ms"},
        {"unknown emitter child", Doc("<emitter name=\"e\" duration=\"1\"><particle/></emitter>"),
         "unexpected <particle>"},
        {"kind without life", Doc("<emitter name=\"e\" duration=\"1\"><kind/></emitter>"), "needs a life"},
        {"atlas index the file lacks", Kind("atlas=\"1\""), "atlas index 1"},
        {"negative atlas index", Kind("atlas=\"-1\""), "atlas index -1"},
        {"word for a number", Kind("speed=\"fast\""), "bad number in speed"},
        {"infinite life", Doc("<emitter name=\"e\" duration=\"1\"><kind life=\"inf\"/></emitter>"), "life"},
        {"negative life", Doc("<emitter name=\"e\" duration=\"1\"><kind life=\"-1\"/></emitter>"), "life"},
        {"range upside down", Kind("speed=\"2 1\""), "speed must be a range"},
        {"too many values", Kind("gravity=\"1 2 3\""), "wrong number of values in gravity"},
        {"too few values", Kind("frame=\"0 0 1\""), "wrong number of values in frame"},
        {"frame outside the atlas", Kind("frame=\"0 0 2 1\""), "frame"},
        {"spread above a turn", Kind("spread=\"400\""), "spread"},
        {"mirroring scale", Kind("scale=\"-1 1\""), "scale"},
        {"no live particles", Kind("max=\"0\""), "max"},
        {"negative burst", Kind("burst=\"-1\""), "burst"},
        {"endless rate", Kind("rate=\"1e9\""), "rate"},
        {"intense not a flag", Kind("intense=\"2\""), "intense"},
        {"short colour", Kind("color=\"#FFF\""), "#AARRGGBB"},
        {"colour without hash", Kind("color=\"FF00FF00\""), "#AARRGGBB"},
        {"unknown shape", Kind("shape=\"star 3\""), "shape must be"},
        {"shape without its size", Kind("shape=\"circle\""), "wrong number of values in shape"},
        {"negative shape size", Kind("shape=\"rect 4 -1\""), "shape sizes"},
        {"misspelt attribute", Kind("colour=\"#FFFFFFFF\""), "unknown attribute colour"},
    };
    // Each case must both return null and leave an error containing its reason as a substring.
    for (const DamagedCase& c : cases) {
        std::string error;
        auto file = fx::ParticleFile::OpenInMemory(c.text.data(), c.text.size(), &error);
        EXPECT_EQ(file, nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ParticleFileTest, EveryTruncationOfAFileFailsCleanly) {
    const std::string text = fxtest::SampleFile();
    // One past the last '>', so every size in the loop drops at least the closing bracket of the
    // root.
    const std::size_t closed = text.rfind('>') + 1;
    for (std::size_t size = 0; size < closed; ++size) {
        // A copy of exactly that size, so a read past the end is caught.
        std::vector<char> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
        // The error pointer is optional and left out here.
        EXPECT_EQ(fx::ParticleFile::OpenInMemory(bytes.data(), bytes.size()), nullptr) << size;
    }
    // The untruncated text opens, so the failures above come from truncation alone.
    EXPECT_NE(fx::ParticleFile::OpenInMemory(text.data(), text.size()), nullptr);
}

TEST(ParticleFileTest, WriterRefusesWhatTheReaderWouldReject) {
    fx::ParticleFileWriter writer;
    writer.AddAtlas("a.png");
    std::string error;
    fx::EmitterDef def = fxtest::KindsDef();  // uses atlas 1
    // KindsDef refers to atlas 1 while the writer has only atlas 0, so the definition is refused
    // and the reason reported.
    EXPECT_FALSE(writer.AddEmitter(def, &error));
    EXPECT_NE(error.find("atlas index 1"), std::string::npos) << error;
    writer.AddAtlas("b.png");
    EXPECT_TRUE(writer.AddEmitter(def));
    ASSERT_TRUE(writer.BeginFolder("f"));
    // The name "kinds" is already in use at the root, and names are checked across folders.
    EXPECT_FALSE(writer.AddEmitter(def, &error));
    EXPECT_NE(error.find("appears twice"), std::string::npos) << error;
    EXPECT_TRUE(writer.EndFolder());
    // The folder stack is back at the root, so a second EndFolder has nothing to close.
    EXPECT_FALSE(writer.EndFolder());
    // "f" already exists at the root; ".." and "" are refused too, as SetCurrentFolder gives them
    // special meanings.
    EXPECT_FALSE(writer.BeginFolder("f"));
    EXPECT_FALSE(writer.BeginFolder(".."));
    EXPECT_FALSE(writer.BeginFolder(""));

    // The refused calls must have left nothing behind: the text still opens and holds the one
    // accepted definition.
    const std::string text = writer.ToString();
    auto file = fx::ParticleFile::OpenInMemory(text.data(), text.size(), &error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_TRUE(*file->FindEmitter("kinds") == def);
}

}  // namespace
