#pragma once

#include "Core/File/FileContainer.h"

namespace file {

// The disk, relative to the current folder (the data folder).
class FileManagerPosix : public FileContainer {
public:
    FileManagerPosix() : FileContainer(false) {}

    base::Stream* OpenStream(const std::wstring& path) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& path) override;
    std::wstring GetPath() override { return std::wstring(); }

    // Linked folders are listed as the game opens them, through the link. A
    // folder that cannot be listed, or a link back to a folder the listing
    // is in, is left out; the rest of the listing stands.
    QNResultEnum EnumerateFilesImpl(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                                    std::vector<std::wstring>& out, bool recursive, bool relative) override;
    // Every file under the folder (with its trailing "/"), relative to it,
    // as EnumerateFilesImpl lists them recursively; but a folder that cannot
    // be listed, or a link that loops, fails the whole listing, and error
    // names it and the reason.
    QNResultEnum ListEveryFile(const std::wstring& folder, std::vector<std::wstring>& out, std::string& error);
    QNResultEnum EnumerateFoldersImpl(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                                      std::vector<std::wstring>& out, bool relative) override;
    bool FileExistsImpl(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                        uint32_t* matched) override;
    bool FolderExistsImpl(const std::wstring& path) override;
    // Judged by stat and lstat alone: a named pipe opened would wait for a
    // writer.
    std::wstring DescribeNonFileImpl(const std::wstring& path) override;
    // Both paths name one file (through links or other spellings).
    static bool IsSameFile(const std::wstring& a, const std::wstring& b);

    QNResultEnum SetCurrentDirectory(const std::wstring& path);
    // Part of the disk's file operations, though nothing deletes a file yet.
    QNResultEnum DeleteFile(const std::wstring& path);
    // One level only.
    QNResultEnum CreateDirectory(const std::wstring& path);
};

}  // namespace file
