/*
 * Tests resource::ResourcePtr against FakeResource. Acquire raises FakeResource's own count and
 * gives the handle a pointer to that count, so each test can read the shared count and the number
 * of Release calls. The tests cover copying, resetting, plain, self- and same-resource assignment,
 * and handles built with no count at all, which are copied and dropped without ever releasing.
 */
#include "Core/Resource/ResourcePtr.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a resource whose count the manager keeps.
struct FakeResource {
    int count = 0;
    int releases = 0;
    void Release() { ++releases; }
    // Acquire counts itself as the first holder before building the handle, so a fresh handle
    // already shows a count of 1.
    resource::ResourcePtr<FakeResource> Acquire() {
        ++count;
        return resource::ResourcePtr<FakeResource>(this, &count);
    }
};

}  // namespace

TEST(ResourcePtr, LastResetReleasesOnceAndCopiesCount) {
    FakeResource r;
    auto a = r.Acquire();
    auto b = a.Copy();
    {
        resource::ResourcePtr<FakeResource> c(b);
        // There are three holders: a from Acquire, b from Copy and c from the copy constructor.
        // Leaving the block takes c's share back off.
        EXPECT_EQ(r.count, 3);
    }
    a.Reset();
    EXPECT_TRUE(a.IsEmpty());
    // Resetting a leaves b holding the resource, so Release must not run until b is reset too.
    EXPECT_EQ(r.releases, 0);
    b.Reset();
    EXPECT_EQ(r.releases, 1);
    b.Reset();  // an empty handle does nothing
    EXPECT_EQ(r.releases, 1);
}

TEST(ResourcePtr, AssignmentReleasesTheOldResourceAndSelfAssignmentChangesNothing) {
    FakeResource first, second;
    auto p = first.Acquire();
    auto& alias = p;
    p = alias;
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.releases, 0);

    auto q = second.Acquire();
    p = q;
    EXPECT_EQ(first.releases, 1);
    // q and p now both hold second, and first was released once, when p let it go.
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(p.Get(), &second);
}

TEST(ResourcePtr, AssigningAHandleOfTheSameLastResourceKeepsItAlive) {
    FakeResource r;
    auto a = r.Acquire();
    resource::ResourcePtr<FakeResource> b(a);
    a.Reset();
    a = b;  // same resource, b still holds it
    EXPECT_EQ(r.releases, 0);
    EXPECT_EQ(r.count, 2);
}

TEST(ResourcePtr, HandleWithoutCountIsCopiedAndDroppedWithoutReleasing) {
    FakeResource r;
    {
        resource::ResourcePtr<FakeResource> shared(&r, nullptr);
        for (int i = 0; i < 3; ++i) {
            resource::ResourcePtr<FakeResource> copy(shared);
            resource::ResourcePtr<FakeResource> assigned;
            assigned = copy;
            EXPECT_EQ(assigned.Get(), &r);
            EXPECT_EQ(assigned.GetCount(), 0);
        }
        shared.Reset();
    }
    EXPECT_EQ(r.releases, 0);
}
