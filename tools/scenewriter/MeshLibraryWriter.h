#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base/Result.h"

namespace base {
class Stream;
}

namespace tools {

// A vertex in mesh-local design pixels (y down) with texture coordinates as
// images run: v = 0 at the top row. The writer turns v round for the file.
struct LibraryVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// One named mesh: its own vertices and triangles (indices from its first
// vertex, three per triangle, clockwise on screen), drawn with one texture
// from the "images/" folder beside the library.
struct LibraryMesh {
    std::string name;
    std::string texture;  // with its extension, e.g. "bg1_sky.png"
    std::vector<LibraryVertex> vertices;
    std::vector<uint32_t> triangles;

    // A textured rectangle from (x, y), size w x h, showing the whole image.
    static LibraryMesh Quad(std::string name, std::string texture, float x, float y, float w, float h);
};

struct MeshLibraryFile {
    std::vector<LibraryMesh> meshes;
    uint32_t version = 2012;
};

// Writes the library as it stands: the meshes' arrays one after the other,
// indices made 1-based over the whole vertex array. Checks nothing, so tests
// write damaged libraries with it too.
QNResultEnum WriteMeshLibrary(const MeshLibraryFile& library, base::Stream& stream);

// What the reader and the renderer rely on: whole triangles, indices within
// their mesh, at most 65535 vertices, every triangle clockwise on screen (the
// renderer culls the others), a texture name and a known version. 1 with the
// first fault in error.
QNResultEnum CheckMeshLibrary(const MeshLibraryFile& library, std::string& error);

// CheckMeshLibrary, then the file at path (folders made as needed).
QNResultEnum SaveMeshLibrary(const MeshLibraryFile& library, const std::string& path, std::string& error);

}  // namespace tools
