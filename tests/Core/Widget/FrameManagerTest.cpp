/*
 * Tests FrameManager. It covers frame order by level (boards, then overlays, then modal dialogs),
 * attaching and activation, queued add and remove requests carried out during an update, hover and
 * press routing, capture delivery, key targets, update and draw order with a cursor, and ownership
 * at shutdown. The Board fake logs each callback as "<name> <what>". It can fail on one chosen
 * entry, or run a hook that makes requests in the middle of a callback, which is how the ordering
 * tests trigger nested requests.
 */
#include "Core/Widget/FrameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/CursorWidget.h"
#include "Core/Widget/Frame.h"
#include "WidgetFakes.h"

namespace {

using input::Point;
using math::Vector3;
using widget::FrameManager;
using widget::Widget;
using widgettest::Control;
using widgettest::Log;
using widgettest::RecordingListener;

// A board that logs what the manager and the hit tests tell it; hooks run
// before the log entry's result is returned.
class Board : public widget::BaseBoard {
public:
    Board(std::string boardName, Log* log, const math::Rect& rect = math::Rect{0, 0, 800, 600})
        : name(std::move(boardName)), mLog(log) {
        // The default rect covers the whole 800 by 600 area, so default boards take every press
        // inside it.
        SetHitRect(rect);
    }

    QNResultEnum OnActivate() override { return Note("active"); }
    QNResultEnum OnDeactivate() override { return Note("inactive"); }
    QNResultEnum OnAttachManager() override { return Note("attach manager", onAttach); }
    QNResultEnum OnDetachManager() override { return Note("detach manager"); }
    QNResultEnum OnUpdate(float) override { return Note("update", onUpdate); }
    QNResultEnum OnPreDraw(render::Graphics*, layer::Layer*) override { return Note("draw"); }
    QNResultEnum OnHover(bool on) override { return Note("hover " + widgettest::OnOff(on)); }
    QNResultEnum OnKeyDown(int key) override { return Note("key down " + std::to_string(key)); }

    std::string name;
    std::function<QNResultEnum()> onAttach;
    std::function<QNResultEnum()> onUpdate;
    std::string failOn;

private:
    // The entry is logged first, then the hook runs. A nonzero hook result is returned before
    // failOn is checked. failOn must match the whole entry text, such as "attach manager".
    QNResultEnum Note(const std::string& what, const std::function<QNResultEnum()>& hook = nullptr) {
        mLog->push_back(name + " " + what);
        if (hook) {
            if (QNResultEnum r = hook()) return r;
        }
        return what == failOn ? QN_FAIL : QN_OK;
    }

    Log* mLog;
};

// Every listed frame is cast to Board, so this only works on managers that hold Boards alone.
std::string Names(const FrameManager& manager) {
    std::string names;
    for (const widget::FrameEntry& entry : manager.GetFrames())
        names += (names.empty() ? "" : " ") + static_cast<Board*>(entry.frame)->name;
    return names;
}

TEST(FrameManagerTest, FramesAreInsertedByLevel) {
    struct Case {
        const char* what;
        // Each start frame is named by its letter and its index, so "BOM" gives B0, O1 and M2. For
        // example, adding an overlay to "BOM" puts it after the last overlay and below the dialog:
        // "B0 O1 X M2".
        const char* start;  // B board, O overlay, M modal; named by level and index
        char added;
        const char* order;
    };
    const Case cases[] = {
        {"an overlay goes below the dialog", "BOM", 'O', "B0 O1 X M2"},
        {"a board goes right after the boards", "BOM", 'B', "B0 X O1 M2"},
        {"... after the last of them", "BBO", 'B', "B0 B1 X O2"},
        {"a board below an overlay on its own", "O", 'B', "X O0"},
        {"a board below a lone dialog", "M", 'B', "X M0"},
        {"an overlay on top of overlays", "BO", 'O', "B0 O1 X"},
        {"an overlay below a dialog without overlays", "BM", 'O', "B0 X M1"},
        {"a dialog always on top", "BOM", 'M', "B0 O1 M2 X"},
        {"into an empty list", "", 'O', "X"},
    };
    for (const Case& c : cases) {
        Log log;
        FrameManager manager;
        std::vector<std::unique_ptr<Board>> frames;
        auto add = [&](char level, std::unique_ptr<Board> frame) {
            Board* f = frame.get();
            frames.push_back(std::move(frame));
            // AddFrame's second argument marks an overlay; neither call activates or queues the
            // frame.
            if (level == 'M') return manager.AddModalFrame(f, false);
            return manager.AddFrame(f, level == 'O', false, false);
        };
        int index = 0;
        for (const char* p = c.start; *p; ++p, ++index)
            ASSERT_EQ(add(*p, std::make_unique<Board>(std::string(1, *p) + std::to_string(index), &log)), QN_OK);
        ASSERT_EQ(add(c.added, std::make_unique<Board>("X", &log)), QN_OK);
        EXPECT_EQ(Names(manager), c.order) << c.what;
        // The last frame added, X, now knows its manager.
        EXPECT_EQ(frames.back()->GetFrameManager(), &manager) << c.what;
    }
}

TEST(FrameManagerTest, AddingAttachesTheTreeAndActivatesWhenAsked) {
    Log log;
    FrameManager manager;
    Board board("board", &log), dialog("dialog", &log);
    RecordingListener childListener("child", &log);
    Widget child;
    child.SetListener(&childListener, false);
    ASSERT_EQ(board.AddChild(&child), QN_OK);

    log.clear();
    ASSERT_EQ(manager.AddFrame(&board, false, true, false), QN_OK);
    // Attaching reaches the board's child widgets before the board is activated.
    EXPECT_EQ(log, (Log{"board attach manager", "child attach manager", "board active"}));
    EXPECT_EQ(board.GetManager(), &manager);

    log.clear();
    ASSERT_EQ(manager.AddModalFrame(&dialog, false), QN_OK);
    // A modal frame takes activation from the active board, whose deactivation is logged before
    // the dialog's activation.
    EXPECT_EQ(log, (Log{"dialog attach manager", "board inactive", "dialog active"}));
    EXPECT_EQ(manager.GetActiveFrame(), &dialog);

    log.clear();
    ASSERT_EQ(manager.RemoveFrame(&dialog, false, false), QN_OK);
    // Removing the active frame clears the active frame without sending it a deactivation.
    EXPECT_EQ(log, (Log{"dialog detach manager"})) << "the active frame leaves without a word";
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_EQ(dialog.GetManager(), nullptr);
    EXPECT_EQ(Names(manager), "board");
}

TEST(FrameManagerTest, RequestsMadeWhileUpdatingRunInTheSameUpdateInTheOrderAsked) {
    Log log;
    FrameManager manager;
    Board first("first", &log), second("second", &log), third("third", &log);
    ASSERT_EQ(manager.AddFrame(&first, false, false, false), QN_OK);
    // The first frame's update asks for the second; the second, as it
    // enters, asks for the first's removal and for the third.
    first.onUpdate = [&] { return manager.AddFrame(&second, false, true, true); };
    second.onAttach = [&] {
        if (QNResultEnum r = manager.RemoveFrame(&first, false, true)) return r;
        return manager.AddFrame(&third, true, false, true);
    };
    log.clear();
    ASSERT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(log, (Log{"first update", "second attach manager", "second active", "first detach manager",
                        "third attach manager"}));
    EXPECT_EQ(Names(manager), "second third");
}

// Requests for one frame in one turn, from a list of boards "A B"; '+' adds
// (deferred), '-' removes (deferred), '!' adds right away.
TEST(FrameManagerTest, RequestsForOneFrameTakeEffectInTheOrderAskedAndListItOnceAtMost) {
    struct Case {
        const char* requests;  // for B
        bool listedOrQueued;   // before the update
        const char* names;     // after it
    };
    const Case cases[] = {
        {"-+", true, "A B"}, {"+", true, "A B"}, {"-+-", false, "A"}, {"--+", true, "A B"},
        {"!", true, "A B"},  {"-!", false, "A"}, {"", true, "A B"},   {"-", false, "A"},
    };
    for (const Case& c : cases) {
        Log log;
        FrameManager manager;
        Board a("A", &log);
        auto b = std::make_unique<Board>("B", &log);
        ASSERT_EQ(manager.AddFrame(&a, false, false, false), QN_OK);
        ASSERT_EQ(manager.AddFrame(b.get(), false, false, false), QN_OK);
        for (const char* p = c.requests; *p; ++p) {
            const QNResultEnum r = *p == '-' ? manager.RemoveFrame(b.get(), false, true)
                                             : manager.AddFrame(b.get(), false, false, *p == '+');
            ASSERT_EQ(r, QN_OK) << c.requests;
        }
        EXPECT_EQ(manager.IsListedOrQueued(b.get()), c.listedOrQueued) << c.requests;
        // A removal of a frame already gone answers 1; only the outcome counts.
        static_cast<void>(manager.OnUpdate(0.1f));
        EXPECT_EQ(Names(manager), c.names) << c.requests;
        const bool listed = std::string(c.names) == "A B";
        EXPECT_EQ(b->GetFrameManager(), listed ? &manager : nullptr) << c.requests;
        EXPECT_EQ(manager.IsListedOrQueued(b.get()), listed) << c.requests;
        // Its owner deletes it; the manager must not reach it again.
        b.reset();
        EXPECT_EQ(Names(manager), "A") << c.requests;
        EXPECT_EQ(manager.OnUpdate(0.1f), QN_OK) << c.requests;
        EXPECT_EQ(manager.OnMouseMove(Point{10, 10}), QN_OK) << c.requests;
    }
}

TEST(FrameManagerTest, AFrameDeletedWhileItsRequestsWaitTakesThemWithIt) {
    Log log;
    FrameManager manager;
    Board first("first", &log);
    ASSERT_EQ(manager.AddFrame(&first, false, false, false), QN_OK);

    // Deleted before the update.
    auto* early = new Board("early", &log);
    // Three queued requests for early: a modal add, a removal, then an activating add. After early
    // is deleted, none of them runs, and only first's update is logged.
    ASSERT_EQ(manager.AddModalFrame(early, true), QN_OK);
    ASSERT_EQ(manager.RemoveFrame(early, false, true), QN_OK);
    ASSERT_EQ(manager.AddFrame(early, true, true, true), QN_OK);
    delete early;
    log.clear();
    EXPECT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(Names(manager), "first");
    EXPECT_EQ(log, (Log{"first update"}));

    // Deleted while the queue that names it is carried out.
    auto* late = new Board("late", &log);
    Board second("second", &log);
    // late is deleted from inside second's attach, while late's own queued add is still waiting;
    // that add is skipped.
    second.onAttach = [&] {
        delete late;
        return QN_OK;
    };
    ASSERT_EQ(manager.AddFrame(&second, false, false, true), QN_OK);
    ASSERT_EQ(manager.AddFrame(late, false, true, true), QN_OK);
    EXPECT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(Names(manager), "first second");
    // Only late's add asked for activation, so once it is skipped nothing is active.
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
}

// IsListedOrQueued is true from the moment the add is queued, through the listed state, until a
// carried-out removal.
TEST(FrameManagerTest, AFrameCountsAsListedFromItsQueuedAdditionUntilItLeaves) {
    Log log;
    FrameManager manager;
    Board board("board", &log), stranger("stranger", &log);
    EXPECT_FALSE(manager.IsListedOrQueued(&board));
    ASSERT_EQ(manager.AddModalFrame(&board, true), QN_OK);
    EXPECT_TRUE(manager.IsListedOrQueued(&board)) << "queued";
    ASSERT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_TRUE(manager.IsListedOrQueued(&board)) << "listed";
    EXPECT_FALSE(manager.IsListedOrQueued(&stranger));
    ASSERT_EQ(manager.RemoveFrame(&board, false, true), QN_OK);
    ASSERT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_FALSE(manager.IsListedOrQueued(&board)) << "gone";
}

TEST(FrameManagerTest, EveryQueuedRequestIsCarriedOutOnceWhateverFails) {
    Log log;
    FrameManager manager;
    Board failing("failing", &log), next("next", &log), gone("gone", &log);
    ASSERT_EQ(manager.AddFrame(&gone, false, false, false), QN_OK);
    // Failing the attach makes the update return QN_FAIL, yet the failing frame stays listed. The
    // next add and gone's removal still run in the same update.
    failing.failOn = "attach manager";
    ASSERT_EQ(manager.AddFrame(&failing, false, false, true), QN_OK);
    ASSERT_EQ(manager.AddFrame(&next, false, false, true), QN_OK);
    ASSERT_EQ(manager.RemoveFrame(&gone, false, true), QN_OK);
    EXPECT_EQ(manager.OnUpdate(0.1f), QN_FAIL);
    EXPECT_EQ(Names(manager), "failing next") << "the request after the failing one still ran, and the removal";

    log.clear();
    ASSERT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(Names(manager), "failing next") << "nothing ran twice";
    EXPECT_EQ(log, (Log{"failing update", "next update"}));
}

TEST(FrameManagerTest, RemovingAFrameThatIsNotListedRefreshesTheHoverAndFails) {
    Log log;
    FrameManager manager;
    Board board("board", &log), stranger("stranger", &log);
    ASSERT_EQ(manager.AddFrame(&board, false, false, false), QN_OK);
    // The board is 800 wide, so a move at x 900 sets no hover.
    ASSERT_EQ(manager.OnMouseMove(Point{900, 10}), QN_OK);  // beside the board
    manager.SetPointerPosition(Point{10, 10});
    log.clear();
    // Removing a frame that is not listed returns QN_FAIL. It still sends a move at the pointer
    // position set just above, which finds the board at (10, 10).
    EXPECT_EQ(manager.RemoveFrame(&stranger, true, false), QN_FAIL);
    EXPECT_EQ(log, (Log{"board hover on"})) << "a move at the pointer was sent";
    EXPECT_EQ(manager.GetHoverFrame(), &board);
}

TEST(FrameManagerTest, PressesGoFromTheTopAndStopAtAModalFrame) {
    Log log;
    FrameManager manager;
    Board board("board", &log, math::Rect{0, 0, 800, 600});
    // The overlay covers only 0 to 100 in both axes and lies above the board; the dialog covers
    // 300 to 500 by 200 to 400.
    Board overlay("overlay", &log, math::Rect{0, 0, 100, 100});
    Board dialog("dialog", &log, math::Rect{300, 200, 200, 200});
    ASSERT_EQ(manager.AddFrame(&board, false, false, false), QN_OK);
    ASSERT_EQ(manager.AddFrame(&overlay, true, false, false), QN_OK);

    ASSERT_EQ(manager.OnMouseDown(Point{50, 50}, 1), QN_OK);
    EXPECT_EQ(manager.GetActiveFrame(), &overlay) << "the top frame takes the press";
    // (500, 50) misses the overlay and lands on the board below.
    ASSERT_EQ(manager.OnMouseDown(Point{500, 50}, 1), QN_OK);
    EXPECT_EQ(manager.GetActiveFrame(), &board) << "beside the overlay the board below takes it";
    const input::TouchPoint touch{7, 40.0f, 60.0f};
    ASSERT_EQ(manager.OnTouchBegin(&touch, 1), QN_OK);
    EXPECT_EQ(manager.GetActiveFrame(), &overlay) << "a touch presses at its first point";
    // An empty touch list is accepted and changes nothing checked here.
    EXPECT_EQ(manager.OnTouchBegin(nullptr, 0), QN_OK);
    log.clear();
    ASSERT_EQ(manager.OnMouseDown(Point{900, 700}, 1), QN_OK);
    EXPECT_EQ(manager.GetActiveFrame(), nullptr) << "a press beside every frame deactivates";
    EXPECT_EQ(log, (Log{"overlay inactive"}));

    ASSERT_EQ(manager.AddModalFrame(&dialog, false), QN_OK);
    log.clear();
    // (50, 50) misses the dialog, yet the dialog stays active and no other frame is tried or told.
    ASSERT_EQ(manager.OnMouseDown(Point{50, 50}, 1), QN_OK);
    EXPECT_EQ(manager.GetActiveFrame(), &dialog) << "the frames below a modal one are not tried";
    ASSERT_EQ(manager.OnMouseDoubleClick(Point{900, 700}, 1), QN_OK);
    EXPECT_EQ(manager.GetActiveFrame(), &dialog) << "and a press beside it keeps it active";
    EXPECT_TRUE(log.empty());
}

TEST(FrameManagerTest, MovesSetTheHoverFrameAndAMoveThatNoFrameTakesClearsIt) {
    Log log;
    FrameManager manager;
    // left covers x 0 to 400 and right covers 400 to 800, so the drag to x 500 crosses into right.
    Board left("left", &log, math::Rect{0, 0, 400, 600}), right("right", &log, math::Rect{400, 0, 400, 600});
    ASSERT_EQ(manager.AddFrame(&left, false, false, false), QN_OK);
    ASSERT_EQ(manager.AddFrame(&right, false, false, false), QN_OK);
    log.clear();
    ASSERT_EQ(manager.OnMouseMove(Point{100, 100}), QN_OK);
    ASSERT_EQ(manager.OnMouseDrag(Point{500, 100}), QN_OK);
    EXPECT_EQ(log, (Log{"left hover on", "left hover off", "right hover on"}))
        << "the new hover frame takes the hover from the old one";
    EXPECT_EQ(manager.GetHoverFrame(), &right);

    log.clear();
    // x 900 hits no frame, so the hover frame and that frame's hover widget are both cleared.
    ASSERT_EQ(manager.OnMouseMove(Point{900, 100}), QN_OK);
    EXPECT_EQ(log, (Log{"right hover off"}));
    EXPECT_EQ(manager.GetHoverFrame(), nullptr);
    EXPECT_EQ(right.GetHoverWidget(), nullptr);
}

TEST(FrameManagerTest, HoverMovesTellOnlyTheWidgetsBelowTheCommonAncestor) {
    // frame > panel > (first, second); frame > box > third
    Log log;
    FrameManager manager;
    Board frame("frame", &log);
    struct Node {
        Node(const std::string& name, Log* log) : listener(name, log) {
            widget.CreateLayer();
            widget.SetListener(&listener, false);
        }
        RecordingListener listener;
        Widget widget;
    };
    Node panel("panel", &log), first("first", &log), second("second", &log), box("box", &log), third("third", &log);
    ASSERT_EQ(frame.AddChild(&panel.widget), QN_OK);
    ASSERT_EQ(panel.widget.AddChild(&first.widget), QN_OK);
    ASSERT_EQ(panel.widget.AddChild(&second.widget), QN_OK);
    ASSERT_EQ(frame.AddChild(&box.widget), QN_OK);
    ASSERT_EQ(box.widget.AddChild(&third.widget), QN_OK);
    ASSERT_EQ(manager.AddFrame(&frame, false, false, false), QN_OK);

    struct Step {
        const char* what;
        Widget* to;
        Log expected;
    };
    const Step steps[] = {
        {"into the panel", &first.widget, {"first hover on", "panel within on"}},
        {"to a sibling: the panel hears nothing", &second.widget, {"first hover off", "second hover on"}},
        {"to a cousin", &third.widget, {"second hover off", "panel within off", "third hover on", "box within on"}},
        {"up to the cousin's parent", &box.widget, {"third hover off", "box within off", "box hover on"}},
        {"away", nullptr, {"box hover off"}},
    };
    for (const Step& step : steps) {
        log.clear();
        ASSERT_EQ(frame.SetHoverWidget(step.to), QN_OK) << step.what;
        EXPECT_EQ(log, step.expected) << step.what;
    }
    EXPECT_FALSE(panel.widget.IsHoverWithin());
    EXPECT_FALSE(box.widget.IsHovered());

    // Setting a hover widget inside a listed frame also makes that frame the manager's hover
    // frame.
    ASSERT_EQ(frame.SetHoverWidget(&first.widget), QN_OK);
    EXPECT_EQ(manager.GetHoverFrame(), &frame);
    log.clear();
    panel.listener.failOn = "within off";
    EXPECT_EQ(frame.SetHoverWidget(&third.widget), QN_FAIL);
    // The failing "within off" stops the change, so third never gets its hover on.
    EXPECT_EQ(log, (Log{"first hover off", "panel within off"})) << "an error stops the sequence";
}

TEST(FrameManagerTest, TheCaptureGetsMovesAndTheReleaseInItsLayersParentSpaceEvenOutsideItsFrame) {
    Log log;
    FrameManager manager;
    Board board("board", &log, math::Rect{0, 0, 400, 300});
    // panel sits at (100, 50) in the board and knob at (10, 10) in panel. A press at (115, 65) is
    // (15, 15) in panel space, inside the 20 by 20 knob, so the knob takes the capture.
    Control panel("panel", &log, math::Rect{0, 0, 200, 100}, Vector3{100, 50, 0});
    Control knob("knob", &log, math::Rect{0, 0, 20, 20}, Vector3{10, 10, 0});
    knob.widget.SetCaptureOnPress(true);
    knob.listener.logCaptured = true;
    ASSERT_EQ(board.AddChild(&panel.widget), QN_OK);
    ASSERT_EQ(panel.widget.AddChild(&knob.widget), QN_OK);
    ASSERT_EQ(manager.AddFrame(&board, false, false, false), QN_OK);

    ASSERT_EQ(manager.OnMouseDown(Point{115, 65}, 1), QN_OK);
    ASSERT_EQ(manager.GetCapture().widget, &knob.widget);
    EXPECT_TRUE(knob.widget.IsCaptured());
    EXPECT_EQ(manager.GetActiveFrame(), &board);

    log.clear();
    ASSERT_EQ(manager.OnMouseDrag(Point{700, 500}), QN_OK);
    ASSERT_EQ(manager.OnMouseMove(Point{650, 450}), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(Point{-20, 30}, 1), QN_OK);
    // Capture points are reported in the knob's parent space, the panel's, by taking off panel's
    // (100, 50): the drag to (700, 500) arrives as 600,450, and the release at (-20, 30), outside
    // every frame, arrives as -120,-20.
    const Log captured = {"knob captured drag at 600,450", "knob captured move at 550,400",
                          "knob captured up at -120,-20"};
    Log seen;
    for (const std::string& entry : log)
        if (entry.find("captured") != std::string::npos) seen.push_back(entry);
    EXPECT_EQ(seen, captured) << "in the panel's coordinates, wherever the pointer was";
    // The release ends the capture.
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_FALSE(knob.widget.IsCaptured());
}

// A frame whose knob, which it owns, holds the mouse once pressed.
class HeldFrame : public Board {
public:
    // The knob fills 0 to 50 at the frame's origin, so a press at (10, 10) captures it.
    explicit HeldFrame(Log* log)
        : Board("frame", log), knob(std::make_unique<Control>("knob", log, math::Rect{0, 0, 50, 50}, Vector3{})) {
        knob->widget.SetCaptureOnPress(true);
        EXPECT_EQ(AddChild(&knob->widget), QN_OK);
    }
    std::unique_ptr<Control> knob;
};

TEST(FrameManagerTest, AFrameOrWidgetThatGoesWhileHoldingTheCaptureIsNeverDeliveredTo) {
    using Frame = std::unique_ptr<HeldFrame>;
    struct Case {
        const char* what;
        std::function<QNResultEnum(FrameManager&, Frame&)> leave;
    };
    const Case cases[] = {
        {"removed and destroyed at once",
         [](FrameManager& m, Frame& f) { return m.RemoveFrame(f.release(), true, false); }},
        {"removed and destroyed at the next update",
         [](FrameManager& m, Frame& f) {
             if (QNResultEnum r = m.RemoveFrame(f.release(), true, true)) return r;
             return m.OnUpdate(0.1f);
         }},
        {"removed and kept", [](FrameManager& m, Frame& f) { return m.RemoveFrame(f.get(), false, false); }},
        {"deleted while listed",
         [](FrameManager&, Frame& f) {
             f.reset();
             return QN_OK;
         }},
        {"the capturing widget deleted",
         [](FrameManager&, Frame& f) {
             f->knob.reset();
             return QN_OK;
         }},
    };
    for (const Case& c : cases) {
        Log log;
        FrameManager manager;
        Frame frame = std::make_unique<HeldFrame>(&log);
        ASSERT_EQ(manager.AddFrame(frame.get(), false, true, false), QN_OK) << c.what;
        ASSERT_EQ(manager.OnMouseDown(Point{10, 10}, 1), QN_OK) << c.what;
        ASSERT_NE(manager.GetCapture().widget, nullptr) << c.what;
        ASSERT_EQ(c.leave(manager, frame), QN_OK) << c.what;
        EXPECT_EQ(manager.GetCapture().widget, nullptr) << c.what;
        // After release or reset, the frame or its knob may no longer exist, so this check applies
        // only when both remain.
        if (frame && frame->knob) {
            EXPECT_FALSE(frame->knob->widget.IsCaptured()) << c.what;
        }
        // Under the address sanitizer, a delivery to what went is an error.
        EXPECT_EQ(manager.OnMouseDrag(Point{20, 20}), QN_OK) << c.what;
        EXPECT_EQ(manager.OnMouseMove(Point{30, 30}), QN_OK) << c.what;
        EXPECT_EQ(manager.OnMouseUp(Point{30, 30}, 1), QN_OK) << c.what;
        EXPECT_EQ(manager.OnKeyDown(13), QN_OK) << c.what;
    }
}

TEST(FrameManagerTest, KeysGoToTheActiveFramesKeyTarget) {
    Log log;
    FrameManager manager;
    Board board("board", &log);
    // With no active frame, a key goes nowhere and still returns QN_OK.
    EXPECT_EQ(manager.OnKeyDown(27), QN_OK) << "no active frame";
    ASSERT_EQ(manager.AddFrame(&board, false, true, false), QN_OK);
    log.clear();
    ASSERT_EQ(manager.OnKeyDown(27), QN_OK);
    EXPECT_EQ(log, (Log{"board key down 27"})) << "a frame is its own key target";

    auto field = std::make_unique<Control>("field", &log, math::Rect{0, 0, 10, 10}, Vector3{});
    ASSERT_EQ(board.AddChild(&field->widget), QN_OK);
    board.SetKeyTarget(&field->widget);
    log.clear();
    ASSERT_EQ(manager.OnKeyDown(65), QN_OK);
    ASSERT_EQ(manager.OnChar(L'a'), QN_OK);
    // With a key target set, keys and characters both go to it; 'a' arrives as 97.
    EXPECT_EQ(log, (Log{"field key down 65", "field char 97"}));

    field.reset();
    EXPECT_EQ(board.GetKeyTarget(), nullptr) << "a key target that goes is forgotten";
    log.clear();
    EXPECT_EQ(manager.OnKeyDown(65), QN_OK);
    // Once the target is forgotten, keys reach neither the target nor the board.
    EXPECT_TRUE(log.empty());
}

// Marks its own deletion.
class Doomed : public Widget {
public:
    explicit Doomed(bool* deleted) : mDeleted(deleted) {}
    ~Doomed() override { *mDeleted = true; }

private:
    bool* mDeleted;
};

TEST(FrameManagerTest, UpdateAndDrawRunBottomToTopWithTheCursorLast) {
    Log log;
    FrameManager manager;
    Board board("board", &log), dialog("dialog", &log);
    auto* cursor = new widget::CursorWidget();
    RecordingListener cursorListener("cursor", &log);
    cursor->CreateLayer();
    cursor->SetListener(&cursorListener, true);
    // The cursor is made with new, and the test never deletes it.
    manager.SetCursor(cursor, true);
    ASSERT_EQ(manager.AddModalFrame(&dialog, false), QN_OK);
    // The board is added after the dialog but listed below it, so bottom-to-top order is board,
    // then dialog, regardless of the order of adding.
    ASSERT_EQ(manager.AddFrame(&board, false, false, false), QN_OK);

    bool deleted = false;
    manager.DeferDelete(new Doomed(&deleted));
    log.clear();
    ASSERT_EQ(manager.OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(log, (Log{"board update", "dialog update", "cursor update"}));
    // The object given to DeferDelete is deleted within this update, after every frame and the
    // cursor have run.
    EXPECT_TRUE(deleted) << "deferred objects go at the end of the update";

    log.clear();
    ASSERT_EQ(manager.Draw(nullptr), QN_OK);
    // The cursor draws last, with a pre and a post draw around its own drawing.
    EXPECT_EQ(log, (Log{"board draw", "dialog draw", "cursor pre draw", "cursor post draw"}));

    ASSERT_EQ(manager.OnMouseMove(Point{123, 45}), QN_OK);
    // A mouse move places the cursor's layer at the pointer, with z 0, and marks its transform
    // modified.
    EXPECT_EQ(cursor->GetLayer()->GetPosition(), (Vector3{123, 45, 0})) << "the cursor follows the pointer";
    EXPECT_TRUE(cursor->GetLayer()->IsTransformModified());
    EXPECT_TRUE(cursor->GetTypeId().IsKindOf(Widget::ClassTypeId()));
    EXPECT_FALSE(cursor->GetTypeId().IsKindOf(widget::Frame::ClassTypeId()));
    EXPECT_TRUE(board.GetTypeId().IsKindOf(widget::Frame::ClassTypeId()));
}

TEST(FrameManagerTest, FramesLeaveAtShutdownAndOutliveTheManagerSafely) {
    Log log;
    auto manager = std::make_unique<FrameManager>();
    auto* owned = new Board("owned", &log);
    Board kept("kept", &log);
    ASSERT_EQ(manager->AddFrame(owned, false, true, false), QN_OK);
    ASSERT_EQ(manager->AddFrame(&kept, true, false, false), QN_OK);
    log.clear();
    // With both flags false, the list is emptied without callbacks and without deleting owned,
    // which is re-added below.
    ASSERT_EQ(manager->RemoveAllFrames(false, false), QN_OK);
    EXPECT_TRUE(log.empty()) << "without flags nobody is told";
    EXPECT_EQ(manager->GetFrames().size(), 0u);
    EXPECT_EQ(owned->GetManager(), nullptr);

    ASSERT_EQ(manager->AddFrame(owned, false, true, false), QN_OK);
    ASSERT_EQ(manager->AddFrame(&kept, true, false, false), QN_OK);
    log.clear();
    ASSERT_EQ(manager->RemoveFrame(&kept, false, false), QN_OK);
    ASSERT_EQ(manager->AddFrame(&kept, true, false, false), QN_OK);
    ASSERT_EQ(manager->RemoveAllFrames(false, true), QN_OK);
    ASSERT_EQ(manager->AddFrame(owned, false, true, false), QN_OK);
    ASSERT_EQ(manager->AddFrame(&kept, true, false, false), QN_OK);
    // Destroying the manager while frames are listed only makes them forget it, so deleting owned
    // afterwards reaches no manager.
    manager.reset();  // the frames only forget it
    EXPECT_EQ(kept.GetManager(), nullptr);
    delete owned;  // and going later touches nothing
}

// A board that marks its deletion and deletes the overlay it keeps.
class Screen : public Board {
public:
    Screen(Log* log, bool* deleted) : Board("screen", log), mDeleted(deleted) {}
    ~Screen() override {
        // The screen deletes its overlay itself, which is why the overlay is marked as not owned
        // by the manager.
        delete overlay;
        *mDeleted = true;
    }
    Board* overlay = nullptr;

private:
    bool* mDeleted;
};

TEST(FrameManagerTest, ShutdownDeletesOwnedAndWaitingFramesOnceAndLeavesKeptOnesToTheirOwners) {
    Log log;
    FrameManager manager;
    bool screenDeleted = false;
    auto* screen = new Screen(&log, &screenDeleted);
    // The screen's overlay is its own: the manager must not delete it.
    screen->overlay = new Board("overlay", &log);
    // Without this, the overlay would be deleted both by the manager and by the screen's
    // destructor.
    screen->overlay->SetOwnedByManager(false);
    ASSERT_EQ(manager.AddFrame(screen, false, true, false), QN_OK);
    ASSERT_EQ(manager.AddModalFrame(screen->overlay, false), QN_OK);
    // A frame still waiting to be added is the manager's too.
    bool waitingDeleted = false;
    auto* waiting = new Screen(&log, &waitingDeleted);
    // A queued add counts as the manager's, so RemoveAllFrames(true, true) deletes the waiting
    // frame too.
    ASSERT_EQ(manager.AddFrame(waiting, true, false, true), QN_OK);

    ASSERT_EQ(manager.RemoveAllFrames(true, true), QN_OK);
    EXPECT_TRUE(screenDeleted);
    EXPECT_TRUE(waitingDeleted);
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_FALSE(manager.IsRemovingAll());
    // Both queued requests died with their frames, so this update finds nothing left to carry out.
    ASSERT_EQ(manager.Update(0.1f), QN_OK) << "no request is left for a deleted frame";
}

}  // namespace
