/*
 * Tests the dialog effects manager: loading a DialogEffects section into named effect data and
 * dialog-to-effect entries, building effects for dialogs, sharing scenes between effects, and
 * stepping the show and hide states. SetUp writes three scene files through the fixture, then
 * builds a manager of the test's own and gives it the fixture's render. Each test loads kValid, or
 * a section of its own, before it asks the manager for data or effects. TearDown releases the
 * manager before the fixture's teardown runs.
 */
#include "Core/Widget/DialogEffectsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Animation/SceneFixture.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/DialogAnimEffects.h"
#include "Core/Widget/DialogAnimEffectsData.h"
#include "DialogFakes.h"

namespace {

using animation::AnimRecord;
using State = widget::DialogAnimEffects::State;
using tools::Scene;
using tools::SceneChannel;
using tools::SceneObject;
using widgettest::Log;
using widgettest::ScopedDialogEffects;
using widgettest::TestDialog;

// One object sliding along x from `from` to `to` over the scene's time.
Scene Slide(float from, float to, float start, float end, int objects = 1) {
    // Each object gets its own name (panel0, panel1 and so on) and an x channel that starts as the
    // constant `from`. A key at `start` is added only when start is above zero, and a key at `end`
    // holds `to`. For hide.scn below, Slide(0, 300, 1.0, 1.2) keys x to 0 at 1.0 and to 300 at
    // 1.2.
    Scene scene;
    scene.name = "slide";
    scene.startTime = start;
    scene.endTime = end;
    for (int i = 0; i < objects; ++i) {
        SceneObject object("panel" + std::to_string(i));
        SceneChannel x = SceneChannel::Constant(from);
        if (start > 0.0f) x.Key(start, from);
        x.Key(end, to);
        object.Channel(AnimRecord::CHANNEL_POSITION_X) = x;
        scene.Add(object);
    }
    return scene;
}

// Scenes under "data/scene/" and a manager of the test's own.
class DialogEffectsTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // show.scn moves x from -200 to 0 over 0 to 0.4, and hide.scn moves it from 0 to 300 over
        // 1.0 to 1.2. two.scn holds two objects, which CreateEffects refuses for the dialog that
        // uses it.
        WriteScene("data/scene/show.scn", Slide(-200.0f, 0.0f, 0.0f, 0.4f));
        WriteScene("data/scene/hide.scn", Slide(0.0f, 300.0f, 1.0f, 1.2f));
        WriteScene("data/scene/two.scn", Slide(0.0f, 1.0f, 0.0f, 1.0f, 2));
        // The scene files exist before the manager is made, and the manager has the fixture's
        // render before any test loads a section.
        effects = std::make_unique<ScopedDialogEffects>();
        effects->manager->SetRender(&render);
    }
    void TearDown() override {
        // The manager, and any scenes its data loaded, go before the fixture tears down its own
        // state.
        effects.reset();
        SceneFixture::TearDown();
    }

    std::unique_ptr<ScopedDialogEffects> effects;
};

// Four data entries. slide loads its scenes only on demand. kept has preload present but empty.
// double's show scene has two objects. lost's show scene file was never written. Loading still
// succeeds, because nothing here is preloaded from a missing file. The problems in double, lost
// and TutorialDialog's 'missing' show up only when effects are built for those dialogs.
constexpr const char* kValid =
    "<DialogEffects><Data>"
    "<Anim name='slide' show_anim_data='data/scene/show.scn' hide_anim_data='data/scene/hide.scn'/>"
    "<Anim name='kept' show_anim_data='data/scene/show.scn' hide_anim_data='data/scene/hide.scn' preload=''/>"
    "<Anim name='double' show_anim_data='data/scene/two.scn' hide_anim_data='data/scene/hide.scn'/>"
    "<Anim name='lost' show_anim_data='data/scene/none.scn' hide_anim_data='data/scene/hide.scn'/>"
    "</Data><Dialogs>"
    "<Options effects='slide'/><LevelSelect effects='slide'/><Exit effects='kept'/>"
    "<Common effects='double'/><ProfilesDialog effects='lost'/><TutorialDialog effects='missing'/>"
    "</Dialogs></DialogEffects>";

TEST_F(DialogEffectsTest, AValidSectionFillsTheDataAndTheDialogs) {
    ASSERT_EQ(effects->Load(kValid), QN_OK);
    // FindData hands back the base data type, so the test casts it to the Anim data type to reach
    // paths and scenes.
    const auto* slide = static_cast<const widget::DialogAnimEffectsData*>(effects->manager->FindData("slide"));
    ASSERT_NE(slide, nullptr);
    // Paths come back as wide strings holding the attribute text unchanged.
    EXPECT_EQ(slide->GetShowPath(), L"data/scene/show.scn");
    EXPECT_EQ(slide->GetHidePath(), L"data/scene/hide.scn");
    EXPECT_FALSE(slide->IsPreload());
    EXPECT_FALSE(slide->GetShowScene()) << "loaded only when a dialog needs it";
    const auto* kept = static_cast<const widget::DialogAnimEffectsData*>(effects->manager->FindData("kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->IsPreload()) << "the attribute's presence is what counts";
    ASSERT_TRUE(kept->GetShowScene());
    EXPECT_TRUE(kept->GetShowScene()->IsLoaded());
    EXPECT_TRUE(kept->GetHideScene()->IsLoaded());
    // A dialog entry maps a dialog name to an effect name, and FindDialog returns a pointer to
    // that effect name, or null for a name that is not listed.
    ASSERT_NE(effects->manager->FindDialog("Exit"), nullptr);
    EXPECT_EQ(*effects->manager->FindDialog("Exit"), "kept");
    EXPECT_EQ(effects->manager->FindDialog("exit"), nullptr) << "names compare exactly";
}

TEST_F(DialogEffectsTest, ABrokenSectionFailsTheLoad) {
    struct Case {
        const char* what;
        const char* xml;
        QNResultEnum result;
    };
    // An empty section loads, and so does a Dialogs-only section whose Exit names the nonexistent
    // 'x'. The 'no effects' case spells the attribute as effect. The last case fails only because
    // preload makes the missing hide scene load at once.
    const Case cases[] = {
        {"no Data and no Dialogs", "<DialogEffects/>", QN_OK},
        {"only Dialogs", "<DialogEffects><Dialogs><Exit effects='x'/></Dialogs></DialogEffects>", QN_OK},
        {"two data of one name",
         "<DialogEffects><Data><Anim name='a' show_anim_data='s' hide_anim_data='h'/>"
         "<Anim name='a' show_anim_data='s' hide_anim_data='h'/></Data></DialogEffects>",
         QN_FAIL},
        {"a dialog listed twice",
         "<DialogEffects><Dialogs><Exit effects='a'/><Exit effects='b'/></Dialogs></DialogEffects>", QN_FAIL},
        {"an unknown type",
         "<DialogEffects><Data><Fade name='a' show_anim_data='s' hide_anim_data='h'/></Data></DialogEffects>", QN_FAIL},
        {"no name", "<DialogEffects><Data><Anim show_anim_data='s' hide_anim_data='h'/></Data></DialogEffects>",
         QN_FAIL},
        {"no effects", "<DialogEffects><Dialogs><Exit effect='a'/></Dialogs></DialogEffects>", QN_FAIL},
        {"no show scene", "<DialogEffects><Data><Anim name='a' hide_anim_data='h'/></Data></DialogEffects>", QN_FAIL},
        {"no hide scene", "<DialogEffects><Data><Anim name='a' show_anim_data='s'/></Data></DialogEffects>", QN_FAIL},
        {"a preloaded scene that is missing",
         "<DialogEffects><Data><Anim name='a' show_anim_data='data/scene/show.scn' "
         "hide_anim_data='data/scene/none.scn' preload='1'/></Data></DialogEffects>",
         QN_FAIL},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh manager, so no case meets data left by another.
        ScopedDialogEffects own;
        EXPECT_EQ(own.Load(c.xml), c.result) << c.what;
    }
}

TEST_F(DialogEffectsTest, EffectsAreMadeForListedDialogsWithOneObjectScenes) {
    ASSERT_EQ(effects->Load(kValid), QN_OK);
    struct Case {
        const char* dialog;
        QNResultEnum result;
        bool made;
    };
    // Listed dialogs with one-object scenes get effects; unlisted or empty names succeed with
    // nothing made. The three failing dialogs map to double, lost and the nonexistent 'missing'.
    const Case cases[] = {
        {"Options", QN_OK, true},           {"Exit", QN_OK, true}, {"Unlisted", QN_OK, false}, {"", QN_OK, false},
        {"Common", QN_FAIL, false},          // a show scene of two objects
        {"ProfilesDialog", QN_FAIL, false},  // a scene that is missing
        {"TutorialDialog", QN_FAIL, false},  // effects naming no data
    };
    for (const Case& c : cases) {
        Log log;
        TestDialog dialog(c.dialog, &log);
        std::unique_ptr<widget::DialogEffects> made;
        // made stays null whenever no effects are produced, whether the call succeeds or fails.
        EXPECT_EQ(effects->manager->CreateEffects(&dialog, made), c.result) << c.dialog;
        EXPECT_EQ(made != nullptr, c.made) << c.dialog;
        if (made) {
            // Effects come back already bound to the dialog they were built for.
            EXPECT_EQ(made->GetDialog(), &dialog) << c.dialog;
        }
    }
}

TEST_F(DialogEffectsTest, DialogsSharingAnEffectShareItsScenes) {
    ASSERT_EQ(effects->Load(kValid), QN_OK);
    Log log;
    TestDialog options("Options", &log), select("LevelSelect", &log);
    std::unique_ptr<widget::DialogEffects> first, second;
    ASSERT_EQ(effects->manager->CreateEffects(&options, first), QN_OK);
    ASSERT_EQ(effects->manager->CreateEffects(&select, second), QN_OK);
    const auto& a = static_cast<widget::DialogAnimEffects&>(*first);
    const auto& b = static_cast<widget::DialogAnimEffects&>(*second);
    // Options and LevelSelect both map to slide, so both effects point at one show scene object
    // rather than loading show.scn twice.
    EXPECT_EQ(a.GetShowScene().Get(), b.GetShowScene().Get());
    const auto* kept = static_cast<const widget::DialogAnimEffectsData*>(effects->manager->FindData("kept"));
    EXPECT_EQ(a.GetShowScene().Get(), kept->GetShowScene().Get()) << "the preloaded effect's scene of that path";
    EXPECT_EQ(a.GetShowScene().GetCount(), 3);
    // The show and hide paths differ, so each effect holds two distinct scenes.
    EXPECT_NE(a.GetShowScene().Get(), a.GetHideScene().Get());
}

// A dialog's effects played by hand, with the dialog's layer x after each
// step.
TEST_F(DialogEffectsTest, TheEffectsFollowShowAndHideThroughTheirStates) {
    ASSERT_EQ(effects->Load(kValid), QN_OK);
    struct Step {
        const char* action;  // "show", "hide" or a time step
        State state;
        float x;
        // An empty log is not compared. The hide step of the third case leaves it empty and checks
        // nothing there.
        Log log;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Worked trace of the first case. Show starts at x -200. After 0.2 of the 0.4 show, x is -100.
    // A further 0.3 passes the end, so x is 0, the state is Shown and "shown" is logged. Hide
    // starts at 0. After 0.1 of its 0.2 span, x is 150; after another 0.1, x is 300 and the state
    // is Hidden. In the second case, the early hide waits, and the 0.5 step first completes the
    // show.
    const Case cases[] = {
        {"show, then hide",
         {{"show", State::Showing, -200, {}},
          {"0.2", State::Showing, -100, {}},
          {"0.3", State::Shown, 0, {"shown"}},
          {"0.1", State::Shown, 0, {"shown"}},
          {"hide", State::Hiding, 0, {"shown"}},
          {"0.1", State::Hiding, 150, {"shown"}},
          {"0.1", State::Hidden, 300, {"shown", "hidden"}}}},
        {"a hide while showing waits for the show",
         {{"show", State::Showing, -200, {}},
          {"hide", State::Showing, -200, {}},
          {"0.5", State::Hiding, 0, {"shown"}},
          {"0.3", State::Hidden, 300, {"shown", "hidden"}}}},
        {"hiding again changes nothing",
         {{"show", State::Showing, -200, {}},
          {"0.4", State::Shown, 0, {"shown"}},
          {"hide", State::Hiding, 0, {}},
          {"0.1", State::Hiding, 150, {"shown"}},
          {"hide", State::Hiding, 150, {"shown"}},
          {"0.1", State::Hidden, 300, {"shown", "hidden"}},
          {"hide", State::Hidden, 300, {"shown", "hidden"}},
          {"0.1", State::Hidden, 300, {"shown", "hidden"}}}},
    };
    for (const Case& c : cases) {
        Log log;
        TestDialog dialog("Options", &log);
        std::unique_ptr<widget::DialogEffects> made;
        ASSERT_EQ(effects->manager->CreateEffects(&dialog, made), QN_OK) << c.what;
        auto& anim = static_cast<widget::DialogAnimEffects&>(*made);
        // Effects from CreateEffects are already bound to this dialog, and binding them again is
        // refused.
        EXPECT_EQ(anim.SetDialog(&dialog), QN_FAIL) << "made through Init only";
        for (const Step& step : c.steps) {
            const std::string action = step.action;
            if (action == "show") {
                ASSERT_EQ(anim.Show(), QN_OK) << c.what;
            } else if (action == "hide") {
                ASSERT_EQ(anim.Hide(), QN_OK) << c.what;
            } else {
                // Any other action is a time step, parsed from its text as seconds.
                ASSERT_EQ(anim.Update(std::stof(action)), QN_OK) << c.what;
            }
            const std::string where = std::string(c.what) + ", after " + action;
            EXPECT_EQ(anim.GetState(), step.state) << where;
            // The effect moves the dialog's own layer, compared to within 0.01.
            EXPECT_NEAR(dialog.GetLayer()->GetPosition().x, step.x, 0.01f) << where;
            if (!step.log.empty()) {
                EXPECT_EQ(log, step.log) << where;
            }
        }
        // Every case ends in Hidden, which counts as finished.
        EXPECT_TRUE(anim.IsFinished()) << c.what;
    }
}

}  // namespace
