/*
 * Tests file::WritePack by comparing each pack's whole byte content with support::PackBytes built
 * from the expected entries, and by reading every entry back through a mounted FileManagerPosix.
 * The fixture makes a temporary folder the current one, so relative paths given to WritePack
 * resolve inside it. Further cases cover a pack written inside the folder it packs, a folder that
 * cannot be listed, and links that are followed, loop or lead nowhere. Each failure must return
 * QN_FAIL with a message naming the cause and leave no pack behind.
 */
#include "Core/File/PackWriter.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "support/PackBytes.h"
#include "support/ScopedCurrentFolder.h"
#include "support/ScopedNoPermissionOverride.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

namespace {

// Members are built in declaration order, so the folder exists before it becomes current, and the
// old current folder is restored before the folder is removed.
class PackWriterTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    // The mounts belong to the FileManager singleton, so clearing them keeps one test's pack from
    // answering lookups in the next.
    void TearDown() override { file::FileManager::Instance()->mounts.clear(); }
};

// A folder closed (mode 000) for a scope, opened again afterwards so that it
// can be removed.
class ScopedClosedFolder {
public:
    // mClosed records whether chmod worked, which the test asserts before relying on the folder
    // being closed.
    explicit ScopedClosedFolder(std::string path) : mPath(std::move(path)) { mClosed = ::chmod(mPath.c_str(), 0) == 0; }
    ~ScopedClosedFolder() { static_cast<void>(::chmod(mPath.c_str(), 0755)); }
    ScopedClosedFolder(const ScopedClosedFolder&) = delete;
    ScopedClosedFolder& operator=(const ScopedClosedFolder&) = delete;

    bool Closed() const { return mClosed; }

private:
    std::string mPath;
    bool mClosed = false;
};

// Asks opendir rather than reading mode bits, since a process allowed to override permissions can
// still list a folder whose mode is 000.
bool CanList(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir) ::closedir(dir);
    return dir != nullptr;
}

}  // namespace

TEST_F(PackWriterTest, PacksATreeByteExactAndTheFileManagerReadsItBack) {
    // The cases include an empty file, bytes holding a zero byte (hence the explicit length 6),
    // nested folders, and a non-ASCII name written as UTF-8 that the pack stores under the same
    // characters as a UTF-16 name.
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
    // Names in the pack match case-sensitively: font/ exists, Font/ does not.
    EXPECT_FALSE(disk.FileExists(L"data/Font/24.fnt"));
}

TEST_F(PackWriterTest, MissingFolderFailsAndLeavesNoPack) {
    std::string error;
    EXPECT_EQ(file::WritePack(L"nowhere", L"data.dat", error), QN_FAIL);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "data.dat"));
}

TEST_F(PackWriterTest, APackWrittenInsideItsFolderIsNeverAnEntryOfItself) {
    support::WriteFileBytes(folder.Path() + "source/levels.xml", "<levels/>");
    const std::string expected = support::PackBytes({{u"levels.xml", "<levels/>"}});
    // The second spelling names the pack that the first wrote.
    for (const wchar_t* pack : {L"source/data.dat", L"./source/../source//data.dat"}) {
        // The second build finds data.dat already inside source/ from the first and must still
        // leave it out, under either spelling of its path.
        for (int build = 1; build <= 2; ++build) {
            const std::string what = base::ToNarrow(pack, 1) + ", build " + std::to_string(build);
            std::string error;
            ASSERT_EQ(file::WritePack(L"source", pack, error), QN_OK) << what << ": " << error;
            EXPECT_EQ(support::ReadFileBytes(folder.Path() + "source/data.dat"), expected) << what;
        }
    }
}

TEST_F(PackWriterTest, AFolderThatCannotBeListedFailsThePackNamingIt) {
    support::WriteFileBytes(folder.Path() + "source/levels.xml", "<levels/>");
    support::WriteFileBytes(folder.Path() + "source/gui/locked/layers.xml", "<layers/>");
    // This earlier pack must be gone after the failure, so no stale file can pass for a whole
    // pack.
    support::WriteFileBytes(folder.Path() + "data.dat", "an earlier pack");
    const std::string locked = folder.Path() + "source/gui/locked";
    ScopedClosedFolder closed(locked);
    ASSERT_TRUE(closed.Closed());
    std::string error;
    QNResultEnum result = QN_OK;
    {
        // Giving up the override makes mode 000 bind this process too; the CanList probe confirms
        // it before WritePack runs.
        support::ScopedNoPermissionOverride asPlayer;
        ASSERT_TRUE(asPlayer.Held());
        ASSERT_FALSE(CanList(locked)) << "the folder is still readable: nothing would be tested";
        result = file::WritePack(L"source", L"data.dat", error);
    }
    EXPECT_EQ(result, QN_FAIL);
    EXPECT_NE(error.find("source/gui/locked"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "data.dat")) << "no pack is left to pass for a whole one";
}

// The game opens a file under a linked folder through the link, wherever it
// leads, so the pack holds it under the same name.
TEST_F(PackWriterTest, LinkedFoldersArePackedAsTheGameReadsThem) {
    support::WriteFileBytes(folder.Path() + "source/levels.xml", "<levels/>");
    support::WriteFileBytes(folder.Path() + "shared/art/tree.png", "tree");
    support::WriteFileBytes(folder.Path() + "source/fonts/24.fnt", "<font/>");
    std::filesystem::create_directory_symlink(folder.Path() + "shared/art", folder.Path() + "source/gui");
    // source/gui already leads to shared/art, so this link is made at shared/art/fonts and points
    // back to source/fonts. The font is then reached, and packed, as both fonts/24.fnt and
    // gui/fonts/24.fnt.
    std::filesystem::create_directory_symlink(folder.Path() + "source/fonts", folder.Path() + "source/gui/fonts");
    file::FileManagerPosix disk;
    ASSERT_TRUE(disk.FileExists(L"source/gui/fonts/24.fnt"));

    std::string error;
    ASSERT_EQ(file::WritePack(L"source", L"data.dat", error), QN_OK) << error;
    EXPECT_EQ(support::ReadFileBytes(folder.Path() + "data.dat"), support::PackBytes({{u"fonts/24.fnt", "<font/>"},
                                                                                      {u"gui/fonts/24.fnt", "<font/>"},
                                                                                      {u"gui/tree.png", "tree"},
                                                                                      {u"levels.xml", "<levels/>"}}));
}

// A link that leads back into the folders above it would be packed without
// end, and one that leads nowhere holds nothing the game could read: the
// pack fails naming it, and leaves nothing behind.
TEST_F(PackWriterTest, ALinkThatLoopsOrLeadsNowhereFailsThePackNamingIt) {
    support::WriteFileBytes(folder.Path() + "source/gui/layers.xml", "<layers/>");
    struct Case {
        const char* link;
        std::string target;
        std::string error;
    };
    // The first link points at source/ itself (.. from source/gui) and the second at the folder
    // holding source/; WritePack names both as loops in its own words. The third points at itself
    // and the fourth at nothing, so the system's ELOOP and ENOENT texts follow the link's name.
    const std::vector<Case> cases = {
        {"gui/back", "..", "the folder link source/gui/back loops back to source/"},
        {"up", folder.Path(), "the folder link source/up loops back to source/"},
        {"gui/self", folder.Path() + "source/gui/self",
         std::string("cannot follow the link source/gui/self: ") + std::strerror(ELOOP)},
        {"gui/gone", folder.Path() + "missing",
         std::string("cannot follow the link source/gui/gone: ") + std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = folder.Path() + "source/" + c.link;
        std::filesystem::create_directory_symlink(c.target, link);
        support::WriteFileBytes(folder.Path() + "data.dat", "an earlier pack");
        std::string error;
        EXPECT_EQ(file::WritePack(L"source", L"data.dat", error), QN_FAIL);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "data.dat"));
        // Removing the link, not its target, leaves source/ with its one file for the next case.
        std::filesystem::remove(link);
    }
}
