/*
 * Mouse events dispatched at the frame's layer are checked against three things: a shared Log of
 * fake listener calls, the frame's hover widget and the manager's capture. Screen builds a fixed
 * frame with a panel and two buttons. Each test drives it with Down, Move and Up and then compares
 * what the fakes recorded. The cases show positions arriving in the hit widget's own coordinates,
 * hover and disabled state moving with the mouse, a trap layer swallowing a press, and a captured
 * widget hit-testing moves until its release.
 */
#include "Core/Widget/WidgetHitTestListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/Layer/DispatchMouseEvent.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/MouseCapture.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/Widget.h"
#include "WidgetFakes.h"

namespace {

using math::Vector3;
using widget::Widget;
using widgettest::Control;
using widgettest::FakeFrame;
using widgettest::FakeManager;
using widgettest::Log;
using widgettest::RecordingHitListener;
using widgettest::RecordingListener;

// A frame (0, 0)-(800, 600) holding a panel at (100, 100) with two buttons
// of 50 x 50 at (10, 10) and (100, 10) in it.
struct Screen {
    // The log is cleared last so the messages the attachments produce stay out of every test's
    // expected lines; only the second button takes the capture on a press.
    Screen() {
        EXPECT_EQ(QN_OK, frame.AddChild(&panel.widget));
        EXPECT_EQ(QN_OK, panel.widget.AddChild(&first.widget));
        EXPECT_EQ(QN_OK, panel.widget.AddChild(&second.widget));
        second.widget.SetCaptureOnPress(true);
        log.clear();
    }

    // When consumed is given it is handed to the dispatch, which reports through it whether the
    // press was taken.
    QNResultEnum Down(float x, float y, bool* consumed = nullptr) {
        return layer::DispatchMouseEvent(frame.GetLayer(), Vector3{x, y, 0}, layer::OnMouseDown{1}, consumed);
    }
    QNResultEnum Move(float x, float y) {
        return layer::DispatchMouseEvent(frame.GetLayer(), Vector3{x, y, 0}, layer::OnMouseMove{});
    }
    QNResultEnum Up(float x, float y) {
        return layer::DispatchMouseEvent(frame.GetLayer(), Vector3{x, y, 0}, layer::OnMouseUp{1});
    }

    // The log is declared first and the manager before the frame because the later members take
    // their addresses while being constructed.
    Log log;
    FakeManager manager{&log};
    FakeFrame frame{&log, &manager};
    // On screen the panel spans x 100 to 400 and y 100 to 200, the first button 110 to 160 both
    // ways, the second x 200 to 250 by y 110 to 160; so (180, 180) lies on the panel only and
    // arrives there as (80, 80).
    Control panel{"panel", &log, math::Rect{0, 0, 300, 100}, Vector3{100, 100, 0}};
    Control first{"first", &log, math::Rect{0, 0, 50, 50}, Vector3{10, 10, 0}};
    Control second{"second", &log, math::Rect{0, 0, 50, 50}, Vector3{100, 10, 0}};
};

TEST(WidgetHitTestTest, HoverAndDisabledStateFollowTheMouse) {
    Screen s;
    struct Step {
        const char* name;
        std::function<QNResultEnum(Screen&)> act;
        Log log;
        const Widget* hover;
    };
    // The steps share one Screen and run in order, so each starts from what the previous one left,
    // such as the capture taken by the press or the panel disabled until the last step.
    const Step steps[] = {
        {"moving over a button hovers it",
         [](Screen& screen) { return screen.Move(120, 120); },
         {"first hover on", "first widget move at 10,10"},
         &s.first.widget},
        {"moving to the other one moves the hover",
         [](Screen& screen) { return screen.Move(205, 115); },
         {"first hover off", "second hover on", "second widget move at 5,5"},
         &s.second.widget},
        {"moving over the panel between them hovers the panel",
         [](Screen& screen) { return screen.Move(180, 180); },
         {"second hover off", "panel hover on", "panel widget move at 80,80"},
         &s.panel.widget},
        {"a press activates the frame, takes the capture and reaches the button",
         [](Screen& screen) { return screen.Down(205, 115); },
         {"activate", "capture", "second widget down 1 at 5,5"},
         &s.panel.widget},
        {"disabling the panel disables the buttons",
         [](Screen& screen) { return screen.panel.widget.SetDisabled(true); },
         {"first disabled on", "second disabled on"},
         &s.panel.widget},
        {"a disabled button still activates its frame but hears nothing",
         [](Screen& screen) { return screen.Down(205, 115); },
         {"activate"},
         &s.panel.widget},
        {"and still takes the hover",
         [](Screen& screen) { return screen.Move(120, 120); },
         {"panel hover off", "first hover on"},
         &s.first.widget},
        {"releases on it are swallowed", [](Screen& screen) { return screen.Up(120, 120); }, {}, &s.first.widget},
        {"enabled again, it hears the mouse",
         [](Screen& screen) {
             // A failing SetDisabled is returned as it is and no release is dispatched.
             QNResultEnum r = screen.panel.widget.SetDisabled(false);
             return r ? r : screen.Up(121, 121);
         },
         {"first disabled off", "second disabled off", "first widget up at 11,11"},
         &s.first.widget},
    };
    for (const Step& step : steps) {
        // Cleared per step so each expected log holds only that step's calls.
        s.log.clear();
        EXPECT_EQ(step.act(s), QN_OK) << step.name;
        EXPECT_EQ(s.log, step.log) << step.name;
        EXPECT_EQ(s.frame.hover, step.hover) << step.name;
    }
    // The releases over the first button left the second button's capture in place.
    EXPECT_EQ(s.manager.active, &s.frame);
    EXPECT_TRUE(s.second.widget.IsCaptured());
}

TEST(WidgetHitTestTest, TrapOverABoardSwallowsTheClickAndClearsTheHover) {
    Screen s;
    layer::RectHitLayer decoration;  // over the first button
    // Covers 100 to 200 on screen in both directions, the first button's 110 to 160 included.
    decoration.SetRect(math::Rect{0, 0, 100, 100});
    decoration.SetPosition(Vector3{100, 100, 0});
    widget::TrapHitTestListener trap(&s.panel.widget);
    decoration.SetListener(&trap);
    // Added to the frame's layer after the panel, and the press below lands on it rather than on
    // the first button.
    s.frame.GetLayer()->AddChild(&decoration);

    // A hover is set first so the move over the trap can show it being cleared.
    ASSERT_EQ(s.frame.SetHoverWidget(&s.second.widget), QN_OK);
    s.log.clear();
    bool consumed = false;
    ASSERT_EQ(s.Down(120, 120, &consumed), QN_OK);
    EXPECT_TRUE(consumed);
    EXPECT_EQ(s.log, (Log{"activate"})) << "the button below hears nothing";
    ASSERT_EQ(s.Move(120, 120), QN_OK);
    EXPECT_EQ(s.frame.hover, nullptr);
    EXPECT_EQ(s.log.back(), "second hover off");
}

TEST(WidgetHitTestTest, CapturedMovesAndDragsHitTestTheCapturingWidgetAndTheReleaseLetsGo) {
    Screen s;
    ASSERT_EQ(s.Down(205, 115), QN_OK);  // (5, 5) on the second button
    const widget::MouseCapture& capture = s.manager.capture;
    ASSERT_EQ(capture.widget, &s.second.widget);
    EXPECT_EQ(capture.layer, s.second.widget.GetLayer());
    EXPECT_TRUE(capture.relative);

    // A relative capture maps the screen point into the panel: (230 - 100, 120 - 100) gives (130,
    // 20).
    const Vector3 inParent = capture.ToCapturePoint(230, 120);
    EXPECT_FLOAT_EQ(inParent.x, 130.0f) << "relative: in the coordinates of the button's parent, the panel";
    EXPECT_FLOAT_EQ(inParent.y, 20.0f);
    // A copy, so the manager's capture stays relative; without relative the point lands in the
    // button's own space, 130 - 100 = 30.
    widget::MouseCapture own = capture;
    own.relative = false;
    EXPECT_FLOAT_EQ(own.ToCapturePoint(230, 120).x, 30.0f);

    s.log.clear();
    // (230, 120) arrives on the button as (30, 10), inside its 50 x 50, so the drag also gives it
    // the hover.
    ASSERT_EQ(capture.DeliverMouseDrag(input::Point{230, 120}), QN_OK);
    EXPECT_EQ(s.log, (Log{"second hover on", "second widget drag at 30,10"}));
    ASSERT_EQ(capture.DeliverMouseDrag(input::Point{500, 500}), QN_OK);
    EXPECT_EQ(s.frame.hover, nullptr) << "dragged off the button: nothing is hovered";

    s.log.clear();
    s.second.widget.SetVisible(false);
    ASSERT_EQ(capture.DeliverMouseMove(input::Point{230, 120}), QN_OK);
    EXPECT_TRUE(s.log.empty()) << "a hidden widget hit-tests no captured move";
    s.second.widget.SetVisible(true);

    ASSERT_EQ(capture.DeliverMouseUp(input::Point{230, 120}, 1), QN_OK);
    EXPECT_EQ(s.log, (Log{"release and refresh"}));
    EXPECT_FALSE(s.second.widget.IsCaptured());
}

}  // namespace
