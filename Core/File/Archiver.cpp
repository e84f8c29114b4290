/*
 * Mounts a pack file as a file container. The directory at the start of the pack is read once,
 * when the container is built, into a map ordered by Utf16Less. After that, each entry is served
 * as a frame (offset and size) of the pack file, which is opened again for every stream.
 * ArchiveHeader reads and writes the directory: the tag, the entry count, then for each entry its
 * name, size, offset, a flag byte and a reserved word. It can also lay out offsets before a write.
 * The directory read records what was lost for later reporting. Listing and existence checks work
 * only on entry names, with '/' separating folders.
 */
#include "Core/File/Archiver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "Core/Base/BufferedStream.h"
#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"

namespace file {

namespace {

// Bytes buffered at a time while the directory is read.
constexpr uint32_t kDirectoryWindow = 65536;
// Entries past the end named one by one in the log; the rest are counted.
constexpr uint32_t kRefusalsNamed = 10;

}  // namespace

const char* const kArchiveTag = "qnpack";

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const { return base::CompareUtf16(a, b) < 0; }

QNResultEnum ArchiveHeader::Read(base::Stream& stream) {
    // Entries are cleared first, so a second read never mixes with an earlier directory.
    entries.clear();
    std::string tag;
    if (base::ReadString(stream, tag)) return QN_FAIL;
    if (tag != kArchiveTag) return QN_FAIL;
    uint32_t count = 0;
    if (base::ReadU32(stream, count)) return QN_FAIL;
    for (uint32_t i = 0; i < count; ++i) {
        ArchiveEntry entry;
        if (base::ReadWString(stream, entry.name)) return QN_FAIL;
        if (base::ReadU32(stream, entry.size) || base::ReadU32(stream, entry.offset)) return QN_FAIL;
        if (stream.Read(&entry.flags, 1) != 1) return QN_FAIL;
        if (base::ReadU32(stream, entry.reserved)) return QN_FAIL;
        // emplace leaves an existing key alone, so a repeated name keeps its first entry.
        entries.emplace(entry.name, entry);
    }
    return QN_OK;
}

QNResultEnum ArchiveHeader::Write(base::Stream& stream) const {
    if (base::WriteString(stream, kArchiveTag)) return QN_FAIL;
    // The count is the map's size, and the loop writes in map order, so a written directory is
    // always sorted.
    if (base::WriteU32(stream, static_cast<uint32_t>(entries.size()))) return QN_FAIL;
    for (const auto& [name, entry] : entries) {
        if (base::WriteWString(stream, name)) return QN_FAIL;
        if (base::WriteU32(stream, entry.size) || base::WriteU32(stream, entry.offset)) return QN_FAIL;
        if (stream.Write(&entry.flags, 1) != 1) return QN_FAIL;
        if (base::WriteU32(stream, entry.reserved)) return QN_FAIL;
    }
    return QN_OK;
}

uint32_t ArchiveHeader::GetSize() const {
    // Counts 4 bytes, the tag's length, then 4 bytes for the count. The sum is kept in 64 bits and
    // cut to 32 bits on return.
    uint64_t size = 4 + std::strlen(kArchiveTag) + 4;
    // Each entry costs 4 bytes, two per UTF-16 unit of its name, and 13 bytes for size, offset,
    // flags and reserved (4+4+1+4). For example, "ui/a.png" takes 4+16+13 = 33 bytes.
    for (const auto& [name, entry] : entries) size += 4 + 2 * base::ToUtf16(name).size() + 13;
    return static_cast<uint32_t>(size);
}

// The first entry starts where the directory ends. For example, with a 47-byte directory and sizes
// 10 and 20, the offsets are 47 and 57. Names must be final first, since they change GetSize.
void ArchiveHeader::AssignOffsets() {
    uint32_t offset = GetSize();
    for (auto& [name, entry] : entries) {
        entry.offset = offset;
        offset += entry.size;
    }
}

Archiver::Archiver(const std::wstring& prefix, const std::wstring& packPath, Container* parent)
    : FileContainer(true), mParent(parent), mPrefix(prefix), mPackPath(packPath) {
    // The directory is read at once, so a container built on a missing pack simply holds no
    // entries.
    ReadDirectory();
}

void Archiver::ReadDirectory() {
    base::FileStream file;
    if (file.GetHandle().Open(mPackPath, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting)) {
        // errno is copied right away, before the logging calls can overwrite it.
        const int error = errno;
        QN_LOG_ERROR(L"Pack \"%s\" cannot be opened: %s\n") % GetFullPath(mPackPath) %
            base::ToWide(std::strerror(error), base::ENCODING_UTF8);
        // Only this flag records the failure. The header stays empty.
        mUnopened = true;
        return;
    }
    // A damaged directory is logged there; the entries read before the
    // fault are served.
    static_cast<void>(ReadDirectory(file));
}

QNResultEnum Archiver::ReadDirectory(base::Stream& pack) {
    // Read through a small window: unit by unit from the file would be
    // thousands of system calls, and the whole file may be far larger than
    // its directory.
    base::BufferedStream window(pack, kDirectoryWindow);
    const QNResultEnum result = mHeader.Read(window);
    // Both report fields are reset here, so they describe the latest read only.
    mDirectoryDamaged = result != QN_OK;
    mLeftOut.clear();
    // Named as the open failure names it: where it was looked for, whatever
    // the current folder.
    const std::wstring named = GetFullPath(mPackPath);
    if (result != QN_OK) {
        QN_LOG_ERROR(L"Pack %s has a damaged directory: %d entries kept\n") % named %
            static_cast<uint32_t>(mHeader.entries.size());
    }

    // An entry whose contents reach past the pack's end would hand its
    // readers a size the pack cannot deliver; it is left out, so it is
    // missing as far as the file manager is concerned.
    const uint32_t packSize = window.GetSize();
    mPackSize = packSize;
    uint32_t refused = 0;
    for (auto it = mHeader.entries.begin(); it != mHeader.entries.end();) {
        const ArchiveEntry& entry = it->second;
        // The sum is done in 64 bits. For example, offset 4294967000 plus size 500 is 4294967500,
        // which is over any pack size and is refused. In 32 bits it would wrap to 204 and pass. An
        // entry that ends exactly at the pack's end is kept.
        if (uint64_t{entry.offset} + entry.size <= packSize) {
            ++it;
            continue;
        }
        // For example, 14 refused entries give 10 named lines, then one line for the 4 others.
        if (refused < kRefusalsNamed) {
            QN_LOG_ERROR(
                L"Pack %s: entry %s claims %u bytes at offset %u, past the pack's end (%u bytes); left out\n") %
                named % it->first % entry.size % entry.offset % packSize;
        }
        ++refused;
        mLeftOut.push_back(entry);
        // erase returns the following entry, so the walk goes on without skipping any.
        it = mHeader.entries.erase(it);
    }
    if (refused > kRefusalsNamed) {
        QN_LOG_ERROR(L"Pack %s: %u more entries past its end left out\n") % named % (refused - kRefusalsNamed);
    }
    return result;
}

base::Stream* Archiver::OpenStream(const std::wstring& path) {
    // The lookup is exact, on the full path inside the pack.
    auto it = mHeader.entries.find(path);
    if (it == mHeader.entries.end()) return nullptr;
    // Each stream opens the pack file on its own, so streams over different entries keep separate
    // positions.
    auto* file = new base::FileStream();
    // A stream that could read nothing is no stream.
    if (file->GetHandle().Open(mPackPath, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting)) {
        delete file;
        return nullptr;
    }
    return new base::FrameStream(file, true, it->second.offset, it->second.size);
}

base::StreamCreator* Archiver::CreateStreamCreator(const std::wstring& path) {
    auto it = mHeader.entries.find(path);
    if (it == mHeader.entries.end()) return nullptr;
    // Nothing is opened here. The creator only holds the pack path and the entry's frame.
    return new base::FrameStreamCreator(
        new base::FileStreamCreator(mPackPath, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting), true,
        it->second.offset, it->second.size);
}

// With no parent, the path is just this container's prefix.
std::wstring Archiver::GetPath() { return (mParent ? mParent->GetPath() : std::wstring()) + mPrefix; }

QNResultEnum Archiver::EnumerateFilesImpl(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                                          std::vector<std::wstring>& out, bool recursive, bool relative) {
    const std::wstring prefix = folder + sub;
    for (const auto& [name, entry] : mHeader.entries) {
        // Only names that begin with folder + sub are kept. Results come out in the map's UTF-16
        // order.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::wstring rest = name.substr(prefix.size());
        // For example, with the prefix "ui/", the name "ui/a.png" gives "a.png" in both modes. The
        // name "ui/icons/b.png" gives "icons/b.png" only when recursive is set.
        if (!recursive && rest.find(L'/') != std::wstring::npos) continue;
        out.push_back(relative ? rest : root + rest);
    }
    return QN_OK;
}

QNResultEnum Archiver::EnumerateFoldersImpl(const std::wstring& root, const std::wstring& folder,
                                            const std::wstring& sub, std::vector<std::wstring>& out, bool relative) {
    const std::wstring prefix = folder + sub;
    // The set removes repeats and sorts them. For example, "ui/icons/b.png" and "ui/icons/c.png"
    // yield "icons" once.
    std::set<std::wstring, Utf16Less> names;
    for (const auto& [name, entry] : mHeader.entries) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t slash = name.find(L'/', prefix.size());
        // A name with no further '/' is a file, not a folder. So only folders that hold some entry
        // can be listed.
        if (slash == std::wstring::npos) continue;
        names.insert(name.substr(prefix.size(), slash - prefix.size()));
    }
    for (const std::wstring& name : names) out.push_back(relative ? name : root + name);
    return QN_OK;
}

bool Archiver::FileExistsImpl(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                              uint32_t* matched) {
    // With no list, only the bare path is checked.
    if (!extensions || count == 0) return mHeader.entries.count(path) > 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Extensions are tried in list order, and the first hit wins. For example, with {".png",
        // ".jpg"}, "ui/a" checks "ui/a.png" before "ui/a.jpg".
        if (mHeader.entries.count(path + extensions[i])) {
            if (matched) *matched = i;
            return true;
        }
    }
    return false;
}

bool Archiver::FolderExistsImpl(const std::wstring& path) {
    const std::wstring prefix = path + L"/";
    // In the map's order, every name that starts with the prefix sorts directly at or after it. So
    // the first name not below "ui/" decides whether "ui" holds any entry.
    auto it = mHeader.entries.lower_bound(prefix);
    return it != mHeader.entries.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace file
