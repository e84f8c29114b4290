// Mesh libraries (".lib"), loaded as a scene loads them, with the textures
// "a.tga" and "b.tga" in the "images/" folder beside them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/Animation/Mesh.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Resource/ResourceManager.h"
#include "fuzz/FuzzScratch.h"
#include "tools/datacheck/HeadlessRender.h"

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

render::Image* HoldImage(tools::HeadlessRender* render, const std::wstring& path) {
    render::Image* image = nullptr;
    if (render->CreateImage(path, nullptr, image, nullptr) != QN_OK) fuzz::PropertyFailed("a texture does not load");
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tools::HeadlessRender* render = [] {
        WriteTexture("scene/images/a.tga");
        WriteTexture("scene/images/b.tga");
        return new tools::HeadlessRender();
    }();
    // Both textures held for the whole run: a library then shares them
    // rather than decoding them for every input.
    static render::Image* held[] = {HoldImage(render, L"scene/images/a.tga"), HoldImage(render, L"scene/images/b.tga")};
    (void)held;
    fuzz::WriteScratchFile("scene/f.lib", data, size);
    resource::ResourcePtr<lightwave::MeshLibrary> library =
        resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(L"scene/f.lib");
    if (!library) return 0;
    library->SetRender(render);
    if (library->Load() != QN_OK) return 0;

    // What the draw relies on: every mesh's slices lie in the library's
    // arrays and its indices within its own vertices, with a texture.
    const unsigned short* indices = library->GetIndices().data();
    const render::SVertex2D* vertices = library->GetVertices().data();
    for (std::size_t m = 0; m < library->GetMeshCount(); ++m) {
        const lightwave::Mesh* mesh = library->GetMesh(m);
        const auto& view = mesh->GetRenderMesh();
        if (!mesh->GetTexture()) fuzz::PropertyFailed("a loaded mesh has no texture");
        if (view.indexCount % 3 != 0) fuzz::PropertyFailed("a mesh has part of a triangle");
        if (view.indexCount > 0 &&
            (view.indices < indices || view.indices + view.indexCount > indices + library->GetIndices().size()))
            fuzz::PropertyFailed("a mesh's indices leave the library's");
        if (view.vertexCount > 0 &&
            (view.vertices < vertices || view.vertices + view.vertexCount > vertices + library->GetVertices().size()))
            fuzz::PropertyFailed("a mesh's vertices leave the library's");
        for (int i = 0; i < view.indexCount; ++i)
            if (view.indices[i] >= view.vertexCount) fuzz::PropertyFailed("an index leaves its mesh");
        if (library->FindMesh(mesh->GetName()) == nullptr) fuzz::PropertyFailed("a mesh cannot be found by name");
    }
    if (library->UnLoad() != QN_OK) fuzz::PropertyFailed("a loaded library does not unload");
    return 0;
}
