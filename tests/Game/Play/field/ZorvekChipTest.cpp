/*
 * Exercises single chips built with the board's pictures but outside its cells, stepping Update
 * and reading scale, opacity, picture offset and the effects spawned. The drop-in, collect burst,
 * bonus swap, fall, sway and wobble, glints, landing dip, nudge and shuffle wave are each sampled
 * at chosen times. Expected values are built from the same easing functions and fractions of each
 * animation's duration, so a change to a curve or a duration shows up here. The fixture's effect
 * recorder is cleared before the spawns under test so only those are counted.
 */
#include "Game/Play/field/ZorvekChip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "BoardFixture.h"
#include "Core/Animation/Easing.h"
#include "Core/Layer/ImageLayer.h"

namespace {

using boardtest::BoardFixture;
using match3::CellCoord;

class ZorvekChipTest : public BoardFixture {
protected:
    // A red chip of the board's pictures, outside the board's cells, at
    // (300, 400).
    std::unique_ptr<ZorvekChip> NewChip(int32_t colour = 1) {
        // InitColour takes the board, the colour's picture and its offset, and the chip is placed
        // at (300, 400), which the glint and dip checks read back.
        auto chip = std::make_unique<ZorvekChip>();
        EXPECT_EQ(chip->InitColour(board.get(), board->GetColourImage(colour), board->GetColourOffset(colour), colour),
                  QN_OK);
        chip->SetPosition(math::Vector3{300.0f, 400.0f, 0.0f});
        return chip;
    }
    // The picture's y less its centring offset: 0 at rest, positive while only the picture is
    // pushed down.
    float ImageY(const ZorvekChip& chip) { return chip.GetImageLayer()->GetPosition().y - chip.GetImageOffset().y; }
};

TEST_F(ZorvekChipTest, ColourChipsHaveKindsThreeToSixAndTheirPictureAtTheCentreMarker) {
    for (int32_t colour = 1; colour <= 4; ++colour) {
        auto chip = NewChip(colour);
        // Colours 1 to 4 map to kinds 3 to 6, kind = colour + 2.
        EXPECT_EQ(chip->GetKind(), colour + 2);
        EXPECT_FALSE(chip->IsBonus());
        EXPECT_EQ(chip->GetImageLayer()->GetImage(), board->GetColourImage(colour));
    }
    // The marker at (45, 40) of a picture at (0, 0) puts the picture at
    // (-45, -40) from the chip's place.
    auto chip = NewChip();
    EXPECT_FLOAT_EQ(chip->GetImageOffset().x, -45.0f);
    EXPECT_FLOAT_EQ(chip->GetImageOffset().y, -40.0f);
    EXPECT_FALSE(chip->IsHitTestable());
}

TEST_F(ZorvekChipTest, DropInSwellsPastFullSizeAndEndsWithAFastGlint) {
    struct Case {
        float seconds;  // of the 0.2 s drop-in
        float scale;
        float opacity;
    };
    // Times are fractions of the 0.2 s drop-in: the swell from 0.8 to 1.2 fills the first 0.7
    // (0.14 s), so 0.03 s is 0.15 / 0.7 of it, and opacity rises linearly to 1 over the first 0.3
    // (0.06 s), giving 0.5 at 0.03 s.
    const Case cases[] = {
        {0.0f, 0.8f, 0.0f},
        {0.03f, 0.8f + 0.4f * animation::EaseInOutSine(0.15f / 0.7f), 0.5f},
        {0.06f, 0.8f + 0.4f * animation::EaseInOutSine(0.3f / 0.7f), 1.0f},
        {0.14f, 1.2f, 1.0f},
        {0.2f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto chip = NewChip();
        chip->SetOpacity(0.0f);
        chip->StartAppear(0.0f);
        ASSERT_EQ(chip->Update(c.seconds), QN_OK);
        EXPECT_NEAR(chip->GetScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(chip->GetScale().y, c.scale, 1e-4f);
        EXPECT_NEAR(chip->GetOpacity(), c.opacity, 1e-4f);
    }
    // The delay holds the chip back; the end plays the fast glint once.
    auto chip = NewChip();
    // With a 0.5 s delay the chip is still appearing at 0.4 s; thirty 0.02 s steps reach 1.0 s,
    // past 0.5 + 0.2 s, and the fast red glint plays once.
    chip->StartAppear(0.5f);
    ASSERT_EQ(chip->Update(0.4f), QN_OK);
    EXPECT_TRUE(chip->IsAppearing());
    EXPECT_FLOAT_EQ(chip->GetScale().x, 1.0f) << "nothing before the delay";
    for (int i = 0; i < 30; ++i) ASSERT_EQ(chip->Update(0.02f), QN_OK);
    EXPECT_FALSE(chip->IsAppearing());
    EXPECT_EQ(effects.Count("red_t_fast"), 1u);
}

TEST_F(ZorvekChipTest, CollectBurstShrinksSwellsAndFadesThenWaitsForTheBoard) {
    struct Case {
        float seconds;
        float scale;
        float opacity;
    };
    // Fractions of a 0.4 s burst: the first 0.3 (0.12 s) shrinks 1.0 to 0.8, so 0.06 s is 0.15 /
    // 0.3 of it. At 0.34 s, or 0.85, the ease-in swell to 1.5 is 0.55 / 0.7 done and opacity has
    // fallen to 0.5.
    const Case cases[] = {
        {0.06f, 1.0f - 0.2f * animation::EaseInOutSine(0.15f / 0.3f), 1.0f},
        {0.12f, 0.8f, 1.0f},
        {0.34f, 0.8f + 0.7f * animation::EaseInSine(0.55f / 0.7f), 0.5f},
        {0.4f, 1.5f, 0.0f},
        {1.0f, 1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto chip = NewChip();
        chip->StartTransition();
        EXPECT_FALSE(chip->IsCollectFinished());
        ASSERT_EQ(chip->Update(c.seconds), QN_OK);
        EXPECT_NEAR(chip->GetScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(chip->GetOpacity(), c.opacity, 1e-4f);
        EXPECT_EQ(chip->IsCollectFinished(), c.seconds >= 0.4f);
    }
}

TEST_F(ZorvekChipTest, AnAssignedBonusSwapsInOnceAndComesBackAtFullSize) {
    auto chip = NewChip(3);
    // The bonus picture is added as a second child at opacity 0 and waits there until the swap.
    chip->SetBonusAssigned(true);
    chip->SetPendingBonus(board->GetColourImage(1), math::Vector3{-48.0f, -48.0f, 0.0f}, BONUS_LIGHTNING);
    layer::ImageLayer* pending = nullptr;
    for (layer::Layer* child : chip->GetChildren())
        if (child != chip->GetImageLayer()) pending = static_cast<layer::ImageLayer*>(child);
    ASSERT_TRUE(pending);
    EXPECT_FLOAT_EQ(pending->GetOpacity(), 0.0f) << "the bonus picture waits invisible";

    // 0.2 + 0.25 s reaches the end of the forward half, and the second start at 0.2 s does not
    // restart it.
    chip->StartTransition();
    ASSERT_EQ(chip->Update(0.2f), QN_OK);
    chip->StartTransition();  // a second start changes nothing
    ASSERT_EQ(chip->Update(0.25f), QN_OK);
    EXPECT_TRUE(chip->IsBonus()) << "swapped at the end of the forward half";
    EXPECT_EQ(chip->GetKind(), match3::WildcardKind);
    EXPECT_EQ(chip->GetColour(), 0);
    EXPECT_EQ(chip->GetBonusType(), BONUS_LIGHTNING);
    EXPECT_EQ(chip->GetImageLayer(), pending);
    EXPECT_FLOAT_EQ(pending->GetOpacity(), 1.0f);
    EXPECT_FALSE(chip->IsTransitionForward());
    EXPECT_FALSE(chip->IsCollectFinished()) << "a new bonus is not deleted";
    ASSERT_EQ(effects.Count("bonus_sp"), 1u);
    EXPECT_TRUE(effects.spawned.back().options.loop);

    // A third start runs the backward half, and 0.5 s of steps bring scale and opacity back to 1
    // without a second sparkle.
    chip->StartTransition();
    for (int i = 0; i < 25; ++i) ASSERT_EQ(chip->Update(0.02f), QN_OK);
    EXPECT_FALSE(chip->IsBonusImagePending());
    EXPECT_FLOAT_EQ(chip->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(chip->GetOpacity(), 1.0f);
    EXPECT_EQ(effects.Count("bonus_sp"), 1u) << "one sparkle however long it lives";

    // The sparkle follows the chip and stops with it.
    chip->SetPosition(math::Vector3{10.0f, 20.0f, 0.0f});
    ASSERT_EQ(chip->Update(0.01f), QN_OK);
    ASSERT_FALSE(effects.moved.empty());
    EXPECT_FLOAT_EQ(effects.moved.back().position.y, 20.0f);
    const EffectId sparkle = chip->GetBonusEffect();
    chip.reset();
    ASSERT_EQ(effects.stopped.size(), 1u);
    EXPECT_EQ(effects.stopped[0], sparkle);
}

TEST_F(ZorvekChipTest, AFallKeepsTheSmallerDelayAndItsSpeed) {
    struct Case {
        float first;
        float second;
    };
    // In either order of the delays 0.5 and 0.2, the second StartFall keeps 0.2 and the speed set
    // between the calls, and its target replaces the first.
    for (const Case& c : {Case{0.5f, 0.2f}, Case{0.2f, 0.5f}}) {
        auto chip = NewChip();
        chip->StartFall(math::Vector3{300.0f, 500.0f, 0.0f}, c.first);
        chip->SetFallSpeed(250.0f);
        chip->StartFall(math::Vector3{300.0f, 600.0f, 0.0f}, c.second);
        EXPECT_FLOAT_EQ(chip->GetFallDelay(), 0.2f) << c.first << " then " << c.second;
        EXPECT_FLOAT_EQ(chip->GetFallSpeed(), 250.0f);
        EXPECT_FLOAT_EQ(chip->GetFallTarget().y, 600.0f) << "the target is replaced";
    }
    // A StartFall with no fall under way sets the speed back to 0, even though 250 was set just
    // before.
    auto chip = NewChip();
    chip->SetFallSpeed(250.0f);
    chip->StartFall(math::Vector3{300.0f, 500.0f, 0.0f}, 0.7f);
    EXPECT_FLOAT_EQ(chip->GetFallSpeed(), 0.0f) << "a new fall starts from rest";
    EXPECT_FLOAT_EQ(chip->GetFallDelay(), 0.7f);
}

TEST_F(ZorvekChipTest, TargetersSwayTheChipWhileItIsNotSelected) {
    auto chip = NewChip();
    const match3::Cell& bonus = board->GetCell(CellCoord{0, 0});
    const match3::Cell& other = board->GetCell(CellCoord{7, 7});
    // Cell (3, 0) is 300 px right of the bonus at (0, 0), so the sway points in -x and its phase
    // is 300 / 200 = 1.5.
    const math::Vector3 own = board->GetCell(CellCoord{3, 0}).position;
    chip->AddTargeter(own, &bonus);
    // The same source added twice keeps two entries, so one removal leaves the sway running.
    chip->AddTargeter(own, &bonus);
    EXPECT_TRUE(chip->GetSway().IsActive());
    EXPECT_FLOAT_EQ(chip->GetSway().GetDirection().x, -1.0f) << "towards the bonus";
    EXPECT_FLOAT_EQ(chip->GetSway().GetPhase(), 300.0f / 200.0f);
    chip->RemoveTargeter(&bonus);
    EXPECT_TRUE(chip->GetSway().IsActive()) << "the bonus was added twice";
    chip->RemoveTargeter(&other);
    EXPECT_EQ(chip->GetTargeters().size(), 1u) << "a source that is not there is ignored";

    // Selecting trades the sway for a wobble; deselecting brings the sway back while a targeter
    // remains, and removing the last targeter stops it.
    ASSERT_EQ(chip->Select(), QN_OK);
    EXPECT_FALSE(chip->GetSway().IsActive());
    EXPECT_TRUE(chip->GetWobble().IsActive());
    ASSERT_EQ(chip->Select(), QN_OK);
    EXPECT_TRUE(chip->GetWobble().IsActive()) << "a second select keeps the tremble";
    ASSERT_EQ(chip->Deselect(), QN_OK);
    EXPECT_TRUE(chip->GetSway().IsActive());
    EXPECT_FALSE(chip->GetWobble().IsActive());
    chip->RemoveTargeter(&bonus);
    EXPECT_FALSE(chip->GetSway().IsActive());
}

TEST_F(ZorvekChipTest, GlintsByColourAndSpeedAndNeverOnABonus) {
    struct Case {
        int32_t colour;
        bool fast;
        const char* name;
    };
    // Each of the four colours has a slow "_t" glint and a fast "_t_fast" one, spawned on the
    // upper layer at the chip's x of 300.
    const Case cases[] = {{1, false, "red_t"},       {2, false, "blue_t"},      {3, false, "green_t"},
                          {4, false, "yellow_t"},    {1, true, "red_t_fast"},   {2, true, "blue_t_fast"},
                          {3, true, "green_t_fast"}, {4, true, "yellow_t_fast"}};
    for (const Case& c : cases) {
        auto chip = NewChip(c.colour);
        effects.spawned.clear();
        chip->PlayGlint(c.fast);
        ASSERT_EQ(effects.spawned.size(), 1u) << c.name;
        EXPECT_EQ(effects.spawned[0].name, c.name);
        EXPECT_EQ(effects.spawned[0].layer, EffectLayer::Upper);
        EXPECT_FLOAT_EQ(effects.spawned[0].position.x, 300.0f);
    }
    // A bonus chip spawns nothing, for an immediate glint or a delayed one.
    MakeBonus(CellCoord{2, 2}, BONUS_BOMB);
    effects.spawned.clear();
    board->ChipAt(CellCoord{2, 2})->PlayGlint(false);
    board->ChipAt(CellCoord{2, 2})->PlayGlintAfter(0.0f, true);
    EXPECT_TRUE(effects.spawned.empty());

    auto chip = NewChip();
    effects.spawned.clear();
    // A glint delayed 0.3 s has not played at 0.2 s but has by 0.35 s, and it is the fast kind
    // even though fast was false.
    chip->PlayGlintAfter(0.3f, false);
    ASSERT_EQ(chip->Update(0.2f), QN_OK);
    EXPECT_TRUE(effects.spawned.empty());
    ASSERT_EQ(chip->Update(0.15f), QN_OK);
    ASSERT_EQ(effects.spawned.size(), 1u);
    EXPECT_EQ(effects.spawned[0].name, "red_t_fast") << "a delayed glint is the fast one";
}

TEST_F(ZorvekChipTest, LandingDipAndBlastPushMoveOnlyThePicture) {
    // Steps of 0.01 s until the flag drops; the time it took.
    auto timeUntil = [](ZorvekChip& chip, const std::function<bool()>& running, float& deepest) {
        float t = 0.0f;
        while (running() && t < 5.0f) {
            EXPECT_EQ(chip.Update(0.01f), QN_OK);
            t += 0.01f;
            const float y = chip.GetImageLayer()->GetPosition().y - chip.GetImageOffset().y;
            deepest = std::max(deepest, y);
        }
        return t;
    };
    auto chip = NewChip();
    chip->StartDip();
    float deepest = 0.0f;
    const float dip = timeUntil(
        *chip, [&] { return chip->IsDipping(); }, deepest);
    EXPECT_NEAR(dip, 0.34f, 0.03f) << "0.17 s down and 0.17 s back";
    EXPECT_NEAR(deepest, 0.1f * boardtest::kCell, 1e-3f) << "a tenth of a cell down";
    EXPECT_NEAR(ImageY(*chip), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(chip->GetPosition().y, 400.0f) << "the chip's place stays";

    chip->StartNudge(math::Vector3{0.0f, 20.0f, 0.0f});
    float farthest = 0.0f;
    const float out = timeUntil(
        *chip, [&] { return chip->IsNudgingOut(); }, farthest);
    EXPECT_NEAR(out, 0.4f, 0.03f) << "0.2 s out, held 0.2 s";
    EXPECT_NEAR(farthest, 20.0f, 1e-3f);
    float unused = 0.0f;
    // The return is timed on its own, as the steps until the picture is within 1e-4 of its resting
    // place.
    const float back = timeUntil(
        *chip, [&] { return std::fabs(ImageY(*chip)) > 1e-4f; }, unused);
    EXPECT_NEAR(back, 0.5f, 0.03f) << "back in half a second";
}

TEST_F(ZorvekChipTest, ShuffleWaveOutThenColourInWithAGlint) {
    auto chip = NewChip(1);
    // Wave out reaches opacity 0 and scale 0.8 within 0.5 s. ChangeColour to colour 2 gives kind 4
    // and its picture. Colouring in is at opacity 0.5 after 0.06 s and back to full size by 0.46
    // s, ending with one fast blue glint.
    chip->StartWaveOut();
    ASSERT_EQ(chip->Update(0.5f), QN_OK);
    EXPECT_NEAR(chip->GetOpacity(), 0.0f, 1e-5f);
    EXPECT_NEAR(chip->GetScale().x, 0.8f, 1e-5f);
    chip->ChangeColour(board->GetColourImage(2), board->GetColourOffset(2), 2);
    EXPECT_EQ(chip->GetKind(), 4);
    EXPECT_EQ(chip->GetImageLayer()->GetImage(), board->GetColourImage(2));
    effects.spawned.clear();
    ASSERT_EQ(chip->Update(0.06f), QN_OK);
    EXPECT_NEAR(chip->GetOpacity(), 0.5f, 1e-4f);
    ASSERT_EQ(chip->Update(0.4f), QN_OK);
    EXPECT_FALSE(chip->IsColouringIn());
    EXPECT_NEAR(chip->GetScale().x, 1.0f, 1e-5f);
    ASSERT_EQ(effects.spawned.size(), 1u);
    EXPECT_EQ(effects.spawned[0].name, "blue_t_fast");
}

}  // namespace
