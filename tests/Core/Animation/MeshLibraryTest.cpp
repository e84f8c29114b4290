/*
 * Tests reading a mesh library from bytes produced by the scene writer tool, and loading one
 * through the resource manager with a null renderer. The file holds one shared index array and one
 * shared vertex array; each mesh is a slice given by a vertex offset and count and an index offset
 * and count, with indices stored library-wide and counted from 1 and with v turned round. Reading
 * must undo both, refuse every truncation and a table of corrupt fields, and loading must create
 * one texture per distinct texture name.
 */
#include "Core/Animation/MeshLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Animation/Mesh.h"
#include "Core/Render/Image.h"
#include "SceneFixture.h"
#include "support/CaseName.h"

namespace {

using lightwave::Mesh;
using lightwave::MeshLibrary;
using scenetest::LibraryBytes;
using scenetest::PatchU32FromEnd;
using tools::LibraryMesh;
using tools::LibraryVertex;
using tools::MeshLibraryFile;

// "first": four vertices, two triangles; "second": three vertices from
// library vertex 4 on, one triangle.
MeshLibraryFile TwoMeshes() {
    // Seven library vertices and nine indices in all: "first" takes vertices 0 to 3 and indices 0
    // to 5, "second" vertices 4 to 6 and indices 6 to 8.
    MeshLibraryFile library;
    library.meshes.push_back(LibraryMesh::Quad("first", "a.png", 0, 0, 10, 10));
    LibraryMesh second;
    second.name = "second";
    second.texture = "b.png";
    // Fields are x, y, z, u, v, as the round-trip test compares them; the z values 0.5 and -0.5
    // give the box's z range.
    second.vertices = {LibraryVertex{5, -3, 0.5f, 0.0f, 0.75f}, LibraryVertex{9, -1, -0.5f, 1, 0},
                       LibraryVertex{6, 4, 0, 0, 1}};
    second.triangles = {0, 1, 2};
    library.meshes.push_back(second);
    return library;
}

QNResultEnum ReadBytes(MeshLibrary& library, const std::string& bytes) {
    // The stream reads the string's bytes where they are; the size is cut to 32 bits, which these
    // small files fit.
    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return library.Read(in);
}

TEST(MeshLibraryRead, SlicesCountFromTheirFirstVertex) {
    const std::string bytes = LibraryBytes(TwoMeshes());
    // The second mesh's indices are stored as the library's vertices 5, 6, 7
    // counted from 1; the index block starts at byte 4, and the second
    // mesh's indices follow the first mesh's six.
    uint32_t stored[3];
    std::memcpy(stored, bytes.data() + 4 + 6 * 4, sizeof stored);
    EXPECT_EQ(stored[0], 5u);
    EXPECT_EQ(stored[1], 6u);
    EXPECT_EQ(stored[2], 7u);

    MeshLibrary library;
    ASSERT_EQ(ReadBytes(library, bytes), QN_OK);
    const Mesh* second = library.FindMesh("second");
    ASSERT_NE(second, nullptr);
    // The reader recovers offset 4 and subtracts it and the 1 from each stored index, turning 5,
    // 6, 7 back into local 0, 1, 2.
    EXPECT_EQ(second->GetVertexOffset(), 4u);
    const auto& view = second->GetRenderMesh();
    ASSERT_EQ(view.indexCount, 3);
    ASSERT_EQ(view.vertexCount, 3);
    EXPECT_EQ(view.indices[0], 0);
    EXPECT_EQ(view.indices[1], 1);
    EXPECT_EQ(view.indices[2], 2);
    // The mesh's view points into the library's shared vertex array instead of holding its own
    // copy, and does not own that memory.
    EXPECT_EQ(view.vertices, &library.GetVertices()[4]);
    EXPECT_FALSE(view.ownsBuffers);
    // The box of library vertices 4 to 6.
    EXPECT_EQ(second->GetBoundingBox().min.x, 5.0f);
    EXPECT_EQ(second->GetBoundingBox().min.y, -3.0f);
    EXPECT_EQ(second->GetBoundingBox().min.z, -0.5f);
    EXPECT_EQ(second->GetBoundingBox().max.x, 9.0f);
    EXPECT_EQ(second->GetBoundingBox().max.y, 4.0f);
    EXPECT_EQ(second->GetBoundingBox().max.z, 0.5f);
    EXPECT_EQ(second->GetTextureName(), L"b.png");
    EXPECT_EQ(library.FindMesh("third"), nullptr);
}

TEST(MeshLibraryRead, VerticesAreOpaqueWhiteWithVTurnedRound) {
    const std::string bytes = LibraryBytes(TwoMeshes());
    // Library vertex 4 is written with image v 0.75, so the file holds 0.25.
    const std::size_t vertexBlock = 4 + 9 * 4 + 4;
    float fileV = 0.0f;
    std::memcpy(&fileV, bytes.data() + vertexBlock + 4 * MeshLibrary::kVertexBytes + 16, sizeof fileV);
    EXPECT_EQ(fileV, 0.25f);

    MeshLibrary library;
    ASSERT_EQ(ReadBytes(library, bytes), QN_OK);
    const render::SVertex2D& v = library.GetVertices()[4];
    // Reading turns v back, 1 - 0.25 = 0.75, and fills w, diffuse and specular with fixed values
    // the file does not carry.
    EXPECT_EQ(v.v, 0.75f);
    EXPECT_EQ(v.u, 0.0f);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(v.specular, 0xFFFFFFFFu);
}

TEST(MeshLibraryRead, GivesBackWhatTheWriterWrote) {
    const MeshLibraryFile written = TwoMeshes();
    MeshLibrary library;
    ASSERT_EQ(ReadBytes(library, LibraryBytes(written)), QN_OK);
    // The comparison uses slice-local values, so both the index offset and the vertex offset must
    // be undone for the round trip to match.
    ASSERT_EQ(library.GetMeshCount(), written.meshes.size());
    for (std::size_t m = 0; m < written.meshes.size(); ++m) {
        const LibraryMesh& w = written.meshes[m];
        const Mesh& r = *library.GetMesh(m);
        EXPECT_EQ(r.GetName(), w.name);
        const auto& view = r.GetRenderMesh();
        ASSERT_EQ(static_cast<std::size_t>(view.vertexCount), w.vertices.size());
        ASSERT_EQ(static_cast<std::size_t>(view.indexCount), w.triangles.size());
        for (std::size_t i = 0; i < w.triangles.size(); ++i) EXPECT_EQ(view.indices[i], w.triangles[i]);
        for (std::size_t i = 0; i < w.vertices.size(); ++i) {
            EXPECT_EQ(view.vertices[i].x, w.vertices[i].x);
            EXPECT_EQ(view.vertices[i].y, w.vertices[i].y);
            EXPECT_EQ(view.vertices[i].z, w.vertices[i].z);
            EXPECT_EQ(view.vertices[i].u, w.vertices[i].u);
            EXPECT_EQ(view.vertices[i].v, w.vertices[i].v);
        }
    }
    // Reading alone already yields two texture entries, one per distinct texture name.
    EXPECT_EQ(library.GetTextures().size(), 2u);
}

TEST(MeshLibraryRead, EveryTruncationFails) {
    const std::string bytes = LibraryBytes(TwoMeshes());
    // Every prefix shorter than the whole file, starting with the empty one, must fail instead of
    // giving a partial library.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        MeshLibrary library;
        ASSERT_EQ(ReadBytes(library, bytes.substr(0, size)), QN_FAIL) << "cut at " << size;
    }
}

struct DamageCase {
    const char* what;
    // Applied to the good library's bytes; the second mesh's record ends
    // 4 bytes before the end (then the version).
    void (*damage)(std::string& bytes, MeshLibraryFile& library);
    QNResultEnum expected;
};

class DamageTable : public ::testing::TestWithParam<DamageCase> {};

// A damage function either fills the bytes itself, for fields the writer's model cannot express,
// or edits the model and leaves the bytes empty, in which case they are written from the edited
// model.
TEST_P(DamageTable, IsRefusedWithoutReadingOutside) {
    MeshLibraryFile file = TwoMeshes();
    std::string bytes;
    GetParam().damage(bytes, file);
    if (bytes.empty()) bytes = LibraryBytes(file);
    MeshLibrary library;
    EXPECT_EQ(ReadBytes(library, bytes), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, DamageTable,
    ::testing::Values(DamageCase{"version 2011", [](std::string&, MeshLibraryFile& f) { f.version = 2011; }, QN_OK},
                      DamageCase{"version 2012", [](std::string&, MeshLibraryFile& f) { f.version = 2012; }, QN_OK},
                      DamageCase{"version 2013", [](std::string&, MeshLibraryFile& f) { f.version = 2013; }, QN_FAIL},
                      // Local 0xFFFFFFFF + offset 0 + 1 is stored as 0.
                      DamageCase{"index 0",
                                 [](std::string&, MeshLibraryFile& f) { f.meshes[0].triangles[1] = 0xFFFFFFFFu; },
                                 QN_FAIL},
                      DamageCase{"index past every vertex",
                                 [](std::string&, MeshLibraryFile& f) { f.meshes[1].triangles[2] = 3; }, QN_FAIL},
                      DamageCase{"index into the next mesh's vertices",
                                 [](std::string&, MeshLibraryFile& f) { f.meshes[0].triangles[0] = 4; }, QN_FAIL},
                      DamageCase{"index count not whole triangles",
                                 [](std::string&, MeshLibraryFile& f) { f.meshes[1].triangles.pop_back(); }, QN_FAIL},
                      DamageCase{"vertex slice past the vertices",
                                 [](std::string& b, MeshLibraryFile& f) {
                                     b = LibraryBytes(f);
                                     PatchU32FromEnd(b, 16, 4);  // second mesh: 4 vertices from vertex 4 of 7
                                 },
                                 QN_FAIL},
                      DamageCase{"index slice past the indices",
                                 [](std::string& b, MeshLibraryFile& f) {
                                     b = LibraryBytes(f);
                                     PatchU32FromEnd(b, 12, 7);  // second mesh: indices 7 to 9 of 9
                                 },
                                 QN_FAIL},
                      DamageCase{"offsets that wrap around",
                                 [](std::string& b, MeshLibraryFile& f) {
                                     b = LibraryBytes(f);
                                     // The second mesh's record starts 20 bytes before the end
                                     // with its vertex offset and count; offset 0xFFFFFFFF plus
                                     // count 2 wraps to 1 in 32 bits, which a bound check on the
                                     // sum alone would pass, and the read must still fail.
                                     PatchU32FromEnd(b, 20, 0xFFFFFFFFu);
                                     PatchU32FromEnd(b, 16, 2);
                                 },
                                 QN_FAIL},
                      DamageCase{"index count larger than the file",
                                 [](std::string& b, MeshLibraryFile& f) {
                                     b = LibraryBytes(f);
                                     // Byte 3 is the high byte of the little-endian index count at
                                     // the start of the file, so the count becomes at least
                                     // 0x7F000000, far more than the file holds.
                                     b[3] = '\x7F';
                                 },
                                 QN_FAIL}),
    support::NameByWhat());

class MeshLibraryLoad : public scenetest::SceneFixture {};

TEST_F(MeshLibraryLoad, MakesOneImagePerTextureName) {
    MeshLibraryFile file = TwoMeshes();
    // A third mesh shares a.png with first, so three meshes need only two images.
    file.meshes.push_back(LibraryMesh::Quad("third", "a.png", 0, 0, 1, 1));
    // Textures go into images/ under the library's folder, where loading finds them.
    WriteLibrary("scene/lib.lib", file);
    WriteTexture("scene/", "a.png");
    WriteTexture("scene/", "b.png");
    auto library = resource::ResourceManager::Instance()->Get<MeshLibrary>(L"scene/lib.lib");
    library->SetRender(&render);
    ASSERT_EQ(library->Load(), QN_OK);
    EXPECT_EQ(library->GetTextures().size(), 2u);
    // The null renderer counts creations, showing a.png was created once and shared.
    EXPECT_EQ(render.texturesCreated, 2);
    EXPECT_EQ(library->FindMesh("first")->GetTexture(), library->FindMesh("third")->GetTexture());
    EXPECT_NE(library->FindMesh("first")->GetTexture(), library->FindMesh("second")->GetTexture());
    // Width 4 is the default side used by WriteTexture.
    EXPECT_EQ(library->FindMesh("second")->GetTexture()->GetWidth(), 4);
}

TEST_F(MeshLibraryLoad, MissingTextureFails) {
    WriteLibrary("scene/lib.lib", TwoMeshes());
    WriteTexture("scene/", "a.png");
    auto library = resource::ResourceManager::Instance()->Get<MeshLibrary>(L"scene/lib.lib");
    library->SetRender(&render);
    // b.png was never written, so the second mesh's texture cannot be made, the load fails and the
    // library is not marked loaded.
    EXPECT_EQ(library->Load(), QN_FAIL);
    EXPECT_FALSE(library->IsLoaded());
}

TEST_F(MeshLibraryLoad, MissingFileFails) {
    // Nothing exists at this path, yet the manager still hands out a resource, and only its Load
    // fails.
    auto library = resource::ResourceManager::Instance()->Get<MeshLibrary>(L"scene/none.lib");
    library->SetRender(&render);
    EXPECT_EQ(library->Load(), QN_FAIL);
}

}  // namespace
