#pragma once

namespace render {

// Indexed triangles for the mesh draw: usually a view into a mesh library's
// arrays (not owned); with owns buffers set it deletes both arrays (made with
// new[]). Indices count from the first vertex of the view.
template <class V, class I>
class Mesh {
public:
    Mesh() = default;
    Mesh(I* indices, int indexCount, V* vertices, int vertexCount, bool ownsBuffers = false)
        : ownsBuffers(ownsBuffers), indexCount(indexCount), indices(indices), vertexCount(vertexCount),
          vertices(vertices) {}
    ~Mesh() {
        if (!ownsBuffers) return;
        delete[] indices;
        delete[] vertices;
    }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    bool ownsBuffers = false;
    int indexCount = 0;
    I* indices = nullptr;
    int vertexCount = 0;
    V* vertices = nullptr;
};

}  // namespace render
