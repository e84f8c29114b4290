#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Base/Result.h"

namespace base {
class StreamView;
}

namespace file {

// An open file of the disk.
class FileHandlePosix {
public:
    // Access: 0 read, 1 write, 2 read and write.
    static constexpr int kRead = 0;
    static constexpr int kWrite = 1;
    static constexpr int kReadWrite = 2;
    // Disposition: 0 create always (truncate), 1 create new, 2 open existing,
    // 3 create always, but only ever as a file: a link at the name is not
    // followed (ELOOP), a named pipe is not waited on and a pipe, device or
    // socket is not written (ENXIO), a file with another name is not emptied
    // (EMLINK), a folder is EISDIR. Each stays as it is.
    static constexpr int kCreateAlways = 0;
    static constexpr int kCreateNew = 1;
    static constexpr int kOpenExisting = 2;
    static constexpr int kReplaceFile = 3;

    // Which file a handle opened, kept past its close: by then its name may
    // hold another file. Zero for none.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
    };

    FileHandlePosix() = default;
    virtual ~FileHandlePosix();
    FileHandlePosix(const FileHandlePosix&) = delete;
    FileHandlePosix& operator=(const FileHandlePosix&) = delete;

    // "\" in the path is taken as "/", as everywhere in the engine. A failed
    // open leaves errno saying why (a folder is EISDIR).
    QNResultEnum Open(const std::wstring& path, int access, int disposition);
    // A failed transfer, close or flush is logged and leaves errno saying
    // why, as a failed open does.
    QNResultEnum Read(void* buffer, uint32_t count, uint32_t* done = nullptr);
    QNResultEnum Write(const void* data, uint32_t count, uint32_t* done = nullptr);
    // Origin 0 begin, 1 current, anything else end. On an error the current
    // position is returned.
    uint32_t Seek(int offset, int origin);
    uint32_t GetSize() const;
    // Maps count bytes from offset read-only, all of them at once; null where
    // the file is shorter or cannot be mapped. The view outlives the handle.
    std::unique_ptr<base::StreamView> Map(uint32_t offset, uint32_t count) const;
    QNResultEnum Close();
    // Forces written data to the disk.
    QNResultEnum Sync();
    Identity GetIdentity() const;
    // Removes the name only while it still holds that very file: a link, a
    // named pipe or a file put there since stays. 1 when nothing was removed.
    static QNResultEnum RemoveIfStill(const std::wstring& path, const Identity& identity);
    // Forces a folder's entries (a file renamed into it) to the disk; a
    // failure leaves errno saying why.
    static QNResultEnum SyncFolder(const std::wstring& path);

    bool IsOpen() const { return mFd >= 0; }

private:
    int mFd = -1;
    std::wstring mPath;
};

}  // namespace file
