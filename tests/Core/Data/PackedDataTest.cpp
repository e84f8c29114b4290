#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Core/Base/FileStream.h"
#include "Core/Base/Strings.h"
#include "Core/Data/GameData.h"
#include "Core/Data/GameDataRecord.h"
#include "Core/Data/GameDataSheet.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/Lang/Lang.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

// A pack as the writer makes it: the directory, then the contents in entry
// order.
void WritePack(const std::string& path, const std::map<std::wstring, std::string>& files) {
    file::ArchiveHeader header;
    for (const auto& [name, bytes] : files) {
        file::ArchiveEntry& entry = header.entries[name];
        entry.name = name;
        entry.size = static_cast<uint32_t>(bytes.size());
    }
    header.AssignOffsets();
    base::FileStream stream;
    ASSERT_EQ(stream.GetHandle().Open(base::ToWide(path, base::ENCODING_UTF8), file::FileHandlePosix::kWrite,
                                      file::FileHandlePosix::kCreateAlways),
              QN_OK);
    ASSERT_EQ(header.Write(stream), QN_OK);
    for (const auto& [name, entry] : header.entries) {
        const std::string& bytes = files.at(name);
        ASSERT_EQ(stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    }
}

std::string LanguageFile(const std::string& caption) {
    return "<Lang><Window><T id=\"Caption\">" + caption + "</T></Window></Lang>";
}

std::string Book(const std::string& moves) {
    return "<Data><DataSheet id=\"levels\"><Element num=\"1\" moves=\"" + moves + "\"/></DataSheet></Data>";
}

unsigned ReadMoves(const wchar_t* bookName, QNResultEnum& result) {
    unsigned moves = 0;
    data::GameData* book = nullptr;
    result = data::LoadGameData(bookName, book);
    if (result) return moves;
    std::unique_ptr<data::GameData> ownedBook(book);
    data::GameDataSheet* sheet = nullptr;
    if ((result = ownedBook->FindSheet(L"levels", sheet))) return moves;
    std::unique_ptr<data::GameDataSheet> ownedSheet(sheet);
    data::GameDataRecord* record = nullptr;
    if ((result = ownedSheet->CreateRecordCursor(record))) return moves;
    result = std::unique_ptr<data::GameDataRecord>(record)->TryGetUnsigned(L"moves", moves);
    return moves;
}

}  // namespace

// The pack shadows the loose folder, and an entry that reads short (its pack
// cut after the directory was written) is a failure, not a shorter file. The
// cut takes only trailing blanks, so the text left is well-formed and only the
// length check can tell. A cut entry must be its pack's last, hence a second
// pack for the language file.
TEST(PackedData, LanguageAndSheetsComeFromTheMountedPackAndShortEntriesFail) {
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd(folder.Path());
    support::WriteFileBytes(folder.Path() + "data/en_lang.xml", LanguageFile("loose"));
    support::WriteFileBytes(folder.Path() + "data/levels.xml", Book("10"));
    support::WriteFileBytes(folder.Path() + "data/zz_cut.xml", Book("11"));
    support::WriteFileBytes(folder.Path() + "more/cut_lang.xml", LanguageFile("loose cut"));

    const std::string padding(16, ' ');
    WritePack(
        folder.Path() + "data.dat",
        {{L"en_lang.xml", LanguageFile("packed")}, {L"levels.xml", Book("20")}, {L"zz_cut.xml", Book("21") + padding}});
    WritePack(folder.Path() + "more.dat", {{L"cut_lang.xml", LanguageFile("packed cut") + padding}});
    for (const char* pack : {"data.dat", "more.dat"}) {
        const std::string path = folder.Path() + pack;
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - padding.size() / 2);
    }

    file::FileManager* manager = file::FileManager::Instance();
    manager->mounts[L"data/"] = L"data.dat";
    manager->mounts[L"more/"] = L"more.dat";
    lang::Lang* table = lang::Lang::Instance();

    table->Load(L"data/en_lang.xml");
    EXPECT_EQ(lang::GetString(L"Window", L"Caption"), L"packed");
    QNResultEnum result = QN_FAIL;
    EXPECT_EQ(ReadMoves(L"levels", result), 20u);
    EXPECT_EQ(result, QN_OK);

    table->Load(L"more/cut_lang.xml");
    EXPECT_EQ(lang::GetString(L"Window", L"Caption"), L"???");
    ReadMoves(L"zz_cut", result);
    EXPECT_EQ(result, QN_FAIL);

    manager->mounts.clear();
    table->Unload();
}

namespace {

// The process's peak resident memory so far, in KiB.
long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainBuild = false;  // the sanitizer's shadow memory hides what is measured
#else
constexpr bool kPlainBuild = true;
#endif

}  // namespace

// The pack of the outside check: a 192-byte "data.dat" whose entries each
// declare 0xF0000000 bytes made every whole-file loader allocate 4 GB. Now
// every load fails at once, the pack's log line names each entry, and the
// peak memory of the process stays where it was.
TEST(PackedData, APackOfHugeClaimsFailsEveryLoaderWithoutMemory) {
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd(folder.Path());
    auto logged = support::SharedMainLogTexts();
    logged->clear();
    const std::vector<std::u16string> names = {u"en_lang.xml", u"font/24.fnt", u"levels.xml"};
    std::string pack = support::U32(6) + "qnpack" + support::U32(static_cast<uint32_t>(names.size()));
    for (const std::u16string& name : names) {
        pack += support::Name16(name) + support::U32(0xF0000000u) + support::U32(120) + std::string(1, '\0') +
                support::U32(0);
    }
    pack.resize(192, '<');
    support::WriteFileBytes(folder.Path() + "data.dat", pack);
    file::FileManager::Instance()->mounts[L"data/"] = L"data.dat";

    const long before = PeakMemoryKiB();
    lang::Lang* table = lang::Lang::Instance();
    table->Load(L"data/en_lang.xml");
    EXPECT_EQ(lang::GetString(L"Window", L"Caption"), L"???");
    QNResultEnum result = QN_OK;
    ReadMoves(L"levels", result);
    EXPECT_EQ(result, QN_FAIL);
    EXPECT_EQ(file::LoadTextFile(L"data/font/24.fnt"), "");
    if (kPlainBuild) {
        EXPECT_LT(PeakMemoryKiB() - before, 8 * 1024);
    }

    for (const std::u16string& name : names) {
        const std::wstring entry = L"entry " + std::wstring(name.begin(), name.end()) + L" claims 4026531840 bytes";
        bool named = false;
        for (const std::wstring& text : *logged) named = named || text.find(entry) != std::wstring::npos;
        EXPECT_TRUE(named) << std::string(name.begin(), name.end());
    }
    file::FileManager::Instance()->mounts.clear();
    table->Unload();
}
