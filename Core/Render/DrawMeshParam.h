#pragma once

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/Mesh.h"
#include "Core/Render/VertexFormat.h"

namespace render {

class VertexHook;

// The record of a mesh draw: the mesh's triangles copied into the buffer
// caches, in the context's colour and tint, with the context's current
// shader and its projection. The texture is whatever the caller gave that
// shader.
class DrawMeshParam : public GraphicsFriend {
public:
    explicit DrawMeshParam(const Mesh<SVertex2D, unsigned short>* mesh_) : mesh(mesh_) {}

    // A mesh whose indices reach beyond its vertices draws nothing (1).
    QNResultEnum Draw(VertexHook* outer);

    const Mesh<SVertex2D, unsigned short>* mesh;
};

}  // namespace render
