#include "Core/File/Posix/FileManagerPosix.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "Core/Base/FileStream.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"

namespace file {

namespace {

enum class Kind { Missing, File, Folder, Other };

// Symbolic links are followed for files and folders alike, as the data
// folder may link to shared art; listings below guard against loops.
Kind KindOf(const std::string& native, struct stat& info) {
    if (native.empty() || ::stat(native.c_str(), &info) != 0) return Kind::Missing;
    if (S_ISDIR(info.st_mode)) return Kind::Folder;
    if (S_ISREG(info.st_mode)) return Kind::File;
    return Kind::Other;
}

Kind KindOf(const std::string& native) {
    struct stat info;
    return KindOf(native, info);
}

bool IsLink(const std::string& native) {
    struct stat info;
    return ::lstat(native.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The names in a folder, without "." and ".."; false (with errno set) when
// it cannot be read.
bool ListFolder(const std::string& native, std::vector<std::string>& names) {
    DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
    if (!dir) return false;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name.empty() || name == "." || name == "..") continue;
        names.push_back(name);
    }
    const int failure = errno;
    ::closedir(dir);
    errno = failure;
    return failure == 0;
}

// A folder on the way down a listing: which one it is on the disk, its path,
// and whether the listing entered it through a link.
struct Visited {
    dev_t device;
    ino_t inode;
    std::string path;
    bool link;
};

// The way down from the folder a listing starts at.
std::vector<Visited> StartOfWay(const std::string& native) {
    struct stat info;
    if (KindOf(native, info) != Kind::Folder) return {};
    return {{info.st_dev, info.st_ino, native.empty() ? std::string("./") : native, false}};
}

// The files under folder + sub, whose folders are the way's last. Linked
// folders are followed, as the game follows them when it opens a file; one
// that leads back to a folder on the way would be listed without end. Without
// error such a link, a link that leads nowhere and a folder that cannot be
// read are left out; with it, the walk stops there and error says why.
QNResultEnum ListFiles(const std::wstring& root, const std::wstring& folder, const std::wstring& sub,
                       std::vector<std::wstring>& out, bool recursive, bool relative, std::vector<Visited>& way,
                       std::string* error) {
    const std::string base = ToNativePath(folder + sub);
    std::vector<std::string> names;
    if (!ListFolder(base, names) && error) {
        *error = "cannot list the folder " + (base.empty() ? std::string(".") : base) + ": " + std::strerror(errno);
        return QN_FAIL;
    }
    for (const std::string& narrowName : names) {
        const std::string native = base + narrowName;
        const std::wstring name = base::ToWide(narrowName, 2);
        struct stat info;
        const Kind kind = KindOf(native, info);
        const int failure = errno;
        if (kind == Kind::Missing && error && IsLink(native)) {
            *error = "cannot follow the link " + native + ": " + std::strerror(failure);
            return QN_FAIL;
        }
        if (kind == Kind::Folder) {
            if (!recursive) continue;
            const bool link = IsLink(native);
            const auto again = std::find_if(way.begin(), way.end(), [&info](const Visited& v) {
                return v.device == info.st_dev && v.inode == info.st_ino;
            });
            if (again != way.end()) {
                if (!error) continue;
                // The link that closes the loop: this one, or the last one
                // entered since the folder met again.
                std::string culprit = native;
                for (auto it = way.rbegin(); !link && it.base() != again + 1; ++it) {
                    if (!it->link) continue;
                    culprit = it->path.substr(0, it->path.size() - 1);
                    break;
                }
                *error = "the folder link " + culprit + " loops back to " + again->path;
                return QN_FAIL;
            }
            way.push_back({info.st_dev, info.st_ino, native + "/", link});
            const QNResultEnum r = ListFiles(root, folder, sub + name + L"/", out, recursive, relative, way, error);
            way.pop_back();
            if (r) return r;
        } else if (kind == Kind::File) {
            out.push_back(relative ? sub + name : root + sub + name);
        }
    }
    return QN_OK;
}

}  // namespace

base::Stream* FileManagerPosix::OpenStream(const std::wstring& path) {
    auto stream = std::make_unique<base::FileStream>();
    if (stream->GetHandle().Open(path, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting)) return nullptr;
    return stream.release();
}

base::StreamCreator* FileManagerPosix::CreateStreamCreator(const std::wstring& path) {
    return new base::FileStreamCreator(path, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting);
}

QNResultEnum FileManagerPosix::EnumerateFilesImpl(const std::wstring& root, const std::wstring& folder,
                                                  const std::wstring& sub, std::vector<std::wstring>& out,
                                                  bool recursive, bool relative) {
    std::vector<Visited> way = StartOfWay(ToNativePath(folder + sub));
    return ListFiles(root, folder, sub, out, recursive, relative, way, nullptr);
}

QNResultEnum FileManagerPosix::ListEveryFile(const std::wstring& folder, std::vector<std::wstring>& out,
                                             std::string& error) {
    std::vector<Visited> way = StartOfWay(ToNativePath(folder));
    return ListFiles(folder, folder, L"", out, true, true, way, &error);
}

QNResultEnum FileManagerPosix::EnumerateFoldersImpl(const std::wstring& root, const std::wstring& folder,
                                                    const std::wstring& sub, std::vector<std::wstring>& out,
                                                    bool relative) {
    const std::string base = ToNativePath(folder + sub);
    std::vector<std::string> names;
    // A folder that cannot be listed has no subfolders to offer.
    static_cast<void>(ListFolder(base, names));
    for (const std::string& narrowName : names) {
        if (KindOf(base + narrowName) != Kind::Folder) continue;
        const std::wstring name = base::ToWide(narrowName, 2);
        out.push_back(relative ? sub + name : root + sub + name);
    }
    return QN_OK;
}

bool FileManagerPosix::FileExistsImpl(const std::wstring& path, const wchar_t* const* extensions, uint32_t count,
                                      uint32_t* matched) {
    if (!extensions || count == 0) return KindOf(ToNativePath(path)) == Kind::File;
    for (uint32_t i = 0; i < count; ++i) {
        if (KindOf(ToNativePath(path + extensions[i])) == Kind::File) {
            if (matched) *matched = i;
            return true;
        }
    }
    return false;
}

bool FileManagerPosix::IsSameFile(const std::wstring& a, const std::wstring& b) {
    struct stat first;
    struct stat second;
    return ::stat(ToNativePath(a).c_str(), &first) == 0 && ::stat(ToNativePath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool FileManagerPosix::FolderExistsImpl(const std::wstring& path) {
    // Linux finds "dir/" as well; the engine's rule is that it is not found.
    if (path.empty() || path.back() == L'/' || path.back() == L'\\') return false;
    return KindOf(ToNativePath(path)) == Kind::Folder;
}

std::wstring FileManagerPosix::DescribeNonFileImpl(const std::wstring& path) {
    const std::string native = ToNativePath(path);
    struct stat info;
    switch (KindOf(native, info)) {
        case Kind::File:
            return std::wstring();
        case Kind::Folder:
            return L"a folder";
        case Kind::Missing:
            return IsLink(native) ? L"a link that leads nowhere" : std::wstring();
        case Kind::Other:
            break;
    }
    if (S_ISFIFO(info.st_mode)) return L"a named pipe";
    if (S_ISSOCK(info.st_mode)) return L"a socket";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return L"a device";
    return L"neither a file nor a folder";
}

QNResultEnum FileManagerPosix::SetCurrentDirectory(const std::wstring& path) {
    return ::chdir(ToNativePath(path).c_str()) == 0 ? QN_OK : QN_FAIL;
}

QNResultEnum FileManagerPosix::DeleteFile(const std::wstring& path) {
    return ::unlink(ToNativePath(path).c_str()) == 0 ? QN_OK : QN_FAIL;
}

QNResultEnum FileManagerPosix::CreateDirectory(const std::wstring& path) {
    return ::mkdir(ToNativePath(path).c_str(), 0755) == 0 ? QN_OK : QN_FAIL;
}

}  // namespace file
