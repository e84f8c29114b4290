#pragma once

#include <string>

#include "Core/File/FileContainer.h"

namespace file {

// The per-user folder on disk. Names are taken relative to the root; no pack
// is ever mounted on it.
class UserDataFileContainerPosix : public FileContainer {
public:
    UserDataFileContainerPosix() : FileContainer(false) {}

    // Stores the folder as the root ("/"-separated, ending in "/") and creates
    // it with every missing parent; 1 when it cannot be created.
    QNResultEnum SetRootPath(const std::wstring& folder);

    std::wstring GetPath() override { return mRoot; }
    // Opens root + path for reading; null when it does not open.
    base::Stream* OpenStream(const std::wstring& path) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& path) override;

    // These go to the file manager with root + path, so listings that are not
    // relative give file-manager paths (root included).
    QNResultEnum EnumerateFilesImpl(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                                    std::vector<std::wstring>& out, bool recursive, bool relative) override;
    QNResultEnum EnumerateFoldersImpl(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                                      std::vector<std::wstring>& out, bool relative) override;
    bool FileExistsImpl(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                        uint32_t* matched) override;
    bool FolderExistsImpl(const std::wstring& path) override;
    std::wstring DescribeNonFileImpl(const std::wstring& path) override;

private:
    std::wstring mRoot;
};

}  // namespace file
