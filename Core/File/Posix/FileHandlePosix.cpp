#include "Core/File/Posix/FileHandlePosix.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"

namespace file {

namespace {

// A failed open is often a question (is the file there?) and its caller
// decides; a failed transfer on an open file is always news.
// The error stays in errno for the caller, which may say why in its own
// words.
void LogIoError(const wchar_t* what, const std::wstring& path, int error) {
    QN_LOG_ERROR(L"%s %s failed: %s\n") % what % path % base::ToWide(std::strerror(error), base::ENCODING_UTF8);
    errno = error;
}

// A read-only mapping from a page boundary; the bytes asked for start skip
// bytes in.
class MappedView : public base::StreamView {
public:
    MappedView(void* base, std::size_t length, std::size_t skip) : mBase(base), mLength(length), mSkip(skip) {}
    // An unmap of a mapping made here fails only on arguments it never gets.
    ~MappedView() override { static_cast<void>(::munmap(mBase, mLength)); }
    const uint8_t* GetData() const override { return static_cast<const uint8_t*>(mBase) + mSkip; }

private:
    void* mBase;
    std::size_t mLength;
    std::size_t mSkip;
};

}  // namespace

FileHandlePosix::~FileHandlePosix() {
    // A descriptor being dropped has no one to report a failed close to.
    if (IsOpen()) static_cast<void>(Close());
}

QNResultEnum FileHandlePosix::Open(const std::wstring& path, int access, int disposition) {
    // The old descriptor is let go either way; the open below is what counts.
    if (IsOpen()) static_cast<void>(Close());
    int flags = O_CLOEXEC;
    switch (access) {
        case kRead:
            flags |= O_RDONLY;
            break;
        case kWrite:
            flags |= O_WRONLY;
            break;
        case kReadWrite:
            flags |= O_RDWR;
            break;
        default:
            QN_LOG_ERROR(L"Opening %s: no access mode %d\n") % path % access;
            return QN_FAIL;
    }
    switch (disposition) {
        case kCreateAlways:
            flags |= O_CREAT | O_TRUNC;
            break;
        case kCreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case kOpenExisting:
            break;
        case kReplaceFile:
            // Non-blocking, so that a named pipe nothing reads fails the open
            // at once instead of waiting for a reader that may never come.
            // Emptied only once it is known to be a file of its own: the
            // name may be a second name of a file of the player's.
            flags |= O_CREAT | O_NOFOLLOW | O_NONBLOCK;
            break;
        default:
            QN_LOG_ERROR(L"Opening %s: no disposition %d\n") % path % disposition;
            return QN_FAIL;
    }
    const std::string native = ToNativePath(path);
    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return QN_FAIL;
    // Opening a folder succeeds on Linux but reads fail; it is not a file.
    // Nor is a named pipe that has a reader, a device or a socket, which
    // open as well: what is written there is no file's content.
    struct stat info;
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    if (error == 0 && disposition == kReplaceFile && !S_ISREG(info.st_mode)) error = ENXIO;
    if (error == 0 && disposition == kReplaceFile && info.st_nlink > 1) error = EMLINK;
    if (error == 0 && disposition == kReplaceFile && ::ftruncate(fd, 0) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return QN_FAIL;
    }
    // Writes then go on as for any other open. A file never waits anyway,
    // so should clearing the flag fail, nothing is lost.
    const int status = disposition == kReplaceFile ? ::fcntl(fd, F_GETFL) : -1;
    if (status >= 0) static_cast<void>(::fcntl(fd, F_SETFL, status & ~O_NONBLOCK));
    mFd = fd;
    mPath = path;
    return QN_OK;
}

QNResultEnum FileHandlePosix::Read(void* buffer, uint32_t count, uint32_t* done) {
    if (done) *done = 0;
    if (!IsOpen()) return QN_FAIL;
    uint32_t total = 0;
    // read() may return less than asked before the end; keep going until the
    // end of the file or an error.
    while (total < count) {
        const ssize_t n = ::read(mFd, static_cast<char*>(buffer) + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            LogIoError(L"Reading", mPath, errno);
            if (done) *done = total;
            return QN_FAIL;
        }
        if (n == 0) break;
        total += static_cast<uint32_t>(n);
    }
    if (done) *done = total;
    return QN_OK;
}

QNResultEnum FileHandlePosix::Write(const void* data, uint32_t count, uint32_t* done) {
    if (done) *done = 0;
    if (!IsOpen()) return QN_FAIL;
    uint32_t total = 0;
    while (total < count) {
        const ssize_t n = ::write(mFd, static_cast<const char*>(data) + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            LogIoError(L"Writing", mPath, errno);
            if (done) *done = total;
            return QN_FAIL;
        }
        total += static_cast<uint32_t>(n);
    }
    if (done) *done = total;
    return QN_OK;
}

uint32_t FileHandlePosix::Seek(int offset, int origin) {
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    off_t position = IsOpen() ? ::lseek(mFd, offset, whence) : -1;
    if (position < 0) position = IsOpen() ? ::lseek(mFd, 0, SEEK_CUR) : 0;
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

uint32_t FileHandlePosix::GetSize() const {
    struct stat info;
    if (!IsOpen() || ::fstat(mFd, &info) != 0) return 0;
    return static_cast<uint32_t>(info.st_size);
}

std::unique_ptr<base::StreamView> FileHandlePosix::Map(uint32_t offset, uint32_t count) const {
    if (!IsOpen() || count == 0 || uint64_t(offset) + count > GetSize()) return nullptr;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return nullptr;
    const std::size_t skip = offset % static_cast<std::size_t>(page);
    const std::size_t length = skip + count;
    // Populated in one call: the pages come straight from the page cache,
    // not one fault at a time.
    void* base = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, mFd, static_cast<off_t>(offset - skip));
    if (base == MAP_FAILED) return nullptr;
    return std::make_unique<MappedView>(base, length, skip);
}

QNResultEnum FileHandlePosix::Close() {
    if (!IsOpen()) return QN_FAIL;
    const int result = ::close(mFd);
    // A close can be where a full disk shows.
    if (result != 0) LogIoError(L"Closing", mPath, errno);
    mFd = -1;
    mPath.clear();
    return result == 0 ? QN_OK : QN_FAIL;
}

QNResultEnum FileHandlePosix::Sync() {
    if (!IsOpen()) return QN_FAIL;
    if (::fsync(mFd) == 0) return QN_OK;
    LogIoError(L"Flushing", mPath, errno);
    return QN_FAIL;
}

FileHandlePosix::Identity FileHandlePosix::GetIdentity() const {
    struct stat info;
    if (!IsOpen() || ::fstat(mFd, &info) != 0) return {};
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

QNResultEnum FileHandlePosix::RemoveIfStill(const std::wstring& path, const Identity& identity) {
    const std::string native = ToNativePath(path);
    struct stat info;
    // The name is looked at, not followed: a link put there stays, and so
    // does the file it leads to.
    if (identity.inode == 0 || ::lstat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_dev) != identity.device || static_cast<uint64_t>(info.st_ino) != identity.inode) {
        return QN_FAIL;
    }
    return ::unlink(native.c_str()) == 0 ? QN_OK : QN_FAIL;
}

QNResultEnum FileHandlePosix::SyncFolder(const std::wstring& path) {
    const std::string native = ToNativePath(path.empty() ? std::wstring(L".") : path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return QN_FAIL;
    const bool synced = ::fsync(fd) == 0;
    // errno says why the flush failed, not what the close did.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced ? QN_OK : QN_FAIL;
}

}  // namespace file
