/*
 * Tests of SceneLWLayer playing scenes built over a library of four textured squares. Play writes
 * a Scene, loads it through the fixture and gives it to a fresh layer, which builds one object
 * layer per record. DrawFrame draws a single frame into the recording renderer and expects no
 * errors. DrawnMeshes maps each recorded draw back to a mesh number by its texture. The tests
 * cover depth sorting and its stability, composed parent transforms, playback time, record flags,
 * hiding, deleting the object layers, and releasing the scene.
 */
#include "Core/Layer/SceneLWLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/Mesh.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Animation/SceneFixture.h"
#include "Core/Layer/MeshLWLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"

namespace {

using animation::AnimRecord;
using layer::SceneLWLayer;
using tools::LibraryMesh;
using tools::MeshLibraryFile;
using tools::Scene;
using tools::SceneChannel;
using tools::SceneObject;

// Scenes over a library "things" of four 2 x 2 squares centred on their
// origin, "m0" to "m3", each with a texture of its own.
class SceneLayerTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        MeshLibraryFile library;
        for (int i = 0; i < 4; ++i) {
            const std::string name = "m" + std::to_string(i);
            // Each quad runs from -1 to 1 on both axes, so its 2 x 2 square is centred on the
            // origin.
            library.meshes.push_back(LibraryMesh::Quad(name, name + ".png", -1, -1, 2, 2));
            WriteTexture("scene/", name + ".png");
        }
        WriteLibrary("scene/things.lib", library);
    }
    void TearDown() override {
        // The layer is destroyed first, while the fixture's renderer is still there.
        layer.reset();
        scene.Reset();
        SceneFixture::TearDown();
    }

    static SceneObject MeshObject(int mesh) {
        SceneObject object("o" + std::to_string(mesh));
        object.library = "things";
        object.mesh = "m" + std::to_string(mesh);
        return object;
    }

    // Loads the scene and gives it to a new scene layer.
    void Play(const Scene& written) {
        WriteScene("scene/test.scn", written);
        QNResultEnum result = QN_FAIL;
        scene = LoadScene("scene/test.scn", result);
        ASSERT_EQ(result, QN_OK);
        layer = std::make_unique<SceneLWLayer>();
        ASSERT_EQ(layer->SetAnimData(scene), QN_OK);
    }

    const support::NullRecord& DrawFrame() {
        const support::NullRecord& record = render.RunFrame([&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(layer->Draw(&graphics), QN_OK);
        });
        // Google Test evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(record.errors.empty()) << record.errors.front();
        return record;
    }

    // The meshes drawn, by their number, in drawing order.
    std::vector<int> DrawnMeshes(const support::NullRecord& record) {
        std::vector<int> drawn;
        for (const support::NullDraw& draw : record.draws) {
            int which = -1;
            for (int i = 0; i < 4; ++i) {
                const lightwave::Mesh* mesh = scene->GetLibraries().begin()->second->FindMesh("m" + std::to_string(i));
                if (mesh->GetTexture()->GetTexture() == draw.texture) which = i;
            }
            drawn.push_back(which);
        }
        return drawn;
    }

    resource::ResourcePtr<animation::AnimData> scene;
    std::unique_ptr<SceneLWLayer> layer;
};

TEST_F(SceneLayerTest, DrawsTheFarthestFirstAndSkipsWhatCannotBeSeen) {
    Scene written;
    const float depths[4] = {-1.0f, -2.0f, 0.5f, -3.0f};
    for (int i = 0; i < 4; ++i) {
        SceneObject object = MeshObject(i);
        object.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel::Constant(depths[i]);
        written.Add(object);
    }
    // The nearest one is fully dissolved.
    written.objects[0].Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel::Constant(1.0f);
    written.objects[0].Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel::Constant(-0.5f);
    Play(written);
    EXPECT_EQ(DrawnMeshes(DrawFrame()), (std::vector<int>{3, 1}));
}

// Every object has the same default depth, so the sort must be stable and keep the record order 2,
// 0, 3, 1. The second frame re-sorts an order that is already sorted.
TEST_F(SceneLayerTest, EqualDepthKeepsRecordOrder) {
    Scene written;
    for (int i : {2, 0, 3, 1}) written.Add(MeshObject(i));
    Play(written);
    EXPECT_EQ(DrawnMeshes(DrawFrame()), (std::vector<int>{2, 0, 3, 1}));
    // Sorting again keeps it.
    EXPECT_EQ(DrawnMeshes(DrawFrame()), (std::vector<int>{2, 0, 3, 1}));
}

TEST_F(SceneLayerTest, ParentsComposeTheirTransforms) {
    // A plain parent at (100, 50), turned a quarter clockwise on screen and
    // scaled by 2; its mesh child 10 to the right of it. The child's centre
    // lands at (100, 50) + 2 x (0, 10) and its 2 x 2 square spans 4 x 4.
    Scene written;
    SceneObject parent("parent");
    parent.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel::Constant(100);
    parent.Channel(AnimRecord::CHANNEL_POSITION_Y) = SceneChannel::Constant(50);
    parent.Channel(AnimRecord::CHANNEL_BANK) = SceneChannel::Constant(math::HalfPi);
    parent.Channel(AnimRecord::CHANNEL_SCALE_X) = SceneChannel::Constant(2);
    parent.Channel(AnimRecord::CHANNEL_SCALE_Y) = SceneChannel::Constant(2);
    SceneObject child = MeshObject(0);
    child.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel::Constant(10);
    // Object layers follow record order, so [0] is the child and [1] is its parent. The parent's
    // index is written into the child's record after both have been added.
    written.Add(child);  // the child comes first in the file
    written.objects[0].parent = written.Add(parent);
    Play(written);
    layer->SetPosition(math::Vector3{512, 384, 0});
    ASSERT_EQ(layer->GetObjectLayers()[0]->GetParent(), layer->GetObjectLayers()[1]);
    ASSERT_EQ(layer->GetObjectLayers()[1]->GetParent(), layer.get());

    const support::NullRecord& record = DrawFrame();
    ASSERT_EQ(record.draws.size(), 1u);
    const math::Rect bounds = record.draws[0].Bounds();
    // Vertices sit half a pixel up and left of their design position.
    EXPECT_NEAR(bounds.x, 512 + 100 - 2 - 0.5f, 1e-3f);
    EXPECT_NEAR(bounds.y, 384 + 50 + 20 - 2 - 0.5f, 1e-3f);
    EXPECT_NEAR(bounds.width, 4.0f, 1e-3f);
    EXPECT_NEAR(bounds.height, 4.0f, 1e-3f);
}

// Update moves time only while playing. At 0.5 of the 2 s the x channel interpolates from 0 to 40
// and gives 10. SetTime applies the end pose at once without an Update, so the square's left edge
// is drawn at 40 - 1 - 0.5.
TEST_F(SceneLayerTest, TimeMovesOnlyWhilePlayingAndTheEndShowsAtOnce) {
    Scene written;
    written.endTime = 2.0f;
    SceneObject object = MeshObject(0);
    object.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel().Key(0, 0).Key(2, 40);
    written.Add(object);
    Play(written);
    layer::Layer* drawn = layer->GetObjectLayers()[0];
    EXPECT_EQ(layer->GetTime(), 0.0f);
    EXPECT_EQ(layer->GetEndTime(), 2.0f);

    ASSERT_EQ(layer->Update(0.5f), QN_OK);
    EXPECT_EQ(layer->GetTime(), 0.0f);
    EXPECT_EQ(drawn->GetPosition().x, 0.0f);

    layer->SetPlaying(true);
    ASSERT_EQ(layer->Update(0.5f), QN_OK);
    EXPECT_EQ(layer->GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(drawn->GetPosition().x, 10.0f);

    ASSERT_EQ(layer->SetTime(layer->GetEndTime()), QN_OK);
    EXPECT_FLOAT_EQ(drawn->GetPosition().x, 40.0f);
    const support::NullRecord& record = DrawFrame();
    ASSERT_EQ(record.draws.size(), 1u);
    EXPECT_NEAR(record.draws[0].Bounds().x, 40 - 1 - 0.5f, 1e-3f);
}

// The additive flag sets IsAdditive and makes the draw use additive blending. A colour with a tint
// channel turns tint mode on with amount 0.25. noOpacityInheritance clears opacity inheritance. A
// record with no mesh gets a layer that is not a mesh layer and draws nothing, so two draws are
// expected.
TEST_F(SceneLayerTest, RecordFlagsReachTheObjectLayersAndTheDraw) {
    Scene written;
    SceneObject additive = MeshObject(0);
    additive.additive = true;
    additive.hasColour = true;
    additive.colour[AnimRecord::COLOUR_TINT] = SceneChannel::Constant(0.25f);
    written.Add(additive);
    SceneObject own = MeshObject(1);
    own.noOpacityInheritance = true;
    written.Add(own);
    SceneObject plain("plain");
    written.Add(plain);
    Play(written);
    const auto& objects = layer->GetObjectLayers();
    ASSERT_NE(dynamic_cast<layer::MeshLWLayer*>(objects[0]), nullptr);
    EXPECT_TRUE(objects[0]->IsAdditive());
    EXPECT_TRUE(objects[0]->IsTintMode());
    EXPECT_FLOAT_EQ(objects[0]->GetTintAmount(), 0.25f);
    EXPECT_TRUE(objects[0]->IsInheritOpacity());
    EXPECT_FALSE(objects[1]->IsAdditive());
    EXPECT_FALSE(objects[1]->IsTintMode());
    EXPECT_FALSE(objects[1]->IsInheritOpacity());
    EXPECT_EQ(dynamic_cast<layer::MeshLWLayer*>(objects[2]), nullptr);

    const support::NullRecord& record = DrawFrame();
    ASSERT_EQ(record.draws.size(), 2u);
    EXPECT_EQ(record.draws[0].blendMode, static_cast<uint32_t>(render::BLEND_ADDITIVE));
    EXPECT_EQ(record.draws[1].blendMode, static_cast<uint32_t>(render::BLEND_ALPHA));
}

TEST_F(SceneLayerTest, HiddenSceneLayerDrawsNothing) {
    Scene written;
    written.Add(MeshObject(0));
    Play(written);
    layer->SetVisible(false);
    EXPECT_TRUE(DrawFrame().draws.empty());
}

// First, the tree deletes the object layers itself, and then destroying the scene layer must not
// delete them again. Second, the child object, whose parent is object 0's layer, is detached and
// deleted by the test only after the scene layer is gone.
TEST_F(SceneLayerTest, ObjectsAreDeletedOnceWhoeverDeletesThem) {
    Scene written;
    const int root = written.Add(MeshObject(0));
    SceneObject child = MeshObject(1);
    child.parent = root;
    written.Add(child);
    Play(written);
    // An owner that deletes the objects itself first; the scene layer must
    // not delete them again (AddressSanitizer watches).
    layer->RemoveAllChildren(true, true);
    layer.reset();
    // And one that leaves them to the scene layer, with one taken out of
    // the tree by its owner, who keeps it.
    Play(written);
    layer::Layer* kept = layer->GetObjectLayers()[1];
    layer::Layer::RemoveFromParent(kept);
    layer.reset();
    delete kept;
}

// A screen going away: the objects and the scene's handle go, so the
// scene and its libraries' textures go with their last holder.
TEST_F(SceneLayerTest, ReleasedPicturesTakeTheObjectsAndTheScene) {
    Scene written;
    written.Add(MeshObject(0));
    written.Add(MeshObject(1));
    Play(written);
    scene.Reset();
    ASSERT_FALSE(render.GetTextures().empty());
    layer->ReleasePictures();
    EXPECT_TRUE(layer->GetObjectLayers().empty());
    EXPECT_TRUE(layer->GetChildren().empty());
    EXPECT_FALSE(layer->GetAnimData());
    EXPECT_TRUE(render.GetTextures().empty()) << "the libraries' textures stayed";
    EXPECT_EQ(layer->Update(0.5f), QN_OK);
    EXPECT_TRUE(DrawFrame().draws.empty());
}

// An empty resource handle is refused with QN_FAIL. Without a scene the times stay at 0, and
// SetTime still returns QN_OK.
TEST(SceneLayer, WithoutAScene) {
    SceneLWLayer layer;
    EXPECT_EQ(layer.SetAnimData(resource::ResourcePtr<animation::AnimData>()), QN_FAIL);
    EXPECT_EQ(layer.GetStartTime(), 0.0f);
    EXPECT_EQ(layer.GetEndTime(), 0.0f);
    EXPECT_EQ(layer.SetTime(1.0f), QN_OK);
    EXPECT_TRUE(layer.GetObjectLayers().empty());
}

}  // namespace
