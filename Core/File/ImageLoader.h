#pragma once

#include <string>

#include "Core/Base/Singletone.h"

namespace base {
class ImageInfo;
class Stream;
}  // namespace base

namespace render {

class ImageData;

// Picks the decoder of an image and loads it.
class ImageLoader : public base::Singletone<ImageLoader> {
public:
    // A loaded decoder the caller deletes, or null. Pixels already in memory
    // (a description with the in-memory flag) are taken raw whatever the
    // extension; otherwise the extension decides, in lower case only:
    // ".dds", or ".bmp", ".gif", ".jpg", ".jpeg", ".png", ".tga". A decoder
    // whose load failed is deleted, never handed out. The stream belongs to
    // the caller and must outlive the decoder's copies. The source name (the
    // file's) is what a refused file is called in the log.
    ImageData* CreateImageData(base::Stream* stream, const std::wstring& extension, const base::ImageInfo* description,
                               const std::wstring& sourceName = std::wstring());
};

}  // namespace render
