/*
 * Tests Dialog with FrameManager and dialog effects. A dialog without effects is shown on entry
 * and, after Close(true), deleted at the next update. A dialog with two-step Scripted effects is
 * shown and deleted only after its effects end. Effects naming no data fail the entry. Dialogs,
 * effects and managers that go in any order leave no pointer behind. Configured registers the
 * Scripted creator, then loads a section that maps Box to pop and Stray to the nonexistent 'none'.
 */
#include "Core/Widget/Dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Widget/FrameManager.h"
#include "DialogFakes.h"

namespace {

using widget::FrameManager;
using widgettest::Log;
using widgettest::ScopedDialogEffects;
using widgettest::ScriptedEffectsCreator;
using widgettest::TestDialog;

// Checks whether the frame appears in the manager's frame list.
bool Listed(const FrameManager& manager, const widget::Frame* frame) {
    for (const widget::FrameEntry& entry : manager.GetFrames())
        if (entry.frame == frame) return true;
    return false;
}

// Effects of the type "Scripted" for the dialog "Box", two updates each.
struct Configured {
    // The creator must be registered before Load, because a section naming an unknown data type
    // fails to load.
    explicit Configured(Log* log) {
        EXPECT_EQ(effects.manager->RegisterDataCreator("Scripted", std::make_unique<ScriptedEffectsCreator>(log)),
                  QN_OK);
        EXPECT_EQ(effects.Load("<DialogEffects><Data><Scripted name='pop' steps='2'/></Data>"
                               "<Dialogs><Box effects='pop'/><Stray effects='none'/></Dialogs></DialogEffects>"),
                  QN_OK);
    }
    ScopedDialogEffects effects;
};

TEST(DialogTest, WithoutEffectsADialogIsShownOnEntryAndLeavesAtTheNextUpdate) {
    // An empty name and a name missing from Dialogs both give a dialog without effects.
    for (const char* name : {"", "Unlisted"}) {
        Log log;
        Configured configured(&log);
        FrameManager manager;
        bool deleted = false;
        auto* dialog = new TestDialog(name, &log, &deleted);
        ASSERT_EQ(manager.AddModalFrame(dialog, false), QN_OK) << name;
        EXPECT_EQ(log, (Log{"shown"})) << name;
        EXPECT_EQ(dialog->GetEffects(), nullptr) << name;

        log.clear();
        // Close(true) logs "hidden" at once, but the manager removes and deletes the dialog only
        // during its next update.
        ASSERT_EQ(dialog->Close(true), QN_OK) << name;
        EXPECT_EQ(log, (Log{"hidden"})) << name;
        EXPECT_TRUE(Listed(manager, dialog)) << "still there until the update: " << name;
        ASSERT_EQ(manager.Update(0.1f), QN_OK) << name;
        EXPECT_TRUE(deleted) << name;
        EXPECT_TRUE(manager.GetFrames().empty()) << name;
    }
}

TEST(DialogTest, ADialogClosedTwiceInOneTurnIsRemovedAndDeletedWhenEitherCloseAsked) {
    struct Case {
        bool first, second, deleted;
    };
    // The dialog is deleted whenever either Close asks for deletion; with two Close(false) calls
    // it is removed but left to its unique_ptr. In every case the list is empty after one update.
    const Case cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {false, false, false}};
    for (const Case& c : cases) {
        const std::string what = std::string("Close(") + (c.first ? "true" : "false") + ") then Close(" +
                                 (c.second ? "true" : "false") + ")";
        Log log;
        FrameManager manager;
        bool deleted = false;
        std::unique_ptr<TestDialog> kept(new TestDialog("", &log, &deleted));
        TestDialog* dialog = kept.get();
        ASSERT_EQ(manager.AddModalFrame(dialog, false), QN_OK) << what;
        ASSERT_EQ(dialog->Close(c.first), QN_OK) << what;
        ASSERT_EQ(dialog->Close(c.second), QN_OK) << what;
        // Once deletion is asked for, the manager deletes the dialog, so the unique_ptr gives it
        // up to avoid a second delete.
        if (c.first || c.second) static_cast<void>(kept.release());  // the manager's to delete
        EXPECT_EQ(manager.Update(0.1f), QN_OK) << what;
        EXPECT_EQ(deleted, c.deleted) << what;
        EXPECT_TRUE(manager.GetFrames().empty()) << what;
        // A second update must not touch the deleted dialog.
        EXPECT_EQ(manager.Update(0.1f), QN_OK) << what;
    }
}

TEST(DialogTest, WithEffectsADialogIsShownAfterItsShowEffectAndDeletedOnlyAfterItsHideEffect) {
    Log log;
    Configured configured(&log);
    FrameManager manager;
    bool deleted = false;
    auto* dialog = new TestDialog("Box", &log, &deleted);
    // The entry is queued, so the first update adds the dialog and starts its show effect.
    ASSERT_EQ(manager.AddModalFrame(dialog, true), QN_OK);
    ASSERT_EQ(manager.Update(0.1f), QN_OK);
    EXPECT_EQ(log, (Log{"show effect"}));
    ASSERT_NE(dialog->GetEffects(), nullptr);

    ASSERT_EQ(manager.Update(0.1f), QN_OK);  // the effects task joins the tree
    // Update two brings the effects into the tree, and updates three and four are its two steps;
    // the second step ends the show.
    ASSERT_EQ(manager.Update(0.1f), QN_OK);
    ASSERT_EQ(manager.Update(0.1f), QN_OK);
    EXPECT_EQ(log, (Log{"show effect", "shown"}));

    log.clear();
    ASSERT_EQ(dialog->Close(true), QN_OK);
    // The hide starts in the update after Close and ends one update later, when the dialog is also
    // deleted.
    ASSERT_EQ(manager.Update(0.1f), QN_OK);
    EXPECT_EQ(log, (Log{"hide effect"}));
    EXPECT_FALSE(deleted) << "the hide effect is still playing";
    ASSERT_EQ(manager.Update(0.1f), QN_OK);
    EXPECT_EQ(log, (Log{"hide effect", "hidden"}));
    EXPECT_TRUE(deleted) << "removed in the update in which the effect ended";
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_TRUE(manager.HasNoChildren()) << "the finished effects left the tree";
}

TEST(DialogTest, EffectsNamingNoDataFailTheEntry) {
    Log log;
    Configured configured(&log);
    FrameManager manager;
    TestDialog dialog("Stray", &log);
    // No data is named 'none', so the entry fails before anything is shown.
    EXPECT_EQ(manager.AddModalFrame(&dialog, false), QN_FAIL);
    EXPECT_TRUE(log.empty()) << "not shown";
    // The removal succeeds, so the failed entry still left the dialog listed; removing an unlisted
    // frame would fail.
    EXPECT_EQ(manager.RemoveFrame(&dialog, false, false), QN_OK);
}

TEST(DialogTest, EffectsAndDialogsThatGoFirstLeaveNoPointerBehind) {
    Log log;
    Configured configured(&log);
    {
        // The dialog deleted while its show effect runs.
        FrameManager manager;
        auto* dialog = new TestDialog("Box", &log);
        ASSERT_EQ(manager.AddModalFrame(dialog, false), QN_OK);
        widget::DialogEffects* effects = dialog->GetEffects();
        ASSERT_NE(effects, nullptr);
        delete dialog;
        // Deleting the dialog unbinds its effects and marks them finished; the next two updates
        // drop them from the tree.
        EXPECT_EQ(effects->GetDialog(), nullptr);
        EXPECT_TRUE(effects->IsFinished());
        ASSERT_EQ(manager.Update(0.1f), QN_OK);
        ASSERT_EQ(manager.Update(0.1f), QN_OK);
        EXPECT_TRUE(manager.HasNoChildren());
    }
    {
        // The manager goes first, its effects still waiting to join.
        TestDialog dialog("Box", &log);
        auto manager = std::make_unique<FrameManager>();
        ASSERT_EQ(manager->AddModalFrame(&dialog, false), QN_OK);
        manager.reset();
        // Destroying the manager clears both the dialog's effects and its manager pointer.
        EXPECT_EQ(dialog.GetEffects(), nullptr);
        EXPECT_EQ(dialog.GetManager(), nullptr);
    }
    {
        // Entering again replaces the effects.
        FrameManager manager;
        TestDialog dialog("Box", &log);
        ASSERT_EQ(manager.AddModalFrame(&dialog, false), QN_OK);
        widget::DialogEffects* first = dialog.GetEffects();
        ASSERT_EQ(manager.RemoveFrame(&dialog, false, false), QN_OK);
        ASSERT_EQ(manager.AddModalFrame(&dialog, false), QN_OK);
        // A second entry builds new effects; the old ones end and let go of the dialog.
        EXPECT_NE(dialog.GetEffects(), first);
        EXPECT_TRUE(first->IsFinished());
        EXPECT_EQ(first->GetDialog(), nullptr);
    }
}

}  // namespace
