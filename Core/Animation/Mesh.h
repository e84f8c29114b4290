#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Render/Mesh.h"
#include "Core/Render/VertexFormat.h"

namespace base {
class Stream;
}
namespace render {
class Image;
}

namespace lightwave {

// A named slice of a mesh library's index and vertex arrays, drawn with one
// texture. Its indices count from its first vertex.
class Mesh : public base::NoCopy {
public:
    // One mesh record. fileIndices are the library's indices as read (1-based
    // over the whole vertex array); the mesh's slice of them is rewritten into
    // indices (16-bit, from the mesh's first vertex). Fails (1) on a short
    // read, a slice that leaves its array, an index outside the mesh's
    // vertices or an index count that is not whole triangles.
    QNResultEnum Read(base::Stream& stream, const std::vector<uint32_t>& fileIndices,
                      std::vector<unsigned short>& indices, std::vector<render::SVertex2D>& vertices,
                      std::wstring* why);

    const std::string& GetName() const { return mName; }
    const std::wstring& GetTextureName() const { return mTextureName; }
    const render::Mesh<render::SVertex2D, unsigned short>& GetRenderMesh() const { return mRenderMesh; }
    // The box of the vertices the mesh's triangles use, in mesh space.
    const math::BoundingBox& GetBoundingBox() const { return mBox; }
    uint32_t GetVertexOffset() const { return mVertexOffset; }
    render::Image* GetTexture() const { return mTexture; }
    // The library's image; not owned.
    void SetTexture(render::Image* texture) { mTexture = texture; }

private:
    std::string mName;
    std::wstring mTextureName;
    uint32_t mVertexOffset = 0;
    uint32_t mIndexOffset = 0;
    render::Mesh<render::SVertex2D, unsigned short> mRenderMesh;
    math::BoundingBox mBox;
    render::Image* mTexture = nullptr;
};

}  // namespace lightwave
