/*
 * Splits and rewrites path strings in which "/" and "\" both count as separators. It also converts
 * paths to the narrow form that system calls take, and resolves them to full paths. Every function
 * is pure string work except GetFullPath, which reads the current folder.
 */
#include "Core/File/Path.h"

#include <filesystem>
#include <system_error>

#include "Core/Base/Strings.h"

namespace file {

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Whichever kind of separator comes last wins. For "a\b/c", this is the "/".
std::size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"/\\"); }

}  // namespace

bool HasUtf8Signature(const std::string& bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
           static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
}

std::wstring GetFileName(const std::wstring& path) {
    const std::size_t last = LastSeparator(path);
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

std::wstring GetFileNameWithoutExtension(const std::wstring& path) {
    const std::wstring name = GetFileName(path);
    const std::size_t dot = name.rfind(L'.');
    // For example, "a/b.tar.gz" gives "b.tar".
    if (dot == std::wstring::npos || dot == 0) return name;
    return name.substr(0, dot);
}

std::wstring GetExtension(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return std::wstring();
    const std::size_t last = LastSeparator(path);
    // For example, "dir.v2/file" has its dot at 3 and a separator at 6, so it has no extension.
    if (last != std::wstring::npos && last > dot) return std::wstring();
    return path.substr(dot);
}

std::wstring GetDirectory(const std::wstring& path) {
    const std::size_t last = LastSeparator(path);
    if (last == std::wstring::npos) return std::wstring();
    return path.substr(0, last + 1);
}

std::wstring GetDirectoryWithoutDrive(const std::wstring& path) {
    // For example, "C:/a/b.png" gives "/a/", while "C:b.png" gives an empty result.
    const std::size_t colon = path.find(L':');
    if (colon == std::wstring::npos) return GetDirectory(path);
    const std::wstring rest = path.substr(colon + 1);
    if (rest.empty() || !IsSeparator(rest[0])) return std::wstring();
    return GetDirectory(rest);
}

std::wstring StripTrailingSlashes(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

std::wstring ToForwardSlashes(const std::wstring& path) {
    std::wstring out = path;
    for (wchar_t& c : out) {
        if (c == L'\\') c = L'/';
    }
    return out;
}

std::string ToNativePath(const std::wstring& path) {
    return base::ToNarrow(ToForwardSlashes(path), base::ENCODING_ANSI);
}

std::wstring NormalizeFolder(const std::wstring& path) {
    std::wstring folder = StripTrailingSlashes(ToForwardSlashes(path));
    // A path made only of separators stays empty here instead of becoming "/".
    if (folder.empty()) return folder;
    folder += L'/';
    return folder;
}

std::wstring GetFullPath(const std::wstring& path) {
    std::error_code error;
    // The error_code overload reports failure instead of throwing.
    const std::filesystem::path full = std::filesystem::absolute(ToNativePath(path), error);
    if (error) return ToForwardSlashes(path);
    // lexically_normal works on the text alone, without following links. For example, "a/./b/../c"
    // becomes "a/c" under the current folder.
    return base::ToWide(full.lexically_normal().string(), base::ENCODING_ANSI);
}

}  // namespace file
