/*
 * Tests the pause shadow frame's fade in and out, the Animation tween's stepping, a tween that
 * follows a scene curve, the counter animator and the layer animator's queue. The shadow test runs
 * two rounds on one frame, so it checks that the manager only removes the frame and that the frame
 * can be added again. The pause request on the global profile is expected to clear only after the
 * fade-out has run through the manager's updates. The scene fixture writes a scene file into the
 * test folder before any curve Animation is built, and the curve test depends on that file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/TextLayer.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Screens/controls/Tweens.h"
#include "ScreensFixture.h"
#include "support/ProfileStore.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

class ShadowFrameTest : public screenstest::ScreensFixture {};

TEST_F(ShadowFrameTest, FadesInEasedFadesOutOnAClickAndIsReused) {
    playtest::ProfileStore store;
    GameProfile profile{*store.profiles};
    // The pause request is read back from this profile, so when the frame clears the request
    // through the global, the test sees it here.
    game::gProfile = &profile;
    profile.RequestPause();
    ShadowFrame shadow;
    // The second round adds the same frame again after the manager has removed it, and the
    // RequestPause at the end of each round sets the request again for it.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(manager.AddModalFrame(&shadow, true), QN_OK);
        shadow.SetShown(true);
        ASSERT_EQ(manager.Update(0.4f), QN_OK);  // joins the manager
        // Opacity is driven by calling OnUpdate directly. After 0.4 s the text is at 0.5 and the
        // shadow at 0.25. At 0.8 s the shadow reaches 0.5, its value once faded in.
        ASSERT_EQ(shadow.OnUpdate(0.4f), QN_OK);
        EXPECT_NEAR(shadow.GetShadow()->GetOpacity(), 0.25f, 1e-4) << "half the fade: a quarter";
        EXPECT_NEAR(shadow.GetPauseText()->GetOpacity(), 0.5f, 1e-4) << "texts fade linearly";
        ASSERT_EQ(shadow.OnUpdate(0.4f), QN_OK);
        EXPECT_NEAR(shadow.GetShadow()->GetOpacity(), 0.5f, 1e-4);

        // A click anywhere starts the fade-out; the frame stays modal
        // until it has faded.
        const input::Point at{10, 10};
        ASSERT_EQ(manager.OnMouseDown(at, 1), QN_OK);
        ASSERT_EQ(manager.OnMouseUp(at, 1), QN_OK);
        EXPECT_FALSE(shadow.IsShown());
        // The fade-out gets 0.4 + 0.4 + 0.1 = 0.9 s in all. The request must still be set after
        // the first 0.4 s and cleared once the whole 0.9 s has run.
        ASSERT_EQ(manager.Update(0.4f), QN_OK);
        EXPECT_TRUE(profile.IsPauseRequested()) << "not before the fade has ended";
        ASSERT_EQ(manager.Update(0.4f), QN_OK);
        ASSERT_EQ(manager.Update(0.1f), QN_OK);
        EXPECT_TRUE(manager.GetFrames().empty()) << "removed, not deleted";
        EXPECT_FALSE(profile.IsPauseRequested());
        profile.RequestPause();
    }
}

// Worked cases. Linear: 0 to 10 over 0.5 s in 0.2 s steps gives 4, 8, then 10, clamped at 0.6 s.
// Delayed: the first 0.5 s step lies inside the 0.8 s delay and gives 0. The second ends the delay
// and moves 0.5 s of a 1 s run, giving 5. Downwards: 10 to 0 in 0.25 s steps gives 5, then 0.
TEST(AnimationTest, StepsLinearlyAfterItsDelay) {
    struct Case {
        const char* name;
        float from, to, duration, delay, dt;
        std::vector<float> values;
        int finishedAfter;  // steps
    };
    const Case cases[] = {
        {"linear", 0, 10, 0.5f, 0, 0.2f, {4, 8, 10, 10}, 3},
        // The step in which the delay runs out moves by the whole dt.
        {"delayed", 0, 10, 1.0f, 0.8f, 0.5f, {0, 5, 10}, 3},
        {"downwards", 10, 0, 0.5f, 0, 0.25f, {5, 0}, 2},
    };
    for (const Case& c : cases) {
        Animation animation(c.from, c.to, c.duration, c.delay);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_NEAR(animation.Step(c.dt), c.values[i], 1e-4) << c.name << ", step " << i;
            // IsFinished must be false before step finishedAfter (1-based) and true from then on,
            // also on the steps after the end.
            EXPECT_EQ(animation.IsFinished(), static_cast<int>(i) + 1 >= c.finishedAfter) << c.name << ", step " << i;
        }
    }
}

// SetUp saves a scene "start_level" with object "phase_1" whose X position channel has keys 1 at
// time 0 and 0 at time 1, ending at 1 s.
class TweenSceneTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // A curve scene of one linear record "phase_1" running 1 to 0.
        tools::Scene scene;
        scene.name = "start_level";
        scene.endTime = 1.0f;
        tools::SceneObject object("phase_1");
        object.Channel(animation::AnimRecord::CHANNEL_POSITION_X) = tools::SceneChannel().Key(0, 1).Key(1, 0);
        scene.Add(object);
        std::string error;
        support::WriteFileBytes(folder.Path() + "data/scene/.keep", "");
        ASSERT_EQ(tools::SaveScene(scene, folder.Path() + "data/scene/start_level.scn", error), QN_OK) << error;
    }
};

TEST_F(TweenSceneTest, ACurveTweenFollowsTheSceneAndAnUnknownCurveIsLinear) {
    Animation curve("phase_1", 0, 10, 1.0f, 0);
    // "phase_9" is allowed as a scene object name in that file, but the saved scene holds no such
    // object. The tween built with it must report no curve and step like the linear one.
    names.Allow(base::NameKind::SceneObject, L"phase_9", L"data/scene/start_level.scn");
    Animation unknown("phase_9", 0, 10, 1.0f, 0);
    Animation linear(0, 10, 1.0f, 0);
    EXPECT_TRUE(curve.HasCurve());
    EXPECT_FALSE(unknown.HasCurve());
    // Four steps of 0.25 s cover the whole 1 s, so the linear values compared are 2.5, 5, 7.5 and
    // 10. The curve tween may differ from them by up to 1e-3.
    for (int i = 0; i < 4; ++i) {
        const float expected = linear.Step(0.25f);
        EXPECT_NEAR(curve.Step(0.25f), expected, 1e-3) << i;
        EXPECT_NEAR(unknown.Step(0.25f), expected, 1e-4) << i;
    }
}

// Trace: the first 0.5 s update happens before Enable and changes nothing. After Enable, 0.25 s
// falls inside the 0.5 s delay and shows "0". The next 0.25 s ends the delay, and 1.0 s more runs
// the 1 s tween to 7. One more update makes the second value take its total of 3.
TEST(CounterTest, CountsIntoItsTextOnlyOnceEnabled) {
    layer::TextLayer text;
    text.SetText(L"before");
    CounterAnimator counter(&text, 0, 3.0f);
    counter.SetAnimation(new Animation(0, 7, 1.0f, 0.5f));
    counter.Update(0.5f);
    EXPECT_EQ(text.GetText(), L"before") << "nothing until enabled";
    counter.Enable();
    counter.Update(0.25f);
    EXPECT_EQ(text.GetText(), L"0") << "during the delay";
    EXPECT_EQ(counter.GetSecond(), 0.0f);
    counter.Update(0.25f);
    counter.Update(1.0f);
    EXPECT_EQ(text.GetText(), L"7");
    EXPECT_EQ(counter.GetSecond(), 0.0f) << "a count total of 0 keeps the second at 0 while counting";
    counter.Update(0.1f);
    EXPECT_EQ(counter.GetSecond(), 3.0f) << "then takes its total";
    EXPECT_TRUE(counter.IsIdle());

    // Truncated, not rounded; the second value in proportion.
    CounterAnimator partial(&text, 10, 2.0f);
    partial.SetAnimation(new Animation(0, 10, 1.0f, 0));
    partial.Enable();
    partial.Update(0.699f);
    EXPECT_EQ(text.GetText(), L"6");
    EXPECT_NEAR(partial.GetSecond(), 2.0f * 6.99f / 10.0f, 1e-3);
}

// Two X tweens are queued: 0 to 30 over 0.3 s, then 30 to 60 over 0.3 s after a 0.8 s delay. A
// null opacity tween is also queued, and it must not stop the animator from becoming idle.
TEST(LayerAnimatorTest, QueuesRunOneAfterAnotherAndFinishedTweensLeaveTheirValue) {
    layer::Layer target;
    LayerAnimator animator(&target);
    animator.PushX(new Animation(0, 30, 0.3f, 0));
    animator.PushX(new Animation(30, 60, 0.3f, 0.8f));
    animator.PushOpacity(nullptr);
    animator.Update(0.1f);
    EXPECT_EQ(target.GetPosition().x, 0.0f) << "nothing until enabled";
    animator.Enable();
    const float dt = 0.05f;
    float time = 0.0f;
    // The 5 s cap ends the loop if the animator never becomes idle. The tolerance of half a frame
    // absorbs float drift in the summed time.
    while (!animator.IsIdle() && time < 5.0f) {
        animator.Update(dt);
        time += dt;
    }
    EXPECT_NEAR(target.GetPosition().x, 60.0f, 1e-4);
    // 0.3 s; the second becomes the front a frame later, its delay ends in
    // a step that already moves; 0.3 s; a frame to drop it.
    EXPECT_NEAR(time, 1.4f, dt / 2);
}

}  // namespace
