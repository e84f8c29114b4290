/*
 * Test doubles for widget tests that all write into one shared Log of strings, so a test can
 * assert the exact order of notifications across listeners, hit listeners, the manager and the
 * frame. Control builds a widget on a RectHitLayer with both recorders attached. FakeFrame is a
 * widget that is its own frame and points at a FrameManagerLink, usually a FakeManager, which
 * marks the capturing widget with SetCaptured as it takes and drops the capture. RecordingListener
 * fails the notification named in failOn, so tests can follow how a failure travels back through
 * the widget code.
 */
#pragma once

#include <string>
#include <vector>

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/FrameLink.h"
#include "Core/Widget/MouseCapture.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widgettest {

using Log = std::vector<std::string>;

// Hover, within and disabled entries end in "on" or "off" through this.
inline std::string OnOff(bool value) { return value ? "on" : "off"; }

// Logs "<name> <notification>" for everything a widget reports; fails the
// notification named in failOn.
class RecordingListener : public widget::WidgetListener {
public:
    RecordingListener(std::string name, Log* log) : mName(std::move(name)), mLog(log) {}

    QNResultEnum OnUpdate(float) override { return Note("update"); }
    QNResultEnum OnPreDraw(render::Graphics*, layer::Layer*) override { return Note("pre draw"); }
    QNResultEnum OnPostDraw(render::Graphics*, layer::Layer*) override { return Note("post draw"); }
    QNResultEnum OnAttachFrame() override { return Note("attach frame"); }
    QNResultEnum OnDetachFrame() override { return Note("detach frame"); }
    QNResultEnum OnAttachManager() override { return Note("attach manager"); }
    QNResultEnum OnDetachManager() override { return Note("detach manager"); }
    QNResultEnum OnHover(bool on) override { return Note("hover " + OnOff(on)); }
    QNResultEnum OnHoverWithin(bool on) override { return Note("within " + OnOff(on)); }
    QNResultEnum OnDisabledChanged(bool on) override { return Note("disabled " + OnOff(on)); }
    QNResultEnum OnDisabledChangedAlt(bool on) override { return Note("disabled alt " + OnOff(on)); }
    QNResultEnum OnKeyDown(int key) override { return Note("key down " + std::to_string(key)); }
    QNResultEnum OnChar(wchar_t c) override { return Note("char " + std::to_string(static_cast<int>(c))); }

    // With logCaptured, the captured mouse events are logged with their
    // point before the default handling.
    QNResultEnum OnCapturedMouseDown(const widget::MouseCapture& c, const math::Vector3& p, int button) override {
        // When logCaptured is false NoteCaptured returns QN_OK and only the default handling runs;
        // when the logged text matches failOn, the failure returns before the default handling.
        if (QNResultEnum r = NoteCaptured("down", p)) return r;
        return WidgetListener::OnCapturedMouseDown(c, p, button);
    }
    QNResultEnum OnCapturedMouseUp(const widget::MouseCapture& c, const math::Vector3& p, int button) override {
        if (QNResultEnum r = NoteCaptured("up", p)) return r;
        return WidgetListener::OnCapturedMouseUp(c, p, button);
    }
    QNResultEnum OnCapturedMouseMove(const widget::MouseCapture& c, const math::Vector3& p) override {
        if (QNResultEnum r = NoteCaptured("move", p)) return r;
        return WidgetListener::OnCapturedMouseMove(c, p);
    }
    QNResultEnum OnCapturedMouseDrag(const widget::MouseCapture& c, const math::Vector3& p) override {
        if (QNResultEnum r = NoteCaptured("drag", p)) return r;
        return WidgetListener::OnCapturedMouseDrag(c, p);
    }

    // Note compares the whole text after the name, so this must read exactly like "hover on" or
    // "captured up at 10,20".
    std::string failOn;
    bool logCaptured = false;

private:
    QNResultEnum Note(const std::string& what) {
        mLog->push_back(mName + " " + what);
        return what == failOn ? QN_FAIL : QN_OK;
    }
    QNResultEnum NoteCaptured(const std::string& what, const math::Vector3& p) {
        if (!logCaptured) return QN_OK;
        // The int casts truncate toward zero, so a point at 10.7 logs as 10.
        return Note("captured " + what + " at " + std::to_string(static_cast<int>(p.x)) + "," +
                    std::to_string(static_cast<int>(p.y)));
    }

    std::string mName;
    Log* mLog;
};

// Logs the widget-level mouse handlers with the point they got.
class RecordingHitListener : public widget::WidgetHitTestListener {
public:
    RecordingHitListener(widget::Widget* widget, std::string name, Log* log)
        : WidgetHitTestListener(widget), mName(std::move(name)), mLog(log) {}

    QNResultEnum OnWidgetMouseDown(const math::Vector3& p, int button) override {
        // Only mouse down logs its button; the other handlers drop theirs.
        return Note("widget down " + std::to_string(button), p);
    }
    QNResultEnum OnWidgetMouseUp(const math::Vector3& p, int) override { return Note("widget up", p); }
    QNResultEnum OnWidgetMouseMove(const math::Vector3& p) override { return Note("widget move", p); }
    QNResultEnum OnWidgetMouseDrag(const math::Vector3& p) override { return Note("widget drag", p); }
    QNResultEnum OnWidgetMouseWheel(const math::Vector3& p, int) override { return Note("widget wheel", p); }

private:
    QNResultEnum Note(const std::string& what, const math::Vector3& p) {
        mLog->push_back(mName + " " + what + " at " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)));
        // Always succeeds, so the hit listener never stops the event path itself.
        return QN_OK;
    }

    std::string mName;
    Log* mLog;
};

// A widget over a rectangle hit layer whose mouse events it hears.
struct Control {
    // The widget member is declared before hits, so it is already constructed when hits receives
    // its address here.
    Control(const std::string& name, Log* log, const math::Rect& rect, const math::Vector3& position)
        : listener(name, log), hits(&widget, name, log) {
        auto* hit = new layer::RectHitLayer();
        hit->SetRect(rect);
        hit->SetPosition(position);
        hit->SetListener(&hits);
        widget.SetLayer(hit, true, false);
        widget.SetListener(&listener, false);
    }
    RecordingListener listener;
    widget::Widget widget;
    RecordingHitListener hits;
};

// Stands for the frame manager: logs activation and the capture, and marks
// the capturing widget as a manager does.
class FakeManager : public widget::FrameManagerLink {
public:
    explicit FakeManager(Log* log) : mLog(log) {}

    QNResultEnum SetActiveFrame(widget::FrameLink* frame) override {
        active = frame;
        mLog->push_back("activate");
        return QN_OK;
    }
    QNResultEnum SetCapture(const widget::MouseCapture& record) override {
        // The widget is marked captured before the log entry, and a failing SetCaptured shows up
        // as a test failure rather than in the return value.
        capture = record;
        if (record.widget) {
            EXPECT_EQ(QN_OK, record.widget->SetCaptured(true));
        }
        mLog->push_back("capture");
        return QN_OK;
    }
    // Clearing widget and layer means a second release does not unmark the widget again; refresh
    // only changes the log text.
    QNResultEnum ReleaseCapture(bool refresh) override {
        if (capture.widget) {
            EXPECT_EQ(QN_OK, capture.widget->SetCaptured(false));
        }
        capture.widget = nullptr;
        capture.layer = nullptr;
        mLog->push_back(refresh ? "release and refresh" : "release");
        return QN_OK;
    }

    widget::FrameLink* active = nullptr;
    widget::MouseCapture capture;

private:
    Log* mLog;
};

// Stands for a frame: a widget over a rectangle hit layer that is its own
// frame, keeps the hover widget and the key target and tells hover changes
// to the widgets themselves (their ancestors' within notifications are the
// real frame's business).
class FakeFrame : public widget::Widget, public widget::FrameLink {
public:
    // The hit layer spans 0,0 to 800,600; the frame registers itself as its own frame and starts
    // as the key target.
    FakeFrame(Log* log, widget::FrameManagerLink* frameManager) : manager(frameManager), mLog(log) {
        auto* hit = new layer::RectHitLayer();
        hit->SetRect(math::Rect{0, 0, 800, 600});
        SetLayer(hit, true, false);
        EXPECT_EQ(QN_OK, SetFrame(this));
        keyTarget = this;
    }
    // The tree still attached must not call back into a frame that is gone.
    ~FakeFrame() override { DropFrame(this); }

    widget::FrameManagerLink* GetManager() const override { return manager; }
    // Setting the current hover widget again does nothing. Otherwise the old widget loses hover
    // before the new one gains it, and a failure from the old one returns before the new one is
    // told, with hover already pointing at the new widget.
    QNResultEnum SetHoverWidget(widget::Widget* widget) override {
        if (widget == hover) return QN_OK;
        widget::Widget* old = hover;
        hover = widget;
        if (old) {
            if (QNResultEnum r = old->SetHoverState(false, false)) return r;
        }
        return widget ? widget->SetHoverState(true, false) : QN_OK;
    }
    // Goes through SetHoverWidget(nullptr), so a removed widget that was hovered is told its hover
    // is off.
    QNResultEnum OnWidgetRemoved(widget::Widget* widget) override {
        mLog->push_back("frame forgets a widget");
        if (widget == keyTarget) keyTarget = nullptr;
        return widget == hover ? SetHoverWidget(nullptr) : QN_OK;
    }
    // Unlike OnWidgetRemoved, this only clears the pointers and makes no call into the widget.
    void OnWidgetDestroyed(widget::Widget* widget) override {
        if (widget == keyTarget) keyTarget = nullptr;
        if (widget == hover) hover = nullptr;
    }
    widget::Widget* GetFrameWidget() override { return this; }

    widget::FrameManagerLink* manager;
    widget::Widget* hover = nullptr;
    widget::Widget* keyTarget = nullptr;

private:
    Log* mLog;
};

}  // namespace widgettest
