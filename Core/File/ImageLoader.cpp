/*
 * Chooses a decoder from the description's in-memory flag or from the exact, case-sensitive
 * extension. It names the decoder after the source, then loads it, and hands it to the caller only
 * when the load succeeds.
 */
#include "Core/File/ImageLoader.h"

#include <memory>

#include "Core/File/ImageDataDDS.h"
#include "Core/File/ImageDataDevil.h"
#include "Core/File/ImageDataRaw.h"
#include "Core/File/ImageInfo.h"

namespace render {

ImageData* ImageLoader::CreateImageData(base::Stream* stream, const std::wstring& extension,
                                        const base::ImageInfo* description, const std::wstring& sourceName) {
    if (!stream) return nullptr;
    // Holding the decoder in a unique_ptr deletes it on every early return, including a failed
    // Load.
    std::unique_ptr<ImageData> data;
    // Layer pixels in memory come from names without an extension.
    if (description && description->inMemory) {
        data = std::make_unique<ImageDataRaw>(*description);
    } else if (extension == L".dds") {
        data = std::make_unique<ImageDataDDS>();
    } else if (extension == L".bmp" || extension == L".gif" || extension == L".jpg" || extension == L".jpeg" ||
               extension == L".png" || extension == L".tga") {
        data = std::make_unique<ImageDataDevil>();
    } else {
        return nullptr;
    }
    // The name is set before Load so that anything Load logs about a refused file can use it.
    data->SetSourceName(sourceName);
    if (data->Load(stream, extension) != QN_OK) return nullptr;
    // Ownership passes to the caller here.
    return data.release();
}

}  // namespace render
