// The main menu of the built data set through the OpenGL renderer, built
// once with its still layers drawn into pictures and once without them,
// each layer drawn by itself: while the clouds drift across the sky, under
// the beams of light and past the hills, both give the same frames. Outside
// the buttons, the name, the logo, the spells and the copyright line, both
// show the scene the test lays itself from the picture's entries and the
// effects, back to front: the back, the clouds, the ground, the bushes, both
// beams, the glow, the trees and the flies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/MainMenu.h"
#include "support/GameGLFixture.h"
#include "support/PublishedGameData.h"
#include "support/RecordingSoundSink.h"

namespace {

constexpr uint32_t kClear = 0xFF000000u;

class MainMenuGLTest : public gametest::GameGLTest, protected support::PublishedGameData {
protected:
    DialogNavigator navigator;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        ASSERT_NO_FATAL_FAILURE(LoadBuiltGameData(&render));
        PublishGameData();
        // The dialogs open one another as in the game.
        DialogNavigator::SetInstance(&navigator);
    }
    void TearDown() override {
        layer::CachedLayer::SetCaching(true);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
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

    // The scene under the menu's controls laid by the test in the menu's
    // order, its effects advanced as the menu's are and drawn at the same
    // moments; cloudsOverBeams: the clouds drawn after both beams instead.
    std::vector<std::vector<uint32_t>> SceneMoments(bool cloudsOverBeams, int count, const std::string& look) {
        const std::unique_ptr<file::ImageContainer> picture(
            file::FileManager::Instance()->OpenImageContainer(MainMenu::kPicture));
        EXPECT_TRUE(picture);
        layer::Layer root;
        std::vector<std::unique_ptr<layer::Layer>> layers;
        std::vector<render::ParticleEmitter*> effects;
        auto image = [&](const wchar_t* entry) {
            layer::ImageLayer* built = CreateImageLayer(picture.get(), entry, &root).layer;
            layers.emplace_back(built);
            EXPECT_NE(built->GetImage(), nullptr) << entry;
        };
        auto effect = [&](const char* name, float x, float y, float warmUp) {
            render::ParticleEmitter* emitter = render::ParticleSystem::Peek()->CreateEmitter(name);
            ASSERT_NE(emitter, nullptr) << name;
            emitter->SetLoopMode(1);
            emitter->SetPosition(x, y, 0);
            emitter->SetState(render::PARTICLE_PLAYING);
            emitter->Update(0.0f);
            emitter->Update(warmUp);
            auto* particles = new layer::ParticlesLayer();
            particles->SetEmitter(emitter, true);
            layers.emplace_back(particles);
            root.AddChild(particles);
            effects.push_back(emitter);
        };
        auto clouds = [&] { effect("clouds", 1000.0f, 200.0f, 100.0f); };
        image(L"back/back");
        if (!cloudsOverBeams) clouds();
        for (const wchar_t* entry : {L"back/ground", L"middle/bushes", L"middle/light1", L"middle/light2"})
            image(entry);
        if (cloudsOverBeams) clouds();
        effect("vol_a", 60.0f, 160.0f, 0.0f);
        for (const wchar_t* entry : {L"middle/trees1", L"middle/trees2"}) image(entry);
        effect("fly", 900.0f, 450.0f, 0.0f);
        effect("fly", 120.0f, 450.0f, 2.0f);

        std::vector<std::vector<uint32_t>> frames;
        for (int moment = 0; moment < count; ++moment) {
            for (int i = 0; i < 8; ++i)
                for (render::ParticleEmitter* emitter : effects) emitter->Update(0.25f);
            Frame(kClear, [&] {
                render::Graphics graphics(&render);
                EXPECT_EQ(root.Draw(&graphics), QN_OK);
            });
            if (moment == 0) SaveLook(look, 1);
            frames.push_back(Read(0, 0, gametest::kScreenWidth, gametest::kScreenHeight));
        }
        root.RemoveAllChildren(false, false);
        return frames;
    }

    // The pixels that the layers over the scene may cover: the boxes of the
    // buttons' faces and bases, the name plate, the logo and the spells, a
    // pixel around each, and the rows of the copyright line.
    static std::vector<bool> Above() {
        std::vector<bool> above(static_cast<std::size_t>(gametest::kScreenWidth * gametest::kScreenHeight), false);
        const std::unique_ptr<file::ImageContainer> picture(
            file::FileManager::Instance()->OpenImageContainer(MainMenu::kPicture));
        EXPECT_TRUE(picture);
        if (!picture) return above;
        std::vector<std::wstring> entries = {L"buttons/name", L"buttons/player_name", L"logo", L"spell_2", L"spell_1"};
        for (const wchar_t* button : {L"play", L"profile", L"options", L"exit"})
            for (const wchar_t* face : {L"/in", L"/ac", L"/sh"})
                entries.push_back(L"buttons/" + std::wstring(button) + face);
        auto mark = [&](int x0, int y0, int x1, int y1) {
            for (int y = std::max(y0, 0); y < std::min(y1, gametest::kScreenHeight); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, gametest::kScreenWidth); ++x)
                    above[static_cast<std::size_t>(y * gametest::kScreenWidth + x)] = true;
        };
        for (const std::wstring& entry : entries) {
            const base::ImageInfo* info = picture->GetImageInfo(entry);
            EXPECT_NE(info, nullptr) << entry;
            if (!info) continue;
            const math::IntRect& r = info->rect;
            mark(r.x - 1, r.y - 1, r.x + r.width + 1, r.y + r.height + 1);
        }
        // The copyright line: half the small font's height around y 748.
        mark(0, 736, gametest::kScreenWidth, gametest::kScreenHeight);
        return above;
    }
    // The frame with those pixels cleared.
    static std::vector<uint32_t> Scene(std::vector<uint32_t> frame, const std::vector<bool>& above) {
        for (std::size_t i = 0; i < frame.size(); ++i)
            if (above[i]) frame[i] = 0;
        return frame;
    }

    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
};

// The clouds lie between the back and the ground, bushes and beams: a
// picture of still layers that draws over the clouds, or under the beams,
// shows in these frames. The scene laid by the test with the clouds over
// the beams differs from it where the menu's scene is compared.
TEST_F(MainMenuGLTest, ItsStillPicturesShowWhatItsLayersDrawnOneByOneShow) {
    constexpr int kMoments = 6;
    const std::vector<std::vector<uint32_t>> cached = Moments(true, kMoments, "main_menu_cached");
    const std::vector<std::vector<uint32_t>> plain = Moments(false, kMoments, "main_menu_plain");
    const std::vector<std::vector<uint32_t>> scene = SceneMoments(false, kMoments, "main_menu_scene");
    const std::vector<std::vector<uint32_t>> cloudsOver = SceneMoments(true, kMoments, "main_menu_clouds_over_beams");
    ASSERT_EQ(cached.size(), plain.size());
    ASSERT_EQ(scene.size(), plain.size());
    ASSERT_EQ(cloudsOver.size(), plain.size());
    const std::vector<bool> above = Above();
    bool cloudsShowUnderBeams = false;
    for (std::size_t moment = 0; moment < cached.size(); ++moment) {
        SCOPED_TRACE("at " + std::to_string(2 * (moment + 1)) + " s");
        EXPECT_TRUE(gltest::FramesNear(cached[moment], plain[moment], gametest::kScreenWidth, 2));
        const std::vector<uint32_t> expected = Scene(scene[moment], above);
        EXPECT_TRUE(gltest::FramesNear(Scene(plain[moment], above), expected, gametest::kScreenWidth, 2)) << "plain";
        EXPECT_TRUE(gltest::FramesNear(Scene(cached[moment], above), expected, gametest::kScreenWidth, 2)) << "cached";
        if (!gltest::FramesNear(Scene(cloudsOver[moment], above), expected, gametest::kScreenWidth, 2))
            cloudsShowUnderBeams = true;
    }
    EXPECT_TRUE(cloudsShowUnderBeams) << "no cloud lies under a beam where the scene is compared";
    // The clouds move: the moments are not one picture.
    EXPECT_FALSE(gltest::FramesNear(plain.front(), plain.back(), gametest::kScreenWidth, 8));
}

}  // namespace
