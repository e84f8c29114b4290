#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Animation/Mesh.h"
#include "Core/Base/Result.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/Resource.h"

namespace base {
class Stream;
}
namespace render {
class Image;
class Render;
}  // namespace render

namespace lightwave {

// A mesh library (".lib"), shared by its path: one vertex array and one
// 16-bit index array that its named meshes are slices of, and one texture
// per texture name from the "images/" folder beside the file.
class MeshLibrary : public resource::Resource {
public:
    static constexpr uint32_t kVertexBytes = 20;

    MeshLibrary();
    ~MeshLibrary() override;

    QNResultEnum Release() override;
    // Read, then LoadTextures. A failure keeps what was read.
    QNResultEnum LoadImpl() override;
    // Deletes the meshes, both arrays and every texture image.
    QNResultEnum UnLoadImpl() override;

    // The arrays and the meshes, then the version (2011 or 2012). Fails (1)
    // on a short read, a count the stream cannot hold, a damaged mesh or
    // another version; why, when given, receives the reason.
    QNResultEnum Read(base::Stream& stream, std::wstring* why = nullptr);
    // One image per texture name, made by the renderer from the folder of
    // the library + "images/" + the name, then handed to the meshes.
    QNResultEnum LoadTextures();

    // The renderer that makes the textures; set by whoever loads the library.
    void SetRender(render::Render* render) { mRender = render; }

    // The first mesh of that name, or null.
    Mesh* FindMesh(const std::string& name) const;
    std::size_t GetMeshCount() const { return mMeshes.size(); }
    Mesh* GetMesh(std::size_t index) const { return mMeshes[index].get(); }
    const std::vector<unsigned short>& GetIndices() const { return mIndices; }
    const std::vector<render::SVertex2D>& GetVertices() const { return mVertices; }
    // Texture name -> image (null until LoadTextures made it).
    const std::map<std::wstring, render::Image*>& GetTextures() const { return mTextures; }

private:
    void Clear();

    render::Render* mRender = nullptr;
    std::vector<unsigned short> mIndices;
    std::vector<render::SVertex2D> mVertices;
    std::vector<std::unique_ptr<Mesh>> mMeshes;
    std::map<std::wstring, render::Image*> mTextures;
};

}  // namespace lightwave
