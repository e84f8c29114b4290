#include "Core/App/Posix/InstanceLockPosix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Core/Base/Strings.h"

namespace app {

const char* const InstanceLockPosix::kLockFileName = "quenzar.lock";
const char* const InstanceLockPosix::kSocketFileName = "quenzar.sock";

namespace {

// A socket path must fit the address; a folder too deep for it only costs
// the raise request.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    if (path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string NarrowFolder(const std::wstring& folder) { return base::ToNarrow(folder, base::ENCODING_ANSI); }

std::wstring ErrorText(int error) { return base::ToWide(std::strerror(error), base::ENCODING_UTF8); }

// Why no file can be made in the folder, given the error of the attempt. A
// folder that is not there was not made for a reason its nearest existing
// parent tells: it cannot be written, or it is no folder.
std::wstring FolderProblem(std::string folder, int error) {
    if (error != ENOENT) return ErrorText(error);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    while (!folder.empty()) {
        const std::size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
        const std::string parent = folder.empty() ? "/" : folder;
        struct stat info;
        if (stat(parent.c_str(), &info) != 0) continue;
        if (!S_ISDIR(info.st_mode)) return ErrorText(ENOTDIR);
        if (access(parent.c_str(), W_OK | X_OK) != 0) return ErrorText(errno);
        break;
    }
    return ErrorText(error);
}

}  // namespace

InstanceLockPosix::~InstanceLockPosix() {
    if (mSocketFd >= 0) {
        close(mSocketFd);
        // Removed while the lock is still held, so it is never a live
        // instance's socket.
        unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0 && !mKeepUntilExit) close(mLockFd);
}

QNResultEnum InstanceLockPosix::Acquire(const std::wstring& folder, bool& first) {
    first = false;
    if (mLockFd >= 0) {
        first = true;
        return QN_OK;
    }
    const std::string directory = NarrowFolder(folder);
    const std::string lockPath = directory + kLockFileName;
    int fd;
    do {
        fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // Something at the lock's own name (a folder, a file of another
        // user's) is what fails, not the folder around it.
        struct stat info;
        if (lstat(lockPath.c_str(), &info) == 0) {
            mFailedPath = folder + base::ToWide(kLockFileName, base::ENCODING_ANSI);
            mFailureReason = ErrorText(error);
        } else {
            mFailedPath = folder;
            mFailureReason = FolderProblem(directory, error);
        }
        return QN_FAIL;
    }

    // flock, not fcntl locks: these belong to the open file, so the lock
    // lasts exactly as long as the descriptor and ends with the process.
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return QN_OK;
        mFailedPath = folder;
        mFailureReason = ErrorText(error);
        return QN_FAIL;
    }
    mLockFd = fd;
    first = true;
    Listen(directory + kSocketFileName);
    return QN_OK;
}

void InstanceLockPosix::Listen(const std::string& socketPath) {
    sockaddr_un address;
    if (!MakeAddress(socketPath, address)) return;
    // A holder that crashed left its socket file behind; holding the lock
    // proves nobody listens on it.
    unlink(socketPath.c_str());
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return;
    }
    mSocketFd = fd;
    mSocketPath = socketPath;
}

bool InstanceLockPosix::PollRaiseRequest() {
    if (mSocketFd < 0) return false;
    bool requested = false;
    char byte;
    for (;;) {
        const ssize_t received = recv(mSocketFd, &byte, sizeof(byte), 0);
        if (received >= 0) {
            requested = true;
        } else if (errno != EINTR) {
            break;
        }
    }
    return requested;
}

bool InstanceLockPosix::SendRaiseRequest(const std::wstring& folder) {
    sockaddr_un address;
    if (!MakeAddress(NarrowFolder(folder) + kSocketFileName, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const char byte = 'R';
    const ssize_t sent = sendto(fd, &byte, sizeof(byte), MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    close(fd);
    return sent == sizeof(byte);
}

}  // namespace app
