// The HUD of a level from the built data set: the score, three quests (one
// of them done) and the limit bar part used, drawn through the OpenGL
// renderer and saved for a person to look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Graphics.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/hud/TimeLine.h"
#include "support/GameGLFixture.h"

namespace {

using gltest::Near;

// Clears each frame and is the reference colour: a sampled pixel within 2 of it counts as
// untouched, and one more than 8 away counts as drawn.
constexpr uint32_t kBackground = 0xFF1E2B3Au;

class HudGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        // Both containers are owned here and passed to the panels as raw pointers, so they must
        // stay open for the whole test body.
        interfacePicture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
        icons.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/quest_icons"));
        ASSERT_TRUE(interfacePicture && icons);
    }
    void TearDown() override {
        // Released before GameGLTest::TearDown runs, rather than at member destruction, which
        // would come only after it.
        interfacePicture.reset();
        icons.reset();
        GameGLTest::TearDown();
    }

    std::unique_ptr<file::ImageContainer> interfacePicture;
    std::unique_ptr<file::ImageContainer> icons;
};

TEST_F(HudGLTest, ScoreQuestsAndLimitBarStandLeftAndRightOfTheBoard) {
    layer::Layer hud;
    ScorePanel score;
    QuestPanel quests;
    TimeLine bar;
    ASSERT_EQ(score.Init(interfacePicture.get()), QN_OK);
    // The counter checks below read the first pair as kind 1 with target 30: twelve chips of kind
    // 1 show as "12/30".
    ASSERT_EQ(quests.Init(interfacePicture.get(), icons.get(), {{1, 30}, {6, 3}, {15, 5000}}), QN_OK);
    // A limit of 20 moves; after the seven CountMove calls the counter shows the 13 left.
    ASSERT_EQ(bar.InitMoves(interfacePicture.get(), 20), QN_OK);
    hud.AddChild(&score);
    hud.AddChild(&quests);
    hud.AddChild(&bar);

    score.AddPoints(12345);
    for (int i = 0; i < 12; ++i) static_cast<void>(quests.OnChipCollected(1));
    for (int i = 0; i < 3; ++i) quests.OnFigureCollected(1);
    static_cast<void>(quests.AddScore(2750));
    for (int i = 0; i < 7; ++i) bar.CountMove();
    // Three seconds of updates in 0.1 s steps before the counters are read and the frame is drawn.
    for (int i = 0; i < 30; ++i) {
        quests.Update(0.1f);
        bar.Update(0.1f);
    }
    EXPECT_EQ(score.GetText()->GetText(), L"12 345");
    EXPECT_EQ(quests.GetCounter(0)->GetText(), L"12/30");
    EXPECT_EQ(bar.GetCounter()->GetText(), L"13");

    Frame(kBackground, [&] {
        render::Graphics graphics(&render);
        EXPECT_EQ(hud.Draw(&graphics), QN_OK);
    });
    const std::vector<uint32_t> frame = Shot("game_hud");
    auto at = [&](int x, int y) { return At(frame, x, y); };
    EXPECT_TRUE(Near(at(600, 300), kBackground, 2)) << "the board's place stays free";
    EXPECT_FALSE(Near(at(150, 300), kBackground, 8)) << "the quest panel";
    EXPECT_FALSE(Near(at(150, 50), kBackground, 8)) << "the score panel";
    EXPECT_FALSE(Near(at(900, 500), kBackground, 8)) << "the limit bar";
    // The panels sit on the stack after hud and are destroyed before it, so they are detached
    // first rather than left as children of hud.
    hud.RemoveAllChildren(false, false);
}

}  // namespace
