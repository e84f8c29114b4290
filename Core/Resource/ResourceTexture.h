#pragma once

#include <memory>
#include <string>

#include "Core/File/ImageInfo.h"
#include "Core/Resource/Resource.h"
#include "Core/Resource/ResourcePtr.h"

namespace file {
class ImageContainer;
}
namespace render {
class ImageData;
class Render;
class Texture;
}  // namespace render

namespace resource {

// A shared texture named by its data path: loaded from an image file, from an
// entry of a layered picture, or (for an entry that is a region of an atlas)
// standing for a region of its parent atlas, which it holds a count of.
class ResourceTexture : public Resource, public base::ImageInfo {
public:
    ResourceTexture() = default;
    ~ResourceTexture() override;

    QNResultEnum Release() override;
    QNResultEnum LoadImpl() override;
    // Deletes the device texture; the parent atlas is held until destruction.
    QNResultEnum UnLoadImpl() override;
    // The device's copy of the pixels goes while the texture stays (see
    // render::Texture::ReleasePixels); false for an atlas region or a
    // texture that keeps them.
    bool ReleasePixels();
    // Decodes the image again into the same texture when its pixels went.
    QNResultEnum RestorePixels();

    QNResultEnum SetRender(render::Render* render);
    // Loads the entry of that name from the container instead of a file.
    QNResultEnum SetFolder(file::ImageContainer* container, const std::wstring& entryName);

    // The device texture at the top of the atlas chain.
    render::Texture* GetRootTexture() const;
    // Null for an atlas region.
    render::Texture* GetTexture() const { return mTexture; }
    const base::ImageInfo& GetImageInfo() const { return *this; }

private:
    // The image of the file or entry (not an atlas region) opened and
    // decoded.
    QNResultEnum Decode(std::unique_ptr<render::ImageData>& out);

    ResourcePtr<ResourceTexture> mParent;
    render::Render* mRender = nullptr;
    render::Texture* mTexture = nullptr;
    file::ImageContainer* mContainer = nullptr;
    std::wstring mEntryName;
};

}  // namespace resource
