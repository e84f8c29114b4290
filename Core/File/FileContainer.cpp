/*
 * Routes look-ups of files, folders and layered pictures either to a pack archive or to the
 * container's own storage. ResolveArchive matches the path against the file manager's mount
 * prefixes in their order. The first prefix whose pack exists here as a file gets an Archiver,
 * built on first use and kept in mArchives, and that Archiver is handed the rest of the path.
 * Otherwise the pure-virtual Impl methods answer. Names are recorded only when this container is
 * the file manager itself, with the extension that matched.
 */
#include "Core/File/FileContainer.h"

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Stream.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"

namespace file {

// A FileInfo with no container opens nothing; otherwise the stream comes from fullPath, which
// already carries the matched extension.
base::Stream* FileInfo::Open() const { return container ? container->OpenStream(fullPath) : nullptr; }

FileContainer::FileContainer(bool packed) : mPacked(packed) {}

FileContainer::~FileContainer() = default;

Archiver* FileContainer::ResolveArchive(const std::wstring& path, std::wstring& inner) {
    for (const auto& [prefix, pack] : FileManager::Instance()->mounts) {
        // A plain prefix match: prefix L"data/" and path L"data/a.png" leave inner as L"a.png".
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        // A pack that is not a file here does not stop the search; later mounts are tried, and in
        // the end the loose storage.
        if (!FileExistsImpl(pack, nullptr, 0, nullptr)) {
            NoteNonFileInPlaceOfPack(prefix, pack);
            continue;
        }
        // Keyed by the pack, not by the prefix: two prefixes naming one pack share the Archiver
        // built with the first of them, while inner is still cut with the current prefix.
        std::unique_ptr<Archiver>& archiver = mArchives[pack];
        if (!archiver) archiver = std::make_unique<Archiver>(prefix, pack, this);
        inner = path.substr(prefix.size());
        return archiver.get();
    }
    return nullptr;
}

void FileContainer::NoteNonFileInPlaceOfPack(const std::wstring& prefix, const std::wstring& pack) {
    // Looked at once: a missing pack is the usual case and costs no more.
    if (!mPacksLookedAt.insert(pack).second) return;
    const std::wstring what = DescribeNonFileImpl(pack);
    // Empty means nothing is there, or a file is, so there is nothing to warn about.
    if (what.empty()) return;
    QN_LOG_WARNING(L"Pack \"%s\" is %s, not a pack file: it is not read; \"%s\" comes from the loose folder\n") %
        GetFullPath(pack) % what % prefix;
}

std::wstring FileContainer::DescribeNonFileImpl(const std::wstring& path) {
    return FolderExistsImpl(path) ? L"a folder" : std::wstring();
}

bool FileContainer::RecordsNames() const {
    // Only the container that is the file manager's own instance records; containers reached
    // through it stay silent.
    return base::NameRecorder::IsRecording() && static_cast<const FileContainer*>(FileManager::Peek()) == this;
}

// The name as the data set must hold it: with the extension it was found
// with, else as asked.
void FileContainer::RecordFile(const std::wstring& path, const wchar_t* const* extensions, uint32_t count, bool found,
                               uint32_t index) const {
    if (!RecordsNames()) return;
    // The index is checked against count, so a stray index never reads past the list. Path
    // L"bg/sky" with {L".png", L".jpg"} matched at index 1 records L"bg/sky.jpg".
    const bool extended = found && extensions && count > 0 && index < count;
    base::NameRecorder::Record(base::NameKind::File, extended ? path + extensions[index] : path);
}

FileInfo* FileContainer::GetFileInfo(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                                     uint32_t* matched) {
    std::wstring inner;
    if (Archiver* archive = ResolveArchive(path, inner)) {
        uint32_t index = 0;
        FileInfo* info = archive->GetFileInfo(inner, extensions, count, &index);
        RecordFile(path, extensions, count, info != nullptr, index);
        // matched is written only on success with a non-empty list; otherwise the caller's value
        // is left as it was.
        if (info && matched && extensions && count > 0) *matched = index;
        return info;
    }

    // Without a list (or with an empty one) the path itself is the file.
    if (count == 0) extensions = nullptr;
    uint32_t index = 0;
    const bool found = FileExistsImpl(path, extensions, count, &index);
    RecordFile(path, extensions, count, found, index);
    if (!found) return nullptr;
    if (matched && extensions) *matched = index;
    // The full path keeps the extension so Open reaches the real file; the name is taken from the
    // path as asked.
    const std::wstring fullPath = extensions ? path + extensions[index] : path;
    return new FileInfo(GetFileName(path), fullPath, this, IsPacked());
}

ImageContainer* FileContainer::OpenImageContainer(const std::wstring& path) {
    if (RecordsNames()) base::NameRecorder::Record(base::NameKind::Picture, path);
    // The picture's own files are its business, not names of the game.
    base::NameRecorder::Pause pause;
    std::wstring inner;
    if (Archiver* archive = ResolveArchive(path, inner)) return archive->OpenImageContainer(inner);
    // A layer folder is preferred over a document file of the same name.
    if (FolderExistsImpl(path)) return new PsdFolder(path, this);
    // The order matters: L".psd" is tried before the bare path, so index 0 opens path + L".psd"
    // and index 1 opens the path as given.
    static const wchar_t* const kDocumentExtensions[] = {L".psd", L""};
    uint32_t index = 0;
    if (FileExistsImpl(path, kDocumentExtensions, 2, &index))
        return new PsdFile(path + kDocumentExtensions[index], this);
    return nullptr;
}

QNResultEnum FileContainer::EnumerateFiles(const std::wstring& folder, std::vector<std::wstring>& out, bool recursive,
                                           bool relative) {
    // The folder is normalized before prefix matching, and that same form is passed as both root
    // and folder, with an empty sub to start from.
    const std::wstring root = NormalizeFolder(folder);
    std::wstring inner;
    if (Archiver* archive = ResolveArchive(root, inner))
        return archive->EnumerateFilesImpl(root, inner, L"", out, recursive, relative);
    return EnumerateFilesImpl(root, root, L"", out, recursive, relative);
}

QNResultEnum FileContainer::EnumerateFolders(const std::wstring& folder, std::vector<std::wstring>& out,
                                             bool relative) {
    const std::wstring root = NormalizeFolder(folder);
    std::wstring inner;
    if (Archiver* archive = ResolveArchive(root, inner))
        return archive->EnumerateFoldersImpl(root, inner, L"", out, relative);
    return EnumerateFoldersImpl(root, root, L"", out, relative);
}

bool FileContainer::FileExists(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                               uint32_t* matched) {
    std::wstring inner;
    uint32_t index = 0;
    Archiver* archive = ResolveArchive(path, inner);
    const bool found = archive ? archive->FileExistsImpl(inner, extensions, count, &index)
                               : FileExistsImpl(path, extensions, count, &index);
    RecordFile(path, extensions, count, found, index);
    // As in GetFileInfo, matched changes only when a non-empty list produced the match.
    if (found && matched && extensions && count > 0) *matched = index;
    return found;
}

bool FileContainer::FolderExists(const std::wstring& path) {
    std::wstring inner;
    if (Archiver* archive = ResolveArchive(path, inner)) return archive->FolderExistsImpl(inner);
    return FolderExistsImpl(path);
}

}  // namespace file
