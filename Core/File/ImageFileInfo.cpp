#include "Core/File/ImageFileInfo.h"

#include <utility>

namespace file {

ImageFileInfo::ImageFileInfo(std::wstring fileName, std::wstring fullPath, Container* container, bool packed,
                             const base::ImageInfo& description)
    : FileInfo(std::move(fileName), std::move(fullPath), container, packed), base::ImageInfo(description) {}

}  // namespace file
