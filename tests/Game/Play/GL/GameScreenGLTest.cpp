// The game screen of a level from the built data set, through the frame
// manager and the OpenGL renderer: the cluster's background, the panels,
// the chessboard with its chips and the HUD, saved for a person to look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Core/Lang/Lang.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/GameGLFixture.h"
#include "Game/Play/GameConfig.h"
#include "Game/Play/GameProfile.h"
#include "Game/Play/GameScreen.h"
#include "Game/Play/ZorvekBoard.h"
#include "GameData.h"
#include "ProfileStore.h"
#include "support/RecordingSoundSink.h"

namespace {

using gltest::Near;

constexpr uint32_t kClear = 0xFF000000u;

// Opens no dialog: there are none yet.
class NoLinks : public FieldLinks {
public:
    QNResultEnum OpenIngameMenu(IngameDialogListener*) override { return QN_FAIL; }
    QNResultEnum OpenLevelSummary(int, LevelResult*, LevelSummaryDialogListener*) override { return QN_OK; }
    void ShowLevelTutorial(int) override {}
    void ShowMainMenu() override {}
};

class GameScreenGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameData(&render, config));
        game::gConfig = &config;
        profile = std::make_unique<GameProfile>(*store.profiles);
        game::gProfile = profile.get();
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        render::ParticleSystem::Instance()->UnloadAtlases();
        profile.reset();
        GameGLTest::TearDown();
    }

    // The level played up to its first move, drawn and saved.
    std::vector<uint32_t> ShowLevel(int level, const std::string& look) {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        auto* screen = new GameScreen(level, &sounds, &links);
        EXPECT_EQ(screen->Init(), QN_OK);
        EXPECT_EQ(manager.AddFrame(screen, false, true, false), QN_OK);
        for (int i = 0; i < 300 && screen->GetField()->GetState() != GameField::STATE_PLAYING; ++i)
            EXPECT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
        EXPECT_EQ(screen->GetField()->GetState(), GameField::STATE_PLAYING);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
        Frame(kClear, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager.Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }

    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
    NoLinks links;
    GameConfig config;
    playtest::ProfileStore store;
    std::unique_ptr<GameProfile> profile;
};

TEST_F(GameScreenGLTest, TheFirstLevelAndALevelOfTheFifthCluster) {
    for (int level : {0, 80}) {
        SCOPED_TRACE(level);
        const std::vector<uint32_t> frame = ShowLevel(level, "game_screen_level_" + std::to_string(level + 1));
        EXPECT_FALSE(Near(At(frame, 5, 5), kClear, 4)) << "the background covers the screen";
        EXPECT_FALSE(Near(At(frame, 1019, 763), kClear, 4));
        EXPECT_FALSE(Near(At(frame, 576, 324), kClear, 4)) << "the board";
        EXPECT_FALSE(Near(At(frame, 150, 50), kClear, 4)) << "the score panel";
    }
}

}  // namespace
