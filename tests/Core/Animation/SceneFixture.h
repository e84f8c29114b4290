/*
 * Shared helpers for scene and mesh library tests: they serialise the writer tool's models to byte
 * strings, patch raw u32 fields, and provide a fixture whose temporary folder is also the current
 * folder. Tests write libraries, scenes and PNG textures into that folder and then load them
 * through the resource manager singleton with a null renderer. At tear-down every resource map
 * must be empty again, so each test must release every resource it took from the manager.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Stream.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/ScopedCurrentFolder.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"
#include "tools/scenewriter/MeshLibraryWriter.h"
#include "tools/scenewriter/SceneWriter.h"

namespace scenetest {

inline std::string SceneBytes(const tools::Scene& scene) {
    base::MemoryStream out;
    // EXPECT is used because ASSERT cannot appear in a function that returns a value; after a
    // failed write the bytes produced so far are still returned.
    EXPECT_EQ(tools::WriteScene(scene, out), QN_OK);
    return support::ReadAll(out);
}

inline std::string LibraryBytes(const tools::MeshLibraryFile& library) {
    base::MemoryStream out;
    EXPECT_EQ(tools::WriteMeshLibrary(library, out), QN_OK);
    return support::ReadAll(out);
}

// Overwrites the u32 that ends `fromEnd` bytes before the end of the bytes.
inline void PatchU32FromEnd(std::string& bytes, std::size_t fromEnd, uint32_t value) {
    // The value is written little-endian, low byte first, into the four bytes starting fromEnd
    // bytes before the end; fromEnd must be between 4 and the size.
    const std::size_t at = bytes.size() - fromEnd;
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A null renderer over a temporary data folder that scenes, libraries and
// their textures are written into.
class SceneFixture : public ::testing::Test {
protected:
    // Stops the test early if the null renderer did not initialise.
    void SetUp() override { ASSERT_EQ(render.initResult, QN_OK); }
    // Locals of the test body, including any resource pointers, are destroyed before TearDown
    // runs, so a non-empty map means a resource is still held or was never released.
    void TearDown() override {
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<animation::AnimData>()->empty())
            << "a scene was left behind";
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<lightwave::MeshLibrary>()->empty())
            << "a mesh library was left behind";
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()->empty())
            << "a texture was left behind";
    }

    // A square PNG of one colour under "<folder>images/".
    void WriteTexture(const std::string& folderName, const std::string& name, uint32_t argb = 0xFF808080u,
                      int side = 4) {
        support::WriteFileBytes(folder.Path() + folderName + "images/" + name,
                                support::PngBytes(side, side, std::vector<uint32_t>(side * side, argb)));
    }
    void WriteLibrary(const std::string& path, const tools::MeshLibraryFile& library) {
        support::WriteFileBytes(folder.Path() + path, LibraryBytes(library));
    }
    void WriteScene(const std::string& path, const tools::Scene& scene) {
        support::WriteFileBytes(folder.Path() + path, SceneBytes(scene));
    }

    // The scene of that path from the resource manager, loaded with the
    // null renderer; result receives the load's result.
    resource::ResourcePtr<animation::AnimData> LoadScene(const std::string& path, QNResultEnum& result) {
        resource::ResourcePtr<animation::AnimData> scene =
            resource::ResourceManager::Instance()->Get<animation::AnimData>(std::wstring(path.begin(), path.end()));
        EXPECT_TRUE(scene);
        // When the manager gives nothing, result is left unwritten.
        if (!scene) return scene;
        scene->SetRender(&render);
        result = scene->Load();
        return scene;
    }

    // Member order matters: the folder exists before the current folder is switched into it, and
    // at destruction, in reverse order, the current folder is restored before the folder is
    // removed.
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
};

}  // namespace scenetest
