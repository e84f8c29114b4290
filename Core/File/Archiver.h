#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/File/FileContainer.h"

namespace base {
class Stream;
}

namespace file {

// The tag at the start of every pack file.
extern const char* const kArchiveTag;

// Orders names by UTF-16 code units, the order of the pack directory.
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

struct ArchiveEntry {
    std::wstring name;
    uint32_t size = 0;
    uint32_t offset = 0;
    uint8_t flags = 0;
    uint32_t reserved = 0;
};

// The directory of a pack: tag, count, then the entries in name order.
class ArchiveHeader {
public:
    using Entries = std::map<std::wstring, ArchiveEntry, Utf16Less>;

    // Keeps the entries read before a fault; the first of two equal names
    // wins. 1 on a wrong tag or a short read.
    QNResultEnum Read(base::Stream& stream);
    QNResultEnum Write(base::Stream& stream) const;
    // The directory's size in bytes: where the first entry's contents start.
    uint32_t GetSize() const;

    // Gives every entry its offset, back to back after the directory, in
    // name order, from the sizes already set.
    void AssignOffsets();

    Entries entries;
};

// A pack file mounted over a folder prefix: serves each entry as a window of
// the pack file.
class Archiver : public FileContainer {
public:
    Archiver(const std::wstring& prefix, const std::wstring& packPath, Container* parent);

    base::Stream* OpenStream(const std::wstring& path) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& path) override;
    std::wstring GetPath() override;

    QNResultEnum EnumerateFilesImpl(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                                    std::vector<std::wstring>& out, bool recursive, bool relative) override;
    QNResultEnum EnumerateFoldersImpl(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                                      std::vector<std::wstring>& out, bool relative) override;
    bool FileExistsImpl(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                        uint32_t* matched) override;
    bool FolderExistsImpl(const std::wstring& path) override;

    // Reads the directory from the pack (the constructor does it with the
    // pack file) through a bounded window, stopping at the first fault, and
    // leaves out, logged, every entry whose contents reach past the pack's
    // end. 1 when the directory is damaged; the entries read before the
    // fault are kept.
    QNResultEnum ReadDirectory(base::Stream& pack);

    const ArchiveHeader& GetHeader() const { return mHeader; }

    // What the directory read left out, for the data check to report: the
    // pack could not be opened, its directory broke off (the entries after
    // the fault are unknown), or these entries reach past its end.
    bool IsUnopened() const { return mUnopened; }
    bool IsDirectoryDamaged() const { return mDirectoryDamaged; }
    const std::vector<ArchiveEntry>& GetLeftOut() const { return mLeftOut; }
    uint32_t GetPackSize() const { return mPackSize; }

private:
    void ReadDirectory();

    Container* mParent;
    std::wstring mPrefix;
    std::wstring mPackPath;
    ArchiveHeader mHeader;
    bool mUnopened = false;
    bool mDirectoryDamaged = false;
    std::vector<ArchiveEntry> mLeftOut;
    uint32_t mPackSize = 0;
};

}  // namespace file
