#include <gtest/gtest.h>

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
    WritePack(folder.Path() + "data.dat", {{L"en_lang.xml", LanguageFile("packed")},
                                           {L"levels.xml", Book("20")},
                                           {L"zz_cut.xml", Book("21") + padding}});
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
