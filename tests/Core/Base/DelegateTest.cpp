/*
 * Exercises the counted handle SharedPtr, member and static delegates, the subscriber map of
 * SwitchScreenModeMessage and the DeferredDeleteManager queue. Each test checks counts, call
 * results or deletion order recorded in plain ints and vectors the test owns. The message tests
 * share one static map, so their fixture empties it after each test to keep them independent.
 */
#include <gtest/gtest.h>

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Base/SwitchScreenModeMessage.h"

namespace {

// Counts its deletions.
struct Instrumented {
    // Holds a reference, so the counter must outlive every Instrumented; the virtual destructor
    // bumps it once per deleted object.
    explicit Instrumented(int& deletedCount) : deleted(deletedCount) {}
    virtual ~Instrumented() { ++deleted; }
    int& deleted;
};

struct Left {
    virtual ~Left() = default;
    int left = 1;
};
struct Right {
    virtual ~Right() = default;
    int value = 0;
    int Add(int x) { return value += x; }
};
// The member function lives in the second base, so calling it needs the
// this-adjustment carried by the member pointer.
struct Both : Left, Right {};

int Twice(int x) { return 2 * x; }

}  // namespace

// Three handles share one count; releasing a leaves b as the only owner, so nothing is deleted
// until b is reset to null and the count falls from 1 to 0.
TEST(SharedPtr, LastOfSeveralCopiesDeletesOnce) {
    int deleted = 0;
    base::SharedPtr<Instrumented> a(new Instrumented(deleted));
    base::SharedPtr<Instrumented> b = a;
    {
        base::SharedPtr<Instrumented> c;
        c = b;
        // c joins a and b for a count of 3; the end of this scope brings it back to 2 before
        // Release.
        EXPECT_EQ(a.GetCount(), 3);
    }
    a.Release();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(deleted, 0);
    b.Reset(nullptr);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(deleted, 1);
}

TEST(SharedPtr, ResetToAnotherObjectReleasesTheOldOneAndSelfAssignmentKeepsIt) {
    int deleted = 0;
    base::SharedPtr<Instrumented> p(new Instrumented(deleted));
    auto& alias = p;
    // Self-assignment through a reference must not drop the count to zero and delete the object
    // before taking it again; the count stays 1.
    p = alias;
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(p.GetCount(), 1);
    // Resetting to a new object deletes the old one, so deleted becomes 1, and the new object
    // starts at a count of 1.
    p.Reset(new Instrumented(deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(p.GetCount(), 1);
}

TEST(Delegate, MemberDelegateThroughSecondBaseCallsTheRightObject) {
    Both both;
    both.value = 10;
    // &both converts to a Right* that points past the Left part, so Add must run on that
    // subobject: 10 + 5 = 15 lands in Right::value and Left::left stays 1.
    base::SharedPtr<base::Delegate1<int, int>> d(new base::MemberDelegate1<Right, int, int>(&both, &Right::Add));
    EXPECT_EQ(d->Invoke(5), 15);
    EXPECT_EQ(both.value, 15);
    EXPECT_EQ(both.left, 1);
    // GetTarget gives the adjusted Right* pointer, not the address of both.
    EXPECT_EQ(d->GetTarget(), static_cast<Right*>(&both));
}

TEST(Delegate, StaticDelegateCallsTheFunctionAndHasNoMethod) {
    base::StaticDelegate1<int, int> d(&Twice);
    EXPECT_EQ(d.Invoke(21), 42);
    // A free function has no object or member pointer behind it, so the delegate reports no
    // method.
    EXPECT_EQ(d.GetMethod(), nullptr);
}

namespace {

struct Subscriber {
    int calls = 0;
    Subscriber* victim = nullptr;
    bool lastWindowed = false;
    void OnSwitch(const SwitchScreenModeMessage& message) {
        ++calls;
        lastWindowed = message.windowed;
        // Erasing from the shared map while Send is walking it is the case the tests below check.
        if (victim) SwitchScreenModeMessage::Subscribers().erase(victim);
    }
    void Subscribe() {
        // operator[] adds a null handle for a new key or reuses the existing one, and Reset swaps
        // in the new delegate, so subscribing twice keeps one entry.
        SwitchScreenModeMessage::Subscribers()[this].Reset(
            new base::MemberDelegate1<Subscriber, const SwitchScreenModeMessage&, void>(this, &Subscriber::OnSwitch));
    }
};

class SwitchScreenModeMessageTest : public ::testing::Test {
protected:
    // The map is static; clearing it stops delegates that point at this test's stack objects from
    // reaching the next test.
    void TearDown() override { SwitchScreenModeMessage::Subscribers().clear(); }
};

}  // namespace

TEST_F(SwitchScreenModeMessageTest, SubscriberRemovedDuringSendIsNotCalled) {
    // Map order follows the addresses; let whichever comes first remove the other.
    Subscriber pair[2];
    // The map orders its keys with std::less, so the lower address is visited first; making that
    // one the remover ensures the victim is erased before its turn.
    Subscriber& first = std::less<Subscriber*>()(&pair[0], &pair[1]) ? pair[0] : pair[1];
    Subscriber& second = &first == &pair[0] ? pair[1] : pair[0];
    first.victim = &second;
    first.Subscribe();
    second.Subscribe();

    SwitchScreenModeMessage::Send({true});
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.lastWindowed);
    // The erased subscriber gets no call even though it was subscribed when Send began.
    EXPECT_EQ(second.calls, 0);
}

TEST_F(SwitchScreenModeMessageTest, SubscriberRemovingItselfDuringSendIsSafe) {
    Subscriber self;
    self.victim = &self;
    self.Subscribe();
    SwitchScreenModeMessage::Send({false});
    EXPECT_EQ(self.calls, 1);
    // The only entry erased itself from inside its own callback after its count rose to 1, and the
    // map is left empty.
    EXPECT_TRUE(SwitchScreenModeMessage::Subscribers().empty());
}

TEST_F(SwitchScreenModeMessageTest, SubscribingTwiceKeepsOneEntryWithTheSecondDelegate) {
    Subscriber s;
    s.Subscribe();
    auto* firstDelegate = SwitchScreenModeMessage::Subscribers()[&s].Get();
    s.Subscribe();
    EXPECT_EQ(SwitchScreenModeMessage::Subscribers().size(), 1u);
    // The second Subscribe replaced the delegate object, and Send still calls the entry once.
    EXPECT_NE(SwitchScreenModeMessage::Subscribers()[&s].Get(), firstDelegate);
    SwitchScreenModeMessage::Send({true});
    EXPECT_EQ(s.calls, 1);
}

namespace {
struct Deletable : base::DeferredDeletable {
    explicit Deletable(std::vector<int>& deletions, int number, base::DeferredDeleteManager* deferrer = nullptr)
        : order(deletions), id(number), manager(deferrer) {}
    ~Deletable() override {
        order.push_back(id);
        // Deferring a new object from inside a destructor adds to the manager's list while
        // DeleteAll is running; the new id is ten times the old.
        if (manager) manager->DeferDelete(new Deletable(order, id * 10));
    }
    std::vector<int>& order;
    int id;
    base::DeferredDeleteManager* manager;
};
}  // namespace

TEST(DeferredDeleteManager, DeletesInListOrderIncludingDeletionsDeferredMeanwhile) {
    std::vector<int> order;
    base::DeferredDeleteManager manager;
    manager.DeleteAll();  // empty: nothing happens
    manager.DeferDelete(new Deletable(order, 1, &manager));
    manager.DeferDelete(new Deletable(order, 2));
    // 1 is deleted first and defers 10 on the way; 2 is next, and 10, added during the pass, is
    // deleted in the same call, giving 1, 2, 10.
    manager.DeleteAll();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 10}));
    EXPECT_TRUE(manager.IsEmpty());
}
