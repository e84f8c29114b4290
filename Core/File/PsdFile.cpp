#include "Core/File/PsdFile.h"

#include "Core/Base/Log.h"
#include "Core/File/FileContainer.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/Path.h"

namespace file {

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent), mFiles(parent) {
    mLoaded = Load() == QN_OK;
}

PsdFile::~PsdFile() = default;

QNResultEnum PsdFile::Load() {
    // The document is parsed from a disk path; a pack offers none.
    if (mFiles->IsPacked()) {
        QN_LOG(L"Picture %s lies in a pack; PSD documents are read from the disk only\n")
                .SetStyle(base::LogStyle(L"error")) %
            (mFiles->GetPath() + mName);
        return QN_FAIL;
    }
    QN_LOG(L"Picture %s: PSD documents cannot be read by this build; export it as a layer folder\n")
            .SetStyle(base::LogStyle(L"error")) %
        (mFiles->GetPath() + mName);
    return QN_FAIL;
}

base::Stream* PsdFile::OpenStream(const std::wstring&) { return nullptr; }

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
