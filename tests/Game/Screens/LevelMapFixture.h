#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "ScreensFixture.h"
#include "support/Clicks.h"
#include "support/FontFiles.h"
#include "support/PublishedGameData.h"
#include "support/RecordingScreenRoutes.h"

namespace screenstest {

// The map's picture with the data set's entry names, drawn for the tests:
// the veil (the grid's area) at (100, 250), 803 x 383; the sample button's
// face at (130, 266), 80 x 80, so its centre is (170, 306); the star plate
// at (134, 334), 72 x 30. The grid then steps 110.5 across and 126.5 down.
inline const std::vector<PictureEntry>& LevelMapEntries() {
    static const std::vector<PictureEntry> entries = [] {
        std::vector<PictureEntry> list = {{"back", 24, 20, 976, 680},
                                          {"title", 292, 190, 440, 48},
                                          {"chapter_title", 352, 191, 320, 44},
                                          {"stars", 806, 187, 166, 54},
                                          {"1_60", 862, 192, 104, 44},
                                          {"menu/in", 190, 660, 220, 64},
                                          {"menu/ac", 190, 660, 220, 64},
                                          {"menu/sh", 186, 664, 228, 64},
                                          {"upgrades/in", 614, 660, 220, 64},
                                          {"upgrades/ac", 614, 660, 220, 64},
                                          {"upgrades/sh", 610, 664, 228, 64},
                                          {"arrow_left/in", 20, 420, 64, 64},
                                          {"arrow_left/ac", 20, 420, 64, 64},
                                          {"arrow_left/sh", 18, 422, 68, 68},
                                          {"arrow_right/in", 936, 420, 64, 64},
                                          {"arrow_right/ac", 936, 420, 64, 64},
                                          {"arrow_right/sh", 934, 422, 68, 68},
                                          {"lock_back", 100, 250, 803, 383},
                                          {"unlock_txt", 200, 440, 600, 120},
                                          {"level/in", 130, 266, 80, 80},
                                          {"level/ac", 130, 266, 80, 80},
                                          {"level/sh", 126, 270, 88, 88},
                                          {"level/locked", 130, 266, 80, 80},
                                          {"level/lock", 184, 258, 36, 36},
                                          {"level/star_back", 134, 334, 72, 30},
                                          {"level/star1", 137, 336, 26, 26},
                                          {"level/star2", 157, 336, 26, 26},
                                          {"level/star3", 177, 336, 26, 26}};
        for (int chapter = 1; chapter <= 8; ++chapter)
            list.push_back({"pictures/chapter_" + std::to_string(chapter), 232, 40, 560, 150});
        return list;
    }();
    return entries;
}

// The map with the start dialog and the shop recorded instead of opened.
class RecordingMap : public LevelSelectDialog {
public:
    QNResultEnum OpenLevelStart(int level) override {
        starts.push_back(level);
        return QN_OK;
    }
    QNResultEnum OpenUpgrades() override {
        ++upgrades;
        return QN_OK;
    }
    std::vector<int> starts;
    int upgrades = 0;
};

// The map's picture, the game's two larger fonts (a test font), a language
// table whose texts name their keys, a player and a level table of 160
// levels that opens a cluster at 35 stars, and the screen moves, the dialog
// routes and the dialogs' keeper recorded.
class LevelMapFixture : public ScreensFixture, protected support::PublishedGameData {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        WritePicture(folder.Path(), "data/gui/level_select", LevelMapEntries());
        resource::ResourcePtr<render::BMFont> font;
        ASSERT_NO_FATAL_FAILURE(LoadTestFont("big", &font));
        game::PublishedFont(game::FONT_MEDIUM) = font;
        game::PublishedFont(game::FONT_LARGE) = font;

        std::string xml = "<Lang><GUI><s id=\"LevelSelectLock\">LOCKED</s>";
        for (int n = 1; n <= 20; ++n)
            xml += "<s id=\"LevelSelectLevel" + std::to_string(n) + "\">L" + std::to_string(n) + "</s>";
        for (int n = 1; n <= 8; ++n)
            xml += "<s id=\"LevelSelectChapter" + std::to_string(n) + "\">CHAPTER " + std::to_string(n) + "</s>";
        support::WriteFileBytes(folder.Path() + "lang.xml", xml + "</GUI></Lang>");
        names.Allow(base::NameKind::File, L"lang.xml");
        lang::Lang::Instance()->Load(L"lang.xml");

        config.levels.resize(160);
        config.starsToUnlock = 35;
        PublishGameData();
        game::gScreenRoutes = &routes;
        game::gMainMenuCurrent = true;
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        WithdrawGameData();
        lang::Lang::Instance()->Unload();
        game::gMainMenuCurrent = true;
        ScreensFixture::TearDown();
    }

    // Every level of the first clusters with the same stars.
    void Complete(int clusters, int stars) {
        for (int level = 0; level < clusters * 20; ++level) profile->SetLevelStars(level, stars);
    }

    void Run(int updates, float dt = 0.05f) {
        for (int i = 0; i < updates; ++i) ASSERT_EQ(manager.Update(dt), QN_OK);
    }

    // A click at a control's position, its centre.
    void Click(const math::Vector3& at) { support::ClickAt(manager, input::Point{at.x, at.y}); }

    support::RecordingScreenRoutes routes;
};

}  // namespace screenstest
