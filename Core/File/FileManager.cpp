#include "Core/File/FileManager.h"

#include <memory>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/Path.h"

namespace file {

QNResultEnum CreateDirectories(const std::wstring& path) {
    const std::wstring folder = StripTrailingSlashes(NormalizeFolder(path));
    if (folder.empty()) return QN_OK;
    FileManager* manager = FileManager::Instance();
    if (manager->FolderExists(folder)) return QN_OK;
    const std::wstring parent = StripTrailingSlashes(GetDirectory(folder));
    if (!parent.empty()) {
        if (QNResultEnum r = CreateDirectories(parent)) return r;
    }
    if (manager->CreateDirectory(folder) == QN_OK) return QN_OK;
    // Someone else may have made it meanwhile.
    if (manager->FolderExistsImpl(folder)) return QN_OK;
    QN_LOG(L"Cannot create the folder %s\n").SetStyle(base::LogStyle(L"error")) % folder;
    return QN_FAIL;
}

std::string LoadTextFile(const std::wstring& path, bool* hasSignature) {
    if (hasSignature) *hasSignature = false;
    std::unique_ptr<FileInfo> info(FileManager::Instance()->GetFileInfo(path));
    if (!info) return std::string();
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) return std::string();

    uint32_t n = stream->GetSize();
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1, '\0');
    if (n > 2) {
        if (stream->Read(buffer.data(), 3) != 3) return std::string();
        if (HasUtf8Signature(std::string(buffer.data(), 3))) {
            if (hasSignature) *hasSignature = true;
            n -= 3;
            if (stream->Read(buffer.data(), n) != n) return std::string();
        } else if (stream->Read(buffer.data() + 3, n - 3) != n - 3) {
            return std::string();
        }
    } else if (stream->Read(buffer.data(), n) != n) {
        return std::string();
    }
    buffer[n] = '\0';
    return std::string(buffer.data());
}

}  // namespace file
