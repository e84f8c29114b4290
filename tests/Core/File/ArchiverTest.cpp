#include "Core/File/Archiver.h"

#include <gtest/gtest.h>

#include <memory>

#include "Core/Base/FileStream.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "support/PackBytes.h"
#include "support/ScopedCurrentFolder.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

using support::ReadAll;

using support::PackBytes;
using support::U32;

namespace {

std::string WriteHeader(const file::ArchiveHeader& header) {
    base::MemoryStream s;
    EXPECT_EQ(header.Write(s), QN_OK);
    return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetSize());
}


class ArchiverTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};

    std::unique_ptr<file::Archiver> Open(const std::string& bytes) {
        support::WriteFileBytes(folder.Path() + "pack.dat", bytes);
        return std::make_unique<file::Archiver>(L"data/", L"pack.dat", nullptr);
    }
};

}  // namespace

TEST(ArchiveHeader, WritesTheDirectoryByteForByte) {
    file::ArchiveHeader empty;
    EXPECT_EQ(WriteHeader(empty), U32(6) + "qnpack" + U32(0));
    EXPECT_EQ(empty.GetSize(), 14u);

    file::ArchiveHeader one;
    one.entries[L"a"].size = 3;
    one.AssignOffsets();
    EXPECT_EQ(one.GetSize(), 33u);
    EXPECT_EQ(one.entries[L"a"].offset, 33u);
    EXPECT_EQ(WriteHeader(one) + "xyz", PackBytes({{u"a", "xyz"}}));
    EXPECT_EQ((WriteHeader(one) + "xyz").size(), 36u);
}

TEST(ArchiveHeader, OrdersNamesByUtf16CodeUnits) {
    // U+10000 is D800 DC00 in UTF-16, so it sorts before U+E000, unlike in
    // UTF-32; 'B' sorts before 'a'.
    file::ArchiveHeader header;
    for (const wchar_t* name : {L"a", L"B", L"\uE000", L"\U00010000", L"fonts/24.fnt"}) header.entries[name].size = 1;
    header.AssignOffsets();
    const std::string bytes = WriteHeader(header) + "12345";
    EXPECT_EQ(bytes, PackBytes({{u"B", "1"}, {u"a", "2"}, {u"fonts/24.fnt", "3"}, {u"\U00010000", "4"}, {u"\uE000", "5"}}));
    EXPECT_EQ(header.GetSize() + 5, bytes.size());

    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file::ArchiveHeader read;
    ASSERT_EQ(read.Read(in), QN_OK);
    ASSERT_EQ(read.entries.size(), 5u);
    EXPECT_EQ(read.entries.begin()->first, L"B");
    EXPECT_EQ(read.entries.rbegin()->first, L"\uE000");
}

TEST(ArchiveHeader, ReportsAShortWrite) {
    file::ArchiveHeader header;
    header.entries[L"a"].size = 3;
    class Tiny : public base::MemoryStream {
    public:
        uint32_t Write(const void* data, uint32_t count) override {
            return GetSize() + count > 12 ? 0 : base::MemoryStream::Write(data, count);
        }
    } tiny;
    EXPECT_EQ(header.Write(tiny), QN_FAIL);
}

TEST_F(ArchiverTest, DamagedDirectoriesKeepWhatWasReadAndNeverAllocateHugely) {
    const std::string good = PackBytes({{u"a", "A"}, {u"b", "B"}, {u"c", "C"}});
    const std::string entry = support::Name16(u"a") + U32(1) + U32(0) + std::string(1, '\0') + U32(0);
    struct Case {
        const char* title;
        std::string bytes;
        std::vector<std::wstring> names;
    };
    const std::vector<Case> cases = {
        {"wrong tag", U32(6) + "qnpacx" + U32(0), {}},
        {"tag length 7", U32(7) + "qnpack!" + U32(0), {}},
        {"empty file", "", {}},
        {"truncated after two entries", good.substr(0, 14 + 2 * (4 + 2 + 13) + 5), {L"a", L"b"}},
        {"duplicate name keeps the first", U32(6) + "qnpack" + U32(2) + entry +
                                               support::Name16(u"a") + U32(2) + U32(0) + std::string(1, '\0') + U32(0),
         {L"a"}},
        {"name length of all ones", U32(6) + "qnpack" + U32(1) + U32(0xFFFFFFFF) + "ab", {}},
        {"entry count larger than the entries", U32(6) + "qnpack" + U32(1000000) + entry, {L"a"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        support::WriteFileBytes(folder.Path() + "p" + std::to_string(n) + ".dat", c.bytes);
        file::Archiver archiver(L"data/", L"p" + std::to_wstring(n++) + L".dat", nullptr);
        std::vector<std::wstring> names;
        for (const auto& [name, e] : archiver.GetHeader().entries) names.push_back(name);
        EXPECT_EQ(names, c.names);
    }
    // The duplicate's first entry is the one served.
    file::Archiver duplicate(L"data/", L"p4.dat", nullptr);
    EXPECT_EQ(duplicate.GetHeader().entries.at(L"a").size, 1u);
}

TEST_F(ArchiverTest, ServesEntriesAndReadsShortPastTheEnd) {
    std::string bytes = PackBytes({{u"fonts/24.fnt", "font"}, {u"x", "0123456789"}});
    bytes.resize(bytes.size() - 4);  // the last entry now reaches past the end
    auto archiver = Open(bytes);

    std::unique_ptr<base::Stream> font(archiver->OpenStream(L"fonts/24.fnt"));
    ASSERT_TRUE(font);
    EXPECT_EQ(ReadAll(font.get()), "font");
    std::unique_ptr<base::Stream> x(archiver->OpenStream(L"x"));
    ASSERT_TRUE(x);
    EXPECT_EQ(ReadAll(x.get()), "012345");
    EXPECT_EQ(archiver->OpenStream(L"Fonts/24.fnt"), nullptr);

    std::unique_ptr<base::StreamCreator> creator(archiver->CreateStreamCreator(L"fonts/24.fnt"));
    base::Stream* created = nullptr;
    ASSERT_EQ(creator->Create(created), QN_OK);
    std::unique_ptr<base::Stream> owned(created);
    EXPECT_EQ(ReadAll(created), "font");
    EXPECT_EQ(archiver->GetPath(), L"data/");
}

TEST_F(ArchiverTest, EntryOfAPackThatCannotBeReopenedGivesNoStream) {
    auto archiver = Open(PackBytes({{u"a", "A"}}));
    std::remove((folder.Path() + "pack.dat").c_str());
    EXPECT_EQ(archiver->OpenStream(L"a"), nullptr);
}

TEST_F(ArchiverTest, ListsFilesAndFoldersFromTheDirectory) {
    auto archiver = Open(PackBytes({{u"fonts/24.fnt", "1"}, {u"fonts/big/x.fnt", "2"}, {u"top.xml", "3"}}));
    struct Case {
        std::wstring folder;
        bool recursive, relative;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {L"fonts/", false, false, {L"data/fonts/24.fnt"}},
        {L"fonts/", true, false, {L"data/fonts/24.fnt", L"data/fonts/big/x.fnt"}},
        {L"fonts/", true, true, {L"24.fnt", L"big/x.fnt"}},
        {L"", false, true, {L"top.xml"}},
        {L"nothing/", true, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> out;
        EXPECT_EQ(archiver->EnumerateFilesImpl(L"data/" + c.folder, c.folder, L"", out, c.recursive, c.relative), QN_OK);
        EXPECT_EQ(out, c.expected);
    }
    std::vector<std::wstring> folders;
    EXPECT_EQ(QN_OK, archiver->EnumerateFoldersImpl(L"", L"", L"", folders, true));
    EXPECT_EQ(folders, std::vector<std::wstring>{L"fonts"});
    folders.clear();
    EXPECT_EQ(QN_OK, archiver->EnumerateFoldersImpl(L"data/fonts/", L"fonts/", L"", folders, false));
    EXPECT_EQ(folders, std::vector<std::wstring>{L"data/fonts/big"});

    EXPECT_TRUE(archiver->FolderExistsImpl(L"fonts"));
    EXPECT_TRUE(archiver->FolderExistsImpl(L"fonts/big"));
    EXPECT_FALSE(archiver->FolderExistsImpl(L"fonts/"));
    EXPECT_FALSE(archiver->FolderExistsImpl(L""));
    EXPECT_FALSE(archiver->FolderExistsImpl(L"top.xml"));

    const wchar_t* exts[] = {L".fnt", L""};
    uint32_t index = 99;
    EXPECT_TRUE(archiver->FileExistsImpl(L"fonts/24", exts, 2, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(archiver->FileExistsImpl(L"top.xml", exts, 2, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(archiver->FileExistsImpl(L"fonts", nullptr, 0, nullptr));
}
