/*
 * Tests the posix file manager in a scratch folder that the fixture makes current, with "data/"
 * mounted on "data.dat". The tests cover which source serves a mounted path: the pack, or the
 * loose folder when the pack is missing or something else stands in its place. They also cover how
 * an extension list picks a file, how separators, case and links are treated when checking and
 * listing, how nested folders are made, and how text files are read. Each test writes its files
 * first and then queries one FileManagerPosix object. The mount table lives on a shared singleton,
 * so it is set before the queries and cleared after them.
 */
#include "Core/File/FileManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"
#include "DataFolderFixture.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"
#include "support/Sorted.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

using support::ReadAll;
using support::Sorted;

namespace {

// Adds one write helper; the folder, the current folder, the manager and the mount all come from
// DataFolderTest.
class FileManagerTest : public filetest::DataFolderTest {
protected:
    // The path is appended to folder.Path() as it stands, so it is given relative, as in
    // "data/x.png".
    void Write(const std::string& path, const std::string& bytes) {
        support::WriteFileBytes(folder.Path() + path, bytes);
    }
};

}  // namespace

// Runs the same checks in two passes on one manager: first with data.dat in place, then after
// deleting it. The same disk object must notice between the passes that the pack is gone.
TEST_F(FileManagerTest, MountedPackShadowsItsFolderUntilThePackIsGone) {
    Write("data/x.png", "loose");
    Write("data/loose-only.txt", "loose");
    Write("data/gui/menu/layers.xml", "loose");
    // Pack entries are named relative to the mount, without "data/", and the pack has no
    // loose-only.txt.
    Write("data.dat", support::PackBytes({{u"gui/menu/layers.xml", "<packed/>"}, {u"x.png", "packed"}}));

    // Expected results for one pass: the bytes read from x.png, whether the loose-only file is
    // seen, and whether x.png comes from the pack.
    struct Step {
        bool packPresent;
        std::string xContent;
        bool looseOnlyExists;
        bool packed;
    };
    for (const Step& step : {Step{true, "packed", false, true}, Step{false, "loose", true, false}}) {
        SCOPED_TRACE(step.packPresent ? "pack present" : "pack removed");
        // Second pass only: with the pack deleted, the loose folder under data/ becomes the
        // source.
        if (!step.packPresent) std::filesystem::remove(folder.Path() + "data.dat");

        EXPECT_TRUE(disk.FileExists(L"data/x.png"));
        // While the pack exists, a file that is only loose is hidden, so the pack replaces the
        // whole folder rather than file by file.
        EXPECT_EQ(disk.FileExists(L"data/loose-only.txt"), step.looseOnlyExists);
        // Inside the pack, gui/menu appears only as a prefix of the layers.xml entry, yet it still
        // counts as a folder.
        EXPECT_TRUE(disk.FolderExists(L"data/gui/menu"));
        std::unique_ptr<file::FileInfo> info(disk.GetFileInfo(L"data/x.png"));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->packed, step.packed);
        EXPECT_EQ(info->name, L"x.png");
        // From the pack, fullPath is the entry name; from the disk, it is the path as given.
        EXPECT_EQ(info->fullPath, step.packed ? L"x.png" : L"data/x.png");
        std::unique_ptr<base::Stream> stream(info->Open());
        ASSERT_TRUE(stream);
        EXPECT_EQ(ReadAll(stream.get()), step.xContent);

        std::vector<std::wstring> files;
        // Here the third argument asks for recursion and the false fourth asks for full paths. The
        // backslash in the query is accepted and the result uses forward slashes. Only one file is
        // listed, since x.png and loose-only.txt lie outside gui.
        EXPECT_EQ(disk.EnumerateFiles(L"data\\gui", files, true, false), QN_OK);
        EXPECT_EQ(files, std::vector<std::wstring>{L"data/gui/menu/layers.xml"});
    }
}

// A folder where the pack should be is no pack: the loose folder serves the
// data, and the log says once why the pack is not read.
TEST_F(FileManagerTest, AFolderNamedAsThePackIsSaidOnceAndTheLooseFolderServes) {
    auto logged = support::SharedMainLogTexts();
    // The recorder is shared by all tests, so it is emptied first and only this test's messages
    // are counted.
    logged->clear();
    Write("data/x.png", "loose");
    // A directory stands where the pack file would be.
    std::filesystem::create_directory(folder.Path() + "data.dat");
    // The message names the pack by its absolute path, built from the current folder.
    const std::wstring full = base::ToWide((std::filesystem::current_path() / "data.dat").string(), 2);

    // Three lookups plus the miss below must together write the message exactly once.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<file::FileInfo> info(disk.GetFileInfo(L"data/x.png"));
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->packed);
    }
    // A failed lookup through the mount adds no second message either.
    EXPECT_FALSE(disk.FileExists(L"data/missing.png"));
    EXPECT_EQ(*logged, std::vector<std::wstring>{L"Pack \"" + full +
                                                 L"\" is a folder, not a pack file: it is not read; \"data/\" comes "
                                                 L"from the loose folder\n"});
}

// Nor is anything else that is no file once links are followed: it is
// looked at, never opened (a named pipe opened would wait for a writer), and
// said once. A link to a pack is the pack.
TEST(FileManagerPack, WhatIsNoPackFileIsSaidOnceAndALinkToAPackServes) {
    auto logged = support::SharedMainLogTexts();
    // Each case builds what stands at data.dat and gives the word the log must use for it.
    struct Case {
        const char* what;
        std::function<void()> make;  // in the game's folder
        const wchar_t* said;         // what stands there; null: the pack serves
    };
    const Case cases[] = {
        {"a named pipe", [] { ASSERT_EQ(mkfifo("data.dat", 0644), 0) << std::strerror(errno); }, L"a named pipe"},
        {"a link that leads nowhere", [] { std::filesystem::create_symlink("gone.dat", "data.dat"); },
         L"a link that leads nowhere"},
        {"a link that leads to itself", [] { std::filesystem::create_symlink("data.dat", "data.dat"); },
         L"a link that leads nowhere"},
        {"a link to a pack",
         [] {
             // The real pack lies in another folder, and data.dat is only a symbolic link to it.
             support::WriteFileBytes("packs/data.dat", support::PackBytes({{u"x.png", "packed"}}));
             std::filesystem::create_symlink("packs/data.dat", "data.dat");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This is a plain TEST, so each case repeats the fixture's setup by hand. It uses its own
        // folder and makes that folder current, because make(), the mount and the relative writes
        // all resolve against it.
        support::TempFolder folder;
        support::ScopedCurrentFolder cwd(folder.Path());
        // The mount table is a shared singleton, so it is set here and cleared at the end of every
        // pass.
        file::FileManager::Instance()->mounts = {{L"data/", L"data.dat"}};
        support::WriteFileBytes("data/x.png", "loose");
        // An ASSERT inside make() only returns from the lambda; this macro stops the case if one
        // failed.
        ASSERT_NO_FATAL_FAILURE(c.make());
        const std::wstring full = base::ToWide((std::filesystem::current_path() / "data.dat").string(), 2);
        // The manager is created after make(), so it first meets data.dat in its final form.
        file::FileManagerPosix disk;
        // The log is cleared after make(), so only the manager's messages are compared.
        logged->clear();

        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<file::FileInfo> info(disk.GetFileInfo(L"data/x.png"));
            ASSERT_TRUE(info);
            // Only the link to a real pack serves packed bytes; every other case falls back to the
            // loose file.
            EXPECT_EQ(info->packed, c.said == nullptr);
            std::unique_ptr<base::Stream> stream(info->Open());
            ASSERT_TRUE(stream);
            EXPECT_EQ(ReadAll(stream.get()), c.said ? "loose" : "packed");
        }
        EXPECT_FALSE(disk.FileExists(L"data/missing.png"));
        if (c.said) {
            EXPECT_EQ(*logged, std::vector<std::wstring>{L"Pack \"" + full + L"\" is " + c.said +
                                                         L", not a pack file: it is not read; \"data/\" comes from "
                                                         L"the loose folder\n"});
        } else {
            // A readable pack, even one reached through a link, writes nothing to the log.
            EXPECT_EQ(*logged, std::vector<std::wstring>{});
        }
        file::FileManager::Instance()->mounts.clear();
    }
}

TEST_F(FileManagerTest, ExtensionListReportsTheFirstExistingMatch) {
    // The empty extension means the path itself; a lower place in the list means a higher
    // priority.
    const wchar_t* exts[] = {L".png", L""};
    Write("bare", "b");
    // 99 marks an index that the call did not write.
    uint32_t index = 99;
    std::unique_ptr<file::FileInfo> info(disk.GetFileInfo(L"bare", exts, 2, &index));
    ASSERT_TRUE(info);
    // Only "bare" exists, so the match is the second entry, the empty extension, at index 1.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(info->fullPath, L"bare");

    // Once bare.png exists, the earlier entry wins with index 0. fullPath then carries the
    // extension while name stays without it.
    Write("bare.png", "p");
    info.reset(disk.GetFileInfo(L"bare", exts, 2, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(info->fullPath, L"bare.png");
    EXPECT_EQ(info->name, L"bare");

    // A list with a count of 0 is no list: the path itself.
    index = 99;
    // With a count of 0 the index is left untouched, as the check below shows.
    info.reset(disk.GetFileInfo(L"bare", exts, 0, &index));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fullPath, L"bare");
    EXPECT_EQ(index, 99u);

    // No match under any extension gives null.
    EXPECT_EQ(disk.GetFileInfo(L"none", exts, 2, &index), nullptr);
}

TEST_F(FileManagerTest, DiskFollowsTheEngineRulesForFilesAndFolders) {
    Write("dir/a.txt", "a");
    Write("dir/sub/b.txt", "b");
    Write("dir/sub/deeper/c.txt", "c");
    std::filesystem::create_directory(folder.Path() + "dir/empty");
    // This folder link leads back to dir and forms a cycle. The recursive listing below must still
    // end, and it shows nothing under sub/loop.
    std::filesystem::create_directory_symlink(folder.Path() + "dir", folder.Path() + "dir/sub/loop");
    // Linked folders are listed as they are read, wherever they lead.
    Write("shared/d.txt", "d");
    std::filesystem::create_directory_symlink(folder.Path() + "shared", folder.Path() + "dir/sub/linked");

    EXPECT_TRUE(disk.FolderExists(L"dir"));
    // A trailing separator makes FolderExists fail, while EnumerateFiles below accepts "dir/".
    EXPECT_FALSE(disk.FolderExists(L"dir/"));
    EXPECT_FALSE(disk.FileExists(L"dir"));
    EXPECT_FALSE(disk.FolderExists(L"dir/a.txt"));
    // A backslash is taken as a separator, but case is not folded, so DIR/a.txt is not found.
    EXPECT_TRUE(disk.FileExists(L"dir\\a.txt"));
    EXPECT_FALSE(disk.FileExists(L"DIR/a.txt"));
    // A folder cannot be opened as a stream.
    EXPECT_EQ(disk.OpenStream(L"dir"), nullptr);

    std::vector<std::wstring> out;
    // Not recursive and with full paths, only the file directly in dir is listed; the folders
    // empty and sub are not.
    EXPECT_EQ(QN_OK, disk.EnumerateFiles(L"dir", out, false, false));
    EXPECT_EQ(out, std::vector<std::wstring>{L"dir/a.txt"});
    out.clear();
    // Recursive and relative, names are given relative to dir. d.txt is read through the linked
    // folder. The order is not fixed, hence Sorted.
    EXPECT_EQ(QN_OK, disk.EnumerateFiles(L"dir/", out, true, true));
    EXPECT_EQ(Sorted(out),
              (std::vector<std::wstring>{L"a.txt", L"sub/b.txt", L"sub/deeper/c.txt", L"sub/linked/d.txt"}));
    out.clear();
    // Only the two folders directly in dir are listed, by name; sub/deeper is not.
    EXPECT_EQ(QN_OK, disk.EnumerateFolders(L"dir", out, true));
    EXPECT_EQ(Sorted(out), (std::vector<std::wstring>{L"empty", L"sub"}));
    out.clear();
    // A missing folder is no error: the call returns QN_OK with an empty list.
    EXPECT_EQ(disk.EnumerateFiles(L"missing", out, true, true), QN_OK);
    EXPECT_TRUE(out.empty());
}

TEST_F(FileManagerTest, CreateDirectoriesMakesEveryLevelAndAcceptsWhatExists) {
    EXPECT_EQ(file::CreateDirectories(L"one/two/three"), QN_OK);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "one/two/three"));
    // Repeating the call with backslashes and a trailing separator succeeds on folders that
    // already exist.
    EXPECT_EQ(file::CreateDirectories(L"one\\two\\three\\"), QN_OK);
    // An absolute path is handled as well.
    EXPECT_EQ(file::CreateDirectories(folder.WPath() + L"abs/olute"), QN_OK);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "abs/olute"));
    // A file standing at the first level blocks everything below it.
    Write("blocker", "x");
    auto log = support::SharedMainLogTexts();
    log->clear();
    // The message names only the level that failed, not the whole path.
    EXPECT_EQ(file::CreateDirectories(L"blocker/inside"), QN_FAIL);
    EXPECT_EQ(*log, std::vector<std::wstring>{L"Cannot create the folder blocker\n"})
        << "once, naming the level that failed";
}

TEST_F(FileManagerTest, LoadTextFileDropsTheSignatureAndStopsAtZero) {
    struct Case {
        const char* title;
        std::string bytes;
        std::string text;
        bool signature;
    };
    // A leading EF BB BF signature is removed and reported. Reading stops at the first zero byte,
    // so "ab\0cd" gives "ab".
    const Case cases[] = {
        {"signature only", "\xEF\xBB\xBF", "", true},
        {"two bytes", "ab", "ab", false},
        {"signature and text", "\xEF\xBB\xBFhello\n", "hello\n", true},
        {"embedded zero", std::string("ab\0cd", 5), "ab", false},
        {"plain", "first line\nsecond", "first line\nsecond", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string name = "t" + std::to_string(n++) + ".txt";
        Write(name, c.bytes);
        // The flag starts opposite to the expected value, so the test sees the call write it.
        bool signature = !c.signature;
        EXPECT_EQ(file::LoadTextFile(base::ToWide(name, 1), &signature), c.text);
        EXPECT_EQ(signature, c.signature);
    }
    // A missing file gives empty text and clears the flag.
    bool signature = true;
    EXPECT_EQ(file::LoadTextFile(L"missing.txt", &signature), "");
    EXPECT_FALSE(signature);
}
