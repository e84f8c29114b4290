/*
 * Drives a Button through FrameManager's mouse events and records what it does. RecordingMediator
 * logs each state it is asked to show and can refuse one, and CountingListener logs clicks. Screen
 * wires a RectHitLayer picture and the mediator into a button inside a modal TestDialog. Play
 * turns a short script into moves, presses, drags and releases at a point on or beside the button.
 * The tests check state sequences, that a click needs both press and release over the button,
 * disabled behaviour, refused states, and a click that deletes its dialog during the release.
 */
#include "Core/Widget/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/ButtonMediator.h"
#include "Core/Widget/FrameManager.h"
#include "DialogFakes.h"

namespace {

using input::Point;
using widget::Button;
using widget::FrameManager;
using widgettest::Log;
using widgettest::TestDialog;

// Logs the states it is asked to show.
class RecordingMediator : public widget::ButtonMediator {
public:
    explicit RecordingMediator(std::vector<int>* states) : mStates(states) {}
    QNResultEnum OnStateChanged(int newState) override {
        mStates->push_back(newState);
        // Returning QN_FAIL for the failOn state lets a test check that the button keeps its old
        // state when the mediator refuses.
        return newState == failOn ? QN_FAIL : QN_OK;
    }
    // -1 matches no state the button reports, so nothing is refused unless a test sets this.
    int failOn = -1;

private:
    std::vector<int>* mStates;
};

class CountingListener : public widget::ButtonListener {
public:
    explicit CountingListener(Log* log) : mLog(log) {}
    QNResultEnum OnClick(Button*) override {
        mLog->push_back("click");
        // With onClick unset the click succeeds; otherwise onClick's result goes back to the
        // button.
        return onClick ? onClick() : QN_OK;
    }
    std::function<QNResultEnum()> onClick;

private:
    Log* mLog;
};

// A modal dialog (200, 150)-(800, 550) with a 100 x 40 button at (300, 200).
struct Screen {
    Screen() : dialog(new TestDialog("", &log)) {
        auto* mediator = new RecordingMediator(&states);
        EXPECT_EQ(mediator->Attach(&button, true), QN_OK);
        auto* picture = new layer::RectHitLayer();
        picture->SetRect(math::Rect{0, 0, 100, 40});
        // The button covers (300,200)-(400,240), so Play's "+" point (350,220) is on it and its
        // "-" point (600,400) is inside the dialog but off the button.
        picture->SetPosition(math::Vector3{300, 200, 0});
        picture->SetListener(mediator);  // its hit-test part
        button.SetLayer(picture, true, true);
        button.SetButtonListener(&listener);
        EXPECT_EQ(dialog->AddChild(&button), QN_OK);
        EXPECT_EQ(manager.AddModalFrame(dialog, false), QN_OK);
        // Clears whatever setup added, so log.size() counts only what the test does.
        log.clear();
    }
    ~Screen() {
        // dialog is null when a click has already removed and deleted it, so there is nothing to
        // detach or delete.
        if (!dialog) return;
        // The button is a member of Screen, so it is taken out of the dialog before the dialog is
        // deleted.
        if (button.GetParent()) {
            EXPECT_EQ(dialog->RemoveChild(&button, true), QN_OK);
        }
        delete dialog;
    }

    RecordingMediator& Mediator() { return *static_cast<RecordingMediator*>(button.GetMediator()); }

    // "m" move, "d" down, "g" drag, "u" up; "+" over the button, "-" beside it.
    QNResultEnum Play(const std::string& script) {
        // Tokens start three characters apart (letter, sign, space). The i + 1 < size test lets
        // the last token go without a trailing space.
        for (std::size_t i = 0; i + 1 < script.size(); i += 3) {
            const Point at = script[i + 1] == '+' ? Point{350, 220} : Point{600, 400};
            QNResultEnum r = QN_OK;
            switch (script[i]) {
                case 'm':
                    r = manager.OnMouseMove(at);
                    break;
                case 'd':
                    r = manager.OnMouseDown(at, 1);
                    break;
                case 'g':
                    r = manager.OnMouseDrag(at);
                    break;
                case 'u':
                    r = manager.OnMouseUp(at, 1);
                    break;
                default:
                    return QN_FAIL;
            }
            // The first nonzero result stops the script and is returned.
            if (r) return r;
        }
        return QN_OK;
    }

    Log log;
    std::vector<int> states;
    FrameManager manager;
    // listener is declared before button, so it is destroyed after the button.
    CountingListener listener{&log};
    Button button;
    TestDialog* dialog;
};

TEST(ButtonTest, StatesFollowThePressAndAClickNeedsTheReleaseOverTheButton) {
    struct Case {
        const char* what;
        const char* script;
        std::vector<int> states;
        int clicks;
    };
    const Case cases[] = {
        {"hover and leave", "m+ m-", {1, 0}, 0},
        {"press and release", "m+ d+ u+", {1, 2, 1}, 1},
        {"press, off, release", "m+ d+ g- u-", {1, 2, 0}, 0},
        {"press, off, back, release", "m+ d+ g- g+ u+", {1, 2, 0, 2, 1}, 1},
        {"pressed beside, released over it", "m- d- g+ u+", {1}, 0},
    };
    for (const Case& c : cases) {
        Screen s;
        ASSERT_EQ(s.Play(c.script), QN_OK) << c.what;
        EXPECT_EQ(s.states, c.states) << c.what;
        EXPECT_EQ(static_cast<int>(s.log.size()), c.clicks) << c.what;
        EXPECT_EQ(s.button.GetState(), c.states.back()) << c.what;
        // No script leaves any widget holding the mouse capture.
        EXPECT_EQ(s.manager.GetCapture().widget, nullptr) << c.what;
    }
}

TEST(ButtonTest, ADisabledButtonNeitherChangesNorClicksAndComesBackHovered) {
    Screen s;
    // Disabling the dialog also blocks its button: neither the mediator nor the listener hears
    // anything.
    ASSERT_EQ(s.dialog->SetDisabled(true), QN_OK);
    ASSERT_EQ(s.Play("m+ d+ u+"), QN_OK);
    EXPECT_TRUE(s.states.empty());
    EXPECT_TRUE(s.log.empty());

    // Enabling again with the pointer already over the button shows state 1 at once, and disabling
    // again drops it to 0.
    ASSERT_EQ(s.dialog->SetDisabled(false), QN_OK);
    EXPECT_EQ(s.states, (std::vector<int>{1})) << "enabled under the pointer";
    ASSERT_EQ(s.dialog->SetDisabled(true), QN_OK);
    EXPECT_EQ(s.states, (std::vector<int>{1, 0})) << "disabled under the pointer";
}

TEST(ButtonTest, ARefusedStateIsNotStored) {
    Screen s;
    s.Mediator().failOn = 1;
    EXPECT_EQ(s.Play("m+"), QN_FAIL);
    // The mediator refused state 1, so the button stays normal and Play returns the failure.
    EXPECT_EQ(s.button.GetState(), Button::STATE_NORMAL);
}

TEST(ButtonTest, TheClickDelegateRunsBeforeTheListenerAndAClickMayDeleteTheDialog) {
    Screen s;
    struct Target {
        Log* log;
        QNResultEnum Clicked(Button*) {
            log->push_back("delegate");
            return QN_OK;
        }
    } target{&s.log};
    s.button.SetClickDelegate(
        Button::ClickDelegatePtr(new base::MemberDelegate1<Target, Button*, QNResultEnum>(&target, &Target::Clicked)));
    ASSERT_EQ(s.Play("m+ d+ u+"), QN_OK);
    EXPECT_EQ(s.log, (Log{"delegate", "click"}));

    // The button is its dialog's member here: the whole dialog goes in the
    // click, while the release is being delivered.
    s.log.clear();
    // The member button is taken out, so that a heap button can take its place and be deleted
    // inside its own click.
    ASSERT_EQ(s.dialog->RemoveChild(&s.button, true), QN_OK);
    auto* owned = new Button();
    auto* mediator = new RecordingMediator(&s.states);
    ASSERT_EQ(mediator->Attach(owned, true), QN_OK);
    auto* picture = new layer::RectHitLayer();
    picture->SetRect(math::Rect{0, 0, 100, 40});
    picture->SetPosition(math::Vector3{300, 200, 0});
    picture->SetListener(mediator);
    owned->SetLayer(picture, true, true);
    CountingListener deleting(&s.log);
    TestDialog* dialog = s.dialog;
    deleting.onClick = [&] {
        // s.dialog is nulled first, so that ~Screen does not touch the dialog that is removed
        // here.
        s.dialog = nullptr;
        QNResultEnum r = dialog->RemoveChild(owned, true);
        delete owned;
        if (r) return r;
        return s.manager.RemoveFrame(dialog, true, false);
    };
    owned->SetButtonListener(&deleting);
    ASSERT_EQ(dialog->AddChild(owned), QN_OK);
    ASSERT_EQ(s.Play("m+ d+ u+"), QN_OK);
    EXPECT_EQ(s.log, (Log{"click"}));
    // After the release returns, no frame and no capture are left, and a further move is still
    // handled.
    EXPECT_TRUE(s.manager.GetFrames().empty());
    EXPECT_EQ(s.manager.GetCapture().widget, nullptr);
    EXPECT_EQ(s.manager.OnMouseMove(Point{350, 220}), QN_OK);
}

}  // namespace
