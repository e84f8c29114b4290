/*
 * Tests LayerScenePlayer's refusal of a Start with no scene or no layer while a scene is running.
 * The running scene keeps going, the refused calls' callbacks never fire, and when it ends only
 * its own callback runs and the layer holds the last key.
 */
#include "Game/Play/ui/LayerScenePlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Animation/AnimRecord.h"
#include "Core/Animation/SceneFixture.h"
#include "Core/Layer/Layer.h"

namespace {

class LayerScenePlayerTest : public scenetest::SceneFixture {
protected:
    // One object sliding from x 0 to 100 over a second.
    resource::ResourcePtr<animation::AnimData> Slide() {
        tools::Scene scene;
        scene.name = "slide";
        scene.endTime = 1.0f;
        tools::SceneObject object("panel");
        // Position x keyed at 0 at time 0 and at 100 at time 1.
        object.Channel(animation::AnimRecord::CHANNEL_POSITION_X) = tools::SceneChannel().Key(0, 0).Key(1, 100);
        scene.Add(object);
        WriteScene("slide.scn", scene);
        QNResultEnum result = QN_FAIL;
        resource::ResourcePtr<animation::AnimData> data = LoadScene("slide.scn", result);
        EXPECT_EQ(result, QN_OK);
        return data;
    }
};

TEST_F(LayerScenePlayerTest, AStartThatIsRefusedLeavesTheRunningSceneWithItsOwnCallback) {
    resource::ResourcePtr<animation::AnimData> slide = Slide();
    ASSERT_TRUE(slide);
    layer::Layer panel;
    std::vector<std::string> done;
    LayerScenePlayer player;
    ASSERT_EQ(player.Start(slide, &panel, false, [&] { done.push_back("slide"); }), QN_OK);
    player.Update(0.5f);

    EXPECT_EQ(
        player.Start(resource::ResourcePtr<animation::AnimData>(), &panel, false, [&] { done.push_back("no scene"); }),
        QN_FAIL);
    EXPECT_EQ(player.Start(slide, nullptr, true, [&] { done.push_back("no layer"); }), QN_FAIL);
    EXPECT_TRUE(player.IsRunning());

    // 0.5 + 0.6 = 1.1 s passes the scene's end time of 1.0, so it finishes once and x rests at the
    // last key, 100.
    player.Update(0.6f);
    EXPECT_EQ(done, std::vector<std::string>{"slide"});
    EXPECT_FLOAT_EQ(panel.GetPosition().x, 100.0f);
    EXPECT_FALSE(player.IsRunning());
}

}  // namespace
