/*
 * Widget trees are tested through a Log shared by recording listeners. The cases cover type ids
 * derived level by level, a disabled state inherited down the tree, and the order in which frames
 * and managers join and leave a subtree. They also cover a refused detach, owned layers that go
 * with their widget, draw hooks and update order, and widgets deleted or emptied in either order.
 * Named pairs each widget with its own listener and layer; most tests build a small tree from
 * these and compare the Log after each step.
 */
#include "Core/Widget/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Core/Widget/WidgetTypeId.h"
#include "WidgetFakes.h"

namespace {

using widget::Widget;
using widget::WidgetTypeId;
using widgettest::FakeFrame;
using widgettest::FakeManager;
using widgettest::Log;
using widgettest::RecordingListener;

// A widget with a recording listener and a plain layer of its own.
struct Named {
    // The layer is created before the listener is set, and false leaves the layer's draw unhooked,
    // as the listener test below shows by contrast with true.
    Named(const std::string& name, Log* log) : listener(name, log) {
        widget.CreateLayer();
        widget.SetListener(&listener, false);
    }
    // Declared before the widget, so the widget is destroyed first and never reaches a destroyed
    // listener.
    RecordingListener listener;
    Widget widget;
};

TEST(WidgetTypeIdTest, IdsDeriveOneBytePerLevelAndMatchTheirAncestors) {
    WidgetTypeId root;
    WidgetTypeId first, second, below, deep3, deep4, tooDeep;
    // Each Derive takes the next ordinal under its base: first gets 1 and second gets 2 under the
    // root, and below gets 1 under second.
    first.Derive(root);
    second.Derive(root);
    below.Derive(second);
    deep3.Derive(below);
    deep4.Derive(deep3);
    tooDeep.Derive(deep4);
    struct Case {
        const char* name;
        const WidgetTypeId& id;
        uint32_t code;
        uint32_t depth;
    };
    // Each level adds one byte above its base's code: below is 0x102, with second's 0x02 in the
    // low byte and its own 1 in the next; deep4 fills all four bytes, so a fifth level keeps its
    // depth but gets code 0.
    const Case ids[] = {
        {"first from the root", first, 1, 1},  {"second from the root", second, 2, 1},
        {"from the second", below, 0x102, 2},  {"third level", deep3, 0x10102, 3},
        {"fourth level", deep4, 0x1010102, 4}, {"a fifth level has no code", tooDeep, 0, 5},
    };
    for (const Case& c : ids) {
        EXPECT_EQ(c.id.GetCode(), c.code) << c.name;
        EXPECT_EQ(c.id.GetDepth(), c.depth) << c.name;
    }
    struct Kind {
        const char* name;
        const WidgetTypeId& id;
        const WidgetTypeId& of;
        bool kind;
    };
    // IsKindOf holds for an id itself and for its ancestors; the fifth-level id, having no code,
    // matches only the root.
    const Kind kinds[] = {
        {"a level-2 id is its parent's kind", below, second, true},
        {"and the root's", below, root, true},
        {"not its parent's sibling's", below, first, false},
        {"a parent is not its child's kind", second, below, false},
        {"an id is its own kind", deep4, deep4, true},
        {"a deep id matches all its ancestors", deep4, below, true},
        {"beyond four levels nothing matches but the root", tooDeep, root, true},
        {"... not even the id it came from", tooDeep, deep4, false},
    };
    for (const Kind& k : kinds) EXPECT_EQ(k.id.IsKindOf(k.of), k.kind) << k.name;
    // Compared by address: a temporary plain widget's id is the very object that ClassTypeId
    // returns.
    EXPECT_EQ(&Widget().GetTypeId(), &Widget::ClassTypeId()) << "every plain widget answers the root id";
}

TEST(WidgetTest, DisabledStateReachesDescendantsAndTellsOnlyThoseWhoseStateChanged) {
    Log log;
    Named parent("parent", &log), child("child", &log), grandchild("grandchild", &log);
    // With alternate notify set, the grandchild logs "disabled alt" where the others log
    // "disabled".
    grandchild.widget.SetAlternateNotify(true);
    // The grandchild joins before the child has a parent, so the later steps show the state
    // reaching down two levels.
    ASSERT_EQ(child.widget.AddChild(&grandchild.widget), QN_OK);

    struct Step {
        const char* name;
        std::function<QNResultEnum()> act;
        Log log;
    };
    // Run in order on one tree; only widgets whose disabled state changes are told, and the widget
    // whose own flag is set is never told of it.
    const Step steps[] = {
        {"a widget is not told of its own flag", [&] { return parent.widget.SetDisabled(true); }, {}},
        {"adding under a disabled parent disables the whole subtree",
         [&] { return parent.widget.AddChild(&child.widget); },
         {"child disabled on", "grandchild disabled alt on"}},
        {"setting it again tells nobody", [&] { return parent.widget.SetDisabled(true); }, {}},
        {"a child's own flag changes nothing below an already disabled subtree",
         [&] { return child.widget.SetDisabled(true); },
         {}},
        {"enabling the parent: the child is still disabled by its own flag",
         [&] { return parent.widget.SetDisabled(false); },
         {"child disabled off"}},
        {"enabling the child frees its children",
         [&] { return child.widget.SetDisabled(false); },
         {"grandchild disabled alt off"}},
        {"removing from a disabled parent takes the inherited state back",
         [&] {
             // Disable, then remove without deletion: both descendants log "on" from joining the
             // disabled parent and "off" when the child leaves it.
             QNResultEnum r = parent.widget.SetDisabled(true);
             return r ? r : parent.widget.RemoveChild(&child.widget, false);
         },
         {"child disabled on", "grandchild disabled alt on", "child disabled off", "grandchild disabled alt off"}},
        {"adding under an enabled parent tells nobody",
         [&] {
             // A nonzero result from enabling is returned and the child is not added again.
             QNResultEnum r = parent.widget.SetDisabled(false);
             return r ? r : parent.widget.AddChild(&child.widget);
         },
         {}},
    };
    for (const Step& s : steps) {
        log.clear();
        EXPECT_EQ(s.act(), QN_OK) << s.name;
        EXPECT_EQ(log, s.log) << s.name;
    }
    // After the final add under the enabled parent, the grandchild is left enabled.
    EXPECT_FALSE(grandchild.widget.IsDisabled());
}

TEST(WidgetTest, FrameAndManagerReachChildrenAddedBeforeTheParentJoinedAndLeaveInOrder) {
    Log log;
    FakeManager manager(&log);
    FakeFrame frame(&log, &manager);
    Named panel("panel", &log), button("button", &log), sibling("sibling", &log);
    // With no frame yet nobody is told, yet the button's layer already hangs under the panel's
    // layer.
    ASSERT_EQ(panel.widget.AddChild(&button.widget), QN_OK);
    EXPECT_TRUE(log.empty()) << "no frame yet";
    EXPECT_EQ(button.widget.GetLayer()->GetParent(), panel.widget.GetLayer());

    // Joining a frame tells the whole subtree of the frame first, parent before child, and only
    // then of the manager, in the same order.
    ASSERT_EQ(frame.AddChild(&panel.widget), QN_OK);
    ASSERT_EQ(frame.AddChild(&sibling.widget), QN_OK);
    EXPECT_EQ(log, (Log{"panel attach frame", "button attach frame", "panel attach manager", "button attach manager",
                        "sibling attach frame", "sibling attach manager"}));
    EXPECT_EQ(button.widget.GetFrame(), &frame);
    EXPECT_EQ(panel.widget.GetLayer()->GetParent(), frame.GetLayer());

    // This hover lies outside the panel's subtree.
    ASSERT_EQ(frame.SetHoverWidget(&sibling.widget), QN_OK);
    log.clear();
    // The removal logs the frame forgetting each of the two widgets, then the manager detaches and
    // then the frame detaches, each parent before its child.
    ASSERT_EQ(frame.RemoveChild(&panel.widget, true), QN_OK);
    EXPECT_EQ(log, (Log{"frame forgets a widget", "frame forgets a widget", "panel detach manager",
                        "button detach manager", "panel detach frame", "button detach frame"}));
    EXPECT_EQ(frame.hover, &sibling.widget) << "a hovered sibling keeps the hover";
    EXPECT_EQ(panel.widget.GetFrame(), nullptr);
    EXPECT_EQ(button.widget.GetFrame(), nullptr);
    EXPECT_EQ(panel.widget.GetParent(), nullptr);
    EXPECT_EQ(panel.widget.GetLayer()->GetParent(), nullptr);
    EXPECT_EQ(button.widget.GetLayer()->GetParent(), panel.widget.GetLayer()) << "the subtree's layers stay together";

    ASSERT_EQ(frame.AddChild(&panel.widget), QN_OK);
    // This time the hover lies inside the subtree being removed, so its "hover off" falls between
    // the frame forgetting and the detaches.
    ASSERT_EQ(frame.SetHoverWidget(&button.widget), QN_OK);
    log.clear();
    ASSERT_EQ(frame.RemoveChild(&panel.widget, true), QN_OK);
    EXPECT_EQ(frame.hover, nullptr) << "the hover lay in the removed subtree";
    EXPECT_EQ(log, (Log{"frame forgets a widget", "frame forgets a widget", "button hover off", "panel detach manager",
                        "button detach manager", "panel detach frame", "button detach frame"}));

    // The panel has already left, so removing it a second time fails.
    EXPECT_EQ(frame.RemoveChild(&panel.widget, false), QN_FAIL) << "not a child";
}

TEST(WidgetTest, ADetachRefusedByTheListenerKeepsTheFrameButTheChildStillLeaves) {
    Log log;
    // With no manager, only frame detaches can be logged.
    FakeFrame frame(&log, nullptr);
    Named panel("panel", &log), button("button", &log);
    EXPECT_EQ(QN_OK, panel.widget.AddChild(&button.widget));
    EXPECT_EQ(QN_OK, frame.AddChild(&panel.widget));
    // The panel's listener fails its frame detach.
    panel.listener.failOn = "detach frame";
    log.clear();
    // The removal still succeeds and the panel loses its parent, yet both widgets keep the frame,
    // because the refusal stops the detach before the button is told.
    EXPECT_EQ(frame.RemoveChild(&panel.widget, false), QN_OK);
    EXPECT_EQ(log, (Log{"panel detach frame"})) << "the button is not told once the panel refused";
    EXPECT_EQ(panel.widget.GetFrame(), &frame);
    EXPECT_EQ(button.widget.GetFrame(), &frame);
    EXPECT_EQ(panel.widget.GetParent(), nullptr);
}

TEST(WidgetTest, OwnedLayersAreDeletedWithoutLeavingTheirParentLayerDangling) {
    Log log;
    layer::Layer host;
    layer::Layer keep;
    // keep is a neighbour that has to stay in host's list through all the deletions.
    host.AddChild(&keep);
    {
        Named owner("owner", &log);
        Named child("child", &log);
        // With host passed, the child's layer goes under host, which then holds keep and that
        // layer.
        EXPECT_EQ(QN_OK, owner.widget.AddChild(&child.widget, &host));
        ASSERT_EQ(host.GetChildren().size(), 2u);
        child.widget.SetLayer(new layer::Layer(), true, false);  // the attached owned layer goes
        EXPECT_EQ(host.GetChildren(), (std::vector<layer::Layer*>{&keep}));
        // The new layer is put under host by hand, so the widget's destruction has to take it out
        // of a parent.
        host.AddChild(child.widget.GetLayer());
    }  // the widgets delete their owned layers here
    EXPECT_EQ(host.GetChildren(), (std::vector<layer::Layer*>{&keep}));
    // Draw walks host's children, which hold only keep once the widgets' owned layers have left.
    EXPECT_EQ(host.Draw(nullptr), QN_OK);
}

TEST(WidgetTest, ListenerHooksTheLayersDrawAndUpdatesRunParentsFirst) {
    Log log;
    Named parent("parent", &log), child("child", &log);
    EXPECT_EQ(QN_OK, parent.widget.AddChild(&child.widget));
    // true hooks the listener into the layer's draw, logging before and after it.
    parent.widget.SetListener(&parent.listener, true);
    ASSERT_EQ(parent.widget.GetLayer()->Draw(nullptr), QN_OK);
    EXPECT_EQ(log, (Log{"parent pre draw", "parent post draw"}));

    log.clear();
    parent.widget.SetListener(&parent.listener, false);
    ASSERT_EQ(parent.widget.GetLayer()->Draw(nullptr), QN_OK);
    EXPECT_TRUE(log.empty()) << "unhooked";

    // Update runs even with the draw hook removed, the parent before its child.
    ASSERT_EQ(parent.widget.Update(0.1f), QN_OK);
    EXPECT_EQ(log, (Log{"parent update", "child update"}));
    log.clear();
    parent.listener.failOn = "update";
    // The parent's failing update is returned and its child is not updated.
    EXPECT_EQ(parent.widget.Update(0.1f), QN_FAIL);
    EXPECT_EQ(log, (Log{"parent update"})) << "the first error stops the update";
}

TEST(WidgetTest, RemoveAllChildrenDestroysTheWholeTreeWhenAsked) {
    Log log;
    Widget root;
    // These heap widgets are handed to the tree; RemoveAllChildren with both arguments true
    // deletes all of them, a's child included, so nothing is freed here.
    auto* a = new Widget();
    auto* b = new Widget();
    auto* below = new Widget();
    EXPECT_EQ(QN_OK, root.AddChild(a));
    EXPECT_EQ(QN_OK, root.AddChild(b));
    EXPECT_EQ(QN_OK, a->AddChild(below));
    EXPECT_EQ(root.RemoveAllChildren(true, true), QN_OK);  // the leak check sees anything left
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(WidgetTest, AWidgetThatGoesLeavesNoPointerInItsParentOrChildren) {
    Widget parent;
    auto* first = new Widget();
    auto* second = new Widget();
    ASSERT_EQ(parent.AddChild(first), QN_OK);
    ASSERT_EQ(parent.AddChild(second), QN_OK);
    // Deleting a child takes it out of its parent's list.
    delete first;
    EXPECT_EQ(parent.GetChildren(), (std::vector<Widget*>{second})) << "the parent's list lost it";

    auto* below = new Widget();
    ASSERT_EQ(second->AddChild(below), QN_OK);
    // Deleting a parent clears the parent pointer of its children and takes it out of its own
    // parent's list.
    delete second;
    EXPECT_EQ(below->GetParent(), nullptr) << "its children lost it";
    EXPECT_TRUE(parent.GetChildren().empty());

    // Emptied without deletion, then gone in either order: under the address
    // sanitizer nothing reaches what went first.
    auto owner = std::make_unique<Widget>();
    ASSERT_EQ(owner->AddChild(below), QN_OK);
    // Emptied with false, so below survives with no parent and can be deleted on its own after
    // owner is gone.
    ASSERT_EQ(owner->RemoveAllChildren(false, true), QN_OK);
    EXPECT_EQ(below->GetParent(), nullptr);
    owner.reset();
    delete below;
}

}  // namespace
