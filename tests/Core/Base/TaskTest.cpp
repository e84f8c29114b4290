/*
 * Drives base::Task trees through Update calls and checks the order of Start and OnUpdate, when
 * added children join, how a failure cuts a turn short, and when finished children are removed and
 * deleted. RecordingTask logs each hook as "turn:name.hook" into a shared Timeline whose turn
 * field RunTurns advances; CountedTask counts its own destruction; LingeringTask ignores Finish
 * until Close marks it finished. Expectations are read back from the Timeline, the deletion
 * counter and the parent's child lists.
 */
#include "Core/Base/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A task that records (turn, name, hook) and runs optional actions in its hooks.
struct Timeline {
    // Set by the test or by RunTurns before each Update, so every logged event carries the turn it
    // happened in.
    int turn = 0;
    std::vector<std::string> events;
    void Add(const std::string& name, const char* hook) {
        events.push_back(std::to_string(turn) + ":" + name + "." + hook);
    }
};

class RecordingTask : public base::Task {
public:
    RecordingTask(Timeline& timeline, std::string name, bool owned = false, bool autoFinish = false,
                  bool keepsParentAlive = true)
        : base::Task(owned, autoFinish, keepsParentAlive, true), mTimeline(timeline), mName(std::move(name)) {}

    // onUpdate lets a test act from inside this task's update, for instance adding a child
    // mid-turn; result and startResult set what OnUpdate and Start return.
    std::function<void()> onUpdate;
    QNResultEnum result = QN_OK;
    QNResultEnum startResult = QN_OK;

    QNResultEnum Start() override {
        mTimeline.Add(mName, "start");
        return startResult;
    }
    QNResultEnum OnUpdate(float) override {
        mTimeline.Add(mName, "update");
        if (onUpdate) onUpdate();
        return result;
    }

private:
    Timeline& mTimeline;
    std::string mName;
};

// Counts deletions of owned tasks.
class CountedTask : public base::Task {
public:
    CountedTask(int& deleted, bool owned, bool autoFinish = false)
        : base::Task(owned, autoFinish, true, false), mDeleted(deleted) {}
    // Increments the shared counter on destruction, whether the tree or the task's own scope
    // destroys it.
    ~CountedTask() override { ++mDeleted; }

private:
    int& mDeleted;
};

// A task whose Finish does not mark it finished, as a window that waits for
// its platform window to go.
class LingeringTask : public base::Task {
public:
    LingeringTask() : base::Task(false, false, true, false) {}
    // Counts Finish calls but stays unfinished until Close calls SetFinished.
    void Finish() override { finishCalls++; }
    void Close() { SetFinished(true); }
    int finishCalls = 0;
};

// Sets timeline.turn before each Update, from from to to inclusive, and requires every call to
// succeed.
void RunTurns(base::Task& root, Timeline& timeline, int from, int to) {
    for (timeline.turn = from; timeline.turn <= to; ++timeline.turn) EXPECT_EQ(QN_OK, root.Update(0.0f));
}

bool Contains(const std::vector<std::string>& events, const std::string& e) {
    for (const auto& x : events)
        if (x == e) return true;
    return false;
}

// Returns the turn prefix of the first update event logged for name, or "never".
std::string FirstUpdateOf(const std::vector<std::string>& events, const std::string& name) {
    for (const auto& e : events)
        if (e.find(":" + name + ".update") != std::string::npos) return e.substr(0, e.find(':'));
    return "never";
}

}  // namespace

TEST(Task, ChildAddedDuringChildPassRunsNextTurnAndFromParentUpdateTheTurnAfter) {
    Timeline t;
    RecordingTask root(t, "root");
    RecordingTask sibling(t, "sibling");
    RecordingTask fromSibling(t, "fromSibling");
    RecordingTask fromParent(t, "fromParent");
    root.AddChild(&sibling);
    RunTurns(root, t, 0, 0);  // merges the sibling

    // The sibling adds during the children's pass of turn 1; the root adds during its own update,
    // which comes after the children in that same turn.
    sibling.onUpdate = [&] {
        if (t.turn == 1) root.AddChild(&fromSibling);
    };
    root.onUpdate = [&] {
        if (t.turn == 1) root.AddChild(&fromParent);
    };
    RunTurns(root, t, 1, 4);

    // The child added in the children's pass first runs in turn 2, while the one added from the
    // parent's update waits until turn 3.
    EXPECT_EQ(FirstUpdateOf(t.events, "fromSibling"), "2");
    EXPECT_EQ(FirstUpdateOf(t.events, "fromParent"), "3");
}

TEST(Task, OneTurnRunsStartOnceChildrenInOrderThenParent) {
    Timeline t;
    RecordingTask root(t, "root");
    RecordingTask a(t, "a"), b(t, "b");
    root.AddChild(&a);
    root.AddChild(&b);
    RunTurns(root, t, 0, 1);
    // In turn 0 the children were only queued, so only the root starts and updates; from turn 1
    // each child starts and updates in the order added, and the parent updates last.
    const std::vector<std::string> expected = {"0:root.start", "0:root.update", "1:a.start",    "1:a.update",
                                               "1:b.start",    "1:b.update",    "1:root.update"};
    EXPECT_EQ(t.events, expected);
}

TEST(Task, FailingChildSkipsLaterSiblingsParentAndMergeUntilItRecovers) {
    Timeline t;
    RecordingTask root(t, "root");
    RecordingTask failing(t, "failing"), later(t, "later"), pending(t, "pending");
    root.AddChild(&failing);
    root.AddChild(&later);
    RunTurns(root, t, 0, 0);

    // With the first child failing, Update returns at once: later never starts, the root's own
    // update is skipped and pending is not merged, so only two children are listed.
    failing.result = QN_FAIL;
    root.AddChild(&pending);
    t.turn = 1;
    EXPECT_EQ(root.Update(0.0f), QN_FAIL);
    EXPECT_FALSE(Contains(t.events, "1:later.start"));
    EXPECT_FALSE(Contains(t.events, "1:root.update"));
    EXPECT_TRUE(root.HasPending());
    EXPECT_EQ(root.GetChildren().size(), 2u);

    // Once the child recovers, turn 2 runs the rest and merges pending, which first updates in
    // turn 3.
    failing.result = QN_OK;
    RunTurns(root, t, 2, 3);
    EXPECT_TRUE(Contains(t.events, "2:later.update"));
    EXPECT_TRUE(Contains(t.events, "2:root.update"));
    EXPECT_EQ(FirstUpdateOf(t.events, "pending"), "3");
}

TEST(Task, FailingStartIsNotCalledAgain) {
    Timeline t;
    RecordingTask task(t, "task");
    task.startResult = QN_FAIL;
    // A failed Start fails that Update without calling OnUpdate; the next Update does not retry
    // Start and goes straight to OnUpdate.
    EXPECT_EQ(task.Update(0.0f), QN_FAIL);
    EXPECT_EQ(task.Update(0.0f), QN_OK);
    const std::vector<std::string> expected = {"0:task.start", "0:task.update"};
    EXPECT_EQ(t.events, expected);
}

TEST(Task, AutoFinishWithoutChildrenFinishesOnFirstUpdateAndLeavesInSameChildPass) {
    int deleted = 0;
    base::Task root(false, false, true, true);
    auto* child = new CountedTask(deleted, true, true);
    root.AddChild(child);
    // The first Update only merges the queued child; in the second it runs, finishes because it
    // auto-finishes with no children, and, being owned, is deleted in that same pass.
    EXPECT_EQ(QN_OK, root.Update(0.0f));  // merge
    EXPECT_EQ(root.GetChildren().size(), 1u);
    EXPECT_EQ(QN_OK, root.Update(0.0f));  // child finishes, and is removed and deleted in that pass
    EXPECT_TRUE(root.GetChildren().empty());
    EXPECT_EQ(deleted, 1);
}

TEST(Task, TaskWithoutAutoFinishNeverFinishesByItself) {
    base::Task task(false, false, true, false);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(QN_OK, task.Update(0.1f));
    EXPECT_FALSE(task.IsFinished());
}

TEST(Task, ParentAutoFinishesInTheUpdateItsLastKeepAliveChildLeaves) {
    int deleted = 0;
    base::Task parent(false, true, true, true);
    auto* keepAlive = new CountedTask(deleted, true);
    // Only keepAlive holds the auto-finishing parent open, because the bystander is built with
    // keepsParentAlive false.
    base::Task bystander(false, false, false, false);  // does not keep the parent alive
    parent.AddChild(keepAlive);
    parent.AddChild(&bystander);
    EXPECT_EQ(QN_OK, parent.Update(0.0f));
    EXPECT_EQ(QN_OK, parent.Update(0.0f));
    EXPECT_FALSE(parent.IsFinished());

    // After FinishAll, the next Update removes and deletes the owned child, and with no keep-alive
    // child left the parent finishes in that same call.
    keepAlive->FinishAll();
    EXPECT_EQ(QN_OK, parent.Update(0.0f));
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(parent.IsFinished());
    EXPECT_TRUE(bystander.IsFinished());  // FinishAll reached the rest of the subtree
}

TEST(Task, FinishedChildStaysUntilItsOwnChildrenHaveGone) {
    int deleted = 0;
    base::Task root(false, false, true, false);
    auto* middle = new CountedTask(deleted, true);
    LingeringTask leaf;
    root.AddChild(middle);
    middle->AddChild(&leaf);
    EXPECT_EQ(QN_OK, root.Update(0.0f));
    EXPECT_EQ(QN_OK, root.Update(0.0f));

    // FinishAll on the middle task calls the leaf's Finish once; the middle task then waits for
    // the leaf, so it is neither removed nor deleted.
    middle->FinishAll();
    EXPECT_EQ(leaf.finishCalls, 1);
    EXPECT_EQ(QN_OK, root.Update(0.0f));
    EXPECT_EQ(root.GetChildren().size(), 1u);  // the leaf still runs
    EXPECT_EQ(deleted, 0);

    leaf.Close();
    EXPECT_EQ(QN_OK, root.Update(0.0f));  // the middle task drops the leaf, then the root drops the middle
    EXPECT_TRUE(root.GetChildren().empty());
    EXPECT_EQ(deleted, 1);
}

TEST(Task, FinishAllGoesDepthFirstAndLingeringTaskStaysListed) {
    base::Task root(false, false, true, false);
    LingeringTask window;
    root.AddChild(&window);
    EXPECT_EQ(QN_OK, root.Update(0.0f));
    // FinishAll marks a finish request on the root and its child, but the lingering window stays
    // listed until Close.
    root.FinishAll();
    EXPECT_TRUE(root.IsFinishRequested());
    EXPECT_TRUE(window.IsFinishRequested());
    EXPECT_FALSE(window.IsFinished());
    EXPECT_EQ(QN_OK, root.Update(0.0f));
    EXPECT_EQ(root.GetChildren().size(), 1u);
    window.Close();
    EXPECT_EQ(QN_OK, root.Update(0.0f));
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(Task, NotOwnedChildIsNeverDeletedExceptByDeleteChildren) {
    int deleted = 0;
    {
        base::Task root(false, false, true, false);
        // This child auto-finishes but is not owned, so the tree removes it from the list without
        // deleting it; the counter rises only when its scope ends.
        CountedTask notOwned(deleted, false, true);
        root.AddChild(&notOwned);
        EXPECT_EQ(QN_OK, root.Update(0.0f));
        EXPECT_EQ(QN_OK, root.Update(0.0f));
        EXPECT_TRUE(root.GetChildren().empty());
    }
    EXPECT_EQ(deleted, 1);  // only by its own scope

    deleted = 0;
    base::Task root(false, false, true, false);
    // DeleteChildren deletes every child, owned or not and merged or still queued, so all three
    // counters fire and both lists end empty.
    root.AddChild(new CountedTask(deleted, false));
    root.AddChild(new CountedTask(deleted, true));
    EXPECT_EQ(QN_OK, root.Update(0.0f));
    root.AddChild(new CountedTask(deleted, false));  // still pending
    root.DeleteChildren();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(root.HasNoChildren());
    EXPECT_FALSE(root.HasPending());
}
