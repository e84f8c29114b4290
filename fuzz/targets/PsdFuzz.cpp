// A Photoshop document read by the PSD reader from memory; a document it
// accepts is then opened from a file as a layered picture, and every layer
// it presents is read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "Core/File/Psd/Document.h"
#include "Core/File/PsdFile.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<psd::Document> document;
    // A refused document must come back with no document and a status code of zero or below; the
    // run then ends without touching the file path.
    const psd::Status status = psd::LoadDocumentFromMemory(data, size, document);
    if (status != psd::Status::Ok) {
        if (document) fuzz::PropertyFailed("a failed load handed out a document");
        if (psd::StatusCode(status) > 0) fuzz::PropertyFailed("a status above 0");
        return 0;
    }
    if (!document) fuzz::PropertyFailed("a load that succeeded handed out no document");
    // The document's pixel total starts from the merged image; a layer built from it is skipped
    // below so those pixels count once.
    uint64_t pixels = document->composite.size();
    for (const psd::LayerRecord& layer : document->layers) {
        // Both sides must lie in 0..kMaxSide; a layer with an empty pixel list passes the fill
        // check that follows whatever its sides.
        if (layer.width < 0 || layer.height < 0 || layer.width > psd::kMaxSide || layer.height > psd::kMaxSide)
            fuzz::PropertyFailed("a layer side outside the format's limits");
        if (!layer.pixels.empty() && layer.pixels.size() != size_t(layer.width) * size_t(layer.height))
            fuzz::PropertyFailed("layer pixels that do not fill the layer");
        // The per-picture cap holds for each layer alone, apart from the document-wide cap on
        // their sum.
        if (layer.pixels.size() > psd::kMaxPicturePixels) fuzz::PropertyFailed("a layer past the pixel limit");
        // The record made from the merged image shares its count.
        if (!layer.fromComposite) pixels += layer.pixels.size();
    }
    if (document->composite.size() > psd::kMaxPicturePixels) fuzz::PropertyFailed("a merged image past the limit");
    // The sum is kept in 64 bits, so adding many layers near the per-picture cap does not wrap
    // before it is compared.
    if (pixels > psd::kMaxDocumentPixels) fuzz::PropertyFailed("pictures past the limit of a document's in all");
    if (!document->composite.empty() &&
        document->composite.size() != size_t(document->width) * size_t(document->height))
        fuzz::PropertyFailed("a composite that does not fill the document");

    // Only a document the memory reader accepted is written out; the file path through the file
    // manager must accept it too.
    fuzz::WriteScratchFile("doc.psd", data, size);
    file::PsdFile picture(L"doc.psd", file::FileManager::Instance());
    if (!picture.IsLoaded()) fuzz::PropertyFailed("a document read from memory but not from its file");
    for (int i = 0; i < picture.GetImageCount(); ++i) {
        const base::ImageInfo* info = picture.GetImageInfoAt(i);
        // Looking an entry up by its name must give back the very object found at index i,
        // compared by pointer.
        if (!info || picture.GetImageInfo(info->name) != info) fuzz::PropertyFailed("an entry not found by its name");
        // Each opened stream is owned here and released at the end of its iteration.
        std::unique_ptr<base::Stream> stream(picture.OpenStream(info->name));
        if (!stream) fuzz::PropertyFailed("an entry without pixels to open");
    }
    return 0;
}
