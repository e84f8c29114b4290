/*
 * Checks that AnimData reads a scene file back into records that match what the test writer
 * produced, and that it refuses input it must not accept: every truncation, oversized record
 * counts and parent links that do not form a forest. SceneBytes and WriteScene serialise a
 * tools::Scene, while RawScene and RawRecord lay the bytes out by hand so that flags and parent
 * numbers can take any value. The AnimDataLoad fixture writes two textures and a mesh library
 * before each test. LoadScene then binds records to meshes, and the resource manager's map and the
 * texture count show whether a library was loaded once and shared.
 */
#include "Core/Animation/AnimData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Animation/Mesh.h"
#include "Core/Animation/MeshLibrary.h"
#include "SceneFixture.h"
#include "support/CaseName.h"

namespace {

using animation::AnimChannel;
using animation::AnimData;
using animation::AnimRecord;
using scenetest::SceneBytes;
using scenetest::SceneFixture;
using tools::Scene;
using tools::SceneChannel;
using tools::SceneObject;

// Three objects: a parent with colour and flags, a child of it with curves
// of every shape and behaviour, and a stand-alone object.
Scene SampleScene() {
    Scene scene;
    scene.name = "sample";
    scene.startTime = 0.0f;
    scene.endTime = 2.5f;
    SceneObject root("root");
    root.library = "things";
    root.mesh = "square";
    root.additive = true;
    root.hasColour = true;
    root.colour[AnimRecord::COLOUR_RED] = SceneChannel().Key(0, 0.25f).Key(1, 0.75f);
    root.colour[AnimRecord::COLOUR_TINT] = SceneChannel::Constant(0.5f);
    root.Channel(AnimRecord::CHANNEL_POSITION_X) =
        SceneChannel().Key(0, -10).Key(2, 30, animation::SHAPE_TCB, {0.5f, -0.25f, 1, 0, 0, 0});
    // Add returns the new object's index, which the child uses as its parent; the writer's -1
    // default means no parent.
    const int rootIndex = scene.Add(root);

    SceneObject child("child");
    child.parent = rootIndex;
    child.noOpacityInheritance = true;
    SceneChannel& bank = child.Channel(AnimRecord::CHANNEL_BANK);
    bank = SceneChannel().Key(0, 0).Key(0.5f, 1, animation::SHAPE_BEZIER_2D, {-0.1f, 0.2f, 0.1f, -0.2f, 0, 0});
    bank.Key(1.5f, 2, animation::SHAPE_STEPPED).Key(2, 3, animation::SHAPE_HERMITE, {4, 5, 0, 0, 0, 0});
    bank.preBehaviour = animation::BEHAVIOUR_OSCILLATE;
    bank.postBehaviour = animation::BEHAVIOUR_OFFSET_REPEAT;
    child.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel().Key(0, 1).Key(1, 0);
    scene.Add(child);

    // A bare object with no library, mesh, parent, colour or keys, so empty channels and absent
    // fields round-trip as well.
    scene.Add(SceneObject("marker"));
    return scene;
}

// Values are compared exactly, not within a tolerance, because the stream is expected to return
// each float bit for bit. The ASSERT on the key count returns only from this helper, so the
// calling test goes on to the next channel.
void ExpectSameChannel(const AnimChannel& read, const SceneChannel& written, const std::string& where) {
    EXPECT_EQ(read.preBehaviour, written.preBehaviour) << where;
    EXPECT_EQ(read.postBehaviour, written.postBehaviour) << where;
    ASSERT_EQ(read.keys.size(), written.keys.size()) << where;
    for (std::size_t k = 0; k < read.keys.size(); ++k) {
        EXPECT_EQ(read.keys[k].value, written.keys[k].value) << where << " key " << k;
        EXPECT_EQ(read.keys[k].time, written.keys[k].time) << where << " key " << k;
        EXPECT_EQ(read.keys[k].shape, written.keys[k].shape) << where << " key " << k;
        for (int p = 0; p < 6; ++p) EXPECT_EQ(read.keys[k].params[p], written.keys[k].params[p]) << where;
    }
}

TEST(AnimDataRead, GivesBackWhatTheWriterWrote) {
    const Scene scene = SampleScene();
    const std::string bytes = SceneBytes(scene);
    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    AnimData data;
    ASSERT_EQ(data.Read(in), QN_OK);
    // Reaching the end proves that Read consumed exactly the bytes written, no fewer.
    EXPECT_TRUE(in.IsEof());
    EXPECT_EQ(data.GetSceneName(), "sample");
    EXPECT_EQ(data.GetStartTime(), 0.0f);
    EXPECT_EQ(data.GetEndTime(), 2.5f);
    // Records keep the write order, so record i is checked against scene.objects[i].
    ASSERT_EQ(data.GetRecordCount(), scene.objects.size());
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        const SceneObject& written = scene.objects[i];
        const AnimRecord& read = *data.GetRecord(i);
        const std::string where = written.name;
        EXPECT_EQ(read.owner, &data);
        EXPECT_EQ(read.objectName, written.name);
        EXPECT_EQ(read.libraryName, written.library);
        EXPECT_EQ(read.meshName, written.mesh);
        // The file stores 0 for no parent and n for record n - 1, yet parentIndex equals the
        // writer's zero-based index, so Read subtracts one.
        EXPECT_EQ(read.hasParent, written.parent >= 0) << where;
        if (read.hasParent) {
            EXPECT_EQ(read.parentIndex, static_cast<uint32_t>(written.parent)) << where;
        }
        EXPECT_EQ(read.additive, written.additive) << where;
        EXPECT_EQ(read.noOpacityInheritance, written.noOpacityInheritance) << where;
        ASSERT_EQ(read.HasColour(), written.hasColour) << where;
        if (read.HasColour()) {
            for (int c = 0; c < AnimRecord::COLOUR_CHANNEL_COUNT; ++c)
                ExpectSameChannel((*read.colour)[c], written.colour[c], where + " colour " + std::to_string(c));
        }
        for (int c = 0; c < AnimRecord::CHANNEL_COUNT; ++c)
            ExpectSameChannel(read.channels[c], written.channels[c], where + " channel " + std::to_string(c));
        // Read only parses; meshes are bound later, by LoadScene in the fixture tests below.
        EXPECT_EQ(read.mesh, nullptr);
    }
    // FindRecord looks a record up by its object name and returns the same pointer that GetRecord
    // gives for its index.
    EXPECT_EQ(data.FindRecord("child"), data.GetRecord(1));
    EXPECT_EQ(data.FindRecord("nobody"), nullptr);
}

// Every prefix from 0 bytes up to one byte short must fail. ASSERT stops at the first prefix that
// is accepted, so the message names that cut.
TEST(AnimDataRead, EveryTruncationFails) {
    const std::string bytes = SceneBytes(SampleScene());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        base::MemoryStream in(bytes.data(), static_cast<uint32_t>(size));
        AnimData data;
        ASSERT_EQ(data.Read(in), QN_FAIL) << "cut at " << size << " of " << bytes.size();
    }
}

// A record as the file holds it, with every flag and the parent as given
// and ten channels without keys.
std::string RawRecord(uint32_t parent, uint32_t additive, uint32_t noInheritance, uint32_t colour) {
    // The layout is three strings (object, library and mesh name, where "null" means none), then
    // the parent, additive, no-inheritance and colour words. After them come a key count, pre
    // behaviour and post behaviour for each channel.
    base::MemoryStream out;
    EXPECT_EQ(base::WriteString(out, "raw"), QN_OK);
    EXPECT_EQ(base::WriteString(out, "null"), QN_OK);
    EXPECT_EQ(base::WriteString(out, "null"), QN_OK);
    for (uint32_t field : {parent, additive, noInheritance, colour}) EXPECT_EQ(base::WriteU32(out, field), QN_OK);
    // All zeros, so each channel has no keys. No colour channels are written, so callers pass a
    // colour flag other than 1.
    for (int c = 0; c < AnimRecord::CHANNEL_COUNT * 3; ++c) EXPECT_EQ(base::WriteU32(out, 0), QN_OK);
    return support::ReadAll(out);
}

// A scene header holding the name, start time 0, end time 1 and the record count, followed by the
// given records concatenated unchecked.
std::string RawScene(uint32_t count, const std::string& records) {
    base::MemoryStream out;
    EXPECT_EQ(base::WriteString(out, "raw"), QN_OK);
    EXPECT_EQ(base::WriteF32(out, 0.0f), QN_OK);
    EXPECT_EQ(base::WriteF32(out, 1.0f), QN_OK);
    EXPECT_EQ(base::WriteU32(out, count), QN_OK);
    return support::ReadAll(out) + records;
}

TEST(AnimDataRead, FlagsCountOnlyWhenExactlyOne) {
    // A colour flag of 2 means no colour channels follow: reading them would
    // run past the record.
    const std::string bytes = RawScene(2, RawRecord(0, 2, 3, 2) + RawRecord(0, 1, 1, 0));
    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    AnimData data;
    ASSERT_EQ(data.Read(in), QN_OK);
    EXPECT_FALSE(data.GetRecord(0)->additive);
    EXPECT_FALSE(data.GetRecord(0)->noOpacityInheritance);
    EXPECT_FALSE(data.GetRecord(0)->HasColour());
    EXPECT_TRUE(data.GetRecord(1)->additive);
    EXPECT_TRUE(data.GetRecord(1)->noOpacityInheritance);
}

TEST(AnimDataRead, ARecordCountLargerThanTheFileFailsBeforeAllocating) {
    // The first two counts need far more bytes than the one record supplied. A count of 2 is just
    // one record short and fails by running out of bytes.
    for (uint32_t count : {0xFFFFFFFFu, 0x01000000u, 2u}) {
        const std::string bytes = RawScene(count, RawRecord(0, 0, 0, 0));
        base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
        AnimData data;
        EXPECT_EQ(data.Read(in), QN_FAIL) << count;
    }
}

struct HierarchyCase {
    const char* what;
    std::vector<uint32_t> parents;  // as in the file: 0 none, n the record n - 1
    QNResultEnum expected;
};

class HierarchyTable : public ::testing::TestWithParam<HierarchyCase> {};

TEST_P(HierarchyTable, OnlyAForestIsRead) {
    const HierarchyCase& c = GetParam();
    std::string records;
    for (uint32_t parent : c.parents) records += RawRecord(parent, 0, 0, 0);
    const std::string bytes = RawScene(static_cast<uint32_t>(c.parents.size()), records);
    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    AnimData data;
    EXPECT_EQ(data.Read(in), c.expected) << c.what;
}

// Parent numbers are one-based. In {2, 0}, record 0 points forward to record 1, which is allowed.
// {0, 3} names a third record when only two exist, {0, 2} makes record 1 its own parent, and {2,
// 1} links records 0 and 1 to each other. In {0, 1, 4, 3}, records 2 and 3 parent each other. In
// {2, 3, 4, 3}, records 0 and 1 lead into the loop between 2 and 3.
INSTANTIATE_TEST_SUITE_P(Parents, HierarchyTable,
                         ::testing::Values(HierarchyCase{"a chain and a root", {0, 1, 2, 0, 4}, QN_OK},
                                           HierarchyCase{"parent after its child", {2, 0}, QN_OK},
                                           HierarchyCase{"parent one past the records", {0, 3}, QN_FAIL},
                                           HierarchyCase{"parent far past the records", {0xFFFFFFFFu}, QN_FAIL},
                                           HierarchyCase{"its own parent", {0, 2}, QN_FAIL},
                                           HierarchyCase{"two in a cycle", {2, 1}, QN_FAIL},
                                           HierarchyCase{"a cycle hanging below a root", {0, 1, 4, 3}, QN_FAIL},
                                           HierarchyCase{"a chain into a cycle", {2, 3, 4, 3}, QN_FAIL}),
                         support::NameByWhat());

// A library "things" beside the scenes with the meshes "square" and "bar".
tools::MeshLibraryFile Things() {
    tools::MeshLibraryFile library;
    // Each mesh has its own texture, which is why one load of this library creates two textures.
    library.meshes.push_back(tools::LibraryMesh::Quad("square", "square.png", -8, -8, 16, 16));
    library.meshes.push_back(tools::LibraryMesh::Quad("bar", "bar.png", 0, 0, 32, 4));
    return library;
}

class AnimDataLoad : public SceneFixture {
protected:
    // The library is written as scene/things.lib, next to the scene files, which is where a record
    // naming library "things" is looked up.
    void SetUp() override {
        SceneFixture::SetUp();
        WriteTexture("scene/", "square.png");
        WriteTexture("scene/", "bar.png");
        WriteLibrary("scene/things.lib", Things());
    }
};

TEST_F(AnimDataLoad, BindsEachMeshAndLoadsTheLibraryOnce) {
    Scene scene;
    SceneObject a("a");
    a.library = "things";
    a.mesh = "square";
    SceneObject b("b");
    b.library = "things";
    b.mesh = "bar";
    SceneObject screen("screen");
    screen.library = "screen_res";
    screen.mesh = "square";
    SceneObject none("none");
    none.mesh = "square";  // library "null"
    SceneObject noMesh("no mesh");
    noMesh.library = "things";  // mesh "null"
    for (const SceneObject& object : {a, b, screen, none, noMesh}) scene.Add(object);
    WriteScene("scene/one.scn", scene);

    QNResultEnum result = QN_FAIL;
    auto data = LoadScene("scene/one.scn", result);
    ASSERT_EQ(result, QN_OK);
    // Only "things" becomes a library entry; "screen_res" and "null" load nothing, so their
    // records keep a null mesh without failing.
    ASSERT_EQ(data->GetLibraries().size(), 1u);
    lightwave::MeshLibrary* library = data->GetLibraries().begin()->second.Get();
    EXPECT_EQ(library->GetName(), L"scene/things.lib");
    // The scene's handle and the manager's entry: one load, one share.
    EXPECT_EQ(data->GetLibraries().begin()->second.GetCount(), 1);
    EXPECT_EQ(data->FindRecord("a")->mesh, library->FindMesh("square"));
    EXPECT_EQ(data->FindRecord("b")->mesh, library->FindMesh("bar"));
    EXPECT_EQ(data->FindRecord("screen")->mesh, nullptr);
    EXPECT_EQ(data->FindRecord("none")->mesh, nullptr);
    EXPECT_EQ(data->FindRecord("no mesh")->mesh, nullptr);
    // Two records share the library, yet each of its two textures is created once.
    EXPECT_EQ(render.texturesCreated, 2);
}

TEST_F(AnimDataLoad, SceneWithoutLibrariesLoadsNone) {
    Scene scene;
    SceneObject screen("screen");
    screen.library = "screen_res";
    screen.mesh = "whatever";
    scene.Add(screen);
    WriteScene("scene/plain.scn", scene);
    QNResultEnum result = QN_FAIL;
    auto data = LoadScene("scene/plain.scn", result);
    ASSERT_EQ(result, QN_OK);
    EXPECT_TRUE(data->GetLibraries().empty());
    // The manager's map stays empty, so "screen_res" never reaches the resource manager, even
    // though its mesh name matches nothing.
    EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<lightwave::MeshLibrary>()->empty());
}

TEST_F(AnimDataLoad, TwoScenesShareOneLibrary) {
    Scene scene;
    SceneObject a("a");
    a.library = "things";
    a.mesh = "square";
    scene.Add(a);
    WriteScene("scene/one.scn", scene);
    WriteScene("scene/two.scn", scene);
    QNResultEnum first = QN_FAIL;
    QNResultEnum second = QN_FAIL;
    auto one = LoadScene("scene/one.scn", first);
    auto two = LoadScene("scene/two.scn", second);
    ASSERT_EQ(first, QN_OK);
    ASSERT_EQ(second, QN_OK);
    // Both scenes get the same mesh pointer and still only two textures, so the second load reuses
    // the library the manager already holds.
    EXPECT_EQ(one->GetRecord(0)->mesh, two->GetRecord(0)->mesh);
    EXPECT_EQ(render.texturesCreated, 2);
}

struct LoadFailureCase {
    const char* what;
    std::string library;
    std::string mesh;
};

class AnimDataLoadFailure : public AnimDataLoad, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(AnimDataLoadFailure, Fails) {
    Scene scene;
    SceneObject object("object");
    object.library = GetParam().library;
    object.mesh = GetParam().mesh;
    scene.Add(object);
    WriteScene("scene/bad.scn", scene);
    // The result starts at QN_OK, so a QN_FAIL can only come from LoadScene writing it.
    QNResultEnum result = QN_OK;
    auto data = LoadScene("scene/bad.scn", result);
    EXPECT_EQ(result, QN_FAIL);
    EXPECT_FALSE(data->IsLoaded());
    // The records read so far stay.
    EXPECT_EQ(data->GetRecordCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AnimDataLoadFailure,
                         ::testing::Values(LoadFailureCase{"mesh missing from its library", "things", "circle"},
                                           LoadFailureCase{"library missing", "nothing", "square"}),
                         support::NameByWhat());

TEST_F(AnimDataLoad, MissingOrDamagedSceneFileFails) {
    QNResultEnum result = QN_OK;
    auto missing = LoadScene("scene/missing.scn", result);
    EXPECT_EQ(result, QN_FAIL);
    // Forty bytes of a valid scene: the file opens, but reading it runs out of bytes.
    support::WriteFileBytes(folder.Path() + "scene/short.scn", SceneBytes(SampleScene()).substr(0, 40));
    auto cut = LoadScene("scene/short.scn", result);
    EXPECT_EQ(result, QN_FAIL);
}

TEST_F(AnimDataLoad, UnloadDropsRecordsAndLibraries) {
    Scene scene;
    SceneObject a("a");
    a.library = "things";
    a.mesh = "square";
    scene.Add(a);
    WriteScene("scene/one.scn", scene);
    QNResultEnum result = QN_FAIL;
    auto data = LoadScene("scene/one.scn", result);
    ASSERT_EQ(result, QN_OK);
    ASSERT_EQ(data->UnLoad(), QN_OK);
    EXPECT_EQ(data->GetRecordCount(), 0u);
    EXPECT_TRUE(data->GetLibraries().empty());
    // With the records dropped, the scene's handle was the library's last user, so the manager's
    // entry is released too.
    EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<lightwave::MeshLibrary>()->empty());
}

}  // namespace
