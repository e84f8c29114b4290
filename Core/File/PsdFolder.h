#pragma once

#include <map>
#include <string>
#include <vector>

#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"

namespace file {

class FileContainer;

// An exported layer folder: "layers.xml" describes the images, each lying
// beside it as its own file or as a region of an atlas image.
class PsdFolder : public ImageContainer {
public:
    // folder: the folder's path inside the parent, which is the disk or the
    // pack that holds it. A missing or unreadable "layers.xml" leaves the
    // container empty.
    PsdFolder(const std::wstring& folder, FileContainer* parent);
    ~PsdFolder() override;

    // The parent's streams on folder + "/" + name.
    base::Stream* OpenStream(const std::wstring& name) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& name) override;

    ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions, uint32_t count,
                                    uint32_t* matched) override;
    // Prefixes and names are lower-cased (A-Z only) before the look-up,
    // unlike GetImageInfo, which is exact.
    QNResultEnum EnumerateImages(const std::wstring& prefix, bool recursive, std::vector<std::wstring>& out,
                                 bool relative) override;
    QNResultEnum EnumerateGroups(const std::wstring& prefix, std::vector<std::wstring>& out, bool relative) override;
    bool HasImage(const std::wstring& name) override;
    bool HasImageFile(const std::wstring& name) override;
    // Whether the group holds at least one sub-group.
    bool HasGroup(const std::wstring& prefix) override;

private:
    void ReadLayers();
    void Clear();

    FileContainer* mFiles;
};

}  // namespace file
