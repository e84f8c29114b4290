#include "Core/File/Posix/FileManagerPosix.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "Core/Base/FileStream.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"

namespace file {

namespace {

enum class Kind { Missing, File, Folder, Other };

// Symbolic links are followed for files and folders alike, as the data
// folder may link to shared art; listings below guard against loops.
Kind KindOf(const std::string& native) {
    struct stat info;
    if (native.empty() || ::stat(native.c_str(), &info) != 0) return Kind::Missing;
    if (S_ISDIR(info.st_mode)) return Kind::Folder;
    if (S_ISREG(info.st_mode)) return Kind::File;
    return Kind::Other;
}

bool IsLink(const std::string& native) {
    struct stat info;
    return ::lstat(native.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The names in a folder, without "." and ".."; nothing when it cannot be read.
std::vector<std::string> ListFolder(const std::string& native) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name == "." || name == "..") continue;
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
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
    const std::string base = ToNativePath(folder + sub);
    for (const std::string& narrowName : ListFolder(base)) {
        const std::string native = base + narrowName;
        const std::wstring name = base::ToWide(narrowName, 2);
        const Kind kind = KindOf(native);
        if (kind == Kind::Folder) {
            // A linked folder could lead back up the tree: listings stay out.
            // An unreadable subfolder is left out; the rest of the listing stands.
            if (recursive && !IsLink(native))
                static_cast<void>(EnumerateFilesImpl(root, folder, sub + name + L"/", out, recursive, relative));
        } else if (kind == Kind::File) {
            out.push_back(relative ? sub + name : root + sub + name);
        }
    }
    return QN_OK;
}

QNResultEnum FileManagerPosix::EnumerateFoldersImpl(const std::wstring& root, const std::wstring& folder,
                                                    const std::wstring& sub, std::vector<std::wstring>& out,
                                                    bool relative) {
    const std::string base = ToNativePath(folder + sub);
    for (const std::string& narrowName : ListFolder(base)) {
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

bool FileManagerPosix::FolderExistsImpl(const std::wstring& path) {
    // Linux finds "dir/" as well; the engine's rule is that it is not found.
    if (path.empty() || path.back() == L'/' || path.back() == L'\\') return false;
    return KindOf(ToNativePath(path)) == Kind::Folder;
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
