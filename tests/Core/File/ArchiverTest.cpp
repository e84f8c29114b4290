/*
 * Tests the pack format: ArchiveHeader writing and reading a directory, and Archiver mounting a
 * pack file under the "data/" prefix. Archiver is exercised serving entries as streams, listing
 * files and folders, and logging packs that are damaged or cannot be opened. Packs are built
 * either byte by byte with the support helpers or by writing an ArchiveHeader, then saved into a
 * temporary current folder and read by a newly constructed Archiver. The constructor reads the
 * directory, so tests inspect the header and the log right after construction. Several tests clear
 * the shared main log first, then match its lines whole or by substring.
 */
#include "Core/File/Archiver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "Core/Base/FileStream.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "support/CountingStream.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/ScopedNoPermissionOverride.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

using support::ReadAll;

using support::PackBytes;
using support::U32;

namespace {

// Serializes the header into a memory stream and returns its bytes. A failed Write is reported,
// but whatever was written is still returned.
std::string WriteHeader(const file::ArchiveHeader& header) {
    base::MemoryStream s;
    EXPECT_EQ(header.Write(s), QN_OK);
    return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetSize());
}

class ArchiverTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};

    // Writes the bytes as "pack.dat" in the current folder and mounts it under "data/". Each call
    // overwrites the file.
    std::unique_ptr<file::Archiver> Open(const std::string& bytes) {
        support::WriteFileBytes(folder.Path() + "pack.dat", bytes);
        return std::make_unique<file::Archiver>(L"data/", L"pack.dat", nullptr);
    }
};

}  // namespace

TEST(ArchiveHeader, WritesTheDirectoryByteForByte) {
    file::ArchiveHeader empty;
    // An empty directory is the length-prefixed tag "qnpack" followed by an entry count of 0: 4 +
    // 6 + 4 = 14 bytes.
    EXPECT_EQ(WriteHeader(empty), U32(6) + "qnpack" + U32(0));
    EXPECT_EQ(empty.GetSize(), 14u);

    file::ArchiveHeader one;
    one.entries[L"a"].size = 3;
    one.AssignOffsets();
    // The entry for "a" adds 19 bytes, so the directory ends at 14 + 19 = 33 and AssignOffsets
    // places the first contents there.
    EXPECT_EQ(one.GetSize(), 33u);
    EXPECT_EQ(one.entries[L"a"].offset, 33u);
    EXPECT_EQ(WriteHeader(one) + "xyz", PackBytes({{u"a", "xyz"}}));
    // The 33-byte directory plus the 3 contents bytes gives 36.
    EXPECT_EQ((WriteHeader(one) + "xyz").size(), 36u);
}

TEST(ArchiveHeader, OrdersNamesByUtf16CodeUnits) {
    // U+10000 is D800 DC00 in UTF-16, so it sorts before U+E000, unlike in
    // UTF-32; 'B' sorts before 'a'.
    file::ArchiveHeader header;
    for (const wchar_t* name : {L"a", L"B", L"\uE000", L"\U00010000", L"fonts/24.fnt"}) header.entries[name].size = 1;
    header.AssignOffsets();
    // Contents are appended in sorted entry order, so "1" through "5" belong to B, a,
    // fonts/24.fnt, U+10000 and U+E000.
    const std::string bytes = WriteHeader(header) + "12345";
    EXPECT_EQ(bytes,
              PackBytes({{u"B", "1"}, {u"a", "2"}, {u"fonts/24.fnt", "3"}, {u"\U00010000", "4"}, {u"\uE000", "5"}}));
    EXPECT_EQ(header.GetSize() + 5, bytes.size());

    base::MemoryStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file::ArchiveHeader read;
    ASSERT_EQ(read.Read(in), QN_OK);
    ASSERT_EQ(read.entries.size(), 5u);
    EXPECT_EQ(read.entries.begin()->first, L"B");
    // As a wchar_t value U+10000 is larger than U+E000, yet U+E000 comes last. So the entries map
    // itself orders by UTF-16 code units, matching the written order.
    EXPECT_EQ(read.entries.rbegin()->first, L"\uE000");
}

TEST(ArchiveHeader, ReportsAShortWrite) {
    file::ArchiveHeader header;
    header.entries[L"a"].size = 3;
    class Tiny : public base::MemoryStream {
    public:
        uint32_t Write(const void* data, uint32_t count) override {
            // Any write that would take the stream past 12 bytes returns 0. That is less than the
            // 14-byte empty directory, so Write must notice the short write and give QN_FAIL.
            return GetSize() + count > 12 ? 0 : base::MemoryStream::Write(data, count);
        }
    } tiny;
    EXPECT_EQ(header.Write(tiny), QN_FAIL);
}

TEST_F(ArchiverTest, DamagedDirectoriesKeepWhatWasReadAndNeverAllocateHugely) {
    // Entries whose one byte is the pack's first, so they lie inside any pack.
    const auto entryNamed = [](const std::u16string& name) {
        // Size 1 at offset 0: the pack's first byte.
        return support::Name16(name) + U32(1) + U32(0) + std::string(1, '\0') + U32(0);
    };
    const std::string entry = entryNamed(u"a");
    struct Case {
        const char* title;
        std::string bytes;
        std::vector<std::wstring> names;
    };
    // A bad tag, tag length or empty file keeps no entries. A cut-short third entry or an
    // oversized count keeps the whole entries already read. A second "a" is dropped in favour of
    // the first, and a name length of all ones is refused without allocating for it.
    const std::vector<Case> cases = {
        {"wrong tag", U32(6) + "qnpacx" + U32(0), {}},
        {"tag length 7", U32(7) + "qnpack!" + U32(0), {}},
        {"empty file", "", {}},
        {"truncated after two entries",
         U32(6) + "qnpack" + U32(3) + entry + entryNamed(u"b") + U32(1) + "\x63",
         {L"a", L"b"}},
        {"duplicate name keeps the first",
         U32(6) + "qnpack" + U32(2) + entry + support::Name16(u"a") + U32(2) + U32(0) + std::string(1, '\0') + U32(0),
         {L"a"}},
        {"name length of all ones", U32(6) + "qnpack" + U32(1) + U32(0xFFFFFFFF) + "ab", {}},
        {"entry count larger than the entries", U32(6) + "qnpack" + U32(1000000) + entry, {L"a"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        support::WriteFileBytes(folder.Path() + "p" + std::to_string(n) + ".dat", c.bytes);
        // Each case gets its own file. n is post-incremented after use, so the fifth case, the
        // duplicate, lands in p4.dat for the check below.
        file::Archiver archiver(L"data/", L"p" + std::to_wstring(n++) + L".dat", nullptr);
        std::vector<std::wstring> names;
        for (const auto& [name, e] : archiver.GetHeader().entries) names.push_back(name);
        EXPECT_EQ(names, c.names);
    }
    // The duplicate's first entry is the one served.
    file::Archiver duplicate(L"data/", L"p4.dat", nullptr);
    // Size 1 is the first "a"; the duplicate declared size 2.
    EXPECT_EQ(duplicate.GetHeader().entries.at(L"a").size, 1u);
}

TEST_F(ArchiverTest, ServesEntriesAndLeavesOutThosePastTheEnd) {
    std::string bytes = PackBytes({{u"fonts/24.fnt", "font"}, {u"x", "0123456789"}});
    // Entries sort as "fonts/24.fnt" before "x", so "x" is stored last, and trimming 4 bytes
    // leaves it 6 of its 10 bytes.
    bytes.resize(bytes.size() - 4);  // the last entry now reaches past the end
    auto archiver = Open(bytes);

    std::unique_ptr<base::Stream> font(archiver->OpenStream(L"fonts/24.fnt"));
    ASSERT_TRUE(font);
    EXPECT_EQ(ReadAll(font.get()), "font");
    EXPECT_EQ(archiver->OpenStream(L"x"), nullptr);
    EXPECT_EQ(archiver->CreateStreamCreator(L"x"), nullptr);
    // The short entry is absent for streams, stream creators and existence checks alike.
    EXPECT_FALSE(archiver->FileExistsImpl(L"x", nullptr, 0, nullptr));
    // Names compare case-sensitively.
    EXPECT_EQ(archiver->OpenStream(L"Fonts/24.fnt"), nullptr);

    std::unique_ptr<base::StreamCreator> creator(archiver->CreateStreamCreator(L"fonts/24.fnt"));
    base::Stream* created = nullptr;
    // The creator opens a fresh stream over the entry each time it is asked.
    ASSERT_EQ(creator->Create(created), QN_OK);
    std::unique_ptr<base::Stream> owned(created);
    EXPECT_EQ(ReadAll(created), "font");
    // GetPath gives the mount prefix, not the pack's file name.
    EXPECT_EQ(archiver->GetPath(), L"data/");
}

TEST_F(ArchiverTest, EntryOfAPackThatCannotBeReopenedGivesNoStream) {
    auto archiver = Open(PackBytes({{u"a", "A"}}));
    // The directory was read at construction, yet OpenStream fails once the file is gone, so
    // serving an entry goes back to the file on disk.
    std::remove((folder.Path() + "pack.dat").c_str());
    EXPECT_EQ(archiver->OpenStream(L"a"), nullptr);
}

// The line says where the pack was looked for, whatever the current folder,
// and what the system answered, so that a player's report is enough.
TEST_F(ArchiverTest, APackThatCannotBeOpenedIsLoggedWithItsFullPathAndTheSystemsReason) {
    auto logged = support::SharedMainLogTexts();
    // The expected path is absolute and normalized, although the archiver below is given
    // "./sub/../pack.dat".
    const std::wstring full = base::ToWide((std::filesystem::current_path() / "pack.dat").string(), 2);
    struct Case {
        const char* title;
        int error;
    };
    const Case cases[] = {{"missing", ENOENT}, {"a folder", EISDIR}, {"closed to the player", EACCES}};
    // "sub" must exist so that "./sub/../pack.dat" resolves to the pack.
    std::filesystem::create_directory(folder.Path() + "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string path = folder.Path() + "pack.dat";
        // remove_all clears either the file or the folder left by the previous case.
        std::filesystem::remove_all(path);
        if (c.error == EISDIR) std::filesystem::create_directory(path);
        if (c.error == EACCES) {
            support::WriteFileBytes(path, PackBytes({{u"a", "A"}}));
            std::filesystem::permissions(path, std::filesystem::perms::none);
        }
        logged->clear();
        {
            support::ScopedNoPermissionOverride asPlayer;
            ASSERT_TRUE(asPlayer.Held());
            // Inside the folder, under another spelling of the same path.
            file::Archiver archiver(L"data/", L"./sub/../pack.dat", nullptr);
            EXPECT_TRUE(archiver.IsUnopened());
        }
        ASSERT_EQ(logged->size(), 1u);
        // The exact line: the full path in quotes, the system's strerror text for the error, and a
        // trailing newline.
        EXPECT_EQ(logged->front(), L"Pack \"" + full + L"\" cannot be opened: " +
                                       base::ToWide(std::strerror(c.error), base::ENCODING_UTF8) + L"\n");
    }
}

TEST_F(ArchiverTest, ListsFilesAndFoldersFromTheDirectory) {
    auto archiver = Open(PackBytes({{u"fonts/24.fnt", "1"}, {u"fonts/big/x.fnt", "2"}, {u"top.xml", "3"}}));
    struct Case {
        std::wstring folder;
        bool recursive, relative;
        std::vector<std::wstring> expected;
    };
    // Without recursion only direct files are listed. With relative set, both "data/" and the
    // folder are dropped from each name. An empty folder lists top-level files, and an unknown
    // folder lists nothing without failing.
    const Case cases[] = {
        {L"fonts/", false, false, {L"data/fonts/24.fnt"}},
        {L"fonts/", true, false, {L"data/fonts/24.fnt", L"data/fonts/big/x.fnt"}},
        {L"fonts/", true, true, {L"24.fnt", L"big/x.fnt"}},
        {L"", false, true, {L"top.xml"}},
        {L"nothing/", true, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> out;
        EXPECT_EQ(archiver->EnumerateFilesImpl(L"data/" + c.folder, c.folder, L"", out, c.recursive, c.relative),
                  QN_OK);
        EXPECT_EQ(out, c.expected);
    }
    std::vector<std::wstring> folders;
    EXPECT_EQ(QN_OK, archiver->EnumerateFoldersImpl(L"", L"", L"", folders, true));
    EXPECT_EQ(folders, std::vector<std::wstring>{L"fonts"});
    folders.clear();
    // Without the relative flag, folders come back with the full "data/" path.
    EXPECT_EQ(QN_OK, archiver->EnumerateFoldersImpl(L"data/fonts/", L"fonts/", L"", folders, false));
    EXPECT_EQ(folders, std::vector<std::wstring>{L"data/fonts/big"});

    EXPECT_TRUE(archiver->FolderExistsImpl(L"fonts"));
    EXPECT_TRUE(archiver->FolderExistsImpl(L"fonts/big"));
    // A folder name with a trailing slash, an empty name, and a file's name all fail as folders.
    EXPECT_FALSE(archiver->FolderExistsImpl(L"fonts/"));
    EXPECT_FALSE(archiver->FolderExistsImpl(L""));
    EXPECT_FALSE(archiver->FolderExistsImpl(L"top.xml"));

    const wchar_t* exts[] = {L".fnt", L""};
    uint32_t index = 99;
    // Extensions are tried in list order, and index reports which one matched: "fonts/24" + ".fnt"
    // is index 0, and "top.xml" + "" is index 1.
    EXPECT_TRUE(archiver->FileExistsImpl(L"fonts/24", exts, 2, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(archiver->FileExistsImpl(L"top.xml", exts, 2, &index));
    EXPECT_EQ(index, 1u);
    // A folder's name is not a file.
    EXPECT_FALSE(archiver->FileExistsImpl(L"fonts", nullptr, 0, nullptr));
}

namespace {

// True when any logged line contains part.
bool Logged(const std::vector<std::wstring>& texts, const std::wstring& part) {
    for (const std::wstring& text : texts) {
        if (text.find(part) != std::wstring::npos) return true;
    }
    return false;
}

// A directory entry with the given size and offset.
std::string Entry(const std::u16string& name, uint32_t size, uint32_t offset) {
    // The same 19-byte-plus-name layout as the directory written by ArchiveHeader, with size and
    // offset chosen by the caller.
    return support::Name16(name) + U32(size) + U32(offset) + std::string(1, '\0') + U32(0);
}

}  // namespace

TEST_F(ArchiverTest, EntriesReachingPastThePackAreLeftOutAndNamedInTheLog) {
    auto logged = support::SharedMainLogTexts();
    // The directory of one entry named "e" is 33 bytes; 7 bytes of contents
    // follow, so the pack is 40 bytes long.
    struct Case {
        const char* title;
        uint32_t size, offset;
        bool served;
    };
    // The pack is 40 bytes, so an entry is served only when offset + size ≤ 40. 0x20 + 0xFFFFFFF0
    // wraps in 32 bits to 0x10, which would look inside the pack, so the check must not trust a
    // wrapped 32-bit sum.
    const Case cases[] = {
        {"ends at the pack's end", 7, 33, true},
        {"empty, at the pack's end", 0, 40, true},
        {"one byte too long", 8, 33, false},
        {"starts past the end", 1, 40, false},
        {"claims 0xF0000000 bytes", 0xF0000000u, 33, false},
        {"offset and size wrap around 32 bits", 0x20, 0xFFFFFFF0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logged->clear();
        auto archiver = Open(U32(6) + "qnpack" + U32(1) + Entry(u"e", c.size, c.offset) + "content");
        std::unique_ptr<base::Stream> stream(archiver->OpenStream(L"e"));
        EXPECT_EQ(stream != nullptr, c.served);
        if (stream) {
            // The contents start at 33, so the expected bytes begin at offset − 33. For the empty
            // entry at 40 this is substr(7, 0), an empty string.
            EXPECT_EQ(ReadAll(stream.get()), std::string("content").substr(c.offset - 33, c.size));
        }
        // Every refused entry leaves a log line naming it, and a served one leaves none.
        EXPECT_EQ(Logged(*logged, L"entry e claims"), !c.served);
    }
}

// A damaged pack is named as the open failure names it: by its full path,
// whatever the spelling it was mounted under.
TEST_F(ArchiverTest, ADamagedPackIsLoggedWithItsFullPath) {
    auto logged = support::SharedMainLogTexts();
    const std::wstring full = base::ToWide((std::filesystem::current_path() / "pack.dat").string(), 2);
    std::string eleven = U32(6) + "qnpack" + U32(11);
    // Eleven entries, each pointing at offset 1000, far past a pack a few hundred bytes long.
    for (char16_t c = u'a'; c < u'a' + 11; ++c) eleven += Entry(std::u16string(1, c), 1, 1000);
    struct Case {
        const char* title;
        std::string bytes;
        std::wstring line;
    };
    const Case cases[] = {
        {"a directory cut short", U32(6) + "qnpack" + U32(2) + Entry(u"a", 1, 0),
         L"Pack " + full + L" has a damaged directory: 1 entries kept\n"},
        {"an entry past the end", U32(6) + "qnpack" + U32(1) + Entry(u"e", 8, 33) + "content",
         L"Pack " + full + L": entry e claims 8 bytes at offset 33, past the pack's end (40 bytes); left out\n"},
        {"more entries past the end than are named", eleven,
         L"Pack " + full + L": 1 more entries past its end left out\n"},
    };
    std::filesystem::create_directory(folder.Path() + "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        support::WriteFileBytes(folder.Path() + "pack.dat", c.bytes);
        logged->clear();
        // Mounted under another spelling of the same path, yet each line names the normalized full
        // path.
        file::Archiver archiver(L"data/", L"./sub/../pack.dat", nullptr);
        ASSERT_FALSE(logged->empty());
        EXPECT_EQ(logged->back(), c.line);
    }
}

// declare 0xF0000000 bytes. Every loader fails at once with the entry named
// in the log, and nothing near the declared size is ever allocated.
TEST_F(ArchiverTest, APackOfHugeClaimsCostsNoMemory) {
    auto logged = support::SharedMainLogTexts();
    logged->clear();
    // Four entries, each claiming 0xF0000000 bytes at offset 100, in a pack padded to 192 bytes.
    const std::vector<std::u16string> names = {u"en_lang.xml", u"font/24.fnt", u"levels.xml", u"fx/fx2.ptc"};
    std::string pack = U32(6) + "qnpack" + U32(static_cast<uint32_t>(names.size()));
    for (const std::u16string& name : names) pack += Entry(name, 0xF0000000u, 100);
    pack.resize(192, '<');
    auto archiver = Open(pack);

    for (const std::u16string& name : names) {
        const std::wstring wide(name.begin(), name.end());
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // Each entry fails at once, and its log line gives the claim as the decimal 4026531840.
        EXPECT_EQ(archiver->OpenStream(wide), nullptr);
        EXPECT_TRUE(Logged(*logged, L"entry " + wide + L" claims 4026531840 bytes"));
    }
    // All four were left out when the directory was read, so nothing remains to serve.
    EXPECT_TRUE(archiver->GetHeader().entries.empty());
}

// A damaged pack of 300 MiB: the directory is read through a small window
// and the read stops at the first fault that no further byte can cure.
TEST_F(ArchiverTest, TheDirectoryOfAHugeDamagedPackIsReadThroughASmallWindow) {
    // 300 << 20 bytes is 300 MiB.
    constexpr uint32_t kPackSize = 300u << 20;
    const std::string tag = U32(6) + "qnpack";
    struct Case {
        const char* title;
        std::string start;  // then noise up to the pack size
        size_t entries;
    };
    const std::vector<Case> cases = {
        {"noise from the first byte", "", 0},
        {"a wrong tag", U32(6) + "qnpacx", 0},
        {"more entries than the pack can hold", tag + U32(0xFFFFFFFFu) + Entry(u"a", 1, 0), 1},
        {"a name longer than the pack", tag + U32(3) + Entry(u"a", 1, 0) + U32(0xFFFFFFF0u), 1},
        {"two good entries, then noise", tag + U32(1000) + Entry(u"a", 1, 0) + Entry(u"b", 1, 0), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        support::CountingStream pack(c.start, kPackSize, support::CountingStream::Tail::Noise);
        // The constructor's file does not exist. ReadDirectory is then called directly on the
        // counting stream, which stands in for the huge pack.
        file::Archiver archiver(L"data/", L"missing.dat", nullptr);
        EXPECT_EQ(archiver.ReadDirectory(pack), QN_FAIL);
        // At most the entries that precede the fault. A count of 0xFFFFFFFF or a name length of
        // 0xFFFFFFF0 stops the read rather than driving it through the noise.
        EXPECT_LE(archiver.GetHeader().entries.size(), c.entries);
        // No single request exceeds 64 KiB, and at most two such windows are read in total,
        // however large the pack or its claims.
        EXPECT_LE(pack.largestRequest, 65536u);
        EXPECT_LE(pack.bytesRead, 2u * 65536u);
    }
}
