/*
 * Builds, checks and writes mesh library files. The file holds one index array, one vertex array,
 * then a table giving each mesh's name, texture and slices of the two arrays, then the version.
 * Indices are written 1-based over the whole vertex array, and v is flipped. SaveMeshLibrary
 * checks first and writes into memory before calling SaveBytes, so a rejected or unwritable
 * library leaves any file at path untouched.
 */
#include "tools/scenewriter/MeshLibraryWriter.h"

#include <utility>

#include "Core/Base/Stream.h"
#include "tools/scenewriter/SaveBytes.h"

namespace tools {

namespace {

// The limit applies to the whole library, since the file's indices span every mesh's vertices;
// 65535 is the largest 16-bit value.
constexpr uint32_t kMaxVertices = 65535;

}  // namespace

// For example, Quad("a", "t.png", 10, 20, 100, 50) has corners (10,20), (110,20), (110,70) and
// (10,70). Its two triangles share the diagonal from vertex 0 to vertex 2.
LibraryMesh LibraryMesh::Quad(std::string name, std::string texture, float x, float y, float w, float h) {
    LibraryMesh mesh;
    mesh.name = std::move(name);
    mesh.texture = std::move(texture);
    mesh.vertices = {{x, y, 0.0f, 0.0f, 0.0f},
                     {x + w, y, 0.0f, 1.0f, 0.0f},
                     {x + w, y + h, 0.0f, 1.0f, 1.0f},
                     {x, y + h, 0.0f, 0.0f, 1.0f}};
    // Top left, top right, bottom right, bottom left: clockwise with y down.
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

QNResultEnum WriteMeshLibrary(const MeshLibraryFile& library, base::Stream& stream) {
    // The sums are kept in 64 bits so the check below sees a total that no longer fits 32 bits
    // instead of a wrapped one.
    uint64_t indexCount = 0;
    uint64_t vertexCount = 0;
    for (const LibraryMesh& mesh : library.meshes) {
        indexCount += mesh.triangles.size();
        vertexCount += mesh.vertices.size();
    }
    if (indexCount > 0xFFFFFFFFu || vertexCount > 0xFFFFFFFFu || library.meshes.size() > 0xFFFFFFFFu) return QN_FAIL;

    // r holds the first failure, and every later write is skipped once it is non-zero, so the
    // result is the first failing write's.
    QNResultEnum r = base::WriteU32(stream, static_cast<uint32_t>(indexCount));
    // With meshes of 4 and 3 vertices, the second mesh's index 0 is written as 0 + 4 + 1 = 5.
    uint32_t vertexOffset = 0;
    for (const LibraryMesh& mesh : library.meshes) {
        // The file's indices count the whole library's vertices from 1.
        for (uint32_t index : mesh.triangles)
            if (!r) r = base::WriteU32(stream, index + vertexOffset + 1);
        vertexOffset += static_cast<uint32_t>(mesh.vertices.size());
    }
    if (!r) r = base::WriteU32(stream, static_cast<uint32_t>(vertexCount));
    for (const LibraryMesh& mesh : library.meshes) {
        for (const LibraryVertex& v : mesh.vertices) {
            // Five floats per vertex; a top-row v of 0 is written as 1.
            if (!r) r = base::WriteF32(stream, v.x);
            if (!r) r = base::WriteF32(stream, v.y);
            if (!r) r = base::WriteF32(stream, v.z);
            if (!r) r = base::WriteF32(stream, v.u);
            // The file's v runs upwards.
            if (!r) r = base::WriteF32(stream, 1.0f - v.v);
        }
    }
    // Each table row gives name, texture, first vertex, vertex count, first index and index count,
    // with 0-based offsets unlike the indices. Meshes of 4/6 and 3/3 give the rows (0,4,0,6) and
    // (4,3,6,3).
    if (!r) r = base::WriteU32(stream, static_cast<uint32_t>(library.meshes.size()));
    vertexOffset = 0;
    uint32_t indexOffset = 0;
    for (const LibraryMesh& mesh : library.meshes) {
        if (!r) r = base::WriteString(stream, mesh.name);
        if (!r) r = base::WriteString(stream, mesh.texture);
        if (!r) r = base::WriteU32(stream, vertexOffset);
        if (!r) r = base::WriteU32(stream, static_cast<uint32_t>(mesh.vertices.size()));
        if (!r) r = base::WriteU32(stream, indexOffset);
        if (!r) r = base::WriteU32(stream, static_cast<uint32_t>(mesh.triangles.size()));
        vertexOffset += static_cast<uint32_t>(mesh.vertices.size());
        indexOffset += static_cast<uint32_t>(mesh.triangles.size());
    }
    if (!r) r = base::WriteU32(stream, library.version);
    return r;
}

// Stops at the first fault, in this order: version, then for each mesh its texture, whole
// triangles, index range and winding. The vertex total is checked last, after all meshes.
QNResultEnum CheckMeshLibrary(const MeshLibraryFile& library, std::string& error) {
    if (library.version != 2011 && library.version != 2012) {
        error = "version " + std::to_string(library.version) + " is not 2011 or 2012";
        return QN_FAIL;
    }
    uint64_t vertexCount = 0;
    for (const LibraryMesh& mesh : library.meshes) {
        const std::string where = "mesh " + mesh.name;
        vertexCount += mesh.vertices.size();
        if (mesh.texture.empty()) {
            error = where + ": no texture";
            return QN_FAIL;
        }
        if (mesh.triangles.size() % 3 != 0) {
            error = where + ": " + std::to_string(mesh.triangles.size()) + " indices are not whole triangles";
            return QN_FAIL;
        }
        for (uint32_t index : mesh.triangles) {
            if (index >= mesh.vertices.size()) {
                error = where + ": index " + std::to_string(index) + " past its " +
                        std::to_string(mesh.vertices.size()) + " vertices";
                return QN_FAIL;
            }
        }
        // The index-range loop above has already run, so the vertex lookups stay inside the mesh.
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const LibraryVertex& a = mesh.vertices[mesh.triangles[t]];
            const LibraryVertex& b = mesh.vertices[mesh.triangles[t + 1]];
            const LibraryVertex& c = mesh.vertices[mesh.triangles[t + 2]];
            // (b - a) x (c - a) points out of the screen for a triangle that
            // is clockwise with y down.
            const float z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (!(z > 0.0f)) {
                error = where + ": triangle " + std::to_string(t / 3) + " is not clockwise on screen";
                return QN_FAIL;
            }
        }
    }
    if (vertexCount > kMaxVertices) {
        error = std::to_string(vertexCount) + " vertices, more than 16-bit indices reach";
        return QN_FAIL;
    }
    return QN_OK;
}

// The check's message is prefixed with path.
QNResultEnum SaveMeshLibrary(const MeshLibraryFile& library, const std::string& path, std::string& error) {
    if (CheckMeshLibrary(library, error)) {
        error = path + ": " + error;
        return QN_FAIL;
    }
    base::MemoryStream bytes;
    if (WriteMeshLibrary(library, bytes)) {
        error = path + ": the mesh library cannot be written";
        return QN_FAIL;
    }
    return SaveBytes(bytes, path, error);
}

}  // namespace tools
