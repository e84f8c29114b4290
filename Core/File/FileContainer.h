#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/File/Container.h"

namespace file {

class Archiver;
class ImageContainer;

// A container with mount-aware look-ups: a path under a mounted prefix whose
// pack file this container holds is served by that pack only.
class FileContainer : public Container {
public:
    explicit FileContainer(bool packed);
    ~FileContainer() override;

    FileInfo* GetFileInfo(const std::wstring& path, const wchar_t* const* extensions = nullptr, uint32_t count = 0,
                          uint32_t* matched = nullptr) override;

    virtual QNResultEnum EnumerateFiles(const std::wstring& folder, std::vector<std::wstring>& out, bool recursive,
                                        bool relative);
    virtual QNResultEnum EnumerateFolders(const std::wstring& folder, std::vector<std::wstring>& out, bool relative);
    virtual bool FileExists(const std::wstring& path, const wchar_t* const* extensions = nullptr, uint32_t count = 0,
                            uint32_t* matched = nullptr);
    virtual bool FolderExists(const std::wstring& path);

    // The container's own storage, without mounts.
    virtual QNResultEnum EnumerateFilesImpl(const std::wstring& root, const std::wstring& folder,
                                            const std::wstring& sub, std::vector<std::wstring>& out, bool recursive,
                                            bool relative) = 0;
    virtual QNResultEnum EnumerateFoldersImpl(const std::wstring& root, const std::wstring& folder,
                                              const std::wstring& sub, std::vector<std::wstring>& out,
                                              bool relative) = 0;
    virtual bool FileExistsImpl(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                                uint32_t* matched) = 0;
    virtual bool FolderExistsImpl(const std::wstring& path) = 0;
    // What stands at the path when it is there but is no file, links
    // followed: "a folder", or what else the storage can tell ("a named
    // pipe", "a link that leads nowhere"); empty when nothing is there or a
    // file is. Looked at, never opened.
    virtual std::wstring DescribeNonFileImpl(const std::wstring& path);

    // The pack that serves the path, with the path inside it, or null.
    Archiver* ResolveArchive(const std::wstring& path, std::wstring& inner);

    // A new layered picture the caller deletes, or null: the layer folder at
    // the path, else the PSD document path + ".psd", else the file path.
    ImageContainer* OpenImageContainer(const std::wstring& path);

    bool IsPacked() const { return mPacked; }

private:
    // The file manager records what it is asked for (NameRecorder); packs
    // and other containers answer on its behalf and do not.
    bool RecordsNames() const;
    void RecordFile(const std::wstring& path, const wchar_t* const* extensions, uint32_t count, bool found,
                    uint32_t index) const;

    // Anything but a file named as a mounted pack (a folder, a pipe, a link
    // that leads nowhere) is never read as one; said once.
    void NoteNonFileInPlaceOfPack(const std::wstring& prefix, const std::wstring& pack);

    bool mPacked;
    std::map<std::wstring, std::unique_ptr<Archiver>> mArchives;
    std::set<std::wstring> mPacksLookedAt;
};

}  // namespace file
