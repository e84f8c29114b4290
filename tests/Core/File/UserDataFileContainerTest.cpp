/*
 * Tests a file container rooted at a per-user folder. SetRootPath creates the whole folder chain
 * and stores the root with one trailing slash. Every later lookup resolves names against that root
 * rather than the current folder: streams, stream creators, existence checks, file info and
 * listings. The fixture makes a second scratch folder current and fills it with same-named decoys,
 * so a call that ignores the root finds a decoy and breaks its expectation. Each test calls
 * SetRootPath before the lookups it checks.
 */
#include "Core/File/UserDataFileContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "support/ScopedCurrentFolder.h"
#include "support/Sorted.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

using support::ReadAll;
using support::Sorted;

namespace {

// A per-user folder beside a different current folder holding decoys with
// the same names, so a path that misses the root finds the wrong file.
class UserDataFileContainerTest : public ::testing::Test {
protected:
    support::TempFolder folder;
    support::TempFolder elsewhere;
    // Members are built in declaration order, so elsewhere exists before it becomes the current
    // folder.
    support::ScopedCurrentFolder cwd{elsewhere.Path()};
    base::SingletoneRegistry registry;
    // Built from registry, which is declared above it and so exists first.
    file::UserDataFileContainer* container = new file::UserDataFileContainer(registry);

    // Narrow and wide forms of the same root, ending in a slash, which is the form GetPath reports
    // after SetRootPath.
    std::string Root() const { return folder.Path() + "Velquor/Quenzar/"; }
    std::wstring WRoot() const { return folder.WPath() + L"Velquor/Quenzar/"; }
};

}  // namespace

TEST_F(UserDataFileContainerTest, StartsWithAnEmptyRoot) { EXPECT_EQ(container->GetPath(), L""); }

TEST_F(UserDataFileContainerTest, SetRootPathCreatesEveryMissingFolderAndEndsTheRootWithASlash) {
    // The same folder is given without and then with a trailing slash. Both must report one slash,
    // and the second pass also shows SetRootPath succeeds when the folders already exist.
    for (const std::wstring& given : {folder.WPath() + L"a/b/c", folder.WPath() + L"a/b/c/"}) {
        EXPECT_EQ(container->SetRootPath(given), QN_OK);
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "a/b/c"));
        EXPECT_EQ(container->GetPath(), folder.WPath() + L"a/b/c/");
    }
}

TEST_F(UserDataFileContainerTest, SetRootPathFailsWhenAParentIsAFile) {
    support::WriteFileBytes(folder.Path() + "blocker", "x");
    // A plain file sits where a folder of the chain must go, so the folders cannot be created.
    EXPECT_EQ(container->SetRootPath(folder.WPath() + L"blocker/Velquor/Quenzar"), QN_FAIL);
}

TEST_F(UserDataFileContainerTest, StreamsOpenRootPlusName) {
    ASSERT_EQ(container->SetRootPath(WRoot()), QN_OK);
    support::WriteFileBytes(Root() + "profiles.xml", "mine");
    support::WriteFileBytes(elsewhere.Path() + "profiles.xml", "decoy");
    support::WriteFileBytes(elsewhere.Path() + "only-here.txt", "decoy");

    std::unique_ptr<base::Stream> stream(container->OpenStream(L"profiles.xml"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadAll(stream.get()), "mine");
    // only-here.txt exists only in the current folder, so a null stream shows the name was not
    // looked up relative to it.
    EXPECT_FALSE(std::unique_ptr<base::Stream>(container->OpenStream(L"only-here.txt")));

    std::unique_ptr<base::StreamCreator> creator(container->CreateStreamCreator(L"profiles.xml"));
    ASSERT_TRUE(creator);
    base::Stream* created = nullptr;
    // On success, Create hands the new stream out through its reference parameter, and owned takes
    // it.
    ASSERT_EQ(creator->Create(created), QN_OK);
    std::unique_ptr<base::Stream> owned(created);
    EXPECT_EQ(ReadAll(owned.get()), "mine");

    std::unique_ptr<base::StreamCreator> missing(container->CreateStreamCreator(L"only-here.txt"));
    ASSERT_TRUE(missing);
    base::MemoryStream stale;
    // created is preset to a live address, so the check below shows a failing Create writes null
    // rather than leaving the old pointer.
    created = &stale;
    EXPECT_EQ(missing->Create(created), QN_FAIL);
    EXPECT_EQ(created, nullptr);
}

TEST_F(UserDataFileContainerTest, ExistenceAndFileInfoLookUnderTheRoot) {
    ASSERT_EQ(container->SetRootPath(WRoot()), QN_OK);
    support::WriteFileBytes(Root() + "profiles.xml", "mine");
    support::WriteFileBytes(Root() + "saves/deep/b.sav", "b");
    support::WriteFileBytes(elsewhere.Path() + "only-here.txt", "decoy");
    std::filesystem::create_directories(elsewhere.Path() + "only-here");

    EXPECT_TRUE(container->FileExists(L"profiles.xml"));
    EXPECT_FALSE(container->FileExists(L"only-here.txt"));
    // A folder does not count as a file, and a file does not count as a folder below, so the kind
    // is checked as well as the presence.
    EXPECT_FALSE(container->FileExists(L"saves"));
    EXPECT_TRUE(container->FolderExists(L"saves/deep"));
    EXPECT_FALSE(container->FolderExists(L"only-here"));
    EXPECT_FALSE(container->FolderExists(L"profiles.xml"));

    const wchar_t* extensions[] = {L".json", L".xml"};
    // The extensions are tried in order. profiles.json does not exist and profiles.xml does, so
    // matched becomes index 1; the 7 only shows that it is overwritten.
    uint32_t matched = 7;
    EXPECT_TRUE(container->FileExists(L"profiles", extensions, 2, &matched));
    EXPECT_EQ(matched, 1u);

    // Found files open through the container again, so the root is added once.
    std::unique_ptr<file::FileInfo> info(container->GetFileInfo(L"profiles", extensions, 2));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fullPath, L"profiles.xml");
    EXPECT_FALSE(info->packed);
    std::unique_ptr<base::Stream> stream(info->Open());
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadAll(stream.get()), "mine");
}

TEST_F(UserDataFileContainerTest, ListingsLookUnderTheRootAndNameFilesAsTheFileManagerDoes) {
    ASSERT_EQ(container->SetRootPath(WRoot()), QN_OK);
    support::WriteFileBytes(Root() + "profiles.xml", "p");
    support::WriteFileBytes(Root() + "saves/a.sav", "a");
    support::WriteFileBytes(Root() + "saves/deep/b.sav", "b");
    support::WriteFileBytes(elsewhere.Path() + "saves/decoy.sav", "decoy");

    std::vector<std::wstring> out;
    // With both flags set, the listing descends into deep and names entries relative to saves.
    // With both clear, below, it stays in saves and gives full paths under the root. The decoy in
    // the current folder never appears.
    EXPECT_EQ(container->EnumerateFiles(L"saves", out, true, true), QN_OK);
    EXPECT_EQ(Sorted(out), (std::vector<std::wstring>{L"a.sav", L"deep/b.sav"}));

    out.clear();
    EXPECT_EQ(container->EnumerateFiles(L"saves/", out, false, false), QN_OK);
    EXPECT_EQ(out, std::vector<std::wstring>{WRoot() + L"saves/a.sav"});

    out.clear();
    // An empty name lists the root itself; only its one folder comes back.
    EXPECT_EQ(container->EnumerateFolders(L"", out, true), QN_OK);
    EXPECT_EQ(out, std::vector<std::wstring>{L"saves"});

    out.clear();
    // A missing folder is not an error: the call succeeds and adds nothing.
    EXPECT_EQ(container->EnumerateFolders(L"missing", out, false), QN_OK);
    EXPECT_TRUE(out.empty());
}
