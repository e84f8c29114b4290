/*
 * Tests LevelButton built from the level select picture's sample images. It covers the button's
 * layer stacking, the stars shown for each count, the locked state, the press scaling, the show
 * animation and the refusal of clicks while that animation runs. It also tests LevelButtonImage
 * failing on a record without an image. SetUp loads the images once from the picture and adds one
 * host dialog, and each test adds its buttons to that host. Pointer state comes from the frame
 * manager's mouse events, with Run updates letting hover and press settle.
 */
#include "Game/Screens/levels/LevelButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Widget/Dialog.h"
#include "LevelMapFixture.h"

namespace {

using Piece = LevelButtonImages::Piece;

// Buttons made from the map picture's sample, in a plain modal dialog over
// the design space. They belong to no map, so a click only sounds.
class LevelButtonTest : public screenstest::LevelMapFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelMapFixture::SetUp());
        // The picture stays open for the fixture's whole life, since
        // ARecordWithoutAnImageMakesNoLayer loads from it again.
        picture = Open(L"data/gui/level_select");
        ASSERT_TRUE(picture);
        ASSERT_EQ(images.Load(picture.get()), QN_OK);
        ASSERT_NO_FATAL_FAILURE(AddHostDialog(&host));
    }
    void TearDown() override {
        // Frames are removed first and the picture is released after them, then the base fixture
        // tears down.
        static_cast<void>(manager.RemoveAllFrames(true, true));
        picture.reset();
        LevelMapFixture::TearDown();
    }

    // Each button has the text "L5" and level index 4 unless given another. Buttons made this way
    // share one place in the host, the 170, 306 the first test checks.
    LevelButton* Add(bool locked, int stars, int level = 4) {
        auto* button = new LevelButton(nullptr);
        EXPECT_EQ(button->Init(&images, game::PublishedFont(game::FONT_LARGE), L"L5", locked, stars, level), QN_OK);
        EXPECT_EQ(host->AddChild(button), QN_OK);
        return button;
    }

    render::Image* ImageOf(Piece piece) const { return images.Get(piece).GetImage(); }
    // A layer that is not an ImageLayer yields null, so the content layer and the number appear as
    // null in Pieces.
    static render::Image* Shown(layer::Layer* layer) {
        auto* image = dynamic_cast<layer::ImageLayer*>(layer);
        return image ? image->GetImage() : nullptr;
    }
    // The pieces a layer's children show, in drawing order; null for a
    // child that is not an image.
    static std::vector<render::Image*> Pieces(const layer::Layer* layer) {
        std::vector<render::Image*> shown;
        for (layer::Layer* child : layer->GetChildren()) shown.push_back(Shown(child));
        return shown;
    }

    // The pointer moves onto the button's position and presses without releasing. The updates then
    // let the hover and press values settle.
    void Hold(LevelButton* button, int updates) {
        const math::Vector3& at = button->gui::GameControl::GetPosition();
        const input::Point point{at.x, at.y};
        ASSERT_EQ(manager.OnMouseMove(point), QN_OK);
        ASSERT_EQ(manager.OnMouseDown(point, 1), QN_OK);
        Run(updates);
    }

    std::unique_ptr<file::ImageContainer> picture;
    LevelButtonImages images;
    widget::Dialog* host = nullptr;
};

TEST_F(LevelButtonTest, AnOpenButtonStacksShadowFacesAndNumberUnderItsStars) {
    LevelButton* button = Add(false, 2);
    EXPECT_FLOAT_EQ(button->gui::GameControl::GetPosition().x, 170.0f);
    EXPECT_FLOAT_EQ(button->gui::GameControl::GetPosition().y, 306.0f);
    // The content (faces, shadow, number) first, the plate and the stars
    // in front of it.
    EXPECT_EQ(Pieces(button), (std::vector<render::Image*>{nullptr, ImageOf(Piece::STAR_BACK), ImageOf(Piece::STAR1),
                                                           ImageOf(Piece::STAR2)}));
    // The content layer is the button's first child, so the plate and stars drawn after it lie in
    // front of it.
    EXPECT_EQ(button->gui::GameControl::GetChildren().front(), button->GetContent());
    EXPECT_EQ(Pieces(button->GetContent()),
              (std::vector<render::Image*>{ImageOf(Piece::SHADOW), ImageOf(Piece::IN), ImageOf(Piece::AC), nullptr}));
    EXPECT_EQ(button->GetNumber()->GetParent(), button->GetContent());
    EXPECT_EQ(button->GetNumber()->GetText(), L"L5");
    EXPECT_FALSE(button->GetContent()->GetChildren().front()->IsHitTestable()) << "the shadow is never hit";
    EXPECT_FALSE(button->GetNumber()->IsHitTestable());
    // At rest only the inactive face shows and takes the pointer.
    EXPECT_FLOAT_EQ(button->GetActiveFace()->GetOpacity(), 0.0f);
    EXPECT_TRUE(button->GetFace()->IsHitTestable());
    EXPECT_FALSE(button->GetActiveFace()->IsHitTestable());
    // Placed against the centre: the face's offset from the sample.
    EXPECT_FLOAT_EQ(button->GetFace()->GetPosition().x, -40.0f);
}

TEST_F(LevelButtonTest, EachStarEarnedShowsOneStarOverThePlate) {
    struct Case {
        int stars;
        std::vector<Piece> shown;
    };
    // Seven stars show the same as three, since no piece exists beyond STAR3.
    const Case cases[] = {
        {0, {Piece::STAR_BACK}},
        {1, {Piece::STAR_BACK, Piece::STAR1}},
        {2, {Piece::STAR_BACK, Piece::STAR1, Piece::STAR2}},
        {3, {Piece::STAR_BACK, Piece::STAR1, Piece::STAR2, Piece::STAR3}},
        {7, {Piece::STAR_BACK, Piece::STAR1, Piece::STAR2, Piece::STAR3}},
    };
    for (const Case& c : cases) {
        LevelButton* button = Add(false, c.stars);
        // The expected list starts with null for the content layer, which is always the first
        // child.
        std::vector<render::Image*> expected{nullptr};
        for (Piece piece : c.shown) expected.push_back(ImageOf(piece));
        EXPECT_EQ(Pieces(button), expected) << c.stars << " stars";
    }
}

TEST_F(LevelButtonTest, ALockedButtonShowsItsLockAndIgnoresThePointer) {
    LevelButton* button = Add(true, 0);
    // A locked button's content shows the shadow, the locked face, the lock and then the number.
    // It has no active face.
    EXPECT_EQ(Pieces(button->GetContent()), (std::vector<render::Image*>{ImageOf(Piece::SHADOW), ImageOf(Piece::LOCKED),
                                                                         ImageOf(Piece::LOCK), nullptr}));
    EXPECT_EQ(button->GetNumber()->GetText(), L"L5");
    EXPECT_EQ(Pieces(button), (std::vector<render::Image*>{nullptr, ImageOf(Piece::STAR_BACK)}));
    EXPECT_EQ(button->GetActiveFace(), nullptr);

    Hold(button, 10);
    EXPECT_EQ(button->GetState(), widget::Button::STATE_NORMAL) << "the locked face takes the press";
    EXPECT_FLOAT_EQ(button->GetHover(), 0.0f);
    EXPECT_FLOAT_EQ(button->GetContent()->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(button->GetFace()->GetOpacity(), 1.0f);
    // Even a click that reaches it some other way does nothing.
    ASSERT_EQ(button->Click(), QN_OK);
    const math::Vector3& at = button->gui::GameControl::GetPosition();
    ASSERT_EQ(manager.OnMouseUp(input::Point{at.x, at.y}, 1), QN_OK);
    EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(LevelButtonTest, APressShrinksTheFaceButNotTheStars) {
    LevelButton* button = Add(false, 3);
    Hold(button, 10);
    EXPECT_EQ(button->GetState(), widget::Button::STATE_PRESSED);
    // A full press scales only the content, to 0.95. The button and each star stay at scale 1 and
    // remain the button's children.
    EXPECT_FLOAT_EQ(button->GetPress(), 1.0f);
    EXPECT_NEAR(button->GetContent()->GetScale().x, 0.95f, 1e-5);
    EXPECT_NEAR(button->GetContent()->GetScale().y, 0.95f, 1e-5);
    EXPECT_FLOAT_EQ(button->gui::GameControl::GetScale().x, 1.0f);
    for (layer::Layer* star : button->gui::GameControl::GetChildren()) {
        if (star == button->GetContent()) continue;
        EXPECT_FLOAT_EQ(star->GetScale().x, 1.0f);
        EXPECT_EQ(star->GetParent(), button);
    }
    // Fully hovered: the active face over a hidden inactive one.
    EXPECT_FLOAT_EQ(button->GetActiveFace()->GetOpacity(), 1.0f);
    EXPECT_NEAR(button->GetFace()->GetOpacity(), 0.0f, 1e-5);
    EXPECT_FALSE(button->GetFace()->IsHitTestable());
    EXPECT_TRUE(button->GetActiveFace()->IsHitTestable());

    const math::Vector3& at = button->gui::GameControl::GetPosition();
    ASSERT_EQ(manager.OnMouseUp(input::Point{at.x, at.y}, 1), QN_OK);
    EXPECT_EQ(sounds.Count(L"button_click"), 1u);
    // After release, ten updates bring the content back to scale 1.
    Run(10);
    EXPECT_FLOAT_EQ(button->GetContent()->GetScale().x, 1.0f);
}

TEST_F(LevelButtonTest, TheShowAnimationFadesNarrowsAndSlidesIntoPlace) {
    struct Case {
        const char* name;
        bool forward;
        float delay;
        std::vector<float> steps;
        float offset, opacity, scaleX;
        bool running;
    };
    // Shown over 0.25 s.
    const Case cases[] = {
        {"forward, waiting for its delay", true, 0.25f, {0.125f}, -50.0f, 0.0f, 1.2f, true},
        {"forward, halfway", true, 0.0f, {0.125f}, -25.0f, 0.5f, 1.1f, true},
        {"forward, done", true, 0.0f, {0.125f, 0.125f}, 0.0f, 1.0f, 1.0f, false},
        {"back, waiting for its delay", false, 0.25f, {0.125f}, 50.0f, 0.0f, 1.2f, true},
        {"back, halfway", false, 0.0f, {0.125f}, 25.0f, 0.5f, 1.1f, true},
        {"back, in the frame its delay ends", false, 0.125f, {0.0625f, 0.0625f}, 37.5f, 0.25f, 1.15f, true},
        {"back, done", false, 0.0f, {0.125f, 0.125f}, 0.0f, 1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        LevelButton* button = Add(false, 1);
        const float x = button->gui::GameControl::GetPosition().x;
        ASSERT_EQ(button->StartShowAnimation(c.delay, 0.25f, c.forward), QN_OK) << c.name;
        // Starting the animation sets opacity 0 and disables the button at once, before any
        // update.
        EXPECT_FLOAT_EQ(button->gui::GameControl::GetOpacity(), 0.0f) << c.name;
        EXPECT_TRUE(button->IsDisabled()) << c.name;
        for (float dt : c.steps) ASSERT_EQ(button->OnUpdate(dt), QN_OK);
        EXPECT_FLOAT_EQ(button->gui::GameControl::GetPosition().x - x, c.offset) << c.name;
        EXPECT_FLOAT_EQ(button->gui::GameControl::GetOpacity(), c.opacity) << c.name;
        EXPECT_FLOAT_EQ(button->gui::GameControl::GetScale().x, c.scaleX) << c.name;
        EXPECT_FLOAT_EQ(button->gui::GameControl::GetScale().y, 1.0f) << c.name;
        EXPECT_EQ(button->IsShowAnimationRunning(), c.running) << c.name;
        EXPECT_EQ(button->IsDisabled(), c.running) << c.name;
    }
}

TEST_F(LevelButtonTest, AButtonStillSlidingInTakesNoClickAndKeepsItsFirstAnimation) {
    LevelButton* button = Add(false, 0);
    const float x = button->gui::GameControl::GetPosition().x;
    ASSERT_EQ(button->StartShowAnimation(0.0f, 0.25f, true), QN_OK);
    ASSERT_EQ(button->OnUpdate(0.125f), QN_OK);
    // A second start while it runs changes nothing: the button still ends
    // where it stood.
    EXPECT_NE(button->StartShowAnimation(0.5f, 1.0f, false), QN_OK);
    EXPECT_FLOAT_EQ(button->gui::GameControl::GetOpacity(), 0.5f);

    const math::Vector3& at = button->gui::GameControl::GetPosition();
    const input::Point point{at.x, at.y};
    ASSERT_EQ(manager.OnMouseMove(point), QN_OK);
    ASSERT_EQ(manager.OnMouseDown(point, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(point, 1), QN_OK);
    // A full click while the button slides in must record no sound.
    EXPECT_TRUE(sounds.calls.empty());

    ASSERT_EQ(button->OnUpdate(0.125f), QN_OK);
    EXPECT_FLOAT_EQ(button->gui::GameControl::GetPosition().x, x);
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_EQ(button->StartShowAnimation(0.0f, 0.25f, false), QN_OK) << "a finished one may start again";
}

TEST_F(LevelButtonTest, ARecordWithoutAnImageMakesNoLayer) {
    LevelButtonImage empty;
    layer::ImageLayer* made = nullptr;
    // CreateLayer on a record with no image fails and leaves the out pointer null.
    EXPECT_NE(empty.CreateLayer(&made), QN_OK);
    EXPECT_EQ(made, nullptr);

    LevelButtonImage missing;
    // The name is allowed but has no entry in the picture, so Load fails and the record keeps no
    // image.
    names.Allow(base::NameKind::Entry, L"level/none", L"data/gui/level_select");
    EXPECT_NE(missing.Load(picture.get(), L"level/none"), QN_OK);
    EXPECT_EQ(missing.GetImage(), nullptr);
}

}  // namespace
