/*
 * Tests that DestroyLayerPairs, given an iterator range of pairs, takes each non-null layer out of
 * its parent, deletes each non-null object and sets both members of every pair to null. The range
 * keeps its length, so a second call over it finds only nulls and does nothing. Two kinds of range
 * are covered: raw pointer pairs, including half-empty ones and a derived object deleted through
 * its base, and BuiltLayer entries holding an ImageLayer and a unique_ptr to its ImageInfo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Game/Play/ui/DestroyLayerPairs.h"

namespace {

// Counts its own destruction through a pointer to a counter the test owns, so deletions can be
// checked after the object is gone.
struct Owned {
    explicit Owned(int& deleted) : deletedCount(&deleted) {}
    virtual ~Owned() { ++*deletedCount; }
    int* deletedCount;
};

// Deleted through the base's virtual destructor.
struct DerivedOwned : Owned {
    DerivedOwned(int& deleted, int& derived) : Owned(deleted), derivedCount(&derived) {}
    ~DerivedOwned() override { ++*derivedCount; }
    int* derivedCount;
};

}  // namespace

TEST(DestroyLayerPairsTest, LayersLeaveTheirParentAndEveryPairIsDeletedOnce) {
    layer::Layer parent;
    layer::Layer sibling;
    parent.AddChild(&sibling);
    int deleted = 0;
    int derivedDeleted = 0;
    std::vector<std::pair<layer::Layer*, Owned*>> pairs;
    pairs.emplace_back(new layer::Layer, new Owned(deleted));
    pairs.emplace_back(new layer::Layer, new DerivedOwned(deleted, derivedDeleted));
    // A pair without a layer or without an object is fine.
    pairs.emplace_back(nullptr, new Owned(deleted));
    pairs.emplace_back(new layer::Layer, nullptr);
    for (auto& pair : pairs)
        if (pair.first) parent.AddChild(pair.first);
    // Four children: the sibling plus the three non-null layers; the pair with a null layer adds
    // nothing.
    ASSERT_EQ(parent.GetChildren().size(), 4u);

    DestroyLayerPairs(pairs.begin(), pairs.end());
    // Three objects exist (two plain Owned, one DerivedOwned), and the pair with a null object
    // adds nothing; the derived count of 1 shows the delete ran the derived destructor.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(derivedDeleted, 1);
    // Only the sibling is left, since it was never part of a pair.
    EXPECT_EQ(parent.GetChildren(), std::vector<layer::Layer*>{&sibling});
    ASSERT_EQ(pairs.size(), 4u);
    for (const auto& pair : pairs) {
        EXPECT_EQ(pair.first, nullptr);
        EXPECT_EQ(pair.second, nullptr);
    }

    // The cleared pairs make a second call harmless.
    DestroyLayerPairs(pairs.begin(), pairs.end());
    EXPECT_EQ(deleted, 3);
}

TEST(DestroyLayerPairsTest, BuiltLayersGoWithTheirDescriptions) {
    layer::Layer parent;
    // Two default BuiltLayer entries, each filled with a new image layer and a description.
    std::vector<BuiltLayer<layer::ImageLayer>> built(2);
    for (auto& pair : built) {
        pair.layer = new layer::ImageLayer;
        pair.info = std::make_unique<base::ImageInfo>();
        parent.AddChild(pair.layer);
    }
    DestroyLayerPairs(built.begin(), built.end());
    EXPECT_TRUE(parent.GetChildren().empty());
    for (const auto& pair : built) {
        EXPECT_EQ(pair.layer, nullptr);
        EXPECT_EQ(pair.info, nullptr);
    }
}
