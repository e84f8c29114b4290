/*
 * Tests the scene and mesh library writers. CheckScene and CheckMeshLibrary each run over a valid
 * starting value with one change applied, and both the result code and whether an error text was
 * set are compared. The Save functions write to a temporary folder, and the files are read back
 * through the engine's AnimData and MeshLibrary readers. A faulty scene must be refused with its
 * path in the error and leave the read-back empty.
 */
#include "tools/scenewriter/SceneWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Stream.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"
#include "tools/scenewriter/MeshLibraryWriter.h"

namespace {

using animation::AnimRecord;
using tools::LibraryMesh;
using tools::MeshLibraryFile;
using tools::Scene;
using tools::SceneChannel;
using tools::SceneObject;

// One row of a parameterised table. 'what' names the generated test through support::NameByWhat,
// 'change' edits the valid scene, and 'expected' is the check's result.
struct SceneCheckCase {
    const char* what;
    std::function<void(Scene&)> change;
    QNResultEnum expected;
};

class SceneCheckTable : public ::testing::TestWithParam<SceneCheckCase> {};

// A parent with two children.
Scene Family() {
    Scene scene;
    // Add returns the index the object takes, here 0, so the children can name it as their parent.
    const int parent = scene.Add(SceneObject("parent"));
    SceneObject child("child");
    child.parent = parent;
    // Two keys, at time 0 and time 1, move X from 0 to 100. The 'first key after time 0' case
    // shows a channel must start at time 0.
    child.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel().Key(0, 0).Key(1, 100);
    // The same child is added twice, giving objects 1 and 2, both with parent 0. The cases below
    // index these three objects.
    scene.Add(child);
    scene.Add(child);
    return scene;
}

TEST_P(SceneCheckTable, RefusesWhatTheGameCannotPlay) {
    Scene scene = Family();
    GetParam().change(scene);
    std::string error;
    EXPECT_EQ(tools::CheckScene(scene, error), GetParam().expected) << GetParam().what;
    // An error text must be set exactly when the check fails, so a silent failure or a message on
    // success both fail here.
    EXPECT_EQ(error.empty(), GetParam().expected == QN_OK) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneCheckTable,
    ::testing::Values(
        SceneCheckCase{"as built", [](Scene&) {}, QN_OK},
        SceneCheckCase{"parent past the objects", [](Scene& s) { s.objects[1].parent = 3; }, QN_FAIL},
        SceneCheckCase{"own parent", [](Scene& s) { s.objects[1].parent = 1; }, QN_FAIL},
        SceneCheckCase{"parents in a cycle",
                       [](Scene& s) {
                           // Objects 0 and 2 now point at each other, and object 1 still hangs off
                           // object 0.
                           s.objects[0].parent = 2;
                           s.objects[2].parent = 0;
                       },
                       QN_FAIL},
        SceneCheckCase{
            "first key after time 0",
            [](Scene& s) { s.objects[1].Channel(AnimRecord::CHANNEL_POSITION_Y) = SceneChannel().Key(1, 0); }, QN_FAIL},
        SceneCheckCase{"keys sharing a time",
                       [](Scene& s) { s.objects[2].Channel(AnimRecord::CHANNEL_POSITION_X).Key(1, 5); }, QN_FAIL},
        SceneCheckCase{"colour keys out of order",
                       [](Scene& s) {
                           s.objects[0].hasColour = true;
                           // hasColour is set so the colour channels count, and the blue keys run
                           // from time 2 back to time 1.
                           s.objects[0].colour[AnimRecord::COLOUR_BLUE].Key(2, 0).Key(1, 1);
                       },
                       QN_FAIL}),
    support::NameByWhat());

struct LibraryCheckCase {
    const char* what;
    std::function<void(MeshLibraryFile&)> change;
    QNResultEnum expected;
};

class LibraryCheckTable : public ::testing::TestWithParam<LibraryCheckCase> {};

TEST_P(LibraryCheckTable, RefusesWhatTheGameCannotDraw) {
    MeshLibraryFile library;
    // The cases treat this 10 by 10 square from (-5, -5) as four vertices and six indices, two
    // triangles wound clockwise. Swapping two indices reverses one triangle, index 4 lies past the
    // vertices, and dropping the last index leaves half a triangle.
    library.meshes.push_back(LibraryMesh::Quad("quad", "quad.png", -5, -5, 10, 10));
    GetParam().change(library);
    std::string error;
    EXPECT_EQ(tools::CheckMeshLibrary(library, error), GetParam().expected) << GetParam().what;
    EXPECT_EQ(error.empty(), GetParam().expected == QN_OK) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, LibraryCheckTable,
    ::testing::Values(
        LibraryCheckCase{"a quad", [](MeshLibraryFile&) {}, QN_OK},
        LibraryCheckCase{"counter-clockwise triangle",
                         [](MeshLibraryFile& l) { std::swap(l.meshes[0].triangles[1], l.meshes[0].triangles[2]); },
                         QN_FAIL},
        LibraryCheckCase{"degenerate triangle", [](MeshLibraryFile& l) { l.meshes[0].triangles[1] = 0; }, QN_FAIL},
        LibraryCheckCase{"index past the mesh", [](MeshLibraryFile& l) { l.meshes[0].triangles[5] = 4; }, QN_FAIL},
        LibraryCheckCase{"half a triangle", [](MeshLibraryFile& l) { l.meshes[0].triangles.pop_back(); }, QN_FAIL},
        LibraryCheckCase{"no texture", [](MeshLibraryFile& l) { l.meshes[0].texture.clear(); }, QN_FAIL},
        LibraryCheckCase{"unknown version", [](MeshLibraryFile& l) { l.version = 2013; }, QN_FAIL},
        LibraryCheckCase{"more vertices than 16 bits reach",
                         [](MeshLibraryFile& l) { l.meshes[0].vertices.resize(65536); }, QN_FAIL}),
    support::NameByWhat());

TEST(SceneWriter, SavedFilesAreReadBackByTheEngine) {
    support::TempFolder folder;
    std::string error;
    // The scene/ subfolder is not made by the test, so the save has to create it for the read
    // below to find the file.
    ASSERT_EQ(tools::SaveScene(Family(), folder.Path() + "scene/family.scn", error), QN_OK) << error;
    MeshLibraryFile library;
    library.meshes.push_back(LibraryMesh::Quad("quad", "quad.png", -5, -5, 10, 10));
    ASSERT_EQ(tools::SaveMeshLibrary(library, folder.Path() + "scene/things.lib", error), QN_OK) << error;

    const std::string sceneBytes = support::ReadFileBytes(folder.Path() + "scene/family.scn");
    base::MemoryStream sceneIn(sceneBytes.data(), static_cast<uint32_t>(sceneBytes.size()));
    animation::AnimData scene;
    ASSERT_EQ(scene.Read(sceneIn), QN_OK);
    EXPECT_EQ(scene.GetRecordCount(), 3u);
    // Record 2 is the second child, so the reader sees object order kept and the parent written as
    // index 0.
    EXPECT_EQ(scene.GetRecord(2)->parentIndex, 0u);

    const std::string libraryBytes = support::ReadFileBytes(folder.Path() + "scene/things.lib");
    base::MemoryStream libraryIn(libraryBytes.data(), static_cast<uint32_t>(libraryBytes.size()));
    lightwave::MeshLibrary read;
    ASSERT_EQ(read.Read(libraryIn), QN_OK);
    // The mesh is found by the name given to Quad.
    ASSERT_NE(read.FindMesh("quad"), nullptr);
}

TEST(SceneWriter, SaveRefusesAFaultyScene) {
    support::TempFolder folder;
    Scene scene = Family();
    // Object 0 becomes its own parent, which CheckScene refuses.
    scene.objects[0].parent = 0;
    std::string error;
    EXPECT_EQ(tools::SaveScene(scene, folder.Path() + "bad.scn", error), QN_FAIL);
    EXPECT_NE(error.find("bad.scn"), std::string::npos) << error;
    // An empty read shows the save refused before leaving any bytes at that path.
    EXPECT_TRUE(support::ReadFileBytes(folder.Path() + "bad.scn").empty());
}

}  // namespace
