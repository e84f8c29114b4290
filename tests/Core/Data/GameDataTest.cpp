/*
 * Tests loading an XML data book with data::LoadGameData and reading it through sheets, record
 * cursors and typed field getters. Each fixture test writes kBook as "data/book.xml" inside a
 * temporary current folder and loads it by the bare name "book". It then finds sheets by id or by
 * index, walks their records with a cursor, and reads fields through Get/TryGet pairs. The caller
 * owns every book, sheet and cursor returned through an out pointer, so each one is wrapped by Own
 * at once. Further tests cover copying books and sheets, unreadable files, a decimal-comma locale
 * and field names that are not UTF-8.
 */
#include "Core/Data/GameData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/GameDataRecord.h"
#include "Core/Data/GameDataSheet.h"
#include "Core/Data/GameDataXml.h"
#include "Core/File/FileManager.h"
#include "support/CommaLocale.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

// The shared book. Its first "levels" sheet holds one record packed with odd attribute values for
// the conversion test, a non-Element child, and two plain records. Around it sit a second sheet
// reusing the id "levels", a "Notes" tag, an empty sheet, a sheet with no id, and an "upgrades"
// sheet.
const char* const kBook = R"(<?xml version="1.0" encoding="utf-8"?>
<Data>
  <DataSheet id="levels">
    <Element num="12abc" empty="" padded=" +7x" neg="-1" big="99999999999"
             flagUpper="TRUE" flagYes="yes" flagOne="1" flagTrue="true"
             time="0.5" exp="1e3" signed=" -2.5x" hex="0x1p3" huge="1e999" tiny="1e-999" twoSigns="--1" point="+.5"
             name="Zoë 😀 &amp; co"/>
    <Element num="2"/>
    <Note num="99">not a record</Note>
    <Element num="3"/>
  </DataSheet>
  <DataSheet id="levels">
    <Element num="999"/>
  </DataSheet>
  <Notes id="notes">
    <Element num="1"/>
  </Notes>
  <DataSheet id="empty"/>
  <DataSheet>
    <Element num="5"/>
  </DataSheet>
  <DataSheet id="upgrades">
    <Element name="time_val" base="1" up1="2.5"/>
  </DataSheet>
</Data>
)";

// Takes ownership of an object handed out through an out pointer, so it is deleted at scope end. A
// null pointer gives an empty unique_ptr, which callers test with ASSERT_TRUE.
template <class T>
std::unique_ptr<T> Own(T* object) {
    return std::unique_ptr<T>(object);
}

// A scratch data folder holding "data/book.xml" as the current folder.
class GameDataTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    // Members are built in declaration order, so folder exists before it becomes the current
    // folder. They are destroyed in reverse order, so cwd is released before folder goes.
    support::ScopedCurrentFolder cwd{folder.Path()};

    void SetUp() override {
        // The file manager is a singleton that outlives each test. A mount left behind by another
        // test would otherwise take "data/" reads from a pack instead of the loose file written
        // below.
        file::FileManager::Instance()->mounts.clear();
        // LoadGameData(L"book") resolves to this path, so the name passed there carries no folder
        // and no extension.
        support::WriteFileBytes(folder.Path() + "data/book.xml", kBook);
    }

    std::unique_ptr<data::GameData> LoadBook() {
        data::GameData* book = nullptr;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. On failure the book may be null, and callers check it with
        // ASSERT_TRUE.
        EXPECT_EQ(data::LoadGameData(L"book", book), QN_OK);
        return Own(book);
    }

    // The values of one integer field over a whole sheet, in cursor order.
    static std::vector<int> Column(data::GameDataSheet& sheet, const wchar_t* field) {
        data::GameDataRecord* cursor = nullptr;
        // The -1000 default makes a record without this field visible in the returned vector
        // rather than silently reading as zero.
        EXPECT_EQ(sheet.CreateRecordCursor(cursor), QN_OK);
        std::unique_ptr<data::GameDataRecord> record(cursor);
        std::vector<int> values;
        // The loop ends once Next has moved past the last record and IsValid turns false. A null
        // cursor gives an empty vector.
        for (; record && record->IsValid(); record->Next()) values.push_back(record->GetInt(field, -1000, nullptr));
        return values;
    }

    static std::vector<std::wstring> FieldNames(const data::GameDataRecord& record) {
        std::vector<std::wstring> names;
        std::wstring name;
        // Asks for names from index 0 until GetFieldName fails, then checks the count against
        // GetFieldCount. A gap in the indices or an uncounted name therefore shows as a mismatch.
        for (int i = 0; record.GetFieldName(i, name) == QN_OK; ++i) names.push_back(name);
        EXPECT_EQ(static_cast<int>(names.size()), record.GetFieldCount());
        return names;
    }
};

// Checks a Get form and its TryGet form over a table: a missing field gives
// the default with found false, and leaves the TryGet output untouched.
template <class T>
struct FieldCase {
    const wchar_t* field;
    T value;
    // Whether the field exists. value is the expected result only when this is true; otherwise the
    // default is expected.
    bool found;
};

template <class T>
void CheckField(const FieldCase<T>& c, T defaultValue, T untouched,
                const std::function<T(const std::wstring&, T, bool*)>& get,
                const std::function<QNResultEnum(const std::wstring&, T&)>& tryGet) {
    SCOPED_TRACE(testing::Message() << "field " << c.field);
    // found starts as the opposite of the expected answer, so the check proves Get writes it on
    // both a hit and a miss.
    bool found = !c.found;
    EXPECT_EQ(get(c.field, defaultValue, &found), c.found ? c.value : defaultValue);
    EXPECT_EQ(found, c.found);
    // The same call with a null found pointer must be accepted and give the same value.
    EXPECT_EQ(get(c.field, defaultValue, nullptr), c.found ? c.value : defaultValue);
    // out is preset to a marker, so a failed TryGet can be seen to leave it as it was.
    T out = untouched;
    EXPECT_EQ(tryGet(c.field, out), c.found ? QN_OK : QN_FAIL);
    EXPECT_EQ(out, c.found ? c.value : untouched);
}

}  // namespace

TEST_F(GameDataTest, FieldsConvertLikeAtoiAndAtofAndOnlyOneOrTrueIsTrue) {
    std::unique_ptr<data::GameData> book = LoadBook();
    ASSERT_TRUE(book);
    data::GameDataSheet* sheetOut = nullptr;
    ASSERT_EQ(book->FindSheet(L"levels", sheetOut), QN_OK);
    auto sheet = Own(sheetOut);
    data::GameDataRecord* recordOut = nullptr;
    ASSERT_EQ(sheet->CreateRecordCursor(recordOut), QN_OK);
    auto record = Own(recordOut);
    ASSERT_TRUE(record->IsValid());
    const data::GameDataRecord& r = *record;

    // Integers read like atoi. "12abc" stops at the first non-digit and gives 12, and " +7x" skips
    // the blank and the plus sign to give 7. "99999999999" saturates at INT_MAX, and a non-numeric
    // string such as name gives 0 yet counts as found. "Num" misses, so look-ups are
    // case-sensitive.
    for (const FieldCase<int>& c : std::vector<FieldCase<int>>{{L"num", 12, true},
                                                               {L"empty", 0, true},
                                                               {L"padded", 7, true},
                                                               {L"neg", -1, true},
                                                               {L"big", INT_MAX, true},
                                                               {L"name", 0, true},
                                                               {L"missing", 0, false},
                                                               {L"Num", 0, false}}) {
        CheckField<int>(
            c, 77, -5, [&](const std::wstring& n, int d, bool* f) { return r.GetInt(n, d, f); },
            [&](const std::wstring& n, int& o) { return r.TryGetInt(n, o); });
    }
    // "-1" reads as 4294967295, the 32-bit unsigned value of -1, rather than failing.
    for (const FieldCase<unsigned>& c :
         std::vector<FieldCase<unsigned>>{{L"neg", 4294967295u, true}, {L"num", 12u, true}, {L"missing", 0u, false}}) {
        CheckField<unsigned>(
            c, 77u, 5u, [&](const std::wstring& n, unsigned d, bool* f) { return r.GetUnsigned(n, d, f); },
            [&](const std::wstring& n, unsigned& o) { return r.TryGetUnsigned(n, o); });
    }
    // Only "1" and lower-case "true" are true. "TRUE", "yes" and "" are found but read as false.
    for (const FieldCase<bool>& c : std::vector<FieldCase<bool>>{{L"flagUpper", false, true},
                                                                 {L"flagYes", false, true},
                                                                 {L"empty", false, true},
                                                                 {L"flagOne", true, true},
                                                                 {L"flagTrue", true, true},
                                                                 {L"missing", false, false}}) {
        // The default is true, so a missing field is told apart from "false".
        CheckField<bool>(
            c, true, true, [&](const std::wstring& n, bool d, bool* f) { return r.GetBool(n, d, f); },
            [&](const std::wstring& n, bool& o) { return r.TryGetBool(n, o); });
    }
    // Floats read like atof. "0x1p3" is 1 × 2³ = 8, so hexadecimal floats are accepted. "1e999"
    // overflows to HUGE_VALF and "1e-999" underflows to 0. "--1" gives 0 because only one sign is
    // allowed, " -2.5x" skips the blank and stops at the x, and "+.5" needs no leading digit.
    for (const FieldCase<float>& c : std::vector<FieldCase<float>>{{L"time", 0.5f, true},
                                                                   {L"num", 12.0f, true},
                                                                   {L"empty", 0.0f, true},
                                                                   {L"exp", 1000.0f, true},
                                                                   {L"signed", -2.5f, true},
                                                                   {L"point", 0.5f, true},
                                                                   {L"hex", 8.0f, true},
                                                                   {L"huge", HUGE_VALF, true},
                                                                   {L"tiny", 0.0f, true},
                                                                   {L"twoSigns", 0.0f, true},
                                                                   {L"missing", 0.0f, false}}) {
        CheckField<float>(
            c, 3.25f, -1.5f, [&](const std::wstring& n, float d, bool* f) { return r.GetFloat(n, d, f); },
            [&](const std::wstring& n, float& o) { return r.TryGetFloat(n, o); });
    }
    // The &amp; entity comes back decoded, and the accented letter and the character outside the
    // BMP survive into the wide string. "12abc" is returned as written, unlike its numeric forms.
    for (const FieldCase<std::wstring>& c : std::vector<FieldCase<std::wstring>>{{L"name", L"Zoë 😀 & co", true},
                                                                                 {L"num", L"12abc", true},
                                                                                 {L"empty", L"", true},
                                                                                 {L"missing", L"", false}}) {
        CheckField<std::wstring>(
            c, L"default", L"untouched",
            [&](const std::wstring& n, std::wstring d, bool* f) { return r.GetString(n, d, f); },
            [&](const std::wstring& n, std::wstring& o) { return r.TryGetString(n, o); });
    }
}

TEST_F(GameDataTest, SheetsAreFoundByIdAmongDataSheetsAndCountedAndNamedByTag) {
    std::unique_ptr<data::GameData> book = LoadBook();
    ASSERT_TRUE(book);
    // Six sheets are counted: every child of Data, whatever its tag and whether or not it has an
    // id.
    EXPECT_EQ(book->GetSheetCount(), 6);

    const std::vector<std::wstring> expectedNames = {L"DataSheet", L"DataSheet", L"Notes",
                                                     L"DataSheet", L"DataSheet", L"DataSheet"};
    // Index order follows document order, and GetSheetName gives the element's tag, not its id.
    for (int i = 0; i < 6; ++i) {
        std::wstring name;
        EXPECT_EQ(book->GetSheetName(i, name), QN_OK);
        EXPECT_EQ(name, expectedNames[i]);
        data::GameDataSheet* sheet = nullptr;
        ASSERT_EQ(book->GetSheet(i, sheet), QN_OK);
        EXPECT_EQ(Own(sheet)->GetName(), expectedNames[i]);
    }
    // Index 6 is one past the last sheet and -1 is negative. Both fail, leave the name as it was,
    // and null the sheet pointer.
    for (int index : {6, -1}) {
        std::wstring name = L"untouched";
        EXPECT_EQ(book->GetSheetName(index, name), QN_FAIL);
        EXPECT_EQ(name, L"untouched");
        // A non-null marker that is never dereferenced. It shows that a failed GetSheet writes
        // null rather than leaving the old value.
        data::GameDataSheet* sheet = reinterpret_cast<data::GameDataSheet*>(1);
        EXPECT_EQ(book->GetSheet(index, sheet), QN_FAIL);
        EXPECT_EQ(sheet, nullptr);
    }

    struct Case {
        const wchar_t* id;
        std::vector<int> nums;  // empty with found: a sheet without records
        bool found;
    };
    // Only elements tagged "DataSheet" are searched by id, the first match wins, and ids compare
    // case-sensitively. An empty id does not match a sheet without one.
    const std::vector<Case> cases = {
        {L"levels", {12, 2, 3}, true},  // the first of two sheets with that id; other tags are no records
        {L"empty", {}, true},          {L"notes", {}, false},  // not a "DataSheet"
        {L"Levels", {}, false},        {L"", {}, false},       // sheets without an id are passed over
        {L"DataSheet", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        data::GameDataSheet* sheet = reinterpret_cast<data::GameDataSheet*>(1);
        EXPECT_EQ(book->FindSheet(c.id, sheet), c.found ? QN_OK : QN_FAIL);
        if (!c.found) {
            EXPECT_EQ(sheet, nullptr);
            continue;
        }
        ASSERT_NE(sheet, nullptr);
        // The temporary unique_ptr from Own lives until the end of the full expression, so the
        // sheet stays alive while Column walks it.
        EXPECT_EQ(Column(*Own(sheet), L"num"), c.nums);
    }
    // By index, a sheet of another tag is still readable.
    data::GameDataSheet* notes = nullptr;
    // Index 2 is the "Notes" element. FindSheet cannot reach it, but GetSheet can.
    ASSERT_EQ(book->GetSheet(2, notes), QN_OK);
    EXPECT_EQ(Column(*Own(notes), L"num"), std::vector<int>{1});
}

TEST_F(GameDataTest, CursorWalksRecordsInOrderAndAtTheEndHasNoFields) {
    std::unique_ptr<data::GameData> book = LoadBook();
    ASSERT_TRUE(book);
    data::GameDataSheet* sheetOut = nullptr;
    ASSERT_EQ(book->FindSheet(L"upgrades", sheetOut), QN_OK);
    auto upgrades = Own(sheetOut);
    data::GameDataRecord* recordOut = nullptr;
    ASSERT_EQ(upgrades->CreateRecordCursor(recordOut), QN_OK);
    auto record = Own(recordOut);

    ASSERT_TRUE(record->IsValid());
    // Field names come back in attribute order, not sorted: "up1" follows "base".
    EXPECT_EQ(FieldNames(*record), (std::vector<std::wstring>{L"name", L"base", L"up1"}));
    EXPECT_TRUE(record->HasField(L"up1"));
    EXPECT_FALSE(record->HasField(L"up2"));
    // "upgrades" has one record, so the first Next already moves past the end and returns false.
    EXPECT_FALSE(record->Next());

    // Two passes show that the past-the-end state is stable, and that a further Next neither wraps
    // to the first record nor changes anything.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(record->IsValid());
        EXPECT_EQ(record->GetFieldCount(), 0);
        std::wstring name = L"untouched";
        EXPECT_EQ(record->GetFieldName(0, name), QN_FAIL);
        EXPECT_EQ(name, L"untouched");
        EXPECT_FALSE(record->HasField(L"name"));
        bool found = true;
        EXPECT_EQ(record->GetString(L"name", L"default", &found), L"default");
        EXPECT_FALSE(found);
        unsigned out = 5;
        EXPECT_EQ(record->TryGetUnsigned(L"base", out), QN_FAIL);
        EXPECT_EQ(out, 5u);
        EXPECT_FALSE(record->Next());
    }

    data::GameDataSheet* emptyOut = nullptr;
    ASSERT_EQ(book->FindSheet(L"empty", emptyOut), QN_OK);
    auto empty = Own(emptyOut);
    // recordOut is reused only as an out variable; the earlier cursor stays owned by record.
    ASSERT_EQ(empty->CreateRecordCursor(recordOut), QN_OK);
    auto none = Own(recordOut);
    // A sheet with no records still gives a cursor, but one that starts past the end.
    EXPECT_FALSE(none->IsValid());
    EXPECT_FALSE(none->Next());
    EXPECT_EQ(none->GetFieldCount(), 0);
}

TEST_F(GameDataTest, UnreadableFilesGiveOneAndNoBook) {
    struct Case {
        const char* what;
        const char* bytes;  // null: no file
    };
    const std::vector<Case> cases = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not XML", "num=1, moves=20"},
        {"cut short", "<Data><DataSheet id=\"levels\"><Element num=\"1\"/>"},
        {"unquoted attribute", "<Data><DataSheet id=levels/></Data>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, so the missing-file case sees none and a shorter case
        // cannot inherit bytes from an earlier one. Removing an absent file is not an error.
        std::filesystem::remove(folder.Path() + "data/bad.xml");
        if (c.bytes) support::WriteFileBytes(folder.Path() + "data/bad.xml", c.bytes);
        // A non-null marker, so the check sees that a failed load writes null.
        data::GameData* book = reinterpret_cast<data::GameData*>(1);
        EXPECT_EQ(data::LoadGameData(L"bad", book), QN_FAIL);
        EXPECT_EQ(book, nullptr);
    }

    // Well-formed but without "Data": a book with no sheets.
    support::WriteFileBytes(folder.Path() + "data/bad.xml", "<Foo><DataSheet id=\"levels\"/></Foo>");
    data::GameData* book = nullptr;
    // A well-formed document whose root is not "Data" still loads, as an empty book.
    ASSERT_EQ(data::LoadGameData(L"bad", book), QN_OK);
    auto foo = Own(book);
    EXPECT_EQ(foo->GetSheetCount(), 0);
    std::wstring name;
    EXPECT_EQ(foo->GetSheetName(0, name), QN_FAIL);
    data::GameDataSheet* sheet = nullptr;
    EXPECT_EQ(foo->FindSheet(L"levels", sheet), QN_FAIL);
    EXPECT_EQ(sheet, nullptr);
}

TEST_F(GameDataTest, CopyKeepsIdsKindsRecordsAndFieldOrder) {
    std::unique_ptr<data::GameData> book = LoadBook();
    ASSERT_TRUE(book);
    data::GameDataXml copy;
    // The target is a fresh GameDataXml, which takes the copy because it has no sheets yet.
    ASSERT_EQ(copy.CopyFrom(*book), QN_OK);
    // Only an empty book takes a copy.
    EXPECT_EQ(copy.CopyFrom(*book), QN_FAIL);

    // Sheet count and tags are copied in index order, including the "Notes" tag.
    ASSERT_EQ(copy.GetSheetCount(), book->GetSheetCount());
    for (int i = 0; i < book->GetSheetCount(); ++i) {
        std::wstring original;
        std::wstring copied;
        ASSERT_EQ(book->GetSheetName(i, original), QN_OK);
        ASSERT_EQ(copy.GetSheetName(i, copied), QN_OK);
        EXPECT_EQ(copied, original);
    }
    for (const wchar_t* id : {L"levels", L"empty", L"upgrades"}) {
        SCOPED_TRACE(testing::Message() << "id " << id);
        data::GameDataSheet* a = nullptr;
        data::GameDataSheet* b = nullptr;
        ASSERT_EQ(book->FindSheet(id, a), QN_OK);
        ASSERT_EQ(copy.FindSheet(id, b), QN_OK);
        auto original = Own(a);
        auto copied = Own(b);
        EXPECT_EQ(Column(*copied, L"num"), Column(*original, L"num"));

        data::GameDataRecord* cursorA = nullptr;
        data::GameDataRecord* cursorB = nullptr;
        ASSERT_EQ(original->CreateRecordCursor(cursorA), QN_OK);
        ASSERT_EQ(copied->CreateRecordCursor(cursorB), QN_OK);
        auto ra = Own(cursorA);
        auto rb = Own(cursorB);
        // Both cursors advance in lockstep. The loop stops on the original, and the check after it
        // proves the copy has no extra records.
        for (; ra->IsValid(); ra->Next(), rb->Next()) {
            ASSERT_TRUE(rb->IsValid());
            const std::vector<std::wstring> names = FieldNames(*ra);
            EXPECT_EQ(FieldNames(*rb), names);
            for (const std::wstring& name : names)
                EXPECT_EQ(rb->GetString(name, L"", nullptr), ra->GetString(name, L"", nullptr));
        }
        EXPECT_FALSE(rb->IsValid());
    }
    data::GameDataSheet* notes = nullptr;
    // The copied "Notes" sheet keeps its tag, so FindSheet still passes over it.
    EXPECT_EQ(copy.FindSheet(L"notes", notes), QN_FAIL);
}

TEST_F(GameDataTest, SheetCopiedIntoItselfDoublesItsRecordsOnce) {
    std::unique_ptr<data::GameData> book = LoadBook();
    ASSERT_TRUE(book);
    data::GameDataSheet* sheet = nullptr;
    ASSERT_EQ(book->FindSheet(L"levels", sheet), QN_OK);
    auto levels = Own(sheet);
    // Copying a sheet into itself appends its records exactly once. The result {12, 2, 3, 12, 2,
    // 3} shows the copy reads only the records present before it began, never those it is adding.
    ASSERT_EQ(levels->CopyFrom(*levels), QN_OK);
    EXPECT_EQ(Column(*levels, L"num"), (std::vector<int>{12, 2, 3, 12, 2, 3}));
    std::wstring id;
    // The sheet's id is unchanged by the copy.
    ASSERT_EQ(levels->GetId(id), QN_OK);
    EXPECT_EQ(id, L"levels");
}

// Numbers must read the same whatever locale the process runs under: the C
// library's own parsing meets a decimal comma here.
TEST_F(GameDataTest, FloatsIgnoreADecimalCommaLocale) {
    // Held through a unique_ptr so it can be reset before the checks. The values are then read
    // under the comma locale but compared and reported under the previous one.
    std::unique_ptr<support::ScopedCommaLocale> locale = std::make_unique<support::ScopedCommaLocale>();
    ASSERT_EQ(locale->GetError(), "");
    std::unique_ptr<data::GameData> book = LoadBook();
    // Returns -1 when the sheet or cursor cannot be had, so a lookup failure cannot pass for a
    // read value.
    auto readFloat = [&book](const wchar_t* id, const wchar_t* field) {
        float value = -1.0f;
        data::GameDataSheet* sheet = nullptr;
        data::GameDataRecord* record = nullptr;
        if (!book || book->FindSheet(id, sheet) != QN_OK) return value;
        auto owned = Own(sheet);
        // A field that does not read leaves the default, which is what the callers compare.
        if (owned->CreateRecordCursor(record) == QN_OK) static_cast<void>(Own(record)->TryGetFloat(field, value));
        return value;
    };
    const float time = readFloat(L"levels", L"time");
    const float up1 = readFloat(L"upgrades", L"up1");
    locale.reset();
    // Both values have a decimal fraction. A parser honouring the comma locale would stop at the
    // point and give 0 and 2 instead of 0.5 and 2.5.
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(up1, 2.5f);
}

// A field is listed only when a look-up by its listed name finds it: names
// that are not UTF-8 are dropped at load, each with a log line.
TEST_F(GameDataTest, FieldNamesThatAreNotUtf8AreLeftOutAndLogged) {
    auto logged = support::SharedMainLogTexts();
    // The log store is shared, so it is cleared first; only lines from this load are counted.
    logged->clear();
    support::WriteFileBytes(
        folder.Path() + "data/names.xml",
        "<Data><DataSheet id=\"s\">\n"
        "<Element a=\"1\" b\xFF=\"2\" \xC3\xA9t\xC3\xA9=\"3\" \xED\xA0\x80=\"4\" \xC0\xAF=\"5\" z=\"6\"/>\n"
        "</DataSheet></Data>");
    data::GameData* loaded = nullptr;
    // Loading succeeds even though three field names are not UTF-8.
    ASSERT_EQ(data::LoadGameData(L"names", loaded), QN_OK);
    std::unique_ptr<data::GameData> book = Own(loaded);
    data::GameDataSheet* found = nullptr;
    ASSERT_EQ(book->FindSheet(L"s", found), QN_OK);
    std::unique_ptr<data::GameDataSheet> sheet = Own(found);
    data::GameDataRecord* cursor = nullptr;
    ASSERT_EQ(sheet->CreateRecordCursor(cursor), QN_OK);
    std::unique_ptr<data::GameDataRecord> record(cursor);

    // A stray byte, a surrogate and an overlong "/" are not UTF-8.
    const std::vector<std::wstring> names = FieldNames(*record);
    // Of six names, the three with a stray byte, a surrogate or an overlong form are dropped. The
    // remaining three keep their attribute order.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"\u00E9t\u00E9", L"z"}));
    for (const std::wstring& name : names) EXPECT_TRUE(record->HasField(name));
    EXPECT_EQ(record->GetInt(L"\u00E9t\u00E9", 0, nullptr), 3);

    // One line per dropped name.
    ASSERT_EQ(logged->size(), 3u);
    EXPECT_NE(logged->front().find(L"data/names.xml, sheet s, line 2"), std::wstring::npos) << logged->front();
}
