#include "Core/File/Path.h"

namespace file {

std::wstring GetDirectory(const std::wstring& path) {
    const std::size_t last = path.find_last_of(L"/\\");
    if (last == std::wstring::npos) return std::wstring();
    return path.substr(0, last + 1);
}

std::wstring NormalizeFolder(const std::wstring& path) {
    std::wstring folder = path;
    for (wchar_t& c : folder) {
        if (c == L'\\') c = L'/';
    }
    while (!folder.empty() && folder.back() == L'/') folder.pop_back();
    if (folder.empty()) return folder;
    folder += L'/';
    return folder;
}

}  // namespace file
