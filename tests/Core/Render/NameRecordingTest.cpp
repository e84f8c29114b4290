// What the engine's look-ups record while names are recorded: the names the
// game asks for, found or not, and none of the files that follow from them
// (a picture's own files, a font's pages, a particle file's atlases, a pack's
// inner names, the player's files).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/NameRecorder.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/Posix/UserDataFileContainerPosix.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "ParticleFixture.h"
#include "support/FontFiles.h"
#include "support/PackBytes.h"
#include "support/PictureFolder.h"
#include "support/PrintRecordedName.h"

namespace {

using base::NameKind;
using base::NameRecorder;
using base::RecordedName;

// Builds on the particle fixture, so the tests share its temporary folder, its render and its
// particle system.
class NameRecordingTest : public particletest::ParticleFixture {
protected:
    void SetUp() override {
        // When the build cannot record names, the whole suite is skipped rather than failed.
        if (!NameRecorder::kAvailable) GTEST_SKIP() << "release builds record nothing";
    }
    void TearDown() override {
        // Stopping here keeps recording from running into later tests if a test fails before its
        // own Stop. The returned names are discarded.
        static_cast<void>(NameRecorder::Stop());
        // The FileManager is a single shared instance, so mounts added by one test would otherwise
        // stay for the next.
        file::FileManager::Instance()->mounts.clear();
        ParticleFixture::TearDown();
    }
    static std::vector<std::wstring> ImageExtensions() {
        return std::vector<std::wstring>(file::GetImageExtensions(),
                                         file::GetImageExtensions() + file::GetImageExtensionCount());
    }
};

TEST_F(NameRecordingTest, TheFileManagerRecordsEachPathAsItWasFoundOrAsked) {
    support::WriteFileBytes(folder.Path() + "data/gui/cursor.png", support::PngBytes(1, 1, {0xFFFFFFFFu}));
    support::WriteFileBytes(folder.Path() + "data/game.xml", "<Game/>");
    support::WriteFileBytes(folder.Path() + "sheets.dat", support::PackBytes({{u"levels.xml", "<Sheets/>"}}));
    support::WriteFileBytes(folder.Path() + "user/profiles.xml", "<Profiles/>");
    file::FileManager* files = file::FileManager::Instance();
    // Paths under data/sheets/ are served from inside the pack file sheets.dat.
    files->mounts = {{L"data/sheets/", folder.WPath() + L"sheets.dat"}};
    file::UserDataFileContainerPosix user;
    ASSERT_EQ(user.SetRootPath(folder.WPath() + L"user"), QN_OK);

    // Files written before recording starts are not recorded, so only the look-ups below count.
    NameRecorder::Start();
    std::unique_ptr<file::FileInfo> cursor(
        files->GetFileInfo(L"data/gui/cursor", file::GetImageExtensions(), file::GetImageExtensionCount()));
    EXPECT_TRUE(cursor);
    EXPECT_FALSE(std::unique_ptr<file::FileInfo>(
        files->GetFileInfo(L"data/gui/pointer", file::GetImageExtensions(), file::GetImageExtensionCount())));
    EXPECT_TRUE(files->FileExists(L"data/game.xml"));
    EXPECT_TRUE(std::unique_ptr<file::FileInfo>(files->GetFileInfo(L"data/sheets/levels.xml")));
    EXPECT_TRUE(std::unique_ptr<file::FileInfo>(user.GetFileInfo(L"profiles.xml")));
    EXPECT_TRUE(user.FileExists(L"profiles.xml"));

    // The found cursor is recorded with the extension that matched. The missing pointer is
    // recorded bare, as it was asked, and the pack entry is recorded by its mounted path. Nothing
    // from the user container appears.
    const std::vector<RecordedName> expected = {{NameKind::File, L"", L"data/game.xml"},
                                                {NameKind::File, L"", L"data/gui/cursor.png"},
                                                {NameKind::File, L"", L"data/gui/pointer"},
                                                {NameKind::File, L"", L"data/sheets/levels.xml"}};
    EXPECT_EQ(NameRecorder::Stop(), expected);
}

TEST_F(NameRecordingTest, APictureRecordsItsEntriesAndNotItsFiles) {
    // Writes a picture with two entries, "ok/in" and "frame", at the given rectangles.
    support::WritePicture(folder.Path(), "data/gui/box", {{"ok/in", 10, 20, 4, 2}, {"frame", 0, 0, 8, 8}});
    NameRecorder::Start();
    std::unique_ptr<file::ImageContainer> picture(file::FileManager::Instance()->OpenImageContainer(L"data/gui/box"));
    ASSERT_TRUE(picture);
    render::Image* image = nullptr;
    ASSERT_EQ(render.CreateImage(L"ok/in", picture.get(), image, nullptr), QN_OK);
    std::unique_ptr<render::Image> owned(image);
    EXPECT_EQ(picture->GetImageInfo(L"ok/none"), nullptr);
    EXPECT_FALSE(
        std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->OpenImageContainer(L"data/gui/none")));

    // Entries carry the picture's path in their first field. The picture's own image files never
    // appear, and the missing "data/gui/none" and "ok/none" are still recorded.
    const std::vector<RecordedName> expected = {{NameKind::Picture, L"", L"data/gui/box"},
                                                {NameKind::Picture, L"", L"data/gui/none"},
                                                {NameKind::Entry, L"data/gui/box", L"ok/in"},
                                                {NameKind::Entry, L"data/gui/box", L"ok/none"}};
    EXPECT_EQ(NameRecorder::Stop(), expected);
    owned->Release();
}

TEST_F(NameRecordingTest, EffectsAndTextsAreRecordedWhetherTheyExistOrNot) {
    NameRecorder::Start();
    ASSERT_EQ(system->LoadFile("fx2", &render), QN_OK);
    EXPECT_TRUE(Create("pop"));
    EXPECT_FALSE(Create("nothing"));
    EXPECT_TRUE(system->HasEmitter("still"));
    EXPECT_EQ(lang::GetString(L"GUI", L"Pause"), lang::Lang::Instance()->GetNotFoundText());

    // The expected list is not in call order: "nothing" was asked after "pop" but comes first.
    // Stop therefore returns names in a fixed order. The text is recorded even though the
    // not-found text came back.
    const std::vector<RecordedName> expected = {{NameKind::File, L"", L"data/fx/fx2.ptc"},
                                                {NameKind::Text, L"GUI", L"Pause"},
                                                {NameKind::Effect, L"", L"nothing"},
                                                {NameKind::Effect, L"", L"pop"},
                                                {NameKind::Effect, L"", L"still"}};
    EXPECT_EQ(NameRecorder::Stop(), expected) << "the atlases are the file's business";
}

TEST_F(NameRecordingTest, AFontRecordsItsDescriptionAndNotItsPages) {
    support::WriteTestFont(folder.Path() + "data/font/", "recorded");
    NameRecorder::Start();
    resource::ResourcePtr<render::BMFont> font =
        resource::ResourceManager::Instance()->Get<render::BMFont>(L"data/font/recorded");
    ASSERT_TRUE(font);
    font->SetRender(&render);
    ASSERT_EQ(font->Load(), QN_OK);
    // Loading the font reads page images as well, yet only the .fnt description is recorded.
    const std::vector<RecordedName> expected = {{NameKind::File, L"", L"data/font/recorded.fnt"}};
    EXPECT_EQ(NameRecorder::Stop(), expected);
    // The font is unloaded so that no texture is left behind for the fixture's teardown.
    static_cast<void>(font->UnLoad());
}

}  // namespace
