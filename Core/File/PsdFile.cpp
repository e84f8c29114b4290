#include "Core/File/PsdFile.h"

#include <string>

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileContainer.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/Path.h"
#include "Core/File/Psd/Document.h"
#include "Core/File/PsdFileLayer.h"

namespace file {

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent), mFiles(parent) {
    mLoaded = Load() == QN_OK;
}

PsdFile::~PsdFile() = default;

namespace {

float ImageScale() {
    const app::Application* application = base::Singletone<app::Application>::Peek();
    return application ? application->GetImageScale() : 1.0f;
}

// The reason behind a status that a reader of the log could not guess.
std::wstring StatusReason(psd::Status status) {
    switch (status) {
        case psd::Status::TooManyPixels:
            return L", one of its pictures declares more than " + std::to_wstring(psd::kMaxPicturePixels) + L" pixels";
        case psd::Status::TooManyPixelsInAll:
            return L", its pictures declare more than " + std::to_wstring(psd::kMaxDocumentPixels) + L" pixels in all";
        case psd::Status::TooManyBytesInAll:
            return L", its pictures take more than " + std::to_wstring(psd::kMaxDocumentBytes) +
                   L" bytes to decode in all";
        default:
            return {};
    }
}

}  // namespace

QNResultEnum PsdFile::Load() {
    // The document is parsed from a disk path; a pack offers none.
    if (mFiles->IsPacked()) {
        QN_LOG_ERROR(L"Picture %s lies in a pack; PSD documents are read from the disk only\n") %
            (mFiles->GetPath() + mName);
        return QN_FAIL;
    }
    const std::wstring path = mFiles->GetPath() + mName;
    const psd::Status status = psd::LoadDocument(mDocument, ToNativePath(path));
    if (status != psd::Status::Ok) {
        // The log takes numbers as unsigned; the statuses are negative.
        QN_LOG_ERROR(L"Picture %s cannot be read as a PSD document: status %s%s\n") % path %
            std::to_wstring(psd::StatusCode(status)) % StatusReason(status);
        return QN_FAIL;
    }
    AddLayers();
    return QN_OK;
}

void PsdFile::AddLayers() {
    const float scale = ImageScale();
    std::vector<std::wstring> groups;
    std::wstring prefix;
    auto rebuildPrefix = [&]() {
        prefix.clear();
        for (const std::wstring& group : groups) prefix += group + L"/";
    };
    // From the top of the stack down; only the record the reader made from
    // the merged image of a document without layers is not a layer.
    const std::vector<psd::LayerRecord>& layers = mDocument->layers;
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
        const psd::LayerRecord& record = layers[static_cast<size_t>(i)];
        if (record.fromComposite) continue;
        if (record.kind == psd::LAYER_GROUP_START) {
            groups.push_back(PsdLayerName(record));
            rebuildPrefix();
        } else if (record.kind == psd::LAYER_GROUP_END) {
            if (!groups.empty()) groups.pop_back();
            rebuildPrefix();
        } else {
            const std::wstring name = prefix + PsdLayerName(record);
            // The first of a repeated name stays; the count is of distinct names.
            auto inserted = mImages.emplace(name, PsdFileLayer(record, name, i, scale));
            if (!inserted.second) continue;
            mRecords.emplace(name, &record);
            mLoadOrder.push_back(&inserted.first->second);
        }
    }
}

base::Stream* PsdFile::OpenStream(const std::wstring& name) {
    auto it = mRecords.find(name);
    if (it == mRecords.end()) return nullptr;
    const std::vector<uint32_t>& pixels = it->second->pixels;
    return new base::MemoryStream(pixels.data(), static_cast<uint32_t>(pixels.size() * sizeof(uint32_t)));
}

base::StreamCreator* PsdFile::CreateStreamCreator(const std::wstring&) { return nullptr; }

ImageFileInfo* PsdFile::GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions, uint32_t count,
                                         uint32_t* matched) {
    auto it = mImages.find(name);
    if (it == mImages.end()) return nullptr;
    // The pixels are the layer's own, so only the bare name matches.
    if (extensions && matched) {
        for (uint32_t i = 0; i < count; ++i) {
            if (extensions[i][0] == L'\0') *matched = i;
        }
    }
    return new ImageFileInfo(GetFileNameWithoutExtension(name), name, this, true, it->second);
}

QNResultEnum PsdFile::EnumerateImages(const std::wstring&, bool, std::vector<std::wstring>&, bool) { return QN_OK; }

QNResultEnum PsdFile::EnumerateGroups(const std::wstring&, std::vector<std::wstring>&, bool) { return QN_OK; }

bool PsdFile::HasImage(const std::wstring&) { return false; }

bool PsdFile::HasImageFile(const std::wstring&) { return false; }

bool PsdFile::HasGroup(const std::wstring&) { return false; }

}  // namespace file
