#pragma once

namespace render {

// Indexed triangles for the mesh draw: usually a view into a mesh library's
// arrays (not owned); with owns buffers set it deletes both arrays (made with
// new[]). Indices count from the first vertex of the view.
template <class V, class I>
class Mesh {
public:
    Mesh() = default;
    Mesh(I* indices_, int indexCount_, V* vertices_, int vertexCount_, bool ownsBuffers_ = false)
        : ownsBuffers(ownsBuffers_),
          indexCount(indexCount_),
          indices(indices_),
          vertexCount(vertexCount_),
          vertices(vertices_) {}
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
