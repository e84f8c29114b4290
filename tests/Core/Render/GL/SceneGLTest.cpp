// A key-frame scene of two textured meshes, written by the data-set writers
// into a temporary data folder, played by a scene layer and drawn through
// the OpenGL renderer at three times; pixels read back at known places.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/Animation/AnimData.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "RenderGLFixture.h"
#include "support/ImageFiles.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/scenewriter/MeshLibraryWriter.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

using animation::AnimRecord;
using gltest::Hex;
using gltest::Near;
using tools::Scene;
using tools::SceneChannel;
using tools::SceneObject;

constexpr int kFrameWidth = 128;
constexpr int kFrameHeight = 96;
constexpr uint32_t kBackground = 0xFF202830u;
constexpr uint32_t kRed = 0xFFE5393Bu;
constexpr uint32_t kBlue = 0xFF2F7FE0u;
constexpr uint32_t kYellow = 0xFFF5C518u;

// A bar 40 x 20 centred on the parent object, red over yellow (so the
// texture's way up shows), which turns a quarter clockwise per second; a blue 10 x 10 square on a child 30 to the
// parent's right, which orbits with it and dissolves over two seconds.
Scene Orbit() {
    Scene scene;
    scene.name = "orbit";
    scene.endTime = 2.0f;
    SceneObject bar("bar");
    bar.library = "shapes";
    bar.mesh = "bar";
    bar.Channel(AnimRecord::CHANNEL_BANK) = SceneChannel().Key(0, 0).Key(2, math::TwoPi / 2.0f);
    const int parent = scene.Add(bar);
    SceneObject dot("dot");
    dot.library = "shapes";
    dot.mesh = "dot";
    dot.parent = parent;
    dot.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel::Constant(30);
    dot.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel().Key(0, 0).Key(2, 1);
    scene.Add(dot);
    return scene;
}

class SceneGLTest : public gltest::RenderGLTest {
protected:
    void SetUp() override {
        const std::string data = folder.Path() + "data/scene/";
        std::vector<uint32_t> twoTone(64, kRed);
        std::fill(twoTone.begin() + 32, twoTone.end(), kYellow);
        support::WriteFileBytes(data + "images/bar.png", support::PngBytes(8, 8, twoTone));
        support::WriteFileBytes(data + "images/blue.png", support::PngBytes(8, 8, std::vector<uint32_t>(64, kBlue)));
        tools::MeshLibraryFile library;
        library.meshes.push_back(tools::LibraryMesh::Quad("bar", "bar.png", -20, -10, 40, 20));
        library.meshes.push_back(tools::LibraryMesh::Quad("dot", "blue.png", -5, -5, 10, 10));
        std::string error;
        ASSERT_EQ(tools::SaveMeshLibrary(library, data + "shapes.lib", error), QN_OK) << error;
        ASSERT_EQ(tools::SaveScene(Orbit(), data + "orbit.scn", error), QN_OK) << error;

        ASSERT_NO_FATAL_FAILURE(Start(true, kFrameWidth, kFrameHeight));
        scene = resource::ResourceManager::Instance()->Get<animation::AnimData>(L"data/scene/orbit.scn");
        ASSERT_TRUE(scene);
        scene->SetRender(&render);
        ASSERT_EQ(scene->Load(), QN_OK);
        layer = std::make_unique<layer::SceneLWLayer>();
        ASSERT_EQ(layer->SetAnimData(scene), QN_OK);
        layer->SetPosition(math::Vector3{64, 48, 0});
    }

    void TearDown() override {
        layer.reset();
        scene.Reset();
        RenderGLTest::TearDown();
    }

    // The scene at that time, drawn and read back (opaque, as the window
    // shows it); the frame is saved for a person to look at.
    std::vector<uint32_t> DrawAt(float time, const std::string& look) {
        EXPECT_EQ(layer->SetTime(time), QN_OK);
        Frame(kBackground, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(layer->Draw(&graphics), QN_OK);
        });
        SaveLook(look, 4);
        std::vector<uint32_t> frame = Read(0, 0, kFrameWidth, kFrameHeight);
        for (uint32_t& pixel : frame) pixel |= 0xFF000000u;
        return frame;
    }

    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return frame[static_cast<std::size_t>(y * kFrameWidth + x)];
    }

    // Half of each channel of a over b.
    static uint32_t Half(uint32_t a, uint32_t b) {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= static_cast<uint32_t>((gltest::Channel(a, shift) + gltest::Channel(b, shift)) / 2) << shift;
        return out;
    }

    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    resource::ResourcePtr<animation::AnimData> scene;
    std::unique_ptr<layer::SceneLWLayer> layer;
};

struct Probe {
    int x;
    int y;
    uint32_t expected;
};

TEST_F(SceneGLTest, ParentTurnsAndTheChildOrbitsAndDissolves) {
    // Start: the bar lies flat over x 44..84, y 38..58, red on top; the dot
    // sits at (94, 48), opaque.
    const std::vector<uint32_t> start = DrawAt(0.0f, "scene_start");
    for (const Probe& p :
         {Probe{64, 42, kRed}, Probe{46, 39, kRed}, Probe{82, 56, kYellow}, Probe{94, 48, kBlue}, Probe{90, 44, kBlue},
          Probe{64, 30, kBackground}, Probe{86, 48, kBackground}, Probe{94, 60, kBackground}})
        EXPECT_TRUE(Near(At(start, p.x, p.y), p.expected, 3)) << "start " << p.x << "," << p.y;

    // After one second the bar stands upright (x 54..74, y 28..68), turned
    // clockwise on screen: its red top faces right, and the dot has swung
    // below it to (64, 78), half dissolved.
    const std::vector<uint32_t> middle = DrawAt(1.0f, "scene_middle");
    for (const Probe& p :
         {Probe{70, 31, kRed}, Probe{58, 65, kYellow}, Probe{80, 48, kBackground},
          Probe{64, 78, Half(kBlue, kBackground)}, Probe{64, 18, kBackground}, Probe{94, 48, kBackground}})
        EXPECT_TRUE(Near(At(middle, p.x, p.y), p.expected, 4)) << "middle " << p.x << "," << p.y;

    // At the end the bar lies flat again, turned half round (red below), and
    // the dot, now on the left at (34, 48), is gone.
    const std::vector<uint32_t> end = DrawAt(2.0f, "scene_end");
    for (const Probe& p :
         {Probe{48, 54, kRed}, Probe{80, 42, kYellow}, Probe{64, 32, kBackground}, Probe{34, 48, kBackground}})
        EXPECT_TRUE(Near(At(end, p.x, p.y), p.expected, 3)) << "end " << p.x << "," << p.y;
}

}  // namespace
