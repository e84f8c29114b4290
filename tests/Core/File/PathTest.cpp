/*
 * Table-driven checks of the wide-string path helpers, each failure printing the function and its
 * input.
 */
#include "Core/File/Path.h"

#include <gtest/gtest.h>

// Backslashes become forward slashes and trailing separators collapse to one, but empty or
// all-slash input gives an empty string, not a lone slash.
TEST(Path, NormalizeFolderUsesForwardSlashesAndExactlyOneTrailingSlash) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a\\b\\\\", L"a/b/"}, {L"", L""}, {L"///", L""}, {L"/home/user/.local/share", L"/home/user/.local/share/"},
        {L"data", L"data/"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(file::NormalizeFolder(in), out) << "input '" << std::string(in.begin(), in.end()) << "'";
}

// Either separator counts; with none the result is empty, and a trailing separator keeps the whole
// input.
TEST(Path, GetDirectoryKeepsUpToTheLastSeparator) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"/opt/quenzar/bin/quenzar", L"/opt/quenzar/bin/"},
        {L"a\\b.txt", L"a\\"},
        {L"name", L""},
        {L"dir/", L"dir/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(file::GetDirectory(in), out);
}

TEST(Path, NameExtensionAndDriveFunctions) {
    using F = std::wstring (*)(const std::wstring&);
    struct Case {
        const char* function;
        F f;
        std::wstring in, out;
    };
    // An extension is sought only in the last component, so a.b/c has none, and the last dot wins.
    // A name like .psd keeps its whole name as the stem, and a drive with no slash after it leaves
    // an empty directory.
    const Case cases[] = {
        {"GetExtension", file::GetExtension, L"a.b/c", L""},
        {"GetExtension", file::GetExtension, L"c.png", L".png"},
        {"GetExtension", file::GetExtension, L"dir\\x.y.png", L".png"},
        {"GetFileName", file::GetFileName, L"gui/main_menu/layers.xml", L"layers.xml"},
        {"GetFileName", file::GetFileName, L"name", L"name"},
        {"GetFileNameWithoutExtension", file::GetFileNameWithoutExtension, L"dir/.psd", L".psd"},
        {"GetFileNameWithoutExtension", file::GetFileNameWithoutExtension, L"dir/x.y.png", L"x.y"},
        {"GetFileNameWithoutExtension", file::GetFileNameWithoutExtension, L"a.b/c", L"c"},
        {"GetDirectoryWithoutDrive", file::GetDirectoryWithoutDrive, L"C:/a/b.txt", L"/a/"},
        {"GetDirectoryWithoutDrive", file::GetDirectoryWithoutDrive, L"C:a/b", L""},
        {"GetDirectoryWithoutDrive", file::GetDirectoryWithoutDrive, L"a/b", L"a/"},
        {"StripTrailingSlashes", file::StripTrailingSlashes, L"a/b//\\", L"a/b"},
        {"StripTrailingSlashes", file::StripTrailingSlashes, L"///", L""},
        {"ToForwardSlashes", file::ToForwardSlashes, L"a\\b\\c", L"a/b/c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.f(c.in), c.out) << c.function << "('" << std::string(c.in.begin(), c.in.end()) << "')";
    }
    // Only all three bytes of the UTF-8 byte order mark count; two are not enough.
    EXPECT_TRUE(file::HasUtf8Signature("\xEF\xBB\xBFx"));
    EXPECT_FALSE(file::HasUtf8Signature("\xEF\xBB"));
}

TEST(Path, ToNativePathGivesNarrowBytesWithForwardSlashes) {
    EXPECT_EQ(file::ToNativePath(L"data\\gui/main_menu\\layers.xml"), "data/gui/main_menu/layers.xml");
    EXPECT_EQ(file::ToNativePath(L""), "");
}
