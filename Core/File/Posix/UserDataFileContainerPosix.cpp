/*
 * Maps the per-user folder's file operations onto the disk by putting the root in front of every
 * path. SetRootPath should run first: until then the root is empty, so paths resolve against the
 * current folder. Streams are opened here directly, while listings and existence checks go to the
 * file manager singleton.
 */
#include "Core/File/Posix/UserDataFileContainerPosix.h"

#include <memory>

#include "Core/Base/FileStream.h"
#include "Core/Base/NameRecorder.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"

namespace file {

QNResultEnum UserDataFileContainerPosix::SetRootPath(const std::wstring& folder) {
    mRoot = ToForwardSlashes(folder);
    // The slash lets root and path join plainly: "save" becomes "save/", so "profiles.xml" opens
    // "save/profiles.xml"; an empty root stays empty.
    if (!mRoot.empty() && mRoot.back() != L'/') mRoot += L'/';
    return CreateDirectories(mRoot);
}

base::Stream* UserDataFileContainerPosix::OpenStream(const std::wstring& path) {
    auto stream = std::make_unique<base::FileStream>();
    // A nonzero result from Open means failure; the unique_ptr then deletes the stream, and on
    // success release hands it to the caller.
    if (stream->GetHandle().Open(mRoot + path, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting)) return nullptr;
    return stream.release();
}

base::StreamCreator* UserDataFileContainerPosix::CreateStreamCreator(const std::wstring& path) {
    // The root is joined to the path now, so a later change of root does not move this creator.
    return new base::FileStreamCreator(mRoot + path, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting);
}

QNResultEnum UserDataFileContainerPosix::EnumerateFilesImpl(const std::wstring&, const std::wstring& folder,
                                                            const std::wstring& sub, std::vector<std::wstring>& out,
                                                            bool recursive, bool relative) {
    // The root argument goes unused; mRoot stands in for it.
    return FileManager::Instance()->EnumerateFiles(mRoot + folder + sub, out, recursive, relative);
}

QNResultEnum UserDataFileContainerPosix::EnumerateFoldersImpl(const std::wstring&, const std::wstring& folder,
                                                              const std::wstring& sub, std::vector<std::wstring>& out,
                                                              bool relative) {
    return FileManager::Instance()->EnumerateFolders(mRoot + folder + sub, out, relative);
}

bool UserDataFileContainerPosix::FileExistsImpl(const std::wstring& path, const wchar_t* const* extensions,
                                                uint32_t count, uint32_t* matched) {
    // The player's files are no names of the data set.
    base::NameRecorder::Pause pause;
    return FileManager::Instance()->FileExists(mRoot + path, extensions, count, matched);
}

bool UserDataFileContainerPosix::FolderExistsImpl(const std::wstring& path) {
    return FileManager::Instance()->FolderExists(mRoot + path);
}

std::wstring UserDataFileContainerPosix::DescribeNonFileImpl(const std::wstring& path) {
    return FileManager::Instance()->DescribeNonFileImpl(mRoot + path);
}

}  // namespace file
