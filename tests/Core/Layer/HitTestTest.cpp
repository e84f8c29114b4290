/*
 * Tests DispatchMouseEvent over layer trees. It finds the frontmost visible, hit-testable layer
 * under a point that is heard by its own listener or the nearest ancestor's, converts the point
 * into that layer's coordinates, and calls the listener. Recorder logs each call. Its queued
 * answers set the listener's state, which the cases show steering the walk: 1 passes the event on
 * to the next candidate, 2 hands it back, and leaving the state alone consumes it. Tree gives a
 * fixed overlapping tree for the ordering cases. Later tests cover rotation, zero, tiny and
 * negative scales, image transparency, and a layer moved to another parent.
 */
#include "Core/Layer/DispatchMouseEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Math/MathUtil.h"
#include "LayerFixture.h"

namespace {

using layer::HitTestListener;
using layer::Layer;
using layer::RectHitLayer;
using layertest::LayerFixture;
using math::Vector3;

// Logs "<listener> <event> <hit layer>[ below]" and answers with the
// queued states (leaving the state alone once they are used up) and the
// given errors.
class Recorder : public HitTestListener {
public:
    // Keeps pointers to the log and the names map, so both must outlive the recorder. Tree
    // declares them before its recorders for that reason.
    Recorder(std::string name, std::vector<std::string>* log, const std::map<const Layer*, std::string>* names)
        : mName(std::move(name)), mLog(log), mNames(names) {}

    QNResultEnum OnMouseDown(const Vector3& p, const layer::OnMouseDown& e) override {
        // Only button 1 returns the configured error; any other button returns 99, so an event
        // with the wrong button would show in the result. The wheel below does the same with delta
        // -120.
        return Note("down", p, e.button == 1 ? error : static_cast<QNResultEnum>(99));
    }
    QNResultEnum OnMouseUp(const Vector3& p, const layer::OnMouseUp&) override { return Note("up", p, error); }
    QNResultEnum OnMouseMove(const Vector3& p) override { return Note("move", p, error); }
    QNResultEnum OnMouseDrag(const Vector3& p) override { return Note("drag", p, error); }
    QNResultEnum OnMouseWheel(const Vector3& p, const layer::OnMouseWheel& e) override {
        return Note("wheel", p, e.delta == -120 ? error : static_cast<QNResultEnum>(99));
    }
    QNResultEnum OnChildMouseDown(const Vector3& p, const layer::OnMouseDown&) override {
        return Note("child down", p, childError);
    }

    std::deque<int> answers;
    QNResultEnum error = QN_OK;
    QNResultEnum childError = QN_OK;
    Vector3 lastPoint{0, 0, 0};

private:
    QNResultEnum Note(const std::string& what, const Vector3& p, QNResultEnum result) {
        // An unnamed hit layer logs as "?". The " below" suffix shows the listener's handledBelow
        // flag was set when it was called.
        auto hit = mNames->find(hitLayer);
        mLog->push_back(mName + " " + what + " " + (hit == mNames->end() ? "?" : hit->second) +
                        (handledBelow ? " below" : ""));
        lastPoint = p;
        // Each call takes at most one queued answer.
        if (!answers.empty()) {
            state = answers.front();
            answers.pop_front();
        }
        return result;
    }

    std::string mName;
    std::vector<std::string>* mLog;
    const std::map<const Layer*, std::string>* mNames;
};

// root
//   back   (0, 0)-(200, 200)
//   panel  at (50, 50), its own content (0, 0)-(100, 100)
//     icon   (0, 0)-(40, 40)
//     label  (20, 20)-(60, 60), over the icon
//   front  (150, 150)-(250, 250)
struct Tree {
    // SetRect takes x, y, width and height: the label's 40 by 40 at (20, 20) covers (20, 20)-(60,
    // 60), as drawn above.
    Tree() {
        back.SetRect(math::Rect{0, 0, 200, 200});
        panel.SetRect(math::Rect{0, 0, 100, 100});
        panel.SetPosition(Vector3{50, 50, 0});
        icon.SetRect(math::Rect{0, 0, 40, 40});
        label.SetRect(math::Rect{20, 20, 40, 40});
        front.SetRect(math::Rect{150, 150, 100, 100});
        // Children added later lie in front, so label is over icon and front over back. Hit
        // testing tries them from the last added back to the first.
        root.AddChild(&back);
        root.AddChild(&panel);
        panel.AddChild(&icon);
        panel.AddChild(&label);
        root.AddChild(&front);
        for (auto& [layer, listener] : std::vector<std::pair<Layer*, Recorder*>>{
                 {&back, &backL}, {&panel, &panelL}, {&icon, &iconL}, {&label, &labelL}, {&front, &frontL}})
            layer->SetListener(listener);
    }

    std::vector<std::string> log;
    std::map<const Layer*, std::string> names{{&root, "root"}, {&back, "back"},   {&panel, "panel"},
                                              {&icon, "icon"}, {&label, "label"}, {&front, "front"}};
    Layer root;
    RectHitLayer back, panel, icon, label, front;
    Recorder backL{"back", &log, &names}, panelL{"panel", &log, &names}, iconL{"icon", &log, &names},
        labelL{"label", &log, &names}, frontL{"front", &log, &names};
    // Not attached here, so by default root hears nothing.
    Recorder rootL{"root", &log, &names};  // attached by the cases that want it
};

enum EventKind { DOWN, UP, MOVE, DRAG, WHEEL };

// Down and up use button 1 and the wheel uses delta -120, the values on which Recorder returns its
// configured error. The final return is reached only for a value outside the enum.
QNResultEnum Send(Tree& t, EventKind kind, const Vector3& p, bool* consumed) {
    switch (kind) {
        case DOWN:
            return layer::DispatchMouseEvent(&t.root, p, layer::OnMouseDown{1}, consumed);
        case UP:
            return layer::DispatchMouseEvent(&t.root, p, layer::OnMouseUp{1}, consumed);
        case MOVE:
            return layer::DispatchMouseEvent(&t.root, p, layer::OnMouseMove{}, consumed);
        case DRAG:
            return layer::DispatchMouseEvent(&t.root, p, layer::OnMouseDrag{}, consumed);
        case WHEEL:
            return layer::DispatchMouseEvent(&t.root, p, layer::OnMouseWheel{-120}, consumed);
    }
    return QN_FAIL;
}

TEST(HitTestTest, EventsGoToTheFrontmostHitLayerAndFollowTheListenersAnswers) {
    // (80, 80) is (30, 30) in the panel, inside both icon (0-40) and label (20-60). iconOnly is
    // (5, 5) in the panel, panelOnly is (90, 90), which only the panel and back cover, and
    // frontOnly lies only in front.
    const Vector3 overlap{80, 80, 0};  // label over icon, inside the panel
    const Vector3 iconOnly{55, 55, 0};
    const Vector3 panelOnly{140, 140, 0};
    const Vector3 frontOnly{210, 210, 0};
    struct Case {
        const char* name;
        std::function<void(Tree&)> setup;
        EventKind kind;
        Vector3 point;
        std::vector<std::string> log;
        bool consumed;
        QNResultEnum result;
    };
    const Case cases[] = {
        {"the later of two overlapping siblings wins", nullptr, DOWN, overlap, {"label down label"}, true, QN_OK},
        {"passing on tries the earlier sibling",
         [](Tree& t) { t.labelL.answers = {1}; },
         DOWN,
         overlap,
         {"label down label", "icon down icon"},
         true,
         QN_OK},
        {"then the parent's own content",
         [](Tree& t) {
             t.labelL.answers = {1};
             t.iconL.answers = {1};
         },
         DOWN,
         overlap,
         {"label down label", "icon down icon", "panel down panel"},
         true,
         QN_OK},
        {"then the layers behind the parent",
         [](Tree& t) {
             t.labelL.answers = {1};
             t.iconL.answers = {1};
             t.panelL.answers = {1};
         },
         DOWN,
         overlap,
         {"label down label", "icon down icon", "panel down panel", "back down back"},
         true,
         QN_OK},
        {"passed on by everyone: not consumed",
         [](Tree& t) {
             // front passes the event on, and back does not cover (210, 210), so nobody takes it;
             // back's queued answer is never used.
             t.frontL.answers = {1};
             t.backL.answers = {1};
         },
         DOWN,
         frontOnly,
         {"front down front"},
         false,
         QN_OK},
        {"handing back to the hit layer itself unwinds past the path",
         [](Tree& t) { t.labelL.answers = {2}; },
         DOWN,
         overlap,
         {"label down label"},
         false,
         QN_OK},
        {"handing back to an ancestor retests it as if its children had missed",
         [](Tree& t) {
             // With the label silent, its hit is heard by the panel's listener. The answer 2 hands
             // the event back to the panel, which is then tested on its own content, so a second
             // call names panel as the hit.
             t.label.SetListener(nullptr);
             t.panelL.answers = {2};
         },
         DOWN,
         overlap,
         {"panel down label", "panel down panel"},
         true,
         QN_OK},
        {"a layer without a listener is heard through its nearest ancestor's",
         [](Tree& t) { t.icon.SetListener(nullptr); },
         DOWN,
         iconOnly,
         {"panel down icon"},
         true,
         QN_OK},
        {"a layer nobody listens to is not hit",
         [](Tree& t) {
             // Neither icon nor panel has a listener and root has none, so the click falls through
             // to back.
             t.icon.SetListener(nullptr);
             t.panel.SetListener(nullptr);
         },
         DOWN,
         iconOnly,
         {"back down back"},
         true,
         QN_OK},
        {"not hit-testable, descendants hit-testable: the children are hit",
         [](Tree& t) {
             // panel itself is skipped, but its children are still tested.
             t.panel.SetHitTestable(false);
             t.panel.SetDescendantsHitTestable(true);
         },
         DOWN,
         iconOnly,
         {"icon down icon"},
         true,
         QN_OK},
        {"... but never the layer itself",
         [](Tree& t) {
             t.panel.SetHitTestable(false);
             t.panel.SetDescendantsHitTestable(true);
         },
         DOWN,
         panelOnly,
         {"back down back"},
         true,
         QN_OK},
        {"not hit-testable at all hides the subtree",
         [](Tree& t) { t.panel.SetHitTestable(false); },
         DOWN,
         iconOnly,
         {"back down back"},
         true,
         QN_OK},
        {"a hidden layer is not hit",
         [](Tree& t) { t.front.SetVisible(false); },
         DOWN,
         Vector3{160, 160, 0},
         {"back down back"},
         true,
         QN_OK},
        {"the right edge is outside", nullptr, DOWN, Vector3{200, 10, 0}, {}, false, QN_OK},
        {"the bottom edge is outside", nullptr, DOWN, Vector3{10, 200, 0}, {}, false, QN_OK},
        {"the top-left corner is inside", nullptr, DOWN, Vector3{0, 0, 0}, {"back down back"}, true, QN_OK},
        {"a listening ancestor hears of its descendants after them",
         [](Tree& t) { t.panelL.flags = layer::HIT_TEST_DESCENDANTS; },
         DOWN,
         overlap,
         {"label down label", "panel child down label below"},
         true,
         QN_OK},
        {"... and hears of each one tried",
         [](Tree& t) {
             t.panelL.flags = layer::HIT_TEST_DESCENDANTS;
             t.labelL.answers = {1};
         },
         DOWN,
         overlap,
         {"label down label", "panel child down label", "icon down icon", "panel child down icon below"},
         true,
         QN_OK},
        {"once consumed below, it stays handled for every listening ancestor above",
         [](Tree& t) {
             t.root.SetListener(&t.rootL);
             t.rootL.flags = layer::HIT_TEST_DESCENDANTS;
             t.panelL.flags = layer::HIT_TEST_DESCENDANTS;
             t.panelL.answers = {1};  // passes the label's click on to the icon
         },
         DOWN,
         overlap,
         {"label down label", "panel child down label below", "root child down label below", "icon down icon",
          "panel child down icon below", "root child down icon below"},
         true,
         QN_OK},
        {"a listener's error stops the walk",
         [](Tree& t) {
             // The answer queued alongside the error would pass the event on, but the error ends
             // the walk before that and is returned as the result.
             t.labelL.error = static_cast<QNResultEnum>(5);
             t.labelL.answers = {1};
         },
         DOWN,
         overlap,
         {"label down label"},
         false,
         static_cast<QNResultEnum>(5)},
        {"an ancestor's error is swallowed",
         [](Tree& t) {
             t.panelL.flags = layer::HIT_TEST_DESCENDANTS;
             // The ancestor's error is dropped: the result stays QN_OK and the label's consumption
             // stands.
             t.panelL.childError = static_cast<QNResultEnum>(5);
         },
         DOWN,
         overlap,
         {"label down label", "panel child down label below"},
         true,
         QN_OK},
        {"up", nullptr, UP, overlap, {"label up label"}, true, QN_OK},
        {"move", nullptr, MOVE, overlap, {"label move label"}, true, QN_OK},
        {"drag", nullptr, DRAG, overlap, {"label drag label"}, true, QN_OK},
        {"wheel", nullptr, WHEEL, overlap, {"label wheel label"}, true, QN_OK},
    };
    for (const Case& c : cases) {
        Tree t;
        if (c.setup) c.setup(t);
        // consumed starts as the opposite of the expectation, so each case shows that the dispatch
        // writes it.
        bool consumed = !c.consumed;
        EXPECT_EQ(Send(t, c.kind, c.point, &consumed), c.result) << c.name;
        EXPECT_EQ(t.log, c.log) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
    }
}

// Forward trace of local (10, 5): scaled to (20, 10), turned a quarter to (-10, 20), moved by (50,
// 0) to (40, 20), then by root's (100, 100) to (140, 120). Backwards, (131, 101) is (31, 1) in
// root, (-19, 1) after the offset, (1, 19) unturned and (0.5, 9.5) unscaled. In root, (125, 120)
// lies left of x 30 and (140, 141) below y 40, so neither is hit.
TEST(HitTestTest, PointsReachListenersInTheirLayersCoordinatesThroughScaleAndRotation) {
    std::vector<std::string> log;
    std::map<const Layer*, std::string> names;
    Layer root;
    root.SetPosition(Vector3{100, 100, 0});
    RectHitLayer turned;  // (0, 0)-(20, 10), doubled and turned a quarter: (30, 0)-(50, 40) in the root
    turned.SetRect(math::Rect{0, 0, 20, 10});
    turned.SetScale(Vector3{2, 2, 1});
    turned.SetRotation(math::HalfPi);
    turned.SetPosition(Vector3{50, 0, 0});
    root.AddChild(&turned);
    names[&turned] = "turned";
    Recorder listener("turned", &log, &names);
    turned.SetListener(&listener);

    struct Case {
        Vector3 point;
        bool hit;
        Vector3 local;
    };
    const Case cases[] = {
        {{140, 120, 0}, true, {10, 5, 0}},
        {{131, 101, 0}, true, {0.5f, 9.5f, 0}},
        {{125, 120, 0}, false, {}},
        {{140, 141, 0}, false, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        bool consumed = false;
        ASSERT_EQ(layer::DispatchMouseEvent(&root, c.point, layer::OnMouseMove{}, &consumed), QN_OK);
        EXPECT_EQ(consumed, c.hit) << c.point.x << ", " << c.point.y;
        if (!c.hit) continue;
        EXPECT_NEAR(listener.lastPoint.x, c.local.x, 1e-4);
        EXPECT_NEAR(listener.lastPoint.y, c.local.y, 1e-4);
    }
}

TEST(HitTestTest, ZeroAndDegenerateScales) {
    // A button at (100, 100) in its parent, (0, 0)-(50, 20) of its own, with
    // a child (10, 5)-(30, 15); points in the parent's space.
    struct Case {
        const char* name;
        Vector3 scale;
        float turn;
        Vector3 point;
        const char* expected;  // the hit layer, or nullptr for no hit
        Vector3 local;
    };
    // Worked values: (104, 104) is (4, 4) from the button and (2, 2) after halving. The turned
    // case unturns (-2, 40) to (40, 2). 1/64 scale maps 0.15625 to 10, and the mirror maps -40 to
    // 40. A zero factor in x or y hits nothing, even over the unscaled area, while a zero z is
    // ignored.
    const Case cases[] = {
        {"flat in z: still hit", {2, 2, 0}, 0, {104, 104, 0}, "button", {2, 2, 0}},
        {"flat in z: the child too", {2, 2, 0}, 0, {140, 120, 0}, "child", {20, 10, 0}},
        {"flat in z and turned", {1, 1, 0}, math::HalfPi, {98, 140, 0}, "button", {40, 2, 0}},
        {"zero width", {0, 1, 1}, 0, {100, 110, 0}, nullptr, {}},
        {"zero width over its unscaled area", {0, 1, 1}, 0, {120, 110, 0}, nullptr, {}},
        {"zero height", {1, 0, 1}, 0, {120, 100, 0}, nullptr, {}},
        {"zero width, turned", {0, 1, 1}, math::HalfPi, {98, 140, 0}, nullptr, {}},
        {"zero everywhere", {0, 0, 0}, 0, {100, 100, 0}, nullptr, {}},
        {"narrow but not zero", {1.0f / 64, 1, 1}, 0, {100.15625f, 102, 0}, "button", {10, 2, 0}},
        {"mirrored", {-1, 1, 1}, 0, {60, 102, 0}, "button", {40, 2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        Layer root;
        RectHitLayer button;
        RectHitLayer child;
        button.SetRect(math::Rect{0, 0, 50, 20});
        child.SetRect(math::Rect{10, 5, 20, 10});
        button.SetPosition(Vector3{100, 100, 0});
        button.SetScale(c.scale);
        button.SetRotation(c.turn);
        root.AddChild(&button);
        button.AddChild(&child);
        std::map<const Layer*, std::string> names{{&button, "button"}, {&child, "child"}};
        Recorder buttonL("button", &log, &names), childL("child", &log, &names);
        button.SetListener(&buttonL);
        child.SetListener(&childL);

        bool consumed = false;
        ASSERT_EQ(layer::DispatchMouseEvent(&root, c.point, layer::OnMouseDown{1}, &consumed), QN_OK) << c.name;
        if (!c.expected) {
            EXPECT_FALSE(consumed) << c.name;
            EXPECT_TRUE(log.empty()) << c.name;
            continue;
        }
        EXPECT_TRUE(consumed) << c.name;
        EXPECT_EQ(log, std::vector<std::string>{std::string(c.expected) + " down " + c.expected}) << c.name;
        const Vector3& p = std::string(c.expected) == "child" ? childL.lastPoint : buttonL.lastPoint;
        EXPECT_NEAR(p.x, c.local.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.local.y, 1e-3) << c.name;
        EXPECT_NEAR(p.z, c.local.z, 1e-3) << c.name;
        // Even for a scale that cannot be inverted, the conversion must give a number and not NaN.
        EXPECT_FALSE(std::isnan(Layer::WorldToLocalPoint(&button, c.point).x)) << c.name;
    }
}

class ImageHitTest : public LayerFixture {};

TEST_F(ImageHitTest, TransparentHiddenAndUntestableImagesLetTheClickThrough) {
    // 4 x 4: the left half opaque, the right half clear; drawn 10 times as
    // large at (100, 100), in front of a catch-all rectangle.
    std::vector<uint32_t> pixels(16, 0x00FFFFFFu);
    // Columns 0 and 1 of each row get the first value, the opaque half named above; the rest keep
    // the clear value.
    for (int y = 0; y < 4; ++y) pixels[y * 4] = pixels[y * 4 + 1] = 0xFF000000u;
    render::Image* image = MakeImage("half.png", 4, 4, pixels);
    struct Case {
        const char* name;
        Vector3 point;
        bool visible;
        bool hitTestable;
        const char* expected;
    };
    // With scale 10 at (100, 100), x 105 is local 0.5 (column 0) and x 125 is local 2.5, clear.
    // back covers the whole area, so every miss on the image lands there.
    const Case cases[] = {
        {"an opaque pixel", {105, 130, 0}, true, true, "image down image"},
        // The pixel test rounds to the nearest texel centre: local x 1.4 is
        // column 1, 1.6 already column 2.
        {"the last opaque column", {114, 105, 0}, true, true, "image down image"},
        {"the first clear column", {116, 105, 0}, true, true, "back down back"},
        {"a clear pixel", {125, 105, 0}, true, true, "back down back"},
        {"hidden", {105, 105, 0}, false, true, "back down back"},
        {"not hit-testable", {105, 105, 0}, true, false, "back down back"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        Layer root;
        RectHitLayer back;
        back.SetRect(math::Rect{0, 0, 800, 600});
        layer::ImageLayer picture;
        picture.SetImage(image, false);
        picture.SetPosition(Vector3{100, 100, 0});
        picture.SetScale(Vector3{10, 10, 1});
        picture.SetVisible(c.visible);
        picture.SetHitTestable(c.hitTestable);
        root.AddChild(&back);
        root.AddChild(&picture);
        std::map<const Layer*, std::string> names{{&back, "back"}, {&picture, "image"}};
        Recorder backL("back", &log, &names), imageL("image", &log, &names);
        back.SetListener(&backL);
        picture.SetListener(&imageL);
        // Called without the consumed out parameter; the check relies only on the log.
        ASSERT_EQ(layer::DispatchMouseEvent(&root, c.point, layer::OnMouseDown{1}), QN_OK);
        EXPECT_EQ(log, std::vector<std::string>{c.expected}) << c.name;
    }
}

TEST_F(ImageHitTest, ALayerMovedUnderAnUnchangedParentIsHitWhereItIsDrawn) {
    render::Image* image = MakeOpaqueImage("tile.png", 50, 50);
    std::vector<std::string> log;
    Layer root;
    Layer oldParent;
    Layer newParent;  // never moved: its boxes and world transform stay as they were
    layer::ImageLayer tile;
    tile.SetImage(image, false);
    // oldParent sits at x 300, so the tile first covers (300, 0)-(350, 50) and (310, 10) hits it.
    oldParent.SetX(300.0f);
    root.AddChild(&oldParent);
    root.AddChild(&newParent);
    oldParent.AddChild(&tile);
    std::map<const Layer*, std::string> names{{&tile, "tile"}};
    Recorder listener("tile", &log, &names);
    tile.SetListener(&listener);

    // Drawn and hit once where it first stood.
    Frame([&](render::Graphics& g) { ASSERT_EQ(root.Draw(&g), QN_OK); });
    ASSERT_EQ(layer::DispatchMouseEvent(&root, Vector3{310, 10, 0}, layer::OnMouseDown{1}), QN_OK);
    ASSERT_EQ(log.size(), 1u);

    // The tile moves to a parent that is not moved or redrawn afterwards.
    newParent.AddChild(&tile);
    log.clear();
    bool consumed = false;
    // The dispatch runs before any redraw, yet it finds the tile at its new place.
    ASSERT_EQ(layer::DispatchMouseEvent(&root, Vector3{10, 10, 0}, layer::OnMouseDown{1}, &consumed), QN_OK);
    EXPECT_TRUE(consumed) << "the new parent's box holds the tile";
    EXPECT_EQ(log, std::vector<std::string>{"tile down tile"});
    ASSERT_EQ(layer::DispatchMouseEvent(&root, Vector3{310, 10, 0}, layer::OnMouseDown{1}, &consumed), QN_OK);
    EXPECT_FALSE(consumed) << "nor the old parent's any more";

    // A redraw shows exactly one quad, whose position must agree with where the tile is now hit
    // and not with the old one.
    const auto quads = layertest::Quads(Frame([&](render::Graphics& g) { ASSERT_EQ(root.Draw(&g), QN_OK); }));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0][0].x, -0.5f) << "drawn where it is hit, not where it stood";
}

}  // namespace
