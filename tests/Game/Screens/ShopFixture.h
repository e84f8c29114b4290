/*
 * Sets up a world for testing the shop and its tutorial. Base SetUp runs first, then this one
 * writes both picture layouts into the test folder and publishes one test font in every game font
 * slot. It then writes a language file whose texts echo their ids, loads the upgrades table into
 * the config before publishing the game data, and loads a three-player profile store. TearDown
 * undoes this in reverse: frames go first, then the published data, the language and the font, and
 * base TearDown runs last. Run, Click and FramesOf let a test drive the frame manager and find the
 * dialogs it shows.
 */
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
#include "ScreensFixture.h"
#include "support/Clicks.h"
#include "support/FontFiles.h"
#include "support/ProfileFiles.h"
#include "support/PublishedGameData.h"
#include "support/Sheets.h"

namespace screenstest {

// The shop's picture laid out as the game's: a 1024-wide plate at the
// origin, the strip's window over 90..934, large icons twice the small ones.
inline std::vector<PictureEntry> ShopPictureEntries() {
    std::vector<PictureEntry> entries = {
        {"tale", 0, 0, 1024, 768},
        {"price_icon", 530, 570, 36, 36},
        {"menu_title", 332, 20, 360, 50},
        {"bonus_title_txt", 262, 360, 500, 44},
        {"bonus_txt", 232, 466, 560, 84},
        {"player_coins_txt", 324, 97, 270, 44},
        {"player_coins", 602, 97, 140, 44},
        {"bonus_cost", 554, 562, 130, 44},
        {"bonus_price_txt", 344, 556, 180, 56},
        {"done/in", 422, 662, 180, 68},
        {"done/ac", 422, 662, 180, 68},
        {"done/sh", 422, 662, 180, 68},
        {"level/level_back", 400, 415, 158, 36},
        {"level/full", 410, 422, 22, 22},
        {"level/plus_in", 572, 407, 52, 52},
        {"level/plus_ac", 572, 407, 52, 52},
        {"level/plus_sh", 572, 407, 52, 52},
        {"pages/pages_back", 502, 620, 20, 20},
        {"pages/pages_full", 502, 620, 20, 20},
        {"icons/slide_box", 90, 155, 844, 200},
    };
    // The small and large icons of each kind share one centre: 462 + 100/2 = 512 and 205 + 100/2 =
    // 255, and 412 + 200/2 = 512 and 155 + 200/2 = 255. That is also the centre of the strip's
    // box, 90 + 844/2 = 512.
    for (const char* kind : {"time", "lightning", "chain_light", "bomb", "chain_bomb", "slot", "luck"}) {
        entries.push_back({std::string("icons/inactive/") + kind, 462, 205, 100, 100});
        entries.push_back({std::string("icons/activ/") + kind, 412, 155, 200, 200});
    }
    return entries;
}

// Lays out the tutorial picture centred on x = 512. The plate runs from 212 to 812, and the ten
// step pictures share one 400 x 250 rectangle from 312 to 712.
inline std::vector<PictureEntry> TutorialPictureEntries() {
    std::vector<PictureEntry> entries = {
        {"title", 212, 100, 600, 590},           {"tutor/levels_back", 412, 160, 200, 40},
        {"tutor/tutor_title", 332, 95, 360, 50}, {"tutor/step_1_10", 422, 162, 180, 36},
        {"tutor/tutor_txt", 252, 490, 520, 110},
    };
    for (const char* face : {"in", "ac", "sh"}) {
        // The back button at 260..380 and the next button at 644..764 mirror each other about x =
        // 512, since 1024 - 380 = 644. All three faces of each button share one rectangle.
        entries.push_back({std::string("buttons/back/") + face, 260, 620, 120, 50});
        entries.push_back({std::string("buttons/next/") + face, 644, 620, 120, 50});
    }
    for (int pic = 1; pic <= 10; ++pic)
        entries.push_back({"tutor/tutor_pics/pic" + std::to_string(pic), 312, 222, 400, 250});
    return entries;
}

// The two pictures, the game's three fonts (a test font), a language file
// whose every GUI text is its own key, the upgrades table and a profiles
// store with three players (Bob current), all published as the game's.
class ShopFixture : public ScreensFixture, protected support::PublishedGameData {
protected:
    // The pictures, the font and the language must be in place before PublishGameData and the
    // profiles, which come last. Each ASSERT_NO_FATAL_FAILURE stops SetUp at the first helper that
    // fails, so a test never runs half set up.
    void SetUp() override {
        ScreensFixture::SetUp();
        WritePicture(folder.Path(), "data/gui/upgrade", ShopPictureEntries());
        WritePicture(folder.Path(), "data/gui/tutorial", TutorialPictureEntries());
        ASSERT_NO_FATAL_FAILURE(LoadTestFont("test", &font));
        // Every game font slot holds the same resource, so texts of any size draw with the test
        // font.
        for (int i = 0; i < game::FONT_COUNT; ++i) game::PublishedFont(static_cast<game::GameFont>(i)) = font;
        WriteLanguage();

        // The upgrades come from a sheet of valid rows and are loaded into config before
        // PublishGameData, so the published data carries them.
        std::unique_ptr<data::GameDataXml> book = playtest::Book(playtest::UpgradesSheet(playtest::ValidUpgradeRows()));
        ASSERT_EQ(config.upgrades.Load(*book), QN_OK);
        PublishGameData();
        ASSERT_NO_FATAL_FAILURE(LoadProfiles(support::kThreePlayersProfiles));
    }
    void TearDown() override {
        // Frames are removed before the data and the language they were built over are withdrawn.
        static_cast<void>(manager.RemoveAllFrames(true, true));
        WithdrawGameData();
        lang::Lang::Instance()->Unload();
        // The font handle is released here, before the base teardown.
        font = resource::ResourcePtr<render::BMFont>();
        ScreensFixture::TearDown();
    }

    // Each GUI text equals its own id, so a test can recognise a label by its key.
    void WriteLanguage() {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Lang>\n<GUI>\n";
        std::vector<std::string> keys = {"LevelSelectUpgrades", "PlayerCoinsText", "BonusPriceText",
                                         "FullBonusPriceText",  "TutorialTitle",   "TutorialSteps"};
        // Seven bonus kinds, the same count as the icon kinds in the shop's picture. Each kind
        // gets one title and six level texts, 7 + 42 = 49 keys. With the six screen keys and ten
        // tutorial descriptions that makes 65 entries.
        for (int kind = 0; kind < 7; ++kind) {
            keys.push_back("LevelSelectBonusTitle" + std::to_string(kind));
            for (int level = 0; level < 6; ++level)
                keys.push_back("LevelSelectBonus" + std::to_string(kind) + "_" + std::to_string(level));
        }
        for (const char* suffix : {"1_1", "1_2", "2", "5", "6_1", "6_2", "15_1", "15_2", "16", "bonus"})
            keys.push_back(std::string("TutorialDescription_") + suffix);
        for (const std::string& key : keys) xml += "<T id=\"" + key + "\">" + key + "</T>\n";
        support::WriteFileBytes(folder.Path() + "data/en_lang.xml", xml + "</GUI>\n</Lang>\n");
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        // With an empty not-found text, an id missing from the file gives empty text.
        lang::Lang::Instance()->SetNotFoundText(L"");
    }

    void Run(int updates, float dt = 0.1f) {
        // A failing update ends this helper through ASSERT_EQ but not the calling test. Callers
        // that must stop wrap the call in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < updates; ++i) ASSERT_EQ(manager.Update(dt), QN_OK);
    }
    // A press and a release at the point, through the frame manager.
    void Click(const input::Point& at) { support::ClickAt(manager, at); }
    // The frames of that class in the manager, bottom to top.
    template <class T>
    std::vector<T*> FramesOf() {
        std::vector<T*> found;
        for (const widget::FrameEntry& entry : manager.GetFrames())
            if (auto* frame = dynamic_cast<T*>(entry.frame)) found.push_back(frame);
        return found;
    }

    // Holding the handle here keeps the font loaded for as long as the published slots point at
    // it.
    resource::ResourcePtr<render::BMFont> font;
};

}  // namespace screenstest
