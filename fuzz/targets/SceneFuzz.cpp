// Key-frame scenes (".scn"), loaded as the game loads them beside a small
// mesh library "things.lib" (meshes "square" and "bar") and its textures,
// then played by a scene layer at several times.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Stream.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Resource/ResourceManager.h"
#include "fuzz/FuzzScratch.h"
#include "tools/datacheck/HeadlessRender.h"
#include "tools/scenewriter/MeshLibraryWriter.h"

namespace {

// A 2 x 2 32-bit TGA, rows from the top.
void WriteTexture(const std::string& path) {
    uint8_t bytes[18 + 16] = {0, 0, 2};
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 32;
    bytes[17] = 0x28;  // top-left origin, 8 alpha bits
    for (int i = 18; i < 34; ++i) bytes[i] = 0xFF;
    fuzz::WriteScratchFile(path, bytes, sizeof(bytes));
}

void WriteLibrary() {
    tools::MeshLibraryFile library;
    library.meshes.push_back(tools::LibraryMesh::Quad("square", "a.tga", -8, -8, 16, 16));
    library.meshes.push_back(tools::LibraryMesh::Quad("bar", "b.tga", 0, 0, 32, 4));
    base::MemoryStream bytes;
    if (tools::WriteMeshLibrary(library, bytes) != QN_OK) fuzz::PropertyFailed("the library cannot be written");
    fuzz::WriteScratchFile("scene/things.lib", bytes.GetData(), bytes.GetSize());
    WriteTexture("scene/images/a.tga");
    WriteTexture("scene/images/b.tga");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tools::HeadlessRender* render = [] {
        WriteLibrary();
        return new tools::HeadlessRender();
    }();
    // Held for the whole run, as the game holds a library several scenes
    // share: each scene binds it without decoding its textures again.
    static resource::ResourcePtr<lightwave::MeshLibrary> things = [] {
        auto library = resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(L"scene/things.lib");
        library->SetRender(render);
        if (library->Load() != QN_OK) fuzz::PropertyFailed("the library does not load");
        return library;
    }();
    fuzz::WriteScratchFile("scene/f.scn", data, size);
    resource::ResourcePtr<animation::AnimData> scene =
        resource::ResourceManager::Instance()->Get<animation::AnimData>(L"scene/f.scn");
    if (!scene) return 0;
    scene->SetRender(render);
    if (scene->Load() != QN_OK) return 0;

    layer::SceneLWLayer player;
    if (player.SetAnimData(scene) != QN_OK) fuzz::PropertyFailed("a loaded scene does not play");
    // The hierarchy is the scene's: every object hangs under its parent's
    // layer, or under the player.
    for (std::size_t i = 0; i < scene->GetRecordCount(); ++i) {
        const animation::AnimRecord* record = scene->GetRecord(i);
        const layer::Layer* parent = player.GetObjectLayers()[i]->GetParent();
        const layer::Layer* expected =
            record->hasParent ? player.GetObjectLayers()[record->parentIndex] : static_cast<layer::Layer*>(&player);
        if (parent != expected) fuzz::PropertyFailed("an object hangs under the wrong layer");
    }
    const float start = player.GetStartTime();
    const float end = player.GetEndTime();
    for (float time : {start, (start + end) * 0.5f, end, end + 1.0f, -1.0f, 1e9f, -1e30f}) {
        if (player.SetTime(time) != QN_OK) fuzz::PropertyFailed("a scene cannot be shown at a time");
        // Transforms, opacities and the depth sort, without a device.
        if (player.Draw(nullptr) != QN_OK) fuzz::PropertyFailed("a scene cannot be sorted for drawing");
        for (const layer::Layer* object : player.GetObjectLayers()) {
            const float opacity = object->GetOpacity();
            if (!(opacity >= 0.0f && opacity <= 1.0f)) fuzz::PropertyFailed("an opacity left [0, 1]");
        }
    }
    return 0;
}
