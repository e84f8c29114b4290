/*
 * Exercises the resource manager's per-type map using a resource that counts its loads, unloads
 * and destructions in a static Counts. Get returns a counted handle to one object per name. The
 * tests expect that releasing the last handle unloads the object, deletes it and erases its entry,
 * unless the unload fails. The map outlives each test, so SetUp zeroes the counts and TearDown
 * requires the map to be empty.
 */
#include "Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Resource/Resource.h"
#include "support/RecordingLogOutput.h"

namespace {

// A resource that counts what happens to it; its map is shared by every test
// of this program, so each test releases every handle it takes.
class CountingResource : public resource::Resource {
public:
    // failUnload makes UnLoadImpl report QN_FAIL while still counting the attempt.
    struct Counts {
        int loads = 0;
        int unloads = 0;
        int destroyed = 0;
        bool failUnload = false;
    };
    static Counts counts;

    ~CountingResource() override { ++counts.destroyed; }
    // Routes release back to the manager, so dropping a handle goes through the manager's shared
    // map.
    QNResultEnum Release() override { return resource::ResourceManager::Instance()->Release<CountingResource>(this); }
    QNResultEnum LoadImpl() override {
        ++counts.loads;
        return QN_OK;
    }
    QNResultEnum UnLoadImpl() override {
        ++counts.unloads;
        return counts.failUnload ? QN_FAIL : QN_OK;
    }
};

CountingResource::Counts CountingResource::counts;

class ResourceManagerTest : public ::testing::Test {
protected:
    // The counts are static, so they must be reset before each test to start again from zero.
    void SetUp() override { CountingResource::counts = CountingResource::Counts(); }
    void TearDown() override { EXPECT_TRUE(Map()->empty()) << "a test left a handle behind"; }

    static resource::ResourceMap<CountingResource>* Map() {
        return resource::ResourceManager::Instance()->GetMap<CountingResource>();
    }
    static resource::ResourcePtr<CountingResource> Get(const std::wstring& name) {
        return resource::ResourceManager::Instance()->Get<CountingResource>(name);
    }
};

}  // namespace

TEST_F(ResourceManagerTest, CountTableFromFirstGetToDeletionAndANewObjectAfterwards) {
    std::vector<resource::ResourcePtr<CountingResource>> handles;
    CountingResource* first = nullptr;

    // Each step: what is done, then the count of the shared entry (0 when it
    // is gone), whether it is loaded, and the unloads and deletions so far.
    struct Step {
        const char* action;
        int count;
        bool loaded;
        int unloads;
        int destroyed;
    };
    // Tracing the steps: two gets and a copy raise the shared count to 3, and each drop lowers it
    // by one. The drop to 0 unloads once and destroys once, and loaded reads false there.
    const Step steps[] = {
        {"get", 1, false, 0, 0}, {"load", 1, true, 0, 0}, {"get", 2, true, 0, 0},   {"copy", 3, true, 0, 0},
        {"drop", 2, true, 0, 0}, {"drop", 1, true, 0, 0}, {"drop", 0, false, 1, 1},
    };
    for (const Step& step : steps) {
        const std::string action = step.action;
        if (action == "get") {
            handles.push_back(Get(L"shared"));
            // The first object is remembered so that every later get can be compared with it.
            if (!first) first = handles.back().Get();
            EXPECT_EQ(handles.back().Get(), first) << "two gets of one name share one object";
        } else if (action == "load") {
            ASSERT_EQ(handles.back()->Load(), QN_OK);
        } else if (action == "copy") {
            handles.push_back(handles.back());
        } else {
            handles.pop_back();
        }
        auto found = Map()->find(L"shared");
        // count is reached through a pointer held in the entry. A missing entry reads as 0.
        const int count = found == Map()->end() ? 0 : *found->second.count;
        EXPECT_EQ(count, step.count) << "after " << action;
        // At count 0 the object has been destroyed, so first is not dereferenced.
        if (count > 0) {
            EXPECT_EQ(first->IsLoaded(), step.loaded) << "after " << action;
        }
        EXPECT_EQ(CountingResource::counts.unloads, step.unloads) << "after " << action;
        EXPECT_EQ(CountingResource::counts.destroyed, step.destroyed) << "after " << action;
    }

    // After deletion, the same name yields a fresh, unloaded object; releasing it brings the
    // destruction count to 2.
    auto again = Get(L"shared");
    EXPECT_FALSE(again->IsLoaded()) << "the next get makes a new, unloaded object";
    EXPECT_EQ(again.GetCount(), 1);
    again.Reset();
    EXPECT_EQ(CountingResource::counts.destroyed, 2);
}

TEST_F(ResourceManagerTest, FailedUnloadKeepsTheEntryAndALaterGetReusesTheObject) {
    auto handle = Get(L"stubborn");
    CountingResource* object = handle.Get();
    ASSERT_EQ(handle->Load(), QN_OK);

    CountingResource::counts.failUnload = true;
    // A failed unload leaves the entry, the loaded flag and the object itself in place.
    EXPECT_EQ(resource::ResourceManager::Instance()->Release<CountingResource>(object), QN_FAIL);
    EXPECT_EQ(Map()->count(L"stubborn"), 1u);
    EXPECT_TRUE(object->IsLoaded());
    EXPECT_EQ(CountingResource::counts.destroyed, 0);

    // The handle's release fails in the same way, so a later get finds the same object, now with a
    // count of 1.
    handle.Reset();  // the last handle's release fails the same way
    auto again = Get(L"stubborn");
    EXPECT_EQ(again.Get(), object);
    EXPECT_EQ(again.GetCount(), 1);

    CountingResource::counts.failUnload = false;
    // Once unloading succeeds, the object is destroyed exactly once.
    again.Reset();
    EXPECT_EQ(CountingResource::counts.destroyed, 1);
}

TEST_F(ResourceManagerTest, ReleaseOfAnUnknownObjectDoesNothing) {
    CountingResource stranger;
    // The stranger is in no map, so release returns QN_OK without unloading. Its destruction at
    // the end of scope happens after SetUp's reset and is not checked.
    EXPECT_EQ(resource::ResourceManager::Instance()->Release<CountingResource>(&stranger), QN_OK);
    EXPECT_EQ(CountingResource::counts.unloads, 0);
}

// A second Load or UnLoad must not call the implementation again; it logs one warning each
// instead.
TEST_F(ResourceManagerTest, RepeatedLoadAndUnloadWarnOnceEachAndKeepTheTruth) {
    auto texts = std::make_shared<std::vector<std::wstring>>();
    base::MainLog::Get().AddOutput(new support::RecordingLogOutput(texts));
    auto handle = Get(L"twice");
    ASSERT_EQ(handle->Load(), QN_OK);
    EXPECT_EQ(handle->Load(), QN_OK);
    EXPECT_TRUE(handle->IsLoaded());
    EXPECT_EQ(CountingResource::counts.loads, 1);
    ASSERT_EQ(handle->UnLoad(), QN_OK);
    EXPECT_EQ(handle->UnLoad(), QN_OK);
    EXPECT_FALSE(handle->IsLoaded());
    EXPECT_EQ(CountingResource::counts.unloads, 1);

    const std::vector<std::wstring> warnings = {L"Trying to Load already loaded resource 'twice'.\n",
                                                L"Trying to UnLoad already unloaded resource 'twice'.\n"};
    std::vector<std::wstring> seen;
    // Only the lines containing "Trying to" are kept, so other log output does not affect the
    // comparison.
    for (const std::wstring& text : *texts)
        if (text.find(L"Trying to") != std::wstring::npos) seen.push_back(text);
    EXPECT_EQ(seen, warnings);
    // Releases the last handle so TearDown finds the map empty.
    handle.Reset();
}
