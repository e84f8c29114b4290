/*
 * Checks how the dialog navigator opens, replaces and closes game dialogs over one shared fading
 * backdrop. It also checks the open count, the main menu's activation, cleanup after a dialog
 * fails, the global routes and keeper pointers, the backdrop's fade and its blocking of clicks,
 * the exit question, and shutdown. TestDialog writes its init, shown and deleted events to a
 * shared log, so tests can check order and that each dialog is deleted once. Its holdHide flag
 * keeps a replaced dialog part-way through hiding. The fixture installs its navigator as the
 * instance in SetUp and removes all frames before uninstalling it.
 */
#include "Game/Screens/app/DialogNavigator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/Application.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Screens/dialogs/CommonDialog.h"
#include "Game/Screens/dialogs/DialogKeeper.h"
#include "Game/Screens/dialogs/DialogRoutes.h"
#include "Game/Screens/dialogs/FadeFrame.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"
#include "ScreensFixture.h"
#include "support/FontFiles.h"

namespace {

using Log = std::vector<std::string>;

// A game dialog without a picture or effects that logs its life; its Init
// fails when asked to.
class TestDialog : public ZorvekDialog {
public:
    // The point (400, 300) clicked in the backdrop test falls inside this hit rectangle.
    TestDialog(std::string name, Log* log, bool failInit = false)
        : mName(std::move(name)), mLog(log), mFailInit(failInit) {
        SetHitRect(math::Rect{200, 150, 600, 400});
    }
    // Deletion is logged so tests can count it. The log must outlive every dialog, which holds
    // because TearDown removes all frames before the fixture's members are destroyed.
    ~TestDialog() override { mLog->push_back(mName + " deleted"); }
    QNResultEnum Init() override {
        mLog->push_back(mName + " init");
        // A dialog built with failInit refuses here, after logging, so the navigator's cleanup of
        // a failed dialog can be checked.
        return mFailInit ? QN_FAIL : QN_OK;
    }
    QNResultEnum OnShown() override {
        mLog->push_back(mName + " shown");
        return ZorvekDialog::OnShown();
    }
    // With holdHide set, closing starts a hide that lasts until FinishHide,
    // as a hide effect would.
    QNResultEnum OnHidden() override {
        // Returning without calling the base leaves the dialog hiding, and the navigator keeps any
        // replacement waiting.
        if (holdHide) return QN_OK;
        return ZorvekDialog::OnHidden();
    }
    QNResultEnum FinishHide() {
        holdHide = false;
        // Clearing the flag first lets the base hide complete.
        return OnHidden();
    }

    bool holdHide = false;

private:
    std::string mName;
    Log* mLog;
    bool mFailInit;
};

class RecordingMenu : public MainMenuLink {
public:
    // Each call is appended, so {false, true} means the menu was turned off on the first open and
    // back on after the last close.
    void SetMenuActive(bool active) override { states.push_back(active); }
    std::vector<bool> states;
};

// Compares frame pointers only.
bool Listed(const widget::FrameManager& manager, const widget::Frame* frame) {
    for (const widget::FrameEntry& entry : manager.GetFrames())
        if (entry.frame == frame) return true;
    return false;
}

class DialogNavigatorTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The navigator is installed before any test opens a dialog. Installing it also sets the
        // global routes and keeper, as the routes test checks.
        DialogNavigator::SetInstance(&navigator);
        navigator.SetMainMenu(&menu);
    }
    void TearDown() override {
        // Frames are removed while the navigator is still the instance, then it is uninstalled.
        static_cast<void>(manager.RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
        ScreensFixture::TearDown();
    }

    void Run(int updates, float dt = 0.1f) {
        for (int i = 0; i < updates; ++i) ASSERT_EQ(manager.Update(dt), QN_OK);
    }

    Log log;
    RecordingMenu menu;
    DialogNavigator navigator;
};

TEST_F(DialogNavigatorTest, ADialogOpensOverTheBackdropAndTheLastToCloseLetsItFade) {
    auto* a = new TestDialog("A", &log);
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(a), nullptr), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 1);
    ASSERT_NE(navigator.GetBackdrop(), nullptr);
    EXPECT_TRUE(navigator.GetBackdrop()->IsShowing());
    EXPECT_EQ(menu.states, (std::vector<bool>{false}));
    // Open only makes the dialog ready; it is not yet listed or enabled.
    EXPECT_TRUE(a->IsDisabled()) << "no input until shown";
    Run(1);
    EXPECT_TRUE(Listed(manager, a));
    EXPECT_FALSE(a->IsDisabled()) << "shown without effects on entry";
    EXPECT_EQ(navigator.GetBackdrop()->GetHitRect().x, game::gBoardRect.x);

    ASSERT_EQ(a->Close(true), QN_OK);
    EXPECT_TRUE(a->IsDisabled());
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    EXPECT_EQ(menu.states, (std::vector<bool>{false, true})) << "the menu comes back at once";
    ASSERT_NE(navigator.GetBackdrop(), nullptr) << "the backdrop fades out first";
    EXPECT_FALSE(navigator.GetBackdrop()->IsShowing());
    // Twelve updates of 0.1 s make 1.2 s, longer than the backdrop's 0.8 s fade (0.4 s is half of
    // it, below), so the backdrop is gone afterwards.
    Run(12);
    EXPECT_EQ(navigator.GetBackdrop(), nullptr) << "gone after its fade";
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_EQ(log.back(), "A deleted");
}

TEST_F(DialogNavigatorTest, AReplacementKeepsTheCountAndWaitsForTheOldDialogToGo) {
    auto* a = new TestDialog("A", &log);
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(a), nullptr), QN_OK);
    Run(1);
    FadeFrame* backdrop = navigator.GetBackdrop();

    auto* b = new TestDialog("B", &log);
    // Passing A as the second argument asks for B in A's place.
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(b), a), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 1);
    // A hides without an effect, so B is made ready at once, in A's place;
    // A leaves the manager at the next update.
    EXPECT_EQ(navigator.GetPending(), nullptr);
    EXPECT_EQ(navigator.GetReplaced(), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B init"), 1);
    Run(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A deleted"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B init"), 1);
    EXPECT_TRUE(Listed(manager, b));
    EXPECT_EQ(navigator.GetOpenCount(), 1);
    EXPECT_EQ(navigator.GetBackdrop(), backdrop);
    EXPECT_TRUE(backdrop->IsShowing()) << "never fades between the two";
    EXPECT_EQ(menu.states, (std::vector<bool>{false}));

    ASSERT_EQ(b->Close(true), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    // A dialog that opens while the backdrop fades out takes it back.
    Run(1);
    // One update into the fade-out the backdrop's value has dropped below 1. Opening C must raise
    // it again instead of creating a second backdrop.
    const float value = backdrop->GetValue();
    EXPECT_LT(value, 1.0f);
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(new TestDialog("C", &log)), nullptr), QN_OK);
    EXPECT_EQ(navigator.GetBackdrop(), backdrop);
    Run(1);
    EXPECT_GT(backdrop->GetValue(), value);
    int backdrops = 0;
    for (const widget::FrameEntry& entry : manager.GetFrames())
        backdrops += dynamic_cast<FadeFrame*>(entry.frame) ? 1 : 0;
    EXPECT_EQ(backdrops, 1);
}

TEST_F(DialogNavigatorTest, ADialogOpenedOverTheBackdropDuringAReplacementOpensAfterIt) {
    auto* a = new TestDialog("A", &log);
    // A stays in its hide, so B cannot take A's place yet and waits as pending.
    a->holdHide = true;
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(a), nullptr), QN_OK);
    Run(1);
    auto* b = new TestDialog("B", &log);
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(b), a), QN_OK);
    ASSERT_EQ(navigator.GetPending(), b) << "A is still hiding";

    auto* c = new TestDialog("C", &log);
    // C is opened over the backdrop, not in anyone's place, while B still waits.
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(c), nullptr), QN_OK);
    EXPECT_EQ(navigator.GetPending(), b) << "the replacement goes on";
    EXPECT_EQ(navigator.GetReplaced(), a);
    Run(1);
    // Completing A's hide releases B into A's place. The next updates list B below C, as frames
    // are listed bottom to top.
    ASSERT_EQ(a->FinishHide(), QN_OK);
    Run(2);
    // B takes A's place and C opens above it.
    std::vector<widget::Frame*> dialogs;
    for (const widget::FrameEntry& entry : manager.GetFrames())
        if (dynamic_cast<TestDialog*>(entry.frame)) dialogs.push_back(entry.frame);
    EXPECT_EQ(dialogs, (std::vector<widget::Frame*>{b, c}));
    EXPECT_EQ(navigator.GetOpenCount(), 2);

    ASSERT_EQ(c->Close(true), QN_OK);
    ASSERT_EQ(b->Close(true), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    // Closing both dialogs brings the count to zero, which turns the menu back on.
    EXPECT_EQ(menu.states.back(), true) << "the menu comes back";
    Run(12);
    EXPECT_EQ(navigator.GetBackdrop(), nullptr) << "the backdrop has faded";
    EXPECT_TRUE(manager.GetFrames().empty());
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + " deleted"), 1) << name;
}

TEST_F(DialogNavigatorTest, AFailingDialogIsDeletedAndLeavesAUsableScreen) {
    // Over the backdrop.
    ASSERT_NE(navigator.Open(std::unique_ptr<ZorvekDialog>(new TestDialog("broken", &log, true)), nullptr), QN_OK);
    EXPECT_EQ(log, (Log{"broken init", "broken deleted"}));
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    ASSERT_NE(navigator.GetBackdrop(), nullptr);
    EXPECT_FALSE(navigator.GetBackdrop()->IsShowing()) << "the backdrop goes again";
    EXPECT_EQ(menu.states, (std::vector<bool>{false, true}));
    Run(12);
    EXPECT_EQ(navigator.GetBackdrop(), nullptr);
    // Nothing from the failed open is left in the manager.
    EXPECT_TRUE(manager.GetFrames().empty()) << "nothing is left to swallow the clicks";

    // In place of an open dialog.
    log.clear();
    menu.states.clear();
    auto* a = new TestDialog("A", &log);
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(a), nullptr), QN_OK);
    Run(1);
    // Without a hide effect the old dialog goes at once, and the
    // replacement's failure comes back to the opener.
    EXPECT_NE(navigator.Open(std::unique_ptr<ZorvekDialog>(new TestDialog("broken", &log, true)), a), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    EXPECT_EQ(navigator.GetPending(), nullptr);
    ASSERT_NE(navigator.GetBackdrop(), nullptr);
    EXPECT_FALSE(navigator.GetBackdrop()->IsShowing());
    Run(12);
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_EQ(menu.states.back(), true);
    EXPECT_EQ(std::count(log.begin(), log.end(), "broken deleted"), 1);
}

// The dialogs know the navigator only as their routes and keeper: the game's
// navigator is both while it is the game's, and never after it has gone.
TEST_F(DialogNavigatorTest, TheGamesNavigatorIsTheDialogsRoutesAndKeeperUntilItGoes) {
    EXPECT_EQ(game::gDialogRoutes, &navigator);
    EXPECT_EQ(game::gDialogKeeper, &navigator);
    {
        // While other is the instance, the globals point at it. Its destructor at the end of this
        // block clears the instance and both globals.
        DialogNavigator other;
        DialogNavigator::SetInstance(&other);
        EXPECT_EQ(game::gDialogRoutes, &other);
        EXPECT_EQ(game::gDialogKeeper, &other);
    }
    EXPECT_EQ(DialogNavigator::Instance(), nullptr);
    EXPECT_EQ(game::gDialogRoutes, nullptr);
    EXPECT_EQ(game::gDialogKeeper, nullptr);

    // Only the navigator's own backdrop going is news to it.
    DialogNavigator::SetInstance(&navigator);
    navigator.ShowBackdrop();
    FadeFrame* backdrop = navigator.GetBackdrop();
    ASSERT_NE(backdrop, nullptr);
    // A FadeFrame that is not the navigator's is created and destroyed. The navigator's backdrop
    // pointer must stay as it was.
    std::make_unique<FadeFrame>().reset();
    EXPECT_EQ(navigator.GetBackdrop(), backdrop);
}

TEST_F(DialogNavigatorTest, TheBackdropDimsAlongAnEasedCurveAndSwallowsClicks) {
    // A standalone backdrop, updated by hand so its alpha can be read at exact times.
    FadeFrame frame;
    struct Case {
        float dt;
        float alpha;
    };
    // 0.4 s is half the fade: alpha 0.25; the whole fade gives 0.5.
    frame.SetShowing(true);
    ASSERT_EQ(frame.OnUpdate(0.4f), QN_OK);
    EXPECT_NEAR(frame.GetAlpha(), 0.25f, 1e-4);
    ASSERT_EQ(frame.OnUpdate(0.4f), QN_OK);
    EXPECT_NEAR(frame.GetAlpha(), 0.5f, 1e-4);
    // The extra 1 s of updates leaves alpha at its 0.5 ceiling.
    ASSERT_EQ(frame.OnUpdate(1.0f), QN_OK);
    EXPECT_NEAR(frame.GetAlpha(), 0.5f, 1e-4) << "never darker";

    // Below the backdrop a dialog that would see every click.
    auto* under = new TestDialog("under", &log);
    // A non-modal dialog under the backdrop, so the click below reaches it only if the backdrop
    // lets it through.
    ASSERT_EQ(manager.AddFrame(under, false, false, false), QN_OK);
    navigator.ShowBackdrop();
    Run(1);
    log.clear();
    ASSERT_EQ(manager.OnMouseDown(input::Point{400, 300}, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(input::Point{400, 300}, 1), QN_OK);
    EXPECT_NE(manager.GetActiveFrame(), under) << "the click stopped at the backdrop";
}

TEST_F(DialogNavigatorTest, TheExitQuestionClosesOnMenuAndEndsTheProgramOnNext) {
    // The menu button covers 320..440 by 450..500, so its centre is (380, 475). The next button
    // sits at 560. The layout has no pictures for a back button.
    std::vector<support::PictureEntry> entries = {{"title", 300, 100, 400, 60},
                                                  {"defolt_menu/def_title", 320, 110, 360, 40},
                                                  {"defolt_menu/def_txt", 320, 200, 360, 200},
                                                  {"buttons/menu/in", 320, 450, 120, 50},
                                                  {"buttons/menu/ac", 320, 450, 120, 50},
                                                  {"buttons/next/in", 560, 450, 120, 50},
                                                  {"buttons/next/ac", 560, 450, 120, 50}};
    screenstest::WritePicture(folder.Path(), "data/gui/dialog", entries);
    // The texts need the game's large font.
    resource::ResourcePtr<render::BMFont> font;
    ASSERT_NO_FATAL_FAILURE(LoadTestFont("big", &font));
    game::PublishedFont(game::FONT_LARGE) = font;

    // The exit question is opened over the backdrop, not in another dialog's place.
    ASSERT_EQ(navigator.OpenExitConfirmation(nullptr), QN_OK);
    Run(1);
    // After one update the manager lists the backdrop and the dialog above it.
    ASSERT_EQ(manager.GetFrames().size(), 2u);
    auto* dialog = dynamic_cast<CommonDialog*>(manager.GetFrames().back().frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetName(), "Exit");
    ASSERT_NE(dialog->GetMenuButton(), nullptr);
    EXPECT_EQ(dialog->GetBackButton(), nullptr);
    ASSERT_NE(dialog->GetNextButton(), nullptr);

    // "menu" only closes it.
    const input::Point menuAt{380, 475};
    // The pointer moves onto the button before the press, as a real mouse would.
    ASSERT_EQ(manager.OnMouseMove(menuAt), QN_OK);
    ASSERT_EQ(manager.OnMouseDown(menuAt, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(menuAt, 1), QN_OK);
    // Pressing the menu button closed the dialog without opening anything else, so the count is
    // zero.
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    Run(12);
    EXPECT_TRUE(manager.GetFrames().empty());

    // A dialog without its next button's picture is refused and deleted.
    entries.pop_back();
    screenstest::WritePicture(folder.Path(), "data/gui/dialog", entries);
    // Opening fails and leaves no dialog counted as open.
    EXPECT_NE(navigator.OpenExitConfirmation(nullptr), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
}

// Without a level table no level can start.
TEST_F(DialogNavigatorTest, ARefusedDialogLeavesNothingOpen) {
    // The fixture publishes no level table, so the level start dialog for level 3 is refused. The
    // navigator shows no backdrop and does not touch the menu.
    EXPECT_NE(navigator.OpenLevelStart(3, nullptr), QN_OK);
    EXPECT_EQ(navigator.GetOpenCount(), 0);
    EXPECT_EQ(navigator.GetBackdrop(), nullptr);
    EXPECT_TRUE(menu.states.empty());
}

TEST_F(DialogNavigatorTest, ShutdownWithTheBackdropFadingAndThePauseOverlayUpIsClean) {
    // The overlay belongs to a screen object; the manager must not delete it.
    auto shadow = std::make_unique<ShadowFrame>();
    // false keeps the manager from deleting the overlay.
    ASSERT_EQ(manager.AddModalFrame(shadow.get(), false), QN_OK);
    shadow->SetShown(true);
    auto* a = new TestDialog("A", &log);
    ASSERT_EQ(navigator.Open(std::unique_ptr<ZorvekDialog>(a), nullptr), QN_OK);
    // Six updates of 0.1 s give A and the backdrop time to show fully. One update after the close,
    // the backdrop is still fading out.
    Run(6);
    ASSERT_EQ(a->Close(true), QN_OK);
    Run(1);
    ASSERT_NE(navigator.GetBackdrop(), nullptr) << "still fading";
    // Removing every frame mid-fade deletes the backdrop, and the navigator drops its pointer to
    // it. The overlay is only detached from the manager, not deleted.
    ASSERT_EQ(manager.RemoveAllFrames(true, true), QN_OK);
    EXPECT_EQ(navigator.GetBackdrop(), nullptr);
    EXPECT_EQ(shadow->GetFrameManager(), nullptr);
    shadow.reset();  // its owner deletes it, once
}

}  // namespace
