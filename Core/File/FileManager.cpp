/*
 * Free functions that reach files through the FileManager singleton. CreateDirectories builds the
 * missing folders of a path from the top down by recursing on each parent. Both loaders follow the
 * same path: GetFileInfo, then Open, then base::ReadWhole. unique_ptr owns each FileInfo and
 * Stream, so every return releases them.
 */
#include "Core/File/FileManager.h"

#include <memory>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/Path.h"

namespace file {

QNResultEnum CreateDirectories(const std::wstring& path) {
    // Trailing slashes are stripped so that the existence check and GetDirectory see the folder
    // itself. An empty result ends the recursion with success.
    const std::wstring folder = StripTrailingSlashes(NormalizeFolder(path));
    if (folder.empty()) return QN_OK;
    FileManager* manager = FileManager::Instance();
    if (manager->FolderExists(folder)) return QN_OK;
    const std::wstring parent = StripTrailingSlashes(GetDirectory(folder));
    if (!parent.empty()) {
        // Parents are made first, up the chain by recursion. A nonzero result is a failure, as
        // this test relies on, and the first one is returned unchanged.
        if (QNResultEnum r = CreateDirectories(parent)) return r;
    }
    if (manager->CreateDirectory(folder) == QN_OK) return QN_OK;
    // Someone else may have made it meanwhile.
    if (manager->FolderExistsImpl(folder)) return QN_OK;
    QN_LOG_ERROR(L"Cannot create the folder %s\n") % folder;
    return QN_FAIL;
}

std::string LoadTextFile(const std::wstring& path, bool* hasSignature) {
    // Cleared first so that every early return reports no signature.
    if (hasSignature) *hasSignature = false;
    std::unique_ptr<FileInfo> info(FileManager::Instance()->GetFileInfo(path));
    if (!info) return std::string();
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) return std::string();

    std::string text;
    if (base::ReadWhole(*stream, text) != QN_OK) return std::string();
    std::size_t start = 0;
    // At least three bytes are needed for a signature. A file holding only the three signature
    // bytes gives start 3, which points at the terminator, so the result is empty text with
    // hasSignature true.
    if (text.size() > 2 && HasUtf8Signature(text.substr(0, 3))) {
        if (hasSignature) *hasSignature = true;
        start = 3;
    }
    // The text ends at its first zero byte.
    return std::string(text.c_str() + start);
}

QNResultEnum LoadBinaryFile(const std::wstring& path, base::MemoryStream& out) {
    // out is emptied before anything can fail, so a failed load does not leave earlier contents in
    // it.
    out.Resize(0, false);
    std::unique_ptr<FileInfo> info(FileManager::Instance()->GetFileInfo(path));
    // A missing FileInfo becomes a null stream, so both cases share the one failure return below.
    std::unique_ptr<base::Stream> stream(info ? info->Open() : nullptr);
    if (!stream) return QN_FAIL;
    // Memory follows the bytes that arrive, not the size the file claims.
    std::vector<uint8_t> bytes;
    if (base::ReadWhole(*stream, bytes)) return QN_FAIL;
    // A short write fails the load. An empty file skips the write and still succeeds with an empty
    // stream.
    if (!bytes.empty() && out.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) return QN_FAIL;
    // Rewound so that the parser reads from the first byte.
    out.Seek(0, 0);
    return QN_OK;
}

}  // namespace file
