/*
 * Reads one mesh record of a library: its names and the slices it takes of the library's shared
 * vertex and index arrays. Both slices are checked against those arrays, and every index of the
 * mesh is checked and rebased into the 16-bit index array. A render mesh and a bounding box are
 * then built over the result.
 */
#include "Core/Animation/Mesh.h"

#include <cfloat>

#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"

namespace lightwave {

namespace {

void SetWhy(std::wstring* why, const std::wstring& text) {
    if (why) *why = text;
}

}  // namespace

QNResultEnum Mesh::Read(base::Stream& stream, const std::vector<uint32_t>& fileIndices,
                        std::vector<unsigned short>& indices, std::vector<render::SVertex2D>& vertices,
                        std::wstring* why) {
    std::string textureName;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    if (base::ReadString(stream, mName) || base::ReadString(stream, textureName) ||
        base::ReadU32(stream, mVertexOffset) || base::ReadU32(stream, vertexCount) ||
        base::ReadU32(stream, mIndexOffset) || base::ReadU32(stream, indexCount)) {
        SetWhy(why, L"a mesh record is cut short");
        return QN_FAIL;
    }
    const std::wstring name = base::ToWide(mName, base::ENCODING_BYTES);
    // Summed in 64 bits, so an offset near the top of the range cannot wrap past the check.
    if (static_cast<uint64_t>(mVertexOffset) + vertexCount > vertices.size() ||
        static_cast<uint64_t>(mIndexOffset) + indexCount > fileIndices.size()) {
        SetWhy(why, L"mesh " + name + L" reaches past the library's arrays");
        return QN_FAIL;
    }
    // Seven indices, for example, fail.
    if (indexCount % 3 != 0) {
        SetWhy(why, L"mesh " + name + L" has " + std::to_wstring(indexCount) + L" indices, not whole triangles");
        return QN_FAIL;
    }
    // Texture names may carry the authoring tool's backslashes.
    mTextureName = base::ToWide(textureName, base::ENCODING_BYTES);
    for (wchar_t& c : mTextureName)
        if (c == L'\\') c = L'/';

    // An inverted box, so the first Extend sets it. A mesh with no indices keeps this inverted
    // box.
    mBox = math::BoundingBox{math::Vector3{FLT_MAX, FLT_MAX, FLT_MAX}, math::Vector3{-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    for (uint32_t n = mIndexOffset; n < mIndexOffset + indexCount; ++n) {
        // File indices name library vertices from 1; the mesh's own are
        // [offset + 1, offset + count], and each must fit 16 bits once it
        // counts from the mesh's first vertex.
        const uint32_t index = fileIndices[n];
        // With offset 100 and count 50, file indices 101 to 150 pass, and 101 becomes 0. The last
        // test keeps the rebased index at most 65535.
        if (index <= mVertexOffset || index - mVertexOffset > vertexCount || index - mVertexOffset - 1 > 0xFFFFu) {
            SetWhy(why, L"mesh " + name + L" has index " + std::to_wstring(index) + L" outside its vertices");
            return QN_FAIL;
        }
        // Minus 1, since file indices count library vertices from 1.
        const render::SVertex2D& v = vertices[index - 1];
        mBox.Extend(math::Vector3{v.x, v.y, v.z});
        // Written at the same position as in fileIndices, so indices must be at least as long as
        // this slice's end.
        indices[n] = static_cast<unsigned short>(index - mVertexOffset - 1);
    }
    mRenderMesh.indexCount = static_cast<int>(indexCount);
    // The render mesh points into the caller's vectors, so they must not grow or be freed while it
    // is in use. An empty slice gets null rather than the address of a missing element.
    mRenderMesh.indices = indexCount > 0 ? &indices[mIndexOffset] : nullptr;
    mRenderMesh.vertexCount = static_cast<int>(vertexCount);
    mRenderMesh.vertices = vertexCount > 0 ? &vertices[mVertexOffset] : nullptr;
    return QN_OK;
}

}  // namespace lightwave
