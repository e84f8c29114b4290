#pragma once

#include <memory>
#include <string>

// The company, the title and the copyright line shown under the main menu.
// The line is the first line of "logo/copyright.txt" beside the data folder,
// read once; the file is never taken from the pack.
class ProductInfo {
public:
    ProductInfo();
    ~ProductInfo();
    ProductInfo(const ProductInfo&) = delete;
    ProductInfo& operator=(const ProductInfo&) = delete;

    static constexpr const wchar_t* kCopyrightFile = L"logo/copyright.txt";

    const wchar_t* GetCompanyName() const;
    const wchar_t* GetTitle() const;
    // Empty when the file cannot be read.
    const std::wstring& GetCopyright() const;

    // The first line of the file up to the first line feed, without a
    // carriage return before it, each byte one character (Latin-1).
    static std::wstring ReadFirstLine(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};
