#include "Core/Lang/Lang.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

// Backslashes here are the two characters of the file, not C++ escapes.
const char* const kLanguageFile = R"(<?xml version="1.0" encoding="utf-8"?>
<Lang>
  <Window>
    <T id="Caption">Quenzar</T>
  </Window>
  <GUI>
    <T id="Break">a\nb</T>
    <T id="TwoBackslashesX">a\\x</T>
    <T id="TwoBackslashesN">a\\nb</T>
    <T id="LoneBackslash">\</T>
    <T id="TrailingBackslash">end\</T>
    <T id="Empty"></T>
    <T id="Twice">first</T>
    <T id="Twice">second</T>
    <Label id="OtherTag">other tag</Label>
    <T>no id</T>
    <T id="guest">lower-case key</T>
    <T id="Guest">Zoë 😀 &amp; co</T>
  </GUI>
  <gui>
    <T id="Guest">lower-case section</T>
  </gui>
  <GUI>
    <T id="Hidden">second GUI section</T>
  </GUI>
</Lang>
)";

// The singleton with a scratch data folder as the current folder; the
// not-found text is put back so that tests stay independent.
class LangTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};

    // Runs before each test.
    void SetUp() override { file::FileManager::Instance()->mounts.clear(); }
    void TearDown() override {
        // Runs after each test, whatever the test changed.
        lang::Lang::Instance()->SetNotFoundText(L"???");
        lang::Lang::Instance()->Unload();
    }
};

}  // namespace

TEST_F(LangTest, LooksUpFirstSectionThenFirstExactIdAndExpandsBackslashN) {
    support::WriteFileBytes(folder.Path() + "data/en_lang.xml", kLanguageFile);
    lang::Lang* table = lang::Lang::Instance();
    EXPECT_EQ(table->GetNotFoundText(), L"???");
    table->Load(L"data/en_lang.xml");

    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::optional<std::wstring> text;  // none: not found
    };
    const std::vector<Case> cases = {
        {L"Window", L"Caption", L"Quenzar"},
        {L"GUI", L"Break", L"a\nb"},
        {L"GUI", L"TwoBackslashesX", L"a\\\\x"},
        {L"GUI", L"TwoBackslashesN", L"a\\\nb"},
        {L"GUI", L"LoneBackslash", L"\\"},
        {L"GUI", L"TrailingBackslash", L"end\\"},
        {L"GUI", L"Empty", L""},
        {L"GUI", L"Twice", L"first"},
        {L"GUI", L"OtherTag", L"other tag"},
        {L"GUI", L"Guest", L"Zoë 😀 & co"},
        {L"GUI", L"guest", L"lower-case key"},
        {L"gui", L"Guest", L"lower-case section"},
        {L"GUI", L"GUEST", std::nullopt},
        {L"Gui", L"Guest", std::nullopt},
        // Only the first section of a name is searched.
        {L"GUI", L"Hidden", std::nullopt},
        // A key of another section is not found through this one.
        {L"GUI", L"Caption", std::nullopt},
        {L"Window", L"Break", std::nullopt},
        {L"Missing", L"Caption", std::nullopt},
        // Entries without an id never match, not even the empty key.
        {L"GUI", L"", std::nullopt},
    };
    // Every case runs twice, once with the empty string as the not-found text. The Empty entry,
    // found as "", then tells apart a found empty string from a missing one.
    for (const std::wstring& notFound : {std::wstring(L"???"), std::wstring()}) {
        table->SetNotFoundText(notFound);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "section " << c.section << ", key " << c.key << ", not-found text " << notFound);
            // From the cases: section and key match case-sensitively, and only the first section
            // of a name and the first matching id count. Any element inside a section counts if it
            // has an id. Only a backslash followed by n becomes a newline; other backslashes stay
            // as they are, even at the end. XML entities are decoded, and non-ASCII text is kept.
            EXPECT_EQ(lang::GetString(c.section, c.key), c.text.value_or(notFound));
        }
    }
}

TEST_F(LangTest, UnusableFilesAnswerTheNotFoundTextAndAreLoggedOnce) {
    auto log = std::make_shared<std::vector<std::wstring>>();
    // The output writes into the shared vector, so the test can still read the log after handing
    // the output over.
    base::MainLog::Get().AddOutput(new support::RecordingLogOutput(log));
    lang::Lang* table = lang::Lang::Instance();

    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file
    };
    const std::vector<Case> cases = {
        {"missing file", std::nullopt},
        {"empty file", ""},
        {"not XML", "<Lang><Window><T id=\"Caption\">x</T></Window>"},
        {"root Foo", "<Foo><Window><T id=\"Caption\">x</T></Window></Foo>"},
        {"text only", "Caption=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good table is loaded first in each round, so a not-found answer after the bad load
        // shows the old table was dropped and not kept.
        support::WriteFileBytes(folder.Path() + "data/en_lang.xml", kLanguageFile);
        table->Load(L"data/en_lang.xml");
        ASSERT_EQ(table->GetString(L"Window", L"Caption"), L"Quenzar");

        std::filesystem::remove(folder.Path() + "data/en_lang.xml");
        if (c.bytes) support::WriteFileBytes(folder.Path() + "data/en_lang.xml", *c.bytes);
        const std::size_t logged = log->size();
        // Each bad load must log exactly one line, checked below, however many look-ups follow.
        table->Load(L"data/en_lang.xml");
        // The previous table is gone, and look-ups add nothing to the log.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(table->GetString(L"Window", L"Caption"), L"???");
            EXPECT_EQ(lang::GetString(L"Foo", L"Caption"), L"???");
        }
        // The not-found text is read at look-up time, so changing it changes the answer without
        // reloading.
        table->SetNotFoundText(L"");
        EXPECT_EQ(table->GetString(L"Window", L"Caption"), L"");
        table->SetNotFoundText(L"???");

        ASSERT_EQ(log->size(), logged + 1);
        // The log line must name the file that failed.
        EXPECT_NE(log->back().find(L"data/en_lang.xml"), std::wstring::npos) << log->back();
    }
}

TEST_F(LangTest, LookUpsWithoutALoadedTableAnswerTheNotFoundText) {
    // With no table loaded at all, the answer is the not-found text.
    lang::Lang::Instance()->Unload();
    EXPECT_EQ(lang::GetString(L"Window", L"Caption"), L"???");
}
