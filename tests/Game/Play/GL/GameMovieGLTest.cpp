// A level's background scene with still objects on both sides of moving
// ones, played by the game's background movie and drawn through the OpenGL
// renderer: once with its still objects in pictures and once as one scene,
// each object drawn by itself in the scene's depth order. While a cloud
// drifts under a post and a bird comes from behind it to its front, both
// give the same frames, also when the still sign over the post adds its
// colour to what lies below it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/CachedLayer.h"
#include "Core/Render/GL/RenderGLFixture.h"
#include "Core/Render/Graphics.h"
#include "Game/Play/field/GameMovie.h"
#include "Game/Play/ui/GameShared.h"
#include "support/ImageFiles.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/scenewriter/MeshLibraryWriter.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

using animation::AnimRecord;
using tools::SceneChannel;
using tools::SceneObject;

constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 120;
constexpr uint32_t kClear = 0xFF000000u;
// The cluster whose background the test writes: no other test uses it.
constexpr int kCluster = 41;

// One flat square of a colour, as the mesh's picture.
struct Piece {
    const char* name;
    uint32_t argb;
    float x, y, width, height;
};

const Piece kPieces[] = {
    {"back", 0xFF203040u, -80, -60, 160, 120}, {"haze", 0x80A0C0E0u, -80, 10, 160, 50},
    {"cloud", 0xFFF0F0F0u, -15, -15, 30, 30},  {"post", 0xC0D03030u, -10, -50, 20, 100},
    {"sign", 0xFFE0C020u, -30, -40, 60, 14},   {"bird", 0xFF103018u, -6, -6, 12, 12},
};

SceneObject Object(const std::string& name, float depth) {
    SceneObject object(name);
    object.library = "42_bg";
    object.mesh = name;
    object.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel::Constant(depth);
    return object;
}

// Back to front: the back and a translucent haze stand still; a cloud
// drifts across at y 20 (x -100 at 0 s to 100 at 4 s, under the post from
// 1.75 s to 2.25 s); the post and the sign across it stand still. A bird
// flies down the post (y -70 to 70) and comes nearer (z -17 to -5): behind
// the post until 2.33 s, in front of it after. An additive sign adds its
// colour to what lies below it.
tools::Scene Background(bool additiveSign) {
    tools::Scene scene;
    scene.name = "42_bg";
    scene.endTime = 4.0f;
    scene.Add(Object("back", -30));
    scene.Add(Object("haze", -25));
    SceneObject cloud = Object("cloud", -20);
    cloud.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel().Key(0, -100).Key(4, 100);
    cloud.Channel(AnimRecord::CHANNEL_POSITION_Y) = SceneChannel::Constant(20);
    scene.Add(cloud);
    scene.Add(Object("post", -10));
    SceneObject sign = Object("sign", -8);
    sign.additive = additiveSign;
    scene.Add(sign);
    SceneObject bird = Object("bird", -17);
    bird.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel::Constant(5);
    bird.Channel(AnimRecord::CHANNEL_POSITION_Y) = SceneChannel().Key(0, -70).Key(4, 70);
    bird.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel().Key(0, -17).Key(4, -5);
    scene.Add(bird);
    return scene;
}

class GameMovieGLTest : public gltest::RenderGLTest {
protected:
    void SetUp() override {
        tools::MeshLibraryFile library;
        for (const Piece& piece : kPieces) {
            const std::string picture = std::string(piece.name) + ".png";
            support::WriteFileBytes(Data() + "images/" + picture,
                                    support::PngBytes(4, 4, std::vector<uint32_t>(16, piece.argb)));
            library.meshes.push_back(
                tools::LibraryMesh::Quad(piece.name, picture, piece.x, piece.y, piece.width, piece.height));
        }
        std::string error;
        ASSERT_EQ(tools::SaveMeshLibrary(library, Data() + "42_bg.lib", error), QN_OK) << error;
        ASSERT_NO_FATAL_FAILURE(Start(true, kFrameWidth, kFrameHeight));
        game::gRender = &render;
    }
    void TearDown() override {
        layer::CachedLayer::SetCaching(true);
        game::gRender = nullptr;
        RenderGLTest::TearDown();
    }

    // The background loaded with or without pictures of its still objects,
    // its design centre at the frame's, drawn at each time; the frames read.
    std::vector<std::vector<uint32_t>> Moments(bool caching, const std::vector<float>& times, const std::string& look) {
        layer::CachedLayer::SetCaching(caching);
        GameMovie movie;
        EXPECT_EQ(movie.Load(kCluster), QN_OK);
        movie.GetLayer()->SetPosition(math::Vector3{kFrameWidth / 2.0f - static_cast<float>(game::kDesignWidth) / 2,
                                                    kFrameHeight / 2.0f - static_cast<float>(game::kDesignHeight) / 2,
                                                    0.0f});
        std::vector<std::vector<uint32_t>> frames;
        float now = 0.0f;
        for (float time : times) {
            EXPECT_EQ(movie.OnUpdate(time - now), QN_OK);
            now = time;
            Frame(kClear, [&] {
                render::Graphics graphics(&render);
                EXPECT_EQ(movie.GetLayer()->Draw(&graphics), QN_OK);
            });
            SaveLook(look + "_" + std::to_string(static_cast<int>(time * 10.0f)), 4);
            frames.push_back(Read(0, 0, kFrameWidth, kFrameHeight));
        }
        return frames;
    }

    std::string Data() const { return folder.Path() + "data/scene/"; }

    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
};

TEST_F(GameMovieGLTest, ItsStillPicturesKeepTheScenesOrderWhileObjectsMoveAcrossThem) {
    const std::vector<float> times = {0.5f, 1.8f, 2.0f, 2.6f, 3.5f};
    const struct {
        const char* name;
        bool additiveSign;
    } cases[] = {{"plain", false}, {"additive sign", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_EQ(tools::SaveScene(Background(c.additiveSign), Data() + "42_bg.scn", error), QN_OK) << error;
        const std::string look = std::string("game_movie_") + (c.additiveSign ? "additive_" : "");
        const std::vector<std::vector<uint32_t>> cached = Moments(true, times, look + "cached");
        const std::vector<std::vector<uint32_t>> plain = Moments(false, times, look + "plain");
        ASSERT_EQ(cached.size(), plain.size());
        for (std::size_t i = 0; i < cached.size(); ++i)
            EXPECT_TRUE(gltest::FramesNear(cached[i], plain[i], kFrameWidth, 2)) << "at " << times[i] << " s";
        // The frame's centre (80, 60) is the scene's. At 2 s the post shows
        // over the middle of the cloud and over the bird; at 2.6 s the bird
        // is in front of the post. The sign's top left corner lies over the
        // back alone.
        auto at = [&](std::size_t moment, int x, int y) {
            return plain[moment][static_cast<std::size_t>(y * kFrameWidth + x)] | 0xFF000000u;
        };
        EXPECT_FALSE(gltest::Near(at(2, 80, 80), 0xFFF0F0F0u, 8)) << "the post tints the cloud";
        EXPECT_FALSE(gltest::Near(at(2, 85, 60), 0xFF103018u, 8)) << "the post tints the bird";
        EXPECT_TRUE(gltest::Near(at(3, 85, 81), 0xFF103018u, 3)) << gltest::Hex(at(3, 85, 81));
        const uint32_t sign = c.additiveSign ? 0xFFFFF060u : 0xFFE0C020u;
        EXPECT_TRUE(gltest::Near(at(0, 50, 20), sign, 3)) << gltest::Hex(at(0, 50, 20));
    }
}

}  // namespace
