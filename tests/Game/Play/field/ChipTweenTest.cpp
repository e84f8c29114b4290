/*
 * Checks ChipTween, which moves a progress value from a start to a target over a fixed duration
 * and reads it through an optional ease, and ChipDelay, a countdown. Step returns true once the
 * target has been reached. Progress only moves towards the target and lands exactly on it. A step
 * that ends exactly on the target reports arrival only on the following step. RunTo sets a new
 * target from the current progress.
 */
#include "Game/Play/field/ChipTween.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Animation/Easing.h"

namespace {

TEST(ChipTweenTest, ReachesItsTargetWhenItsDurationHasRunAndReadsThroughItsEase) {
    struct Case {
        float duration;
        float dt;  // not a divisor of the duration
        float from;
        float target;
        ChipTween::Ease ease;
    };
    const Case cases[] = {
        {0.2f, 0.03f, 0.0f, 1.0f, nullptr},
        {0.17f, 0.04f, 0.0f, 1.0f, animation::EaseOutSine},
        {0.17f, 0.04f, 1.0f, 0.0f, animation::EaseInOutSine},
        {0.5f, 0.12f, 1.0f, 0.0f, animation::EaseInOutSine},
        {0.4f, 0.5f, 0.0f, 1.0f, animation::EaseInSine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s by " << c.dt << " from " << c.from);
        // A new tween counts as done until Start is called.
        ChipTween tween(c.duration, c.ease);
        EXPECT_TRUE(tween.IsDone()) << "at rest until started";
        tween.Start(c.from, c.target);
        EXPECT_FALSE(tween.IsDone());
        float elapsed = 0.0f;
        float before = c.from;
        bool arrived = false;
        // The 2 s cap ends the loop if arrival never comes.
        while (!arrived && elapsed < 2.0f) {
            arrived = tween.Step(c.dt);
            elapsed += c.dt;
            EXPECT_EQ(tween.IsDone(), arrived);
            const float p = tween.GetProgress();
            // Always on the way towards the target, never past it.
            EXPECT_GE((p - before) * (c.target - c.from), 0.0f);
            EXPECT_GE(p, std::min(c.from, c.target));
            EXPECT_LE(p, std::max(c.from, c.target));
            EXPECT_FLOAT_EQ(tween.GetValue(), c.ease ? c.ease(p) : p);
            before = p;
            if (!arrived) {
                EXPECT_LT(elapsed, c.duration + 1e-5f) << "not there when the time has run";
            }
        }
        ASSERT_TRUE(arrived);
        // Duration 0.2 by 0.03 arrives on the seventh step, at 0.21 s; a step longer than the
        // duration (0.5 against 0.4) arrives on the first.
        EXPECT_LT(elapsed, c.duration + c.dt) << "there on the step that runs past the duration";
        EXPECT_EQ(tween.GetProgress(), c.target) << "exactly on the target";
        EXPECT_EQ(tween.GetValue(), c.ease ? c.ease(c.target) : c.target);
        EXPECT_TRUE(tween.Step(c.dt)) << "it stays there";
        EXPECT_EQ(tween.GetProgress(), c.target);
    }
}

TEST(ChipTweenTest, AStepLandingExactlyOnTheTargetReportsTheArrivalOnTheNextStep) {
    // A quarter of a second is a quarter of the run, exactly.
    ChipTween tween(1.0f);
    tween.Start(0.0f, 1.0f);
    // Four steps land on 1.0 but Step still returns false.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(tween.Step(0.25f)) << i;
    EXPECT_EQ(tween.GetProgress(), 1.0f);
    EXPECT_FALSE(tween.IsDone());
    EXPECT_TRUE(tween.Step(0.25f));
    EXPECT_TRUE(tween.IsDone());
}

TEST(ChipTweenTest, RunningToANewTargetGoesOnFromWhereItStands) {
    ChipTween tween(0.4f);
    tween.Start(0.0f, 1.0f);
    ASSERT_FALSE(tween.Step(0.1f));
    // 0.1 + 0.4 passes the 0.4 s duration, so this step arrives.
    ASSERT_TRUE(tween.Step(0.4f));
    tween.RunTo(0.0f);
    EXPECT_FALSE(tween.IsDone());
    EXPECT_EQ(tween.GetProgress(), 1.0f);
    // From 1 back to 0 over 0.4 s, 0.2 s is halfway; 0.21 s more passes the end and lands on 0.
    EXPECT_FALSE(tween.Step(0.2f));
    EXPECT_NEAR(tween.GetProgress(), 0.5f, 1e-6f);
    EXPECT_TRUE(tween.Step(0.21f));
    EXPECT_EQ(tween.GetProgress(), 0.0f);
}

TEST(ChipTweenTest, ADelayCountsItsSecondsDown) {
    ChipDelay delay;
    EXPECT_TRUE(delay.IsDone());
    delay.Start(0.3f);
    EXPECT_FALSE(delay.IsDone());
    EXPECT_FALSE(delay.Step(0.2f));
    EXPECT_NEAR(delay.GetLeft(), 0.1f, 1e-6f);
    // With 0.1 s left, a 0.15 s step ends the delay and GetLeft stops at 0 rather than going below
    // it.
    EXPECT_TRUE(delay.Step(0.15f)) << "a step longer than what is left ends it";
    EXPECT_TRUE(delay.IsDone());
    EXPECT_EQ(delay.GetLeft(), 0.0f);
}

}  // namespace
