/*
 * Tests a column of falling chips on a board fixture. The fixture owns each chip through a vector
 * of unique pointers, while the column keeps raw pointers in the order they were added, top first.
 * Each frame updates every chip before the column, and TearDown empties the column before
 * destroying the chips. The cases cover fall timing, the speed cap, spacing within a column,
 * delays and waits, the fade above row zero, landing sounds and the column's lookups.
 */
#include "Game/Play/field/ZorvekFallingChips.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BoardFixture.h"

namespace {

using boardtest::BoardFixture;
using boardtest::kCell;
using boardtest::kOrigin;

class ZorvekFallingChipsTest : public BoardFixture {
protected:
    // A chip of the colour at (300, y), in the column (top first).
    ZorvekChip* Add(float y, int32_t colour = 1) {
        chips.push_back(std::make_unique<ZorvekChip>());
        ZorvekChip* chip = chips.back().get();
        EXPECT_EQ(chip->InitColour(board.get(), board->GetColourImage(colour), board->GetColourOffset(colour), colour),
                  QN_OK);
        chip->SetPosition(math::Vector3{300.0f, y, 0.0f});
        column.GetChips().push_back(chip);
        return chip;
    }
    // Frames of dt (the chips' own updates first, as the board runs them)
    // until every chip has landed; the time it took.
    float RunUntilLanded(float dt, float limit = 5.0f) {
        float t = 0.0f;
        do {
            for (auto& chip : chips) EXPECT_EQ(chip->Update(dt), QN_OK);
            column.Update(dt);
            t += dt;
        } while (!column.AllLanded() && t < limit);
        return t;
    }

    void SetUp() override {
        BoardFixture::SetUp();
        column.SetBoard(board.get());
    }
    void TearDown() override {
        // The column holds raw pointers into chips, so it is emptied before they are destroyed.
        column.GetChips().clear();
        chips.clear();
        BoardFixture::TearDown();
    }

    ZorvekFallingChips column;
    std::vector<std::unique_ptr<ZorvekChip>> chips;
};

TEST_F(ZorvekFallingChipsTest, ADropFromRestAcceleratesToItsTargetAndLandsWithADipAndASound) {
    // 300 px at 1000 px/s^2 from rest: sqrt(0.6) s, within a frame.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        SCOPED_TRACE(dt);
        // The fixture lives across the loop, so chips, column and recorded sounds are reset for
        // each frame length.
        chips.clear();
        column.GetChips().clear();
        sounds.calls.clear();
        ZorvekChip* chip = Add(200.0f);
        chip->StartFall(math::Vector3{300.0f, 500.0f, 0.0f}, 0.0f);
        const float t = RunUntilLanded(dt);
        EXPECT_NEAR(t, 0.7746f, dt + 1e-4f);
        EXPECT_FLOAT_EQ(chip->GetPosition().y, 500.0f);
        EXPECT_FLOAT_EQ(chip->GetPosition().x, 300.0f) << "straight down";
        EXPECT_FALSE(chip->IsFalling());
        EXPECT_TRUE(chip->IsDipping());
        ASSERT_EQ(sounds.calls.size(), 1u);
        EXPECT_EQ(sounds.calls[0].name, L"game_chip_fall_red");
        EXPECT_TRUE(sounds.calls[0].throttled);
        EXPECT_FLOAT_EQ(sounds.calls[0].interval, 0.1f);
    }
}

TEST_F(ZorvekFallingChipsTest, TheSpeedIsCappedAt1000PixelsASecond) {
    ZorvekChip* chip = Add(200.0f);
    chip->StartFall(math::Vector3{300.0f, 2200.0f, 0.0f}, 0.0f);
    // 1 s to reach full speed over 500 px, then 1500 px at 1000 px/s.
    EXPECT_NEAR(RunUntilLanded(1.0f / 60.0f), 2.5f, 1.0f / 60.0f + 1e-4f);
}

TEST_F(ZorvekFallingChipsTest, ChipsOfAColumnKeepTheirSpacingAndABlockedChipRestartsFromRest) {
    // The chips start 100 px apart and land 100 px apart, but the lower one waits 0.5 s, so the
    // upper one catches up and must be held at least 0.97 cell behind it.
    ZorvekChip* upper = Add(300.0f, 2);
    ZorvekChip* lower = Add(400.0f, 1);
    upper->StartFall(math::Vector3{300.0f, 700.0f, 0.0f}, 0.0f);
    lower->StartFall(math::Vector3{300.0f, 800.0f, 0.0f}, 0.5f);
    const float spacing = 0.97f * kCell;
    bool wasBlocked = false;
    bool restartedFromRest = false;
    for (int frame = 0; frame < 300 && !column.AllLanded(); ++frame) {
        for (auto& chip : chips) ASSERT_EQ(chip->Update(1.0f / 60.0f), QN_OK);
        // Read after the chips' own updates but before the column's, so this is the speed the
        // column saw on entering the frame.
        const float speedBefore = upper->GetFallSpeed();
        column.Update(1.0f / 60.0f);
        EXPECT_GE(lower->GetPosition().y - upper->GetPosition().y, spacing - 1e-3f) << "frame " << frame;
        if (upper->GetFallSpeed() == 0.0f && frame > 0) wasBlocked = true;
        // After a frame at zero, a speed of at most one frame's gain (1000 px/s^2 for 1/60 s)
        // shows a restart from rest rather than a resumed old speed.
        if (wasBlocked && speedBefore == 0.0f && upper->GetFallSpeed() > 0.0f)
            restartedFromRest = upper->GetFallSpeed() <= 1000.0f / 60.0f + 1e-3f;
    }
    EXPECT_TRUE(wasBlocked) << "the upper chip caught up with the waiting one";
    EXPECT_TRUE(restartedFromRest);
    EXPECT_TRUE(column.AllLanded());
    EXPECT_FLOAT_EQ(upper->GetPosition().y, 700.0f);
    EXPECT_FLOAT_EQ(lower->GetPosition().y, 800.0f);
}

TEST_F(ZorvekFallingChipsTest, AWaitHoldsAChipAfterItsDelayHasRunOut) {
    ZorvekChip* chip = Add(300.0f);
    // The 0.05 s delay alone would start the chip early; the 0.14 s wait holds it, and with 0.01 s
    // steps the first movement shows in the frame ending near 0.15 s.
    chip->StartFall(math::Vector3{300.0f, 400.0f, 0.0f}, 0.05f);
    chip->SetWait(0.14f);
    float t = 0.0f;
    while (chip->GetPosition().y == 300.0f && t < 1.0f) {
        ASSERT_EQ(chip->Update(0.01f), QN_OK);
        column.Update(0.01f);
        t += 0.01f;
    }
    EXPECT_NEAR(t, 0.15f, 0.015f) << "the wait, not the delay, decides the start";
}

TEST_F(ZorvekFallingChipsTest, ChipsFadeInAboveRowZero) {
    // Row 0's centre o = 100, e = o - 0.485 cell = 51.5.
    const float o = kOrigin;
    const float e = kOrigin - 0.485f * kCell;
    struct Case {
        float y;
        float opacity;
    };
    for (const Case& c :
         {Case{e - 50.0f, 0.0f}, Case{e, 0.0f}, Case{(e + o) / 2.0f, 0.5f}, Case{o, 1.0f}, Case{o + 30.0f, 1.0f}}) {
        chips.clear();
        column.GetChips().clear();
        ZorvekChip* chip = Add(c.y);
        // Only the column updates, for 0.001 s, so opacity is read at the starting y: 0 at or
        // above e, 1 at or below o, and linear between, giving 0.5 at the midpoint.
        chip->StartFall(math::Vector3{300.0f, 700.0f, 0.0f}, 1.0f);  // held in place by its delay
        column.Update(0.001f);
        EXPECT_NEAR(chip->GetOpacity(), c.opacity, 1e-4f) << "y " << c.y;
    }
}

TEST_F(ZorvekFallingChipsTest, LandingSoundsByColour) {
    const wchar_t* const names[5] = {L"game_chip_fall_bonus", L"game_chip_fall_red", L"game_chip_fall_blue",
                                     L"game_chip_fall_green", L"game_chip_fall_yellow"};
    // Colours 0 to 4 each map to one throttled sound; colour 5 is past the names and plays
    // nothing.
    for (int32_t colour = 0; colour <= 5; ++colour) {
        sounds.calls.clear();
        column.PlayLandingSound(colour);
        if (colour == 5) {
            EXPECT_TRUE(sounds.calls.empty());
            continue;
        }
        ASSERT_EQ(sounds.calls.size(), 1u);
        EXPECT_EQ(sounds.calls[0].name, names[colour]);
        EXPECT_TRUE(sounds.calls[0].throttled);
    }
}

TEST_F(ZorvekFallingChipsTest, LookUpsAndRemovalKeepTheOrder) {
    ZorvekChip* a = Add(100.0f);
    ZorvekChip* b = Add(200.0f);
    ZorvekChip* c = Add(300.0f);
    ZorvekChip outside;
    EXPECT_EQ(column.ChipAbove(a), nullptr);
    EXPECT_EQ(column.ChipAbove(c), b);
    EXPECT_EQ(column.ChipAbove(&outside), nullptr);
    // Reading the rect as x, y, width, height, ChipAt finds a chip whose position lies in the
    // half-open box: 150 to 250 holds b at y 200, while 150 to 200 stops short of it.
    EXPECT_EQ(column.ChipAt(math::Rect{250.0f, 150.0f, 100.0f, 100.0f}), b);
    EXPECT_EQ(column.ChipAt(math::Rect{250.0f, 150.0f, 100.0f, 50.0f}), nullptr) << "bottom edge excluded";
    EXPECT_EQ(column.ChipAt(math::Rect{300.0f, 200.0f, 1.0f, 1.0f}), b) << "left and top edges included";
    EXPECT_EQ(column.ChipAt(math::Rect{250.0f, 100.0f, 100.0f, 100.0f}), a) << "the first from the top";
    // The box runs from 201 to 300, so b lies above it and c sits on the excluded bottom edge.
    EXPECT_EQ(column.ChipAt(math::Rect{250.0f, 201.0f, 100.0f, 99.0f}), nullptr);
    // Removing a chip the column does not hold changes nothing; removing b keeps a and c in order,
    // so a becomes the chip above c.
    column.Remove(&outside);
    column.Remove(b);
    EXPECT_EQ(column.GetChips(), (std::vector<match3::Chip*>{a, c}));
    EXPECT_EQ(column.ChipAbove(c), a);
}

}  // namespace
