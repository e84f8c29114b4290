#include "Core/File/Path.h"

#include <gtest/gtest.h>

TEST(Path, NormalizeFolderUsesForwardSlashesAndExactlyOneTrailingSlash) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a\\b\\\\", L"a/b/"}, {L"", L""}, {L"///", L""}, {L"/home/user/.local/share", L"/home/user/.local/share/"},
        {L"data", L"data/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(file::NormalizeFolder(in), out) << "input '" << std::string(in.begin(), in.end()) << "'";
}

TEST(Path, GetDirectoryKeepsUpToTheLastSeparator) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"/opt/quenzar/bin/quenzar", L"/opt/quenzar/bin/"}, {L"a\\b.txt", L"a\\"}, {L"name", L""}, {L"dir/", L"dir/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(file::GetDirectory(in), out);
}
