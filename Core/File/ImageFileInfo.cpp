/*
 * Builds a found image's record from where its file lies and a copy of its description.
 */
#include "Core/File/ImageFileInfo.h"

#include <utility>

namespace file {

ImageFileInfo::ImageFileInfo(std::wstring fileName, std::wstring fullPath_, Container* container_, bool packed_,
                             const base::ImageInfo& description)
    : FileInfo(std::move(fileName), std::move(fullPath_), container_, packed_), base::ImageInfo(description) {}

}  // namespace file
