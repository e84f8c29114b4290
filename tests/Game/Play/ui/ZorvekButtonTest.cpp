/*
 * Tests ZorvekButton and its variants inside a modal dialog run by the published frame manager. A
 * button loads its inactive, active and shadow faces from a picture, centres itself on them, plays
 * a hover sound on each entry and its click sound before the listener hears the click. Its state
 * drives face opacities and a press scale at fixed rates. ButtonWithHide fades in and out and
 * takes clicks only once fully shown. ZorvekSwitchButton swaps its faces when switched on, takes
 * no clicks while on, and plays no sounds.
 */
#include "Game/Play/ui/ZorvekButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/Dialog.h"
#include "support/PictureFolder.h"
#include "support/PublishedUiFixture.h"

namespace {

using input::Point;

// Counts clicks and notes how many sounds had been recorded when the click arrived, so a test can
// tell whether any sound came after the callback.
class Recorder : public widget::ButtonListener {
public:
    explicit Recorder(support::RecordingSoundSink* sounds) : mSounds(sounds) {}
    QNResultEnum OnClick(widget::Button*) override {
        // What had played when the click arrived.
        soundsAtClick = mSounds->calls.size();
        ++clicks;
        return QN_OK;
    }
    int clicks = 0;
    std::size_t soundsAtClick = 0;

private:
    support::RecordingSoundSink* mSounds;
};

// The game's UI published over a null renderer, the buttons' sounds each a
// name the data set must hold; a modal dialog over the design space with a
// 100 x 40 button whose faces lie at (300, 200) in the picture "data/gui/b".
class ZorvekButtonTest : public support::PublishedUiFixture {
protected:
    // The picture's name is allowed in the name set before it is written and opened. The host
    // dialog is added last, so buttons can be added to it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PublishedUiFixture::SetUp());
        names.AllowPicture(L"data/gui/b");
        support::WritePicture(folder.Path(), "data/gui/b",
                              {{"ok/in", 300, 200, 100, 40},
                               {"ok/ac", 300, 200, 100, 40},
                               {"ok/sh", 296, 204, 108, 40},
                               {"on/in", 300, 300, 100, 40},
                               {"on/nonsel", 300, 300, 100, 40},
                               {"on/ac", 300, 300, 100, 40},
                               {"on/sh", 300, 300, 100, 40}});
        picture = Open(L"data/gui/b");
        ASSERT_TRUE(picture);
        ASSERT_NO_FATAL_FAILURE(AddHostDialog(&dialog));
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        picture.reset();
        PublishedUiFixture::TearDown();
    }

    // Loads the "ok" faces (inactive, active, shadow) and puts the button in the host dialog.
    ZorvekButton* AddButton() {
        auto* button = new ZorvekButton();
        EXPECT_EQ(button->Load(picture.get(), L"ok/in", L"ok/ac", L"ok/sh"), QN_OK);
        EXPECT_EQ(dialog->AddChild(button), QN_OK);
        return button;
    }

    std::unique_ptr<file::ImageContainer> picture;
    widget::Dialog* dialog = nullptr;
};

// The faces are 100 x 40 at (300, 200), so the centre is (350, 220). The shadow is the first of
// the three children; its left edge at 296 is 296 - 350 = -54 from the centre. Only the inactive
// face is hit-testable.
TEST_F(ZorvekButtonTest, LoadCentresTheControlOnItsFacesWithTheShadowBehind) {
    ZorvekButton* button = AddButton();
    EXPECT_FLOAT_EQ(button->gui::GameControl::GetPosition().x, 350.0f);
    EXPECT_FLOAT_EQ(button->gui::GameControl::GetPosition().y, 220.0f);
    const auto& children = button->gui::GameControl::GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_FALSE(children.front()->IsHitTestable()) << "the shadow is drawn, never hit";
    EXPECT_FLOAT_EQ(children.front()->GetPosition().x, -54.0f);
    EXPECT_TRUE(button->GetInactiveImage()->IsHitTestable());
    EXPECT_FALSE(button->GetActiveImage()->IsHitTestable());

    ZorvekButton missing;
    // A missing active face makes Load fail.
    EXPECT_NE(missing.Load(picture.get(), L"ok/in", L"nothing", L"ok/sh"), QN_OK);
}

// A second move inside the button plays no new hover sound. At the release, the return to hover
// plays its sound, then the click sound, and both come before OnClick: the count at the click
// equals the final count of three.
TEST_F(ZorvekButtonTest, HoverSoundPlaysOncePerEntryAndTheClickSoundBeforeTheClick) {
    ZorvekButton* button = AddButton();
    Recorder recorder(&sounds);
    button->SetButtonListener(&recorder);

    const Point over{350, 220};
    const Point beside{700, 600};
    ASSERT_EQ(manager.OnMouseMove(over), QN_OK);
    ASSERT_EQ(manager.OnMouseMove(Point{355, 225}), QN_OK);
    EXPECT_EQ(sounds.Count(L"button_over"), 1u) << "once per entry";

    ASSERT_EQ(manager.OnMouseDown(over, 1), QN_OK);
    EXPECT_EQ(sounds.Count(L"button_over"), 1u) << "pressing plays nothing";
    ASSERT_EQ(manager.OnMouseUp(over, 1), QN_OK);
    EXPECT_EQ(recorder.clicks, 1);
    ASSERT_EQ(sounds.Count(L"button_click"), 1u);
    EXPECT_EQ(recorder.soundsAtClick, sounds.calls.size()) << "the click sound comes first";
    EXPECT_EQ(sounds.calls.back().name, L"button_click");
    // The release goes back to hover, which is an entry of its own.
    EXPECT_EQ(sounds.Count(L"button_over"), 2u);

    // Press, leave, release: no click, no click sound.
    ASSERT_EQ(manager.OnMouseDown(over, 1), QN_OK);
    // Dragging off before the release gives neither a click nor a click sound.
    ASSERT_EQ(manager.OnMouseDrag(beside), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(beside, 1), QN_OK);
    EXPECT_EQ(recorder.clicks, 1);
    EXPECT_EQ(sounds.Count(L"button_click"), 1u);

    // Moving back in is a new entry, so hover plays a third time.
    ASSERT_EQ(manager.OnMouseMove(over), QN_OK);
    EXPECT_EQ(sounds.Count(L"button_over"), 3u) << "entering again plays it again";
}

// Hover runs at 7/s, so 1/14 s is half way and active opacity is 0.5. At 0.95 the inactive face is
// half way through the last tenth: 1 - (0.95 - 0.9) / 0.1 = 0.5. Press runs at 10/s, so 0.05 s is
// half way and the scale is 1 - 0.05 x 0.5 = 0.975; 0.2 s clamps to a full press at 0.95. A scaled
// button has z scale 0.
TEST_F(ZorvekButtonTest, TheLookFollowsTheStateAtTheGameSpeeds) {
    struct Case {
        const char* name;
        int state;
        float dt;
        float active, inactive, scale;
    };
    // Hover 7/s, press 10/s; "in" hides in the last tenth of the hover.
    const Case cases[] = {
        {"hover half way", widget::Button::STATE_HOVER, 1.0f / 14.0f, 0.5f, 1.0f, 1.0f},
        {"hover at 0.95", widget::Button::STATE_HOVER, 0.95f / 7.0f, 0.95f, 0.5f, 1.0f},
        {"pressed in full", widget::Button::STATE_PRESSED, 0.2f, 1.0f, 0.0f, 0.95f},
        {"pressed half way", widget::Button::STATE_PRESSED, 0.05f, 0.35f, 1.0f, 0.975f},
    };
    for (const Case& c : cases) {
        ZorvekButton button;
        ASSERT_EQ(button.Load(picture.get(), L"ok/in", L"ok/ac", L"ok/sh"), QN_OK);
        button.SetState(c.state);
        ASSERT_EQ(button.OnUpdate(c.dt), QN_OK);
        EXPECT_NEAR(button.GetActiveImage()->GetOpacity(), c.active, 1e-4) << c.name;
        EXPECT_NEAR(button.GetInactiveImage()->GetOpacity(), c.inactive, 1e-4) << c.name;
        EXPECT_NEAR(button.gui::GameControl::GetScale().x, c.scale, 1e-4) << c.name;
        if (c.scale != 1.0f) {
            EXPECT_EQ(button.gui::GameControl::GetScale().z, 0.0f) << c.name;
        }

        // One second at normal state undoes any of these looks.
        button.SetState(widget::Button::STATE_NORMAL);
        ASSERT_EQ(button.OnUpdate(1.0f), QN_OK);
        EXPECT_EQ(button.GetActiveImage()->GetOpacity(), 0.0f) << c.name << ": back to normal";
        EXPECT_EQ(button.GetInactiveImage()->GetOpacity(), 1.0f) << c.name;
        EXPECT_FLOAT_EQ(button.gui::GameControl::GetScale().x, 1.0f) << c.name;
    }
}

// Built with these arguments, the button starts hidden and disabled. Show fades it in over 0.5 s:
// at 0.25 s the opacity is 0.5 and it is still disabled, and at 0.55 s it is fully shown and
// enabled. Hide disables it at once, and 0.6 s later it is invisible.
TEST_F(ZorvekButtonTest, AButtonWithHideIsDisabledAtOnceAndEnabledOnlyWhenShownAgain) {
    ButtonWithHide button(0.5f, true);
    ASSERT_EQ(button.Load(picture.get(), L"ok/in", L"ok/ac", L"ok/sh"), QN_OK);
    EXPECT_TRUE(button.IsDisabled());
    EXPECT_FALSE(button.gui::GameControl::IsVisible());

    ASSERT_EQ(button.Show(), QN_OK);
    EXPECT_TRUE(button.gui::GameControl::IsVisible());
    ASSERT_EQ(button.OnUpdate(0.25f), QN_OK);
    EXPECT_TRUE(button.IsDisabled()) << "enabled only when the fade has ended";
    EXPECT_NEAR(button.gui::GameControl::GetOpacity(), 0.5f, 1e-4);
    ASSERT_EQ(button.OnUpdate(0.3f), QN_OK);
    EXPECT_FALSE(button.IsDisabled());
    EXPECT_EQ(button.gui::GameControl::GetOpacity(), 1.0f);

    ASSERT_EQ(button.Hide(), QN_OK);
    EXPECT_TRUE(button.IsDisabled()) << "no click while it fades";
    ASSERT_EQ(button.OnUpdate(0.6f), QN_OK);
    EXPECT_FALSE(button.gui::GameControl::IsVisible());
}

// The switch loads unselected, active, inactive and shadow faces. When off, the selected face is
// at opacity 0 and the unselected face at 1. SetOn shows the selected face within 0.01 s and fades
// out the unselected and hover faces by 0.1 s.
TEST_F(ZorvekButtonTest, ASwitchThatIsOnShowsItsSelectedFaceAndTakesNoClicks) {
    auto* button = new ZorvekSwitchButton();
    ASSERT_EQ(button->Load(picture.get(), L"on/nonsel", L"on/ac", L"on/in", L"on/sh"), QN_OK);
    ASSERT_EQ(dialog->AddChild(button), QN_OK);
    Recorder recorder(&sounds);
    button->SetButtonListener(&recorder);
    EXPECT_EQ(button->GetSelectedImage()->GetOpacity(), 0.0f);
    EXPECT_EQ(button->GetUnselectedImage()->GetOpacity(), 1.0f);

    button->SetOn(true);
    ASSERT_EQ(button->OnUpdate(0.01f), QN_OK);
    EXPECT_NEAR(button->GetSelectedImage()->GetOpacity(), 1.0f, 1e-4) << "within 0.01 s";
    ASSERT_EQ(button->OnUpdate(0.09f), QN_OK);
    EXPECT_NEAR(button->GetUnselectedImage()->GetOpacity(), 0.0f, 1e-4) << "faded over 0.1 s";
    EXPECT_NEAR(button->GetHoverImage()->GetOpacity(), 0.0f, 1e-4);

    const Point over{350, 320};
    ASSERT_EQ(manager.OnMouseMove(over), QN_OK);
    ASSERT_EQ(manager.OnMouseDown(over, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(over, 1), QN_OK);
    // While on, the press and release reach no listener, and the switch plays no sound.
    EXPECT_EQ(recorder.clicks, 0) << "the selected switch swallows the click";
    EXPECT_TRUE(sounds.calls.empty()) << "a switch plays nothing";

    button->SetOn(false);
    ASSERT_EQ(button->OnUpdate(0.2f), QN_OK);
    // A move to a new point lets the manager see the pointer over the switch again before the
    // press.
    ASSERT_EQ(manager.OnMouseMove(Point{351, 321}), QN_OK);
    ASSERT_EQ(manager.OnMouseDown(over, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(over, 1), QN_OK);
    EXPECT_EQ(recorder.clicks, 1);
    EXPECT_TRUE(sounds.calls.empty());
}

}  // namespace
