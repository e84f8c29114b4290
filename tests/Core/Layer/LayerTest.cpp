/*
 * Tests of the layer tree: which setters invalidate cached bounds, opacity inheritance, draw order
 * with hooks, child list editing and deletion, detaching on destruction, parent-space boxes under
 * transforms, world transforms, and viewport layers. Most tests are table-driven. Each case builds
 * a fresh tree, applies one change and compares the result with an expected value, streaming the
 * case name into any failure message. LoggingLayer writes each draw and each destruction into a
 * shared vector of strings, so draw order and deletion order can be compared as whole lists.
 */
#include "Core/Layer/Layer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/ViewportLayer.h"
#include "Core/Math/MathUtil.h"
#include "LayerFixture.h"

namespace {

using layer::Layer;
using layertest::MakeHook;
using math::Vector3;

// Logs its draws and its deletion.
class LoggingLayer : public Layer {
public:
    // The log pointer may be null, but only the destructor checks for that. DrawContent writes to
    // it unchecked, so a layer built with a null log must never be drawn.
    LoggingLayer(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    // Logs "~" plus the name, so tests can see which layers were deleted and in what order.
    ~LoggingLayer() override {
        if (mLog) mLog->push_back("~" + mName);
    }
    // Logs the layer's name and always returns QN_OK, so a LoggingLayer's own content never stops
    // a draw.
    QNResultEnum DrawContent(render::Graphics*) override {
        mLog->push_back(mName);
        return QN_OK;
    }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

TEST(LayerTest, SettersIgnoreUnchangedValuesAndMarkChangedOnes) {
    struct Case {
        const char* name;
        std::function<void(Layer&)> set;
        bool changes;
    };
    const Case cases[] = {
        {"x to its own value", [](Layer& l) { l.SetX(5.0f); }, false},
        {"x from an int", [](Layer& l) { l.SetX(6); }, true},
        {"y from an unsigned", [](Layer& l) { l.SetY(7u); }, true},
        {"a position within the tolerance",
         [](Layer& l) {
             l.SetPosition(Vector3{5.0001f, 0.0f, 0.0f});
         },
         false},
        {"a position beyond it",
         [](Layer& l) {
             l.SetPosition(Vector3{5.001f, 0.0f, 0.0f});
         },
         true},
        {"the rotation it has", [](Layer& l) { l.SetRotation(0.0f); }, false},
        {"a tiny rotation is still a change", [](Layer& l) { l.SetRotation(0.0001f); }, true},
        {"scale x", [](Layer& l) { l.SetScaleX(2.0f); }, true},
        {"the scale it has",
         [](Layer& l) {
             l.SetScale(Vector3{1.0f, 1.0f, 1.0f});
         },
         false},
        {"plain fields invalidate nothing",
         [](Layer& l) {
             l.SetOpacity(0.2f);
             l.SetVisible(false);
             l.SetColor(math::Color{0, 0, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        layer::RectHitLayer l;
        l.SetRect(math::Rect{0, 0, 10, 10});
        l.SetX(5.0f);
        // This must report a recompute, which proves the box was stale after SetRect/SetX and is
        // valid before the case's setter runs.
        ASSERT_TRUE(l.UpdateBounds());
        c.set(l);
        EXPECT_EQ(l.IsParentSpaceBoundsValid(), !c.changes) << c.name;
    }

    // On a plain layer, setting the values it already has leaves the transform unmodified; any
    // rotation at all marks it.
    Layer untouched;
    untouched.SetX(0.0f);
    untouched.SetScale(Vector3{1.0f, 1.0f, 1.0f});
    EXPECT_FALSE(untouched.IsTransformModified());
    untouched.SetRotation(0.0001f);
    EXPECT_TRUE(untouched.IsTransformModified());
}

// All three layers have opacity 0.5. When the leaf inherits, it multiplies down the chain: 0.5 x
// 0.5 x 0.5 = 0.125. When it does not, only its own value and its parent's own value count: 0.5 x
// 0.5 = 0.25.
TEST(LayerTest, OpacityMultipliesDownTheTreeOrOnlyByTheParentsOwn) {
    struct Case {
        const char* name;
        bool inherit;
        float expected;
    };
    const Case cases[] = {
        {"inheriting takes every ancestor", true, 0.125f},
        {"not inheriting takes only the parent's own", false, 0.25f},
    };
    for (const Case& c : cases) {
        Layer root;
        Layer middle;
        Layer leaf;
        root.AddChild(&middle);
        middle.AddChild(&leaf);
        root.SetOpacity(0.5f);
        middle.SetOpacity(0.5f);
        leaf.SetOpacity(0.5f);
        leaf.SetInheritOpacity(c.inherit);
        leaf.UpdateOpacityAround(false);
        EXPECT_FLOAT_EQ(leaf.GetEffectiveOpacity(), c.expected) << c.name;
    }
}

// The tree is root -> {first, second -> {leaf}, third}. Each layer runs its pre hook, then its own
// content, then its children in list order, then its post hook. A hidden layer skips all of this,
// hooks included. A failing pre hook returns its error straight away, so no later sibling and no
// post hook of any ancestor runs.
TEST(LayerTest, DrawRunsHooksContentAndChildrenInOrderAndStopsAtTheFirstError) {
    struct Case {
        const char* name;
        bool secondVisible;
        QNResultEnum secondPreDraw;
        QNResultEnum result;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"everything, children in list order",
         true,
         QN_OK,
         QN_OK,
         {"root pre", "root", "first", "second pre", "second", "leaf", "second post", "third", "root post"}},
        {"an invisible layer runs no hook and hides its subtree",
         false,
         QN_OK,
         QN_OK,
         {"root pre", "root", "first", "third", "root post"}},
        {"a failing pre-draw stops its layer and the later siblings",
         true,
         QN_FAIL,
         QN_FAIL,
         {"root pre", "root", "first", "second pre"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LoggingLayer root("root", &log), first("first", &log), second("second", &log), leaf("leaf", &log),
            third("third", &log);
        root.AddChild(&first);
        root.AddChild(&second);
        root.AddChild(&third);
        second.AddChild(&leaf);
        // The fixture's hooks log their label. Second's pre-draw hook returns the result the case
        // gives it.
        root.SetPreDrawDelegate(MakeHook("root pre", &log));
        root.SetPostDrawDelegate(MakeHook("root post", &log));
        second.SetPreDrawDelegate(MakeHook("second pre", &log, c.secondPreDraw));
        second.SetPostDrawDelegate(MakeHook("second post", &log));
        second.SetVisible(c.secondVisible);
        // A null Graphics is enough here, because LoggingLayer never uses it.
        EXPECT_EQ(root.Draw(nullptr), c.result) << c.name;
        EXPECT_EQ(log, c.log) << c.name;
    }
}

// Inserting at 0 puts the new layer first. Re-inserting a child that is already in the list moves
// it. Its index counts positions with the child already taken out: from {new, a, b, c}, removing a
// leaves three entries, and index 3 is then the end.
TEST(LayerTest, InsertAndRemoveKeepTheOrderAndRemoveAllDeletesAsAsked) {
    std::vector<std::string> log;
    Layer root;
    auto* a = new LoggingLayer("a", &log);
    auto* b = new LoggingLayer("b", &log);
    auto* c = new LoggingLayer("c", &log);
    auto* inserted = new LoggingLayer("new", &log);
    root.AddChild(a);
    root.AddChild(b);
    root.AddChild(c);
    root.InsertChild(inserted, 0);
    ASSERT_EQ(root.GetChildren(), (std::vector<Layer*>{inserted, a, b, c}));
    // The reverse iterator starts at the last child in the list.
    EXPECT_EQ(*root.ChildrenRBegin(), c) << "hit testing starts at the last child";
    root.InsertChild(a, 3);
    EXPECT_EQ(root.GetChildren(), (std::vector<Layer*>{inserted, b, c, a})) << "re-inserting moves it";
    root.RemoveChild(b);
    EXPECT_EQ(root.GetChildren(), (std::vector<Layer*>{inserted, c, a}));
    EXPECT_EQ(b->GetParent(), nullptr);
    // Removing a layer that is no longer a child leaves the list unchanged.
    root.RemoveChild(b);  // not a child any more: ignored
    EXPECT_EQ(root.GetChildren().size(), 3u);

    auto* grandchild = new LoggingLayer("grandchild", &log);
    a->AddChild(grandchild);
    // With the first flag false and the second true, only the direct children are deleted, in list
    // order. The grandchild survives with its parent link cleared.
    root.RemoveAllChildren(false, true);
    EXPECT_EQ(log, (std::vector<std::string>{"~new", "~c", "~a"})) << "only the direct children are deleted";
    EXPECT_EQ(grandchild->GetParent(), nullptr) << "the deleted parent let go of it";
    EXPECT_TRUE(root.GetChildren().empty());

    log.clear();
    root.AddChild(b);
    b->AddChild(grandchild);
    // With both flags true, the whole subtree is deleted, and a child goes before its parent.
    root.RemoveAllChildren(true, true);
    EXPECT_EQ(log, (std::vector<std::string>{"~grandchild", "~b"})) << "recursive: the whole subtree";

    // A null log keeps the destructor quiet. The layer lives on the stack, so it may only be
    // detached, never deleted by the tree.
    LoggingLayer kept("kept", nullptr);
    root.AddChild(&kept);
    root.RemoveAllChildren(false, false);
    EXPECT_TRUE(root.GetChildren().empty());
    EXPECT_EQ(kept.GetParent(), nullptr) << "a removed child does not point at its old parent";
}

// Deleting a middle layer takes it out of its parent's list and clears its children's parent
// links. Afterwards, drawing and refreshing bounds from the root must not reach the freed layer.
TEST(LayerTest, DestroyingALayerDetachesItFromItsParentAndItsChildren) {
    Layer root;
    Layer survivor;
    auto* middle = new Layer();
    auto* child = new Layer();
    root.AddChild(middle);
    root.AddChild(&survivor);
    middle->AddChild(child);

    delete middle;
    EXPECT_EQ(root.GetChildren(), (std::vector<Layer*>{&survivor}));
    EXPECT_EQ(child->GetParent(), nullptr);
    Layer::RemoveFromParent(child);  // would touch the freed parent otherwise
    EXPECT_EQ(root.Draw(nullptr), QN_OK);
    layer::RefreshBounds(&root);
    delete child;
}

// Each case transforms the rect's corners into the parent's space and takes their extent. A
// quarter turn maps (x, y) to (-y, x): the 10 x 20 rect's corners (10, 0) and (0, 20) go to (0,
// 10) and (-20, 0), giving (-20, 0)-(0, 10). Scaling by 2 first gives a 20 x 20 square, which
// turns to (-20, 0)-(0, 20) and then moves by (100, 50) to (80, 50)-(100, 70). Mirroring x over
// 2..12 gives -12..-2. A pitch carries y onto z.
TEST(LayerTest, ParentSpaceBoxFollowsScaleRotationAndPosition) {
    const float quarter = math::HalfPi;
    struct Case {
        const char* name;
        math::Rect rect;
        Vector3 position;
        Vector3 rotation;
        Vector3 scale;
        math::BoundingBox expected;
    };
    const Case cases[] = {
        {"untouched", {0, 0, 10, 20}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {{0, 0, 0}, {10, 20, 0}}},
        {"a quarter turn", {0, 0, 10, 20}, {0, 0, 0}, {0, 0, quarter}, {1, 1, 1}, {{-20, 0, 0}, {0, 10, 0}}},
        {"an angle below the tolerance is none",
         {0, 0, 10, 20},
         {0, 0, 0},
         {0, 0, 0.0001f},
         {1, 1, 1},
         {{0, 0, 0}, {10, 20, 0}}},
        {"scaled, turned, then moved",
         {0, 0, 10, 20},
         {100, 50, 0},
         {0, 0, quarter},
         {2, 1, 1},
         {{80, 50, 0}, {100, 70, 0}}},
        {"a mirror keeps the box the right way round",
         {2, 0, 10, 20},
         {0, 0, 0},
         {0, 0, 0},
         {-1, 1, 1},
         {{-12, 0, 0}, {-2, 20, 0}}},
        {"a pitch turns the box through the matrix",
         {0, 0, 10, 20},
         {0, 0, 0},
         {quarter, 0, 0},
         {1, 1, 1},
         {{0, 0, 0}, {10, 0, 20}}},
    };
    for (const Case& c : cases) {
        layer::RectHitLayer l;
        l.SetRect(c.rect);
        l.SetPosition(c.position);
        l.SetRotation(c.rotation);
        l.SetScale(c.scale);
        EXPECT_TRUE(l.UpdateBounds()) << c.name;
        const math::BoundingBox& box = l.GetParentSpaceBox();
        EXPECT_NEAR(box.min.x, c.expected.min.x, 1e-4) << c.name;
        EXPECT_NEAR(box.min.y, c.expected.min.y, 1e-4) << c.name;
        EXPECT_NEAR(box.min.z, c.expected.min.z, 1e-4) << c.name;
        EXPECT_NEAR(box.max.x, c.expected.max.x, 1e-4) << c.name;
        EXPECT_NEAR(box.max.y, c.expected.max.y, 1e-4) << c.name;
        EXPECT_NEAR(box.max.z, c.expected.max.z, 1e-4) << c.name;
        // UpdateBounds reports whether anything was recomputed, so a second call with nothing
        // changed returns false.
        EXPECT_FALSE(l.UpdateBounds()) << c.name << ": nothing is stale the second time";
    }
}

// The child's 10 x 20 rect turned a quarter spans (-20, 0)-(0, 10). Moved by (30, 0) it spans (10,
// 0)-(30, 10), and the parent's (5, 5) shifts that to (15, 5)-(35, 15). The empty sibling sits at
// the origin but does not pull the minimum down to it.
TEST(LayerTest, SubtreeBoxHoldsARotatedChildAndStaysEmptyWithoutContent) {
    Layer parent;
    parent.SetPosition(Vector3{5, 5, 0});
    layer::RectHitLayer child;
    child.SetRect(math::Rect{0, 0, 10, 20});
    child.SetRotation(math::HalfPi);
    child.SetPosition(Vector3{30, 0, 0});
    Layer empty;
    parent.AddChild(&child);
    parent.AddChild(&empty);
    ASSERT_TRUE(parent.UpdateBounds());
    EXPECT_TRUE(layer::IsEmptyBox(empty.GetParentSpaceBox())) << "no content, no children: empty";
    const math::BoundingBox& box = parent.GetParentSpaceBox();
    EXPECT_NEAR(box.min.x, 5 + 10, 1e-4) << "the empty sibling adds nothing";
    EXPECT_NEAR(box.min.y, 5 + 0, 1e-4);
    EXPECT_NEAR(box.max.x, 5 + 30, 1e-4);
    EXPECT_NEAR(box.max.y, 5 + 10, 1e-4);

    // The child now spans y 100..110, which is 115 in the parent's space. The parent has to notice
    // that its child's box went stale.
    child.SetY(100.0f);
    EXPECT_TRUE(parent.UpdateBounds()) << "a moved child makes its parent recompute";
    EXPECT_NEAR(parent.GetParentSpaceBox().max.y, 5 + 110, 1e-4);
}

// Each point is carried to world space by the leaf's composed transform and brought back by
// WorldToLocalPoint. Only x and y are compared, to 1e-3, across non-uniform scales and negative
// angles at both levels.
TEST(LayerTest, WorldTransformComposesWithTheParentsAndRoundTripsThroughWorldToLocalPoint) {
    const float quarter = math::HalfPi;
    struct Case {
        const char* name;
        Vector3 rootPosition, rootScale;
        float rootAngle;
        Vector3 leafPosition, leafScale;
        float leafAngle;
    };
    const Case cases[] = {
        {"translations", {100, 50, 0}, {1, 1, 1}, 0, {7, -3, 0}, {1, 1, 1}, 0},
        {"a scaled root", {10, 0, 0}, {2, 3, 1}, 0, {5, 5, 0}, {1, 1, 1}, 0},
        {"a turned leaf under a scaled root", {10, 20, 0}, {2, 2, 1}, 0, {5, 5, 0}, {0.5f, 1, 1}, quarter},
        {"turned and scaled all the way", {-40, 8, 0}, {1.5f, 0.5f, 1}, 0.3f, {12, 0, 0}, {2, 4, 1}, -1.1f},
    };
    for (const Case& c : cases) {
        Layer root;
        Layer leaf;
        root.AddChild(&leaf);
        root.SetPosition(c.rootPosition);
        root.SetScale(c.rootScale);
        root.SetRotation(c.rootAngle);
        leaf.SetPosition(c.leafPosition);
        leaf.SetScale(c.leafScale);
        leaf.SetRotation(c.leafAngle);
        leaf.UpdateTransformsAround(false);
        for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{3, 4, 0}, Vector3{-10, 2.5f, 0}}) {
            Vector3 world;
            leaf.GetWorldTransform().TransformPoint(p, world);
            const Vector3 back = Layer::WorldToLocalPoint(&leaf, world);
            EXPECT_NEAR(back.x, p.x, 1e-3) << c.name;
            EXPECT_NEAR(back.y, p.y, 1e-3) << c.name;
        }
    }
}

// With nothing moved, the child's world transform maps (1, 2) to itself. Once the root moves to x
// = 10, the child's world transform comes from composing with the root's, and from then on it
// counts as modified even though the child's own values never changed.
TEST(LayerTest, ALayerKeepsTheIdentityUntilItOrAnAncestorMoves) {
    Layer root;
    Layer child;
    root.AddChild(&child);
    root.UpdateWorldTransformTree();
    Vector3 origin;
    child.GetWorldTransform().TransformPoint(Vector3{1, 2, 0}, origin);
    EXPECT_FLOAT_EQ(origin.x, 1.0f);
    EXPECT_FALSE(child.IsTransformModified());

    root.SetX(10.0f);
    root.UpdateWorldTransformTree();
    child.GetWorldTransform().TransformPoint(Vector3{1, 2, 0}, origin);
    EXPECT_FLOAT_EQ(origin.x, 11.0f) << "the parent's move reached the child";
    EXPECT_TRUE(child.IsTransformModified()) << "composing counts as a change from now on";
}

// The x rotation makes the middle layer not flat, so WorldToLocalPoint subtracts only the root's
// and the leaf's offsets: (20, 30) - (10, 10) - (1, 2) = (9, 18). DepthLess compares world z at
// the origins: the root at 0, the tilted layer at 5.
TEST(LayerTest, NotFlatLayersPassPointsOnAndDepthComparesTheOriginsZ) {
    Layer root;
    Layer tilted;
    Layer leaf;
    root.AddChild(&tilted);
    tilted.AddChild(&leaf);
    root.SetPosition(Vector3{10, 10, 0});
    tilted.SetPosition(Vector3{100, 100, 5});
    tilted.SetRotation(Vector3{0.5f, 0, 0});
    leaf.SetPosition(Vector3{1, 2, -3});
    EXPECT_FALSE(tilted.IsFlat());
    const Vector3 local = Layer::WorldToLocalPoint(&leaf, Vector3{20, 30, 0});
    EXPECT_FLOAT_EQ(local.x, 20 - 10 - 1) << "the tilted layer is skipped";
    EXPECT_FLOAT_EQ(local.y, 30 - 10 - 2);

    root.UpdateWorldTransformTree();
    EXPECT_TRUE(layer::DepthLess(&root, &tilted));
    EXPECT_FALSE(layer::DepthLess(&tilted, &root));
}

// Constructing a viewport with a parent appends it after the existing children. Its content box
// comes from the IntRect (10, 20, 30, 40): min.x = 10 and max.y = 20 + 40 = 60. A null parent
// leaves it unattached.
TEST(LayerTest, ViewportLayerIsAttachedAndCoversItsRectangle) {
    Layer parent;
    Layer other;
    parent.AddChild(&other);
    layer::ViewportLayer viewport(&parent, math::IntRect{10, 20, 30, 40});
    EXPECT_EQ(parent.GetChildren().back(), &viewport);
    parent.UpdateBounds();
    EXPECT_FLOAT_EQ(viewport.GetContentBox().min.x, 10.0f);
    EXPECT_FLOAT_EQ(viewport.GetContentBox().max.y, 60.0f);
    layer::ViewportLayer loose(nullptr, math::IntRect{0, 0, 1, 1});
    EXPECT_EQ(loose.GetParent(), nullptr);
}

}  // namespace
