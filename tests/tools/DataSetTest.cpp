/*
 * Tests the data set builder against the game folder BuiltGameFolder provides once per test
 * program. A second build must give the same bytes, replace what was in its data folder, leave the
 * logo folder's other files, and refuse a folder not named data. A pack written from data/ must
 * serve each file with the folder's bytes, the sound effects must fit the audio sample cap, and
 * the data check must pass on the folder and on the pack. Tests that mount a pack change the
 * current folder for their duration and rely on TearDown to clear the mounts.
 */
#include "tools/databuild/DataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "Audio/SampleDecoder.h"
#include "BuiltDataSet.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/File/PackWriter.h"
#include "support/ScopedCurrentFolder.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"
#include "tools/datacheck/DataCheck.h"

namespace {

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        // Fails each test with the builder's own error when the shared game folder could not be
        // made.
        ASSERT_FALSE(game.empty()) << error;
    }
    void TearDown() override { file::FileManager::Instance()->mounts.clear(); }

    // The file manager keeps every pack it opened by its path, so each test
    // mounts its pack by a path of its own.
    static std::wstring PackPath(const support::TempFolder& folder) {
        // Mounts and WritePack take wide paths, so the UTF-8 folder path is widened.
        return base::ToWide(folder.Path() + "data.dat", base::ENCODING_UTF8);
    }

    void ExpectSameFiles(const std::string& expected, const std::string& actual, const std::string& what) {
        // Compares the sorted relative lists first; the ASSERT returns from this helper only, so a
        // test goes on to its next comparison when the lists differ.
        const std::vector<std::string> files = tools_test::ListFiles(expected);
        ASSERT_EQ(files, tools_test::ListFiles(actual)) << what;
        for (const std::string& name : files) {
            EXPECT_TRUE(support::ReadFileBytes(expected + name) == support::ReadFileBytes(actual + name))
                << what << ": " << name << " differs";
        }
    }

    std::string game;
};

TEST_F(DataSetTest, EveryBuildWritesTheSameBytes) {
    support::TempFolder again;
    std::string error;
    // The shared folder may be a copy of what the build wrote, so this checks an in-process build
    // against it.
    ASSERT_EQ(tools::BuildDataSet(again.Path() + "data", error), QN_OK) << error;
    ExpectSameFiles(game + "data/", again.Path() + "data/", "a second build in this process");
    ExpectSameFiles(game + "logo/", again.Path() + "logo/", "the logos of a second build");

    // The build ran the builder as a program of its own; its data folder
    // stands beside this test program.
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
    if (!std::filesystem::exists(beside / "font")) GTEST_SKIP() << "no data set beside " << beside;
    ExpectSameFiles(game + "data/", beside.string() + "/", "the build's data set");
}

TEST_F(DataSetTest, BuildingAgainReplacesWhatWasInTheDataFolder) {
    support::TempFolder folder;
    support::WriteFileBytes(folder.Path() + "data/gui/old_picture/layers.xml", "<Layers/>");
    // The logo folder beside it is shared with whoever put files there.
    support::WriteFileBytes(folder.Path() + "logo/readme.txt", "keep me");
    std::string error;
    // The target may end in a slash; the next test shows any folder not named data is refused.
    ASSERT_EQ(tools::BuildDataSet(folder.Path() + "data/", error), QN_OK) << error;
    // The old picture folder goes, and the file lists then match a clean build exactly.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "data/gui/old_picture"));
    EXPECT_EQ(tools_test::ListFiles(folder.Path() + "data"), tools_test::ListFiles(game + "data"));
    EXPECT_EQ(support::ReadFileBytes(folder.Path() + "logo/readme.txt"), "keep me");
    for (const std::string& name : tools_test::ListFiles(game + "logo"))
        EXPECT_TRUE(std::filesystem::exists(folder.Path() + "logo/" + name)) << name;
    EXPECT_FALSE(tools_test::ListFiles(game + "logo").empty());
}

// The builder clears its target, so a folder with another name is refused with its name in the
// error, and its files stay.
TEST_F(DataSetTest, RefusesAFolderNotNamedData) {
    support::TempFolder folder;
    support::WriteFileBytes(folder.Path() + "documents/letter.txt", "keep me");
    std::string error;
    EXPECT_EQ(tools::BuildDataSet(folder.Path() + "documents", error), QN_FAIL);
    EXPECT_NE(error.find("documents"), std::string::npos) << error;
    EXPECT_EQ(support::ReadFileBytes(folder.Path() + "documents/letter.txt"), "keep me");
}

TEST_F(DataSetTest, ThePackServesEveryFileWithTheFolderBytes) {
    // A game folder with the pack only, so nothing can come from loose files.
    support::TempFolder packed;
    std::string error;
    ASSERT_EQ(file::WritePack(base::ToWide(game + "data", base::ENCODING_UTF8), PackPath(packed), error), QN_OK)
        << error;
    support::ScopedCurrentFolder cwd(packed.Path());
    file::FileManager* files = file::FileManager::Instance();
    files->mounts = {{L"data/", PackPath(packed)}};

    const std::vector<std::string> names = tools_test::ListFiles(game + "data");
    ASSERT_FALSE(names.empty());
    std::vector<std::wstring> listed;
    // The pack's listing order is not asserted; it is sorted before comparing with the folder's
    // sorted list.
    EXPECT_EQ(QN_OK, files->EnumerateFiles(L"data/", listed, true, true));
    std::vector<std::string> listedNames;
    for (const std::wstring& name : listed) listedNames.push_back(base::ToNarrow(name, base::ENCODING_UTF8));
    std::sort(listedNames.begin(), listedNames.end());
    EXPECT_EQ(listedNames, names);

    for (const std::string& name : names) {
        std::unique_ptr<file::FileInfo> info(files->GetFileInfo(L"data/" + base::ToWide(name, base::ENCODING_UTF8)));
        ASSERT_TRUE(info) << name;
        // Being packed shows the bytes came from the pack; there are no loose files under the
        // current folder to read instead.
        EXPECT_TRUE(info->packed) << name;
        std::unique_ptr<base::Stream> stream(info->Open());
        ASSERT_TRUE(stream) << name;
        EXPECT_TRUE(support::ReadAll(*stream) == support::ReadFileBytes(game + "data/" + name))
            << name << " differs in the pack";
    }
}

// The game loads a sound effect whole, within the audio layer's cap: every
// effect of the data set fits under it, and the cap follows them, leaving
// room for effects ten times the longest rather than minutes of samples
// held in memory.
TEST_F(DataSetTest, EveryEffectFitsUnderTheSampleCapWhichFollowsThem) {
    const std::vector<std::string> names = tools_test::ListFiles(game + "data/sound");
    ASSERT_FALSE(names.empty());
    double longest = 0.0;
    for (const std::string& name : names) {
        const std::string bytes = support::ReadFileBytes(game + "data/sound/" + name);
        std::vector<float> pcm;
        EXPECT_TRUE(audio::DecodeSample(bytes.data(), bytes.size(), pcm)) << name << ": " << audio::GetLastError();
        // Halving the sample count treats the floats as two per frame: if the output rate were
        // 48000, 96000 floats would last one second.
        longest = std::max(longest, static_cast<double>(pcm.size() / 2) / audio::kOutputRate);
    }
    const double cap = static_cast<double>(audio::kMaxSampleFrames) / audio::kOutputRate;
    EXPECT_LE(longest, cap);
    // The longest is rounded up to whole seconds first: a longest effect of 1.3 s allows a cap up
    // to 20 s.
    EXPECT_LE(cap, 10.0 * std::ceil(longest)) << "the longest effect lasts " << longest << " s";
}

TEST_F(DataSetTest, TheDataCheckPassesOnTheFolderAndOnThePack) {
    {
        support::ScopedCurrentFolder cwd(game);
        // Checks the game's full requirements against the loose folder, with no mount.
        const tools::DataCheckReport report = tools::CheckDataSet(tools::GetRequiredData());
        for (const std::string& problem : report.problems) ADD_FAILURE() << "folder: " << problem;
        // The game's data set holds exactly three fonts, on the folder and again on the pack
        // below.
        EXPECT_EQ(report.fonts, 3);
        EXPECT_GE(report.pictures, 1);
        EXPECT_GE(report.images, 1);
    }
    support::TempFolder packed;
    std::string error;
    ASSERT_EQ(file::WritePack(base::ToWide(game + "data", base::ENCODING_UTF8), PackPath(packed), error), QN_OK)
        << error;
    // The logos stand beside the pack, as beside the game.
    std::filesystem::copy(game + "logo", packed.Path() + "logo");
    support::ScopedCurrentFolder cwd(packed.Path());
    file::FileManager::Instance()->mounts = {{L"data/", PackPath(packed)}};
    const tools::DataCheckReport report = tools::CheckDataSet(tools::GetRequiredData());
    for (const std::string& problem : report.problems) ADD_FAILURE() << "pack: " << problem;
    EXPECT_EQ(report.fonts, 3);
}

}  // namespace
