#pragma once

#include "Core/File/Container.h"
#include "Core/File/ImageInfo.h"

namespace file {

// A found image: where its file lies, and a copy of its description. Both
// bases have a name: FileInfo::name is the last component without extension,
// ImageInfo::name the image's full name in its container.
class ImageFileInfo : public FileInfo, public base::ImageInfo {
public:
    ImageFileInfo(std::wstring fileName, std::wstring fullPath, Container* container, bool packed,
                  const base::ImageInfo& description);
};

}  // namespace file
