#include <gtest/gtest.h>

#include "Game/Play/slot/ShuffleAnimator.h"

namespace {

// Runs the reel in steps of dt until it stops; false when it never does.
bool RunUntilStopped(ShuffleAnimator& reel, float dt, int maxSteps = 1000) {
    for (int i = 0; i < maxSteps && reel.GetPhase() != ShuffleAnimator::Phase::Stopped; ++i) reel.Update(dt);
    return reel.GetPhase() == ShuffleAnimator::Phase::Stopped;
}

}  // namespace

TEST(ShuffleAnimatorTest, TheStopValuesIconEndsCentredInTheWindow) {
    const ShuffleAnimator::Geometry geometry{60, 141, 40, 35};
    for (int stop : {8, 17, 31}) {
        int stops = 0;
        ShuffleAnimator reel(geometry, [&](ShuffleAnimator&) { ++stops; });
        reel.Start(stop);
        EXPECT_EQ(reel.GetDistance(), (141 - 35) / 2 - (106 - 35 * stop)) << stop;
        EXPECT_FLOAT_EQ(reel.GetRunTime(), static_cast<float>(stop) * 2.0f / 33.0f);

        // The fade-in shows the strip at rest, icons 0 to 3 in the window.
        reel.Update(0.5f);
        EXPECT_FLOAT_EQ(reel.GetOpacity(), 0.5f);
        EXPECT_EQ(reel.GetOffset(), 0);
        for (int k = 0; k < ShuffleAnimator::kIconCount; ++k) EXPECT_EQ(reel.IsIconVisible(k), k <= 3) << k;
        reel.Update(0.5f);
        EXPECT_EQ(reel.GetPhase(), ShuffleAnimator::Phase::Scrolling);

        // Half the run time: half the distance, truncated.
        reel.Update(reel.GetRunTime() / 2.0f);
        EXPECT_NEAR(reel.GetOffset(), reel.GetDistance() / 2, 1);

        ASSERT_TRUE(RunUntilStopped(reel, 0.01f));
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(reel.GetOffset(), reel.GetDistance());
        EXPECT_EQ(reel.GetIconY(stop), (141 - 35) / 2);
        EXPECT_EQ(reel.GetIconX(), 10);
        EXPECT_EQ(reel.GetKind(), stop % 4);
        for (int k = 0; k < ShuffleAnimator::kIconCount; ++k) {
            const int y = reel.GetIconY(k);
            EXPECT_EQ(reel.IsIconVisible(k), y >= 0 && y <= 106) << k;
        }
        EXPECT_TRUE(reel.IsIconVisible(stop));

        // Stopped, it never reports again.
        reel.Update(1.0f);
        EXPECT_EQ(stops, 1);
    }
}

TEST(ShuffleAnimatorTest, ItFadesOutOverASecondAndRestartsCleanly) {
    int stops = 0;
    ShuffleAnimator reel(ShuffleAnimator::Geometry(), [&](ShuffleAnimator&) { ++stops; });
    reel.Start(8);
    ASSERT_TRUE(RunUntilStopped(reel, 0.25f));
    reel.StartFadeOut();
    reel.Update(0.25f);
    EXPECT_FLOAT_EQ(reel.GetOpacity(), 0.75f);
    reel.Update(0.75f);
    EXPECT_EQ(reel.GetPhase(), ShuffleAnimator::Phase::FadedOut);
    EXPECT_FLOAT_EQ(reel.GetOpacity(), 0.0f);
    reel.Hide();
    EXPECT_FALSE(reel.IsWindowVisible());
    EXPECT_FALSE(reel.IsIconVisible(8));

    // A new spin starts from the top of the strip and stops again.
    reel.Start(31);
    EXPECT_EQ(reel.GetOffset(), 0);
    EXPECT_TRUE(reel.IsSpinning());
    ASSERT_TRUE(RunUntilStopped(reel, 0.25f));
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(reel.GetKind(), 3);
}
