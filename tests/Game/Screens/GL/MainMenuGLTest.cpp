// The main menu of the built data set through the OpenGL renderer, built
// once with its still layers drawn into pictures and once without them,
// each layer drawn by itself: while the clouds drift across the sky, under
// the beams of light and past the hills, both give the same frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/CachedLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/GameGLFixture.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/MainMenu.h"
#include "support/PublishedGameData.h"
#include "support/RecordingSoundSink.h"

namespace {

constexpr uint32_t kClear = 0xFF000000u;

class MainMenuGLTest : public gametest::GameGLTest, protected support::PublishedGameData {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        ASSERT_NO_FATAL_FAILURE(LoadBuiltGameData(&render));
        PublishGameData();
    }
    void TearDown() override {
        layer::CachedLayer::SetCaching(true);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        WithdrawGameData();
        GameGLTest::TearDown();
    }

    // A new menu, built with or without pictures of its still layers,
    // drawn every two seconds of its effects' time; the frames read.
    std::vector<std::vector<uint32_t>> Moments(bool caching, int count, const std::string& look) {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        layer::CachedLayer::SetCaching(caching);
        auto* menu = new MainMenu();
        EXPECT_EQ(menu->Init(), QN_OK);
        EXPECT_EQ(manager.AddFrame(menu, false, true, false), QN_OK);
        std::vector<std::vector<uint32_t>> frames;
        for (int moment = 0; moment < count; ++moment) {
            for (int i = 0; i < 8; ++i) EXPECT_EQ(manager.OnUpdate(0.25f), QN_OK);
            Frame(kClear, [&] {
                render::Graphics graphics(&render);
                EXPECT_EQ(manager.Draw(&graphics), QN_OK);
            });
            if (moment == 0) SaveLook(look, 1);
            frames.push_back(Read(0, 0, gametest::kScreenWidth, gametest::kScreenHeight));
        }
        return frames;
    }

    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
};

// The clouds lie between the back and the ground, bushes and beams: a
// picture of still layers that draws over the clouds, or under the beams,
// shows in these frames.
TEST_F(MainMenuGLTest, ItsStillPicturesShowWhatItsLayersDrawnOneByOneShow) {
    constexpr int kMoments = 6;
    const std::vector<std::vector<uint32_t>> cached = Moments(true, kMoments, "main_menu_cached");
    const std::vector<std::vector<uint32_t>> plain = Moments(false, kMoments, "main_menu_plain");
    ASSERT_EQ(cached.size(), plain.size());
    for (std::size_t moment = 0; moment < cached.size(); ++moment)
        EXPECT_TRUE(gltest::FramesNear(cached[moment], plain[moment], gametest::kScreenWidth, 2))
            << "at " << 2 * (moment + 1) << " s";
    // The clouds move: the moments are not one picture.
    EXPECT_FALSE(gltest::FramesNear(plain.front(), plain.back(), gametest::kScreenWidth, 8));
}

}  // namespace
