/*
 * Parses a mesh library file into one shared vertex array, one 16-bit index array and a list of
 * meshes, then makes one texture image per texture name. LoadImpl reads the whole file into memory
 * and hands it to Read, which parses the indices, the vertices, the meshes and a trailing version,
 * in that order. LoadTextures then fills the images and gives each mesh its own. mTextures is
 * filled in two steps: Read adds each name with a null image, and LoadTextures replaces the nulls.
 * Clear empties everything at the start of Read, on unload and on destruction.
 */
#include "Core/Animation/MeshLibrary.h"

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

namespace lightwave {

namespace {

// Two empty strings and four counts.
constexpr uint64_t kMinMeshBytes = 2 * 4 + 4 * 4;
// The only versions Read accepts, checked after everything else has been parsed.
constexpr uint32_t kVersions[] = {2011, 2012};

void LogFailure(const std::wstring& path, const std::wstring& why) {
    if (base::MainLog::WasDeleted()) return;
    QN_LOG_ERROR(L"Mesh library %s: %s\n") % path % why;
}

void SetWhy(std::wstring* why, const std::wstring& text) {
    if (why) *why = text;
}

}  // namespace

MeshLibrary::MeshLibrary() = default;

MeshLibrary::~MeshLibrary() { Clear(); }

QNResultEnum MeshLibrary::Release() { return resource::ResourceManager::Instance()->Release<MeshLibrary>(this); }

// Texture images are owned raw pointers: each non-null one is released, then deleted; a null entry
// is a name whose image was never made.
void MeshLibrary::Clear() {
    mMeshes.clear();
    mIndices.clear();
    mVertices.clear();
    for (auto& entry : mTextures) {
        if (!entry.second) continue;
        entry.second->Release();
        delete entry.second;
    }
    mTextures.clear();
}

QNResultEnum MeshLibrary::Read(base::Stream& stream, std::wstring* why) {
    Clear();
    uint32_t indexCount = 0;
    // The product is taken in 64 bits so a huge count cannot wrap: 0x40000001 * 4 is 0x100000004,
    // which in 32 bits would be just 4.
    if (base::ReadU32(stream, indexCount) || static_cast<uint64_t>(indexCount) * 4 > base::RemainingBytes(stream)) {
        SetWhy(why, L"the index count is cut short or larger than the file");
        return QN_FAIL;
    }
    // The 32-bit values are kept beside the 16-bit copy because Mesh::Read is given both.
    std::vector<uint32_t> fileIndices(indexCount);
    for (uint32_t& index : fileIndices)
        if (base::ReadU32(stream, index)) {
            SetWhy(why, L"the indices are cut short");
            return QN_FAIL;
        }
    uint32_t vertexCount = 0;
    // kVertexBytes is 20: five 4-byte floats (x, y, z, u, v) per vertex.
    if (base::ReadU32(stream, vertexCount) ||
        static_cast<uint64_t>(vertexCount) * kVertexBytes > base::RemainingBytes(stream)) {
        SetWhy(why, L"the vertex count is cut short or larger than the file");
        return QN_FAIL;
    }
    mVertices.resize(vertexCount);
    for (render::SVertex2D& v : mVertices) {
        float fileV = 0.0f;
        if (base::ReadF32(stream, v.x) || base::ReadF32(stream, v.y) || base::ReadF32(stream, v.z) ||
            base::ReadF32(stream, v.u) || base::ReadF32(stream, fileV)) {
            SetWhy(why, L"the vertices are cut short");
            return QN_FAIL;
        }
        // Fields the file lacks get fixed values: w is 1, and diffuse and specular have every bit
        // set.
        v.w = 1.0f;
        v.diffuse = 0xFFFFFFFFu;
        v.specular = 0xFFFFFFFFu;
        // The file's v runs upwards, the textures' rows downwards.
        v.v = 1.0f - fileV;
    }
    mIndices.assign(indexCount, 0);
    // Each index keeps only its low 16 bits, so 70000 becomes 4464.
    for (uint32_t n = 0; n < indexCount; ++n) mIndices[n] = static_cast<unsigned short>(fileIndices[n]);

    uint32_t meshCount = 0;
    // Each mesh needs at least 24 bytes, so 1000 meshes need 24000 bytes left; dividing instead of
    // multiplying cannot overflow.
    if (base::ReadU32(stream, meshCount) || meshCount > base::RemainingBytes(stream) / kMinMeshBytes) {
        SetWhy(why, L"the mesh count is cut short or larger than the file");
        return QN_FAIL;
    }
    for (uint32_t n = 0; n < meshCount; ++n) {
        auto mesh = std::make_unique<Mesh>();
        // On failure, why holds the mesh's own reason, and the meshes read before it stay in the
        // library.
        if (mesh->Read(stream, fileIndices, mIndices, mVertices, why)) return QN_FAIL;
        // emplace ignores a name already present, so meshes with the same texture name share one
        // entry and one image.
        mTextures.emplace(mesh->GetTextureName(), nullptr);
        mMeshes.push_back(std::move(mesh));
    }
    uint32_t version = 0;
    if (base::ReadU32(stream, version)) {
        SetWhy(why, L"the version is missing");
        return QN_FAIL;
    }
    for (uint32_t known : kVersions)
        if (version == known) return QN_OK;
    SetWhy(why, L"version " + std::to_wstring(version) + L" is not 2011 or 2012");
    return QN_FAIL;
}

// Entries that already hold an image are skipped, so calling this again makes only the missing
// ones.
QNResultEnum MeshLibrary::LoadTextures() {
    // The library names its textures.
    base::NameRecorder::Pause pause;
    const std::wstring& path = GetName();
    if (!mRender) {
        LogFailure(path, L"no renderer to make its textures with");
        return QN_FAIL;
    }
    const std::wstring folder = file::GetDirectory(path) + L"images/";
    for (auto& entry : mTextures) {
        if (entry.second) continue;
        render::Image* image = nullptr;
        // The first image that fails ends the call with the renderer's result; images made before
        // it stay in the map until Clear.
        if (QNResultEnum r = mRender->CreateImage(folder + entry.first, nullptr, image, nullptr)) {
            LogFailure(path, L"texture " + folder + entry.first + L" cannot be loaded");
            return r;
        }
        entry.second = image;
    }
    // The meshes get their images only after every image exists; a mesh whose name has none fails
    // the call.
    for (const auto& mesh : mMeshes) {
        auto found = mTextures.find(mesh->GetTextureName());
        if (found == mTextures.end() || !found->second) {
            LogFailure(path, L"mesh texture " + mesh->GetTextureName() + L" is missing");
            return QN_FAIL;
        }
        mesh->SetTexture(found->second);
    }
    return QN_OK;
}

Mesh* MeshLibrary::FindMesh(const std::string& name) const {
    for (const auto& mesh : mMeshes)
        if (mesh->GetName() == name) return mesh.get();
    return nullptr;
}

QNResultEnum MeshLibrary::LoadImpl() {
    const std::wstring& path = GetName();
    base::MemoryStream bytes;
    // Any failure to load the file is logged as not found.
    if (file::LoadBinaryFile(path, bytes)) {
        LogFailure(path, L"not found");
        return QN_FAIL;
    }
    std::wstring why;
    if (Read(bytes, &why)) {
        LogFailure(path, why);
        return QN_FAIL;
    }
    return LoadTextures();
}

QNResultEnum MeshLibrary::UnLoadImpl() {
    Clear();
    return QN_OK;
}

}  // namespace lightwave
