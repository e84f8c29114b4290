#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/File/Container.h"
#include "Core/File/ImageInfo.h"

namespace base {
class ImageInfo;
}

namespace file {

class ImageFileInfo;

// A layered picture (an exported layer folder or a PSD document) presented
// as named images. Group names become prefixes: 'menu/buttons/play'. The
// descriptions and streams it hands out must not outlive it.
class ImageContainer : public Container {
public:
    // name: the path it was opened with, in the parent's terms. The parent
    // holds the folder or file and must outlive this container.
    ImageContainer(const std::wstring& name, Container* parent);
    ~ImageContainer() override;

    // Forwards to GetImageFileInfo.
    FileInfo* GetFileInfo(const std::wstring& name, const wchar_t* const* extensions = nullptr, uint32_t count = 0,
                          uint32_t* matched = nullptr) override;
    // The parent's path + name + "/".
    std::wstring GetPath() override;
    // The path the picture is known by to the file manager:
    // "data/gui/dialog".
    std::wstring GetPicturePath();

    // A new ImageFileInfo the caller deletes, or null when the image is not
    // present.
    virtual ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions, uint32_t count,
                                            uint32_t* matched) = 0;
    // Exact look-up; the description is owned by the container.
    virtual const base::ImageInfo* GetImageInfo(const std::wstring& name);
    // The i-th image in load order; null when i is not below the count.
    virtual const base::ImageInfo* GetImageInfoAt(int i);
    virtual int GetImageCount();
    virtual QNResultEnum EnumerateImages(const std::wstring& prefix, bool recursive, std::vector<std::wstring>& out,
                                         bool relative) = 0;
    virtual QNResultEnum EnumerateGroups(const std::wstring& prefix, std::vector<std::wstring>& out, bool relative) = 0;
    virtual bool HasImage(const std::wstring& name) = 0;
    virtual bool HasImageFile(const std::wstring& name) = 0;
    virtual bool HasGroup(const std::wstring& prefix) = 0;

    const std::wstring& GetName() const { return mName; }

protected:
    std::wstring mName;
    Container* mParent;
    // The images by exact name, and the same in load order.
    std::map<std::wstring, base::ImageInfo> mImages;
    std::vector<const base::ImageInfo*> mLoadOrder;
};

// The extensions an image file is looked for with, in this order; ""
// stands for the bare name.
const wchar_t* const* GetImageExtensions();
uint32_t GetImageExtensionCount();

}  // namespace file
