#include "Core/File/PackWriter.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "Core/Base/FileStream.h"
#include "Core/Base/Strings.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"

namespace file {

namespace {

QNResultEnum Fail(std::string& error, const std::string& message, const std::wstring& packPath) {
    error = message;
    std::remove(file::ToNativePath(packPath).c_str());
    return QN_FAIL;
}

}  // namespace

QNResultEnum WritePack(const std::wstring& folder, const std::wstring& packPath, std::string& error) {
    file::FileManagerPosix disk;
    const std::wstring root = file::NormalizeFolder(folder);
    if (root.empty() || !disk.FolderExistsImpl(file::StripTrailingSlashes(root))) {
        error = "no folder " + base::ToNarrow(folder, 1);
        return QN_FAIL;
    }

    std::vector<std::wstring> names;
    // A pack without a folder's files would pass for a whole one.
    std::string unlisted;
    if (disk.ListEveryFile(root, names, unlisted)) return Fail(error, unlisted, packPath);

    file::ArchiveHeader header;
    uint64_t total = 0;
    for (const std::wstring& name : names) {
        // A pack written inside its folder, there from an earlier build, is
        // not a file of the data: it is emptied as this one is written.
        if (file::FileManagerPosix::IsSameFile(root + name, packPath)) continue;
        std::unique_ptr<base::Stream> in(disk.OpenStream(root + name));
        if (!in) return Fail(error, "cannot read " + base::ToNarrow(root + name, 1), packPath);
        file::ArchiveEntry& entry = header.entries[name];
        entry.name = name;
        entry.size = in->GetSize();
        total += entry.size;
    }
    header.AssignOffsets();
    // Offsets are 32-bit.
    if (total + header.GetSize() > 0xFFFFFFFFull) return Fail(error, "the pack would exceed 4 GiB", packPath);

    base::FileStream out;
    if (out.GetHandle().Open(packPath, file::FileHandlePosix::kWrite, file::FileHandlePosix::kCreateAlways))
        return Fail(error, "cannot create " + base::ToNarrow(packPath, 1), packPath);
    if (header.Write(out)) return Fail(error, "cannot write the directory", packPath);
    for (const auto& [name, entry] : header.entries) {
        std::unique_ptr<base::Stream> in(disk.OpenStream(root + name));
        // A file that changed size since the directory was written would
        // shift every later entry.
        if (!in || in->GetSize() != entry.size || out.CopyFrom(*in, base::Stream::kCopyAll))
            return Fail(error, "cannot copy " + base::ToNarrow(root + name, 1), packPath);
    }
    if (out.GetHandle().Close()) return Fail(error, "cannot close " + base::ToNarrow(packPath, 1), packPath);
    return QN_OK;
}

}  // namespace file
