#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Fx/EmitterDef.h"
#include "Fx/ParticleFileWriter.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/controls/QuestCell.h"
#include "ScreensFixture.h"
#include "support/PublishedGameData.h"
#include "support/RecordingScreenRoutes.h"

namespace screenstest {

// The quest icons' picture: kind k's icon 20 + k wide at (k, 2 k), so that
// each one is told apart by its place and size.
inline std::vector<PictureEntry> QuestIconEntries() {
    const char* const names[] = {"any_chips", "red_chip",    "blue_chip",   "green_chip",  "yellow_chip", "any_figures",
                                 "g_figure",  "line_figure", "z_figure",    "bomb_figure", "any_bonus",   "bomb",
                                 "lightning", "chain_bomb",  "chain_light", "scores",      "slot"};
    std::vector<PictureEntry> entries;
    for (int k = 0; k < 17; ++k) entries.push_back({std::string("quest_icon/") + names[k], k, 2 * k, 20 + k, 30});
    return entries;
}

// The level dialogs' picture laid out as the data set's, with the
// summary's stars at places of their own.
inline std::vector<PictureEntry> StartEndEntries() {
    std::vector<PictureEntry> entries = {
        {"back", 182, 130, 660, 510},
        {"title", 272, 97, 480, 50},
        {"start/title_txt", 332, 97, 360, 50},
        {"start/tale", 222, 184, 580, 150},
        {"start/level_txt", 242, 192, 540, 134},
        {"start/quests", 222, 346, 580, 210},
        {"start/level_quest", 362, 352, 300, 42},
        {"start/cell", 472, 402, 80, 120},
        {"start/upgrades", 640, 610, 170, 40},
        {"end/stars", 322, 178, 380, 112},
        {"end/goals", 222, 298, 580, 202},
        {"end/quests_competed", 342, 302, 340, 38},
        {"end/cells", 472, 344, 80, 140},
        {"end/complete", 524, 456, 28, 28},
        {"end/score", 222, 516, 284, 54},
        {"end/score_txt", 274, 522, 96, 42},
        {"end/score_count", 380, 522, 116, 42},
        {"end/gems", 518, 516, 284, 54},
        {"end/gems_txt", 568, 522, 140, 42},
        {"end/gems_count", 716, 522, 76, 42},
    };
    const struct {
        const char* path;
        const char* faces[3];
        int x, y, w, h;
    } buttons[] = {{"start/menu", {"in", "ac", "sh"}, 240, 608, 120, 64},
                   {"start/done", {"in", "ac", "sh"}, 422, 602, 180, 76},
                   {"start/upgrades", {"in", "ac", "sh"}, 624, 608, 200, 64},
                   {"end/menu", {"menu_in", "menu_ac", "menu_sh"}, 270, 608, 120, 64},
                   {"end/restart", {"restart_in", "restart_ac", "restart_sh"}, 452, 608, 120, 64},
                   {"end/next", {"next_in", "next_ac", "next_sh"}, 619, 604, 150, 72}};
    for (const auto& b : buttons) {
        for (const char* face : b.faces) entries.push_back({std::string(b.path) + "/" + face, b.x, b.y, b.w, b.h});
    }
    for (int n = 1; n <= 3; ++n) {
        const std::string prefix = "end/star" + std::to_string(n) + "/";
        entries.push_back({prefix + "in", 300 + 100 * n, 200 + 2 * n, 80, 80});
        entries.push_back({prefix + "ac", 300 + 100 * n, 200 + 2 * n, 80, 80});
    }
    return entries;
}

// The language entries the level dialogs show, each its own key in
// brackets, the level title "Level".
inline std::string LanguageFile() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Lang><GUI>\n<e id=\"LevelTitle\">Level</e>\n";
    for (const char* key :
         {"LevelQuests", "LevelSelectUpgrades", "WinnerTitle", "LoserTitle", "SummaryGemsLabel", "SummaryScoreLabel",
          "SummaryQuestComplete", "Level_1_1_Description", "Level_2_6_Description", "Level_8_20_Description"})
        xml += std::string("<e id=\"") + key + "\">[" + key + "]</e>\n";
    return xml + "</GUI></Lang>\n";
}

// The level dialogs over the screens' fixture: the data set's picture
// layout, a level table of 160 levels with one quest each, a player with
// no progress, the particle effects the dialogs play, and the screen moves
// and the dialog routes recorded: a dialog is shown on its own (Show), and
// what it asks for next is recorded instead of opened.
class LevelDialogsFixture : public ScreensFixture, protected support::PublishedGameData {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        WritePicture(folder.Path(), "data/gui/start_end", StartEndEntries());
        WritePicture(folder.Path(), "data/gui/quest_icons", QuestIconEntries());
        support::WriteFileBytes(folder.Path() + "data/en_lang.xml", LanguageFile());
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        ReleaseQuestIcons();

        config.levels.resize(160);
        for (LevelConfig& level : config.levels) level.quests = {{0, 10}};
        PublishGameData();
        game::gScreenRoutes = &routes;
        game::gMainMenuCurrent = false;

        previousParticles = render::ParticleSystem::Peek();
        WriteEffects();
        particles = new render::ParticleSystem(registry);
        base::SetSingletonInstance(particles);
        particles->folder = "data/fx/";
        ASSERT_EQ(particles->LoadFile("fx2", &render), QN_OK);
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        WithdrawGameData();
        ReleaseQuestIcons();
        lang::Lang::Instance()->Unload();
        particles->UnloadAtlases();
        base::SetSingletonInstance(previousParticles);
        game::gMainMenuCurrent = false;
        ScreensFixture::TearDown();
    }

    // The dialogs' three effects: "btn_ef_0" and "star" loop, "btn_over_2"
    // is authored to play once, for 0.3 s.
    void WriteEffects() {
        support::WriteFileBytes(folder.Path() + "data/fx/dots.png",
                                support::PngBytes(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
        fx::ParticleFileWriter writer;
        writer.SetName("fx2");
        writer.AddAtlas("dots.png");
        for (const char* name : {"btn_ef_0", "star", "btn_over_2"}) {
            fx::ParticleKind kind;
            kind.rate = 20.0f;
            kind.life = {0.5f, 0.5f};
            fx::EmitterDef def;
            def.name = name;
            def.kinds = {kind};
            const bool once = std::string(name) == "btn_over_2";
            def.duration = once ? 0.3f : 1.0f;
            def.loop = !once;
            if (once) def.kinds.front().life = {0.2f, 0.2f};
            EXPECT_TRUE(writer.AddEmitter(def)) << name;
        }
        support::WriteFileBytes(folder.Path() + "data/fx/fx2.ptc", writer.ToString());
    }

    // Levels with the given quests; the table is as long as the list.
    void SetLevels(const std::vector<std::vector<LevelQuest>>& quests) {
        config.levels.assign(quests.size(), LevelConfig{});
        for (std::size_t i = 0; i < quests.size(); ++i) config.levels[i].quests = quests[i];
    }

    // Added as AddDialog adds it (a dialog that cannot be set up is
    // deleted): the top dialog once added, or null when it could not be.
    template <class D>
    D* Show(D* dialog) {
        EXPECT_NE(AddDialog(dialog), nullptr);
        return Top<D>();
    }

    // The top dialog, of the type asked for, once the frames asked for have
    // been added.
    template <class D>
    D* Top() {
        EXPECT_EQ(manager.Update(0.0f), QN_OK);
        const auto& frames = manager.GetFrames();
        return frames.empty() ? nullptr : dynamic_cast<D*>(frames.back().frame);
    }

    // Runs the frame manager for seconds in steps of dt.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds - 0.001f; t += dt) ASSERT_EQ(manager.Update(dt), QN_OK);
    }

    support::RecordingScreenRoutes routes;
    base::SingletoneRegistry registry;
    render::ParticleSystem* particles = nullptr;
    render::ParticleSystem* previousParticles = nullptr;
};

}  // namespace screenstest
