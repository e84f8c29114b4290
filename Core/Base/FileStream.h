#pragma once

#include "Core/Base/Stream.h"
#include "Core/File/Posix/FileHandlePosix.h"

namespace base {

// A file of the disk as a stream.
class FileStream : public Stream {
public:
    uint32_t GetSize() override { return mHandle.GetSize(); }
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* data, uint32_t count) override;
    uint32_t Seek(int offset, int origin) override { return mHandle.Seek(offset, origin); }
    std::unique_ptr<StreamView> View(uint32_t count) override;

    file::FileHandlePosix& GetHandle() { return mHandle; }

private:
    file::FileHandlePosix mHandle;
};

// Opens a file stream on demand; the file manager hands these out with read
// access on existing files.
class FileStreamCreator : public StreamCreator {
public:
    FileStreamCreator(const std::wstring& path, int access, int disposition)
        : mPath(path), mAccess(access), mDisposition(disposition) {}
    QNResultEnum Create(Stream*& out) override;

private:
    std::wstring mPath;
    int mAccess;
    int mDisposition;
};

}  // namespace base
