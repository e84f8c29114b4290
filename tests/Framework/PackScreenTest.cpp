/*
 * Checks that PackScreen::Init writes each FileManager mount's folder into that mount's pack file.
 * The fixture mounts src/ onto out.dat inside a temporary current folder. It clears the mounts
 * afterwards because FileManager::Instance() is shared by the whole process.
 */
#include "Framework/PackScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/File/FileManager.h"
#include "support/PackBytes.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

class PackScreenTest : public ::testing::Test {
protected:
    void SetUp() override { file::FileManager::Instance()->mounts = {{L"src/", L"out.dat"}}; }
    void TearDown() override { file::FileManager::Instance()->mounts.clear(); }

    std::string Pack() const { return support::ReadFileBytes(folder.Path() + "out.dat"); }

    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
};

TEST_F(PackScreenTest, EveryMountIsPackedInNameOrderReplacingTheOldPackWhateverTheArgument) {
    support::WriteFileBytes(folder.Path() + "src/b.png", "PNG bytes");
    support::WriteFileBytes(folder.Path() + "src/a.xml", "<a/>");
    support::WriteFileBytes(folder.Path() + "src/sub/c.ogg", "OggS");
    // Entries come sorted by relative path, with files in subfolders named by slash paths such as
    // sub/c.ogg.
    const std::string expected =
        support::PackBytes({{u"a.xml", "<a/>"}, {u"b.png", "PNG bytes"}, {u"sub/c.ogg", "OggS"}});
    for (const wchar_t* argument : {L"x", L"anything else"}) {
        // A longer old pack must not leave its tail behind.
        support::WriteFileBytes(folder.Path() + "out.dat", std::string(4096, 'z'));
        gui::PackScreen screen(argument);
        ASSERT_EQ(screen.Init(), QN_OK);
        EXPECT_EQ(Pack(), expected);
    }
}

TEST_F(PackScreenTest, AnEmptyFolderGivesAnEmptyDirectory) {
    std::filesystem::create_directories(folder.Path() + "src");
    gui::PackScreen screen(L"x");
    ASSERT_EQ(screen.Init(), QN_OK);
    // Even with no files the pack is 14 bytes, exactly what PackBytes gives for no entries.
    EXPECT_EQ(Pack().size(), 14u);
    EXPECT_EQ(Pack(), support::PackBytes({}));
}

TEST_F(PackScreenTest, AMissingFolderFailsTheBoard) {
    // A second mount whose folder does not exist makes Init fail, even though src/ packs fine.
    file::FileManager::Instance()->mounts[L"gone/"] = L"gone.dat";
    std::filesystem::create_directories(folder.Path() + "src");
    gui::PackScreen screen(L"x");
    EXPECT_EQ(screen.Init(), QN_FAIL);
}

}  // namespace
