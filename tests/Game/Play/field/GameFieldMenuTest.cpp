// The level stood still under the pause overlay; under the game's own in-game
// menu it is tested with the screens (tests/Game/Screens/app/LevelMenuTest.cpp).

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Play/field/PathExecution.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "support/GameFieldFixture.h"

namespace fieldtest {
namespace {

// A pause requested mid-move must freeze both the limit bar's time and the running execution's
// next step, list the pause overlay once among the manager's frames, and let time run again once
// the request is cleared.
TEST_F(GameFieldTest, WhileThePauseIsRequestedNothingAdvancesAndTheOverlayIsShownOnce) {
    ASSERT_NO_FATAL_FAILURE(Open(FirstLevel(true)));
    for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
    ASSERT_EQ(Field().GetState(), GameField::State::Playing);
    // Dragging the longest path starts an execution, so the test can watch whether the move waits.
    Drag(LongestPath());
    ASSERT_FALSE(Board().GetExecutions().empty());
    const float time = Hud().GetLimitBar()->GetTimeLeft();
    const uint32_t next = Board().GetExecutions()[0]->GetNext();
    profile->RequestPause();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(Hud().GetLimitBar()->GetTimeLeft(), time);
    ASSERT_FALSE(Board().GetExecutions().empty());
    EXPECT_EQ(Board().GetExecutions()[0]->GetNext(), next) << "the move waits too";
    std::size_t overlays = 0;
    // A count above one would mean the overlay was added again on a later paused frame.
    for (const auto& entry : manager.GetFrames())
        overlays += entry.frame == static_cast<widget::Frame*>(screen->GetPauseOverlay());
    EXPECT_EQ(overlays, 1u);
    profile->ClearPauseRequest();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_LT(Hud().GetLimitBar()->GetTimeLeft(), time);
}

// The overlay has faded out and left the manager; the focus goes again
// before the screen's next update. The overlay comes back, and a click ends
// the pause.
TEST_F(GameFieldTest, APauseRightAfterTheOverlayHasGoneBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(Open(FirstLevel(true)));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    auto overlayListed = [&] {
        return std::any_of(manager.GetFrames().begin(), manager.GetFrames().end(), [&](const widget::FrameEntry& e) {
            return e.frame == static_cast<widget::Frame*>(screen->GetPauseOverlay());
        });
    };
    // Clicks anywhere on screen, then runs up to 100 frames until the pause request is gone.
    auto clickAway = [&] {
        const input::Point anywhere{500, 400};
        ASSERT_EQ(manager.OnMouseDown(anywhere, 1), QN_OK);
        ASSERT_EQ(manager.OnMouseUp(anywhere, 1), QN_OK);
        for (int i = 0; i < 100 && profile->IsPauseRequested(); ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    };
    profile->RequestPause();
    // Forty frames let the overlay show before it is clicked away.
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_TRUE(overlayListed());
    ASSERT_NO_FATAL_FAILURE(clickAway());
    ASSERT_FALSE(profile->IsPauseRequested());
    // After the click, the overlay fades out and leaves the manager's frames.
    ASSERT_FALSE(overlayListed());

    profile->RequestPause();
    // A new request must bring the overlay back on the very next frame.
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(overlayListed());
    EXPECT_TRUE(screen->IsPauseShown());
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_NO_FATAL_FAILURE(clickAway());
    EXPECT_FALSE(profile->IsPauseRequested()) << "the click ended the pause";
    const float time = Hud().GetLimitBar()->GetTimeLeft();
    ASSERT_NO_FATAL_FAILURE(Frame());
    // A single frame after the pause ends, time is already running.
    EXPECT_LT(Hud().GetLimitBar()->GetTimeLeft(), time) << "the level goes on";
}

}  // namespace
}  // namespace fieldtest
