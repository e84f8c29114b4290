#pragma once

#include <memory>
#include <string>

#include "Core/File/Psd/Document.h"
#include "support/PsdWriter.h"

namespace psdtest {

// Loads bytes as a document; the status, and the document on success.
struct Loaded {
    psd::Status status = psd::Status::Ok;
    std::unique_ptr<psd::Document> document;
};

inline Loaded LoadBytes(const std::string& bytes, psd::ParseMode mode = psd::ParseMode::Everything) {
    Loaded loaded;
    loaded.status = psd::LoadDocumentFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                loaded.document, mode);
    return loaded;
}

// An RGB document of the given size whose composite is all zeros.
inline support::PsdDocument RgbDocument(uint32_t width, uint32_t height) {
    support::PsdDocument d;
    d.width = width;
    d.height = height;
    return d;
}

}  // namespace psdtest
