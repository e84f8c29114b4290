#include "Game/Screens/app/ProductInfo.h"

#include <fstream>

#include "Core/Base/Strings.h"

struct ProductInfo::Impl {
    std::wstring copyright;
};

ProductInfo::ProductInfo() : mImpl(std::make_unique<Impl>()) {
    mImpl->copyright = ReadFirstLine(base::ToNarrow(kCopyrightFile, base::ENCODING_UTF8));
}

ProductInfo::~ProductInfo() = default;

const wchar_t* ProductInfo::GetCompanyName() const { return L"Velquor"; }
const wchar_t* ProductInfo::GetTitle() const { return L"Quenzar"; }
const std::wstring& ProductInfo::GetCopyright() const { return mImpl->copyright; }

std::wstring ProductInfo::ReadFirstLine(const std::string& path) {
    // Binary: the line end is whatever the file holds, on every platform.
    std::ifstream file(path, std::ios::binary);
    std::string line;
    // A missing, unreadable or empty file gives an empty string, which GetCopyright then returns.
    if (!file || !std::getline(file, line)) return std::wstring();
    // A "\r\n" line end leaves '\r' after getline, so "Text\r" becomes "Text".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return base::ToWide(line, base::ENCODING_BYTES);
}
