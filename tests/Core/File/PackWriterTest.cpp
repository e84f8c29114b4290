#include "Core/File/PackWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "support/PackBytes.h"
#include "support/ScopedCurrentFolder.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

namespace {

class PackWriterTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    void TearDown() override { file::FileManager::Instance()->mounts.clear(); }
};

}  // namespace

TEST_F(PackWriterTest, PacksATreeByteExactAndTheFileManagerReadsItBack) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"font/24.fnt", "<font/>"},
        {"font/24_0.png", std::string("\x89PNG\0\x01", 6)},
        {"gui/main_menu/layers.xml", "<layers/>"},
        {"levels.xml", ""},
        {"sound/\xC3\xA9t\xC3\xA9.ogg", "OggS"},
    };
    for (const auto& [name, bytes] : files) support::WriteFileBytes(folder.Path() + "source/" + name, bytes);

    std::string error;
    ASSERT_EQ(file::WritePack(L"source", L"data.dat", error), QN_OK) << error;
    EXPECT_EQ(support::ReadFileBytes(folder.Path() + "data.dat"),
              support::PackBytes({{u"font/24.fnt", "<font/>"},
                                  {u"font/24_0.png", std::string("\x89PNG\0\x01", 6)},
                                  {u"gui/main_menu/layers.xml", "<layers/>"},
                                  {u"levels.xml", ""},
                                  {u"sound/\u00E9t\u00E9.ogg", "OggS"}}));

    // Mounted, every file reads back byte-equal through the file manager.
    file::FileManager::Instance()->mounts = {{L"data/", L"data.dat"}};
    file::FileManagerPosix disk;
    for (const auto& [name, bytes] : files) {
        std::unique_ptr<file::FileInfo> info(disk.GetFileInfo(L"data/" + base::ToWide(name, 1)));
        ASSERT_TRUE(info) << name;
        EXPECT_TRUE(info->packed);
        std::unique_ptr<base::Stream> stream(info->Open());
        ASSERT_TRUE(stream);
        EXPECT_EQ(support::ReadAll(*stream), bytes) << name;
    }
    EXPECT_FALSE(disk.FileExists(L"data/Font/24.fnt"));
}

TEST_F(PackWriterTest, MissingFolderFailsAndLeavesNoPack) {
    std::string error;
    EXPECT_EQ(file::WritePack(L"nowhere", L"data.dat", error), QN_FAIL);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "data.dat"));
}
