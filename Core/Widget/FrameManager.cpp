#include "Core/Widget/FrameManager.h"

#include <algorithm>
#include <cstddef>

#include "Core/Layer/Layer.h"
#include "Core/Widget/CursorWidget.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/Widget.h"

namespace widget {

namespace {

QNResultEnum FirstError(QNResultEnum first, QNResultEnum next) { return first ? first : next; }

// The queue that takes requests holds the newer ones.
template <typename Queues>
auto NewestRequest(Queues& queues, int newer, const Frame* frame) -> decltype(&queues[0][0]) {
    // Null marks the entries already carried out or dropped.
    if (!frame) return nullptr;
    for (int q : {newer, newer ^ 1}) {
        auto& queue = queues[q];
        for (auto it = queue.rbegin(); it != queue.rend(); ++it)
            if (it->frame == frame) return &*it;
    }
    return nullptr;
}

}  // namespace

FrameManager::FrameManager() : base::Task(false, false, false, false) {}

FrameManager::~FrameManager() {
    for (const FrameEntry& entry : mFrames) entry.frame->SetFrameManager(nullptr);
    mFrames.clear();
    DropAllRequests();
    // The dialog effects, which still point at their dialogs.
    DeleteChildren();
    DeleteAll();
    if (mOwnCursor) delete mCursor;
}

int FrameManager::LevelOf(const Frame* frame) const {
    for (const FrameEntry& entry : mFrames)
        if (entry.frame == frame) return entry.level;
    return -1;
}

QNResultEnum FrameManager::Insert(Frame* frame, int level, bool activate) {
    // Listed twice, it would stay listed after its removal, with no manager.
    if (LevelOf(frame) >= 0) return activate ? SetActiveFrame(frame) : QN_OK;
    const int top = mFrames.empty() ? FRAME_LEVEL_BOARD : mFrames.back().level;
    auto at = mFrames.end();
    if (level == FRAME_LEVEL_OVERLAY && top == FRAME_LEVEL_MODAL) {
        at = std::find_if(mFrames.begin(), mFrames.end(),
                          [](const FrameEntry& e) { return e.level == FRAME_LEVEL_MODAL; });
    } else if (level == FRAME_LEVEL_BOARD && top != FRAME_LEVEL_BOARD) {
        at = std::find_if(mFrames.begin(), mFrames.end(),
                          [](const FrameEntry& e) { return e.level != FRAME_LEVEL_BOARD; });
    }
    mFrames.insert(at, FrameEntry{frame, level});
    frame->SetFrameManager(this);
    if (QNResultEnum r = frame->SetManager(this)) return r;
    return activate ? SetActiveFrame(frame) : QN_OK;
}

QNResultEnum FrameManager::AddFrame(Frame* frame, bool overlay, bool activate, bool deferred) {
    if (!frame) return QN_FAIL;
    const int level = overlay ? FRAME_LEVEL_OVERLAY : FRAME_LEVEL_BOARD;
    if (deferred) {
        Queue(FrameRequest{frame, level, activate});
        return QN_OK;
    }
    return Insert(frame, level, activate);
}

QNResultEnum FrameManager::AddModalFrame(Frame* frame, bool deferred) {
    if (!frame) return QN_FAIL;
    if (deferred) {
        Queue(FrameRequest{frame, FRAME_LEVEL_MODAL, true});
        return QN_OK;
    }
    return Insert(frame, FRAME_LEVEL_MODAL, true);
}

QNResultEnum FrameManager::RemoveFrame(Frame* frame, bool destroy, bool deferred) {
    if (deferred) {
        if (!frame) return QN_FAIL;
        // A plain removal followed by a destroying one (a dialog closed, then
        // closed for good) must still delete the frame, which the second
        // removal alone would find already gone.
        FrameRequest* last = LastRequest(frame);
        if (last && last->remove) {
            last->destroy = last->destroy || destroy;
            return QN_OK;
        }
        Queue(FrameRequest{frame, 0, false, true, destroy});
        return QN_OK;
    }
    auto found =
        std::find_if(mFrames.begin(), mFrames.end(), [frame](const FrameEntry& e) { return e.frame == frame; });
    if (found == mFrames.end()) {
        if (QNResultEnum r = RefreshHover()) return r;
        return QN_FAIL;
    }
    if (frame == mHoverFrame) mHoverFrame = nullptr;
    if (frame == mActiveFrame) mActiveFrame = nullptr;
    // Nothing may deliver to a widget of a frame that leaves (and may be
    // deleted) while the button is held.
    if (mCapture.widget && mCapture.widget->GetFrame() == frame) {
        if (QNResultEnum r = ReleaseCapture(false)) return r;
    }
    if (QNResultEnum r = frame->SetManager(nullptr)) return r;
    frame->SetFrameManager(nullptr);
    // The detach handlers may have changed the list.
    found = std::find_if(mFrames.begin(), mFrames.end(), [frame](const FrameEntry& e) { return e.frame == frame; });
    if (found != mFrames.end()) mFrames.erase(found);
    if (destroy) {
        // A request still queued for it (a second close, say) would name a
        // frame that is gone.
        PurgeRequests(frame);
        delete frame;
    }
    return QN_OK;
}

QNResultEnum FrameManager::RemoveAllFrames(bool destroy, bool recursive) {
    QNResultEnum first = QN_OK;
    mActiveFrame = nullptr;
    mHoverFrame = nullptr;
    if (destroy && mCapture.widget) first = ReleaseCapture(false);
    mRemovingAll = true;
    // Frames still waiting to be added belong to the manager as much as the
    // listed ones; they go first, or nothing would ever delete them.
    std::vector<Frame*> waiting;
    for (const std::vector<FrameRequest>& queue : mQueues) {
        for (const FrameRequest& request : queue) {
            if (request.frame && !request.remove && LevelOf(request.frame) < 0 &&
                std::find(waiting.begin(), waiting.end(), request.frame) == waiting.end())
                waiting.push_back(request.frame);
        }
    }
    DropAllRequests();
    for (Frame* frame : waiting)
        if (destroy && frame->IsOwnedByManager()) delete frame;
    // From the top down, each frame taken out before anything is done to
    // it: a frame that deletes another one (a screen its overlay) takes that
    // one out of the list too, so no frame is reached after it is gone.
    while (!mFrames.empty()) {
        Frame* frame = mFrames.back().frame;
        mFrames.pop_back();
        if (destroy || recursive) first = FirstError(first, frame->SetManager(nullptr));
        frame->SetFrameManager(nullptr);
        if (recursive) first = FirstError(first, frame->RemoveAllChildren(destroy, recursive));
        PurgeRequests(frame);
        // A frame its owner deletes only leaves.
        if (destroy && frame->IsOwnedByManager()) delete frame;
    }
    mRemovingAll = false;
    return first;
}

QNResultEnum FrameManager::SetActiveFrame(FrameLink* link) {
    // Frames are the only frame links.
    Frame* frame = static_cast<Frame*>(link);
    if (frame == mActiveFrame) return QN_OK;
    if (mActiveFrame) {
        if (QNResultEnum r = mActiveFrame->SetActive(false)) return r;
    }
    mActiveFrame = frame;
    return frame ? frame->SetActive(true) : QN_OK;
}

QNResultEnum FrameManager::SetHoverFrame(Frame* frame) {
    if (frame == mHoverFrame) return QN_OK;
    if (mHoverFrame) {
        if (QNResultEnum r = mHoverFrame->SetHoverWidget(nullptr)) return r;
    }
    mHoverFrame = frame;
    return QN_OK;
}

QNResultEnum FrameManager::SetCapture(const MouseCapture& capture) {
    // A widget that loses the capture to another one must not stay marked.
    if (mCapture.widget && mCapture.widget != capture.widget) {
        if (QNResultEnum r = mCapture.widget->SetCaptured(false)) return r;
    }
    mCapture = capture;
    return mCapture.widget ? mCapture.widget->SetCaptured(true) : QN_OK;
}

QNResultEnum FrameManager::ReleaseCapture(bool refresh) {
    Widget* widget = mCapture.widget;
    mCapture.widget = nullptr;
    mCapture.layer = nullptr;
    if (widget) {
        if (QNResultEnum r = widget->SetCaptured(false)) return r;
    }
    return refresh ? RefreshHover() : QN_OK;
}

QNResultEnum FrameManager::RefreshHover() { return OnMouseMove(mPointer); }

void FrameManager::SetCursor(CursorWidget* cursor, bool own) {
    if (mOwnCursor && mCursor != cursor) delete mCursor;
    mCursor = cursor;
    mOwnCursor = own;
}

void FrameManager::SetPointerPosition(const input::Point& point) {
    mPointer = point;
    layer::Layer* cursorLayer = mCursor ? mCursor->GetLayer() : nullptr;
    if (cursorLayer) {
        cursorLayer->SetX(point.x);
        cursorLayer->SetY(point.y);
    }
}

QNResultEnum FrameManager::DispatchMouse(MouseEvent event, const input::Point& point, int value) {
    SetPointerPosition(point);
    if (mCapture.widget) {
        switch (event) {
            case MouseEvent::Down:
                return mCapture.DeliverMouseDown(point, value);
            case MouseEvent::Up:
                return mCapture.DeliverMouseUp(point, value);
            case MouseEvent::DoubleClick:
                return mCapture.DeliverMouseDoubleClick(point, value);
            case MouseEvent::Move:
                return mCapture.DeliverMouseMove(point);
            case MouseEvent::Drag:
                return mCapture.DeliverMouseDrag(point);
            case MouseEvent::Wheel:
                return mCapture.DeliverMouseWheel(point, value);
        }
    }
    bool handled = false;
    // By index: a handler may add or remove frames right away.
    for (std::size_t i = mFrames.size(); i > 0;) {
        i = std::min(i, mFrames.size());
        if (i == 0) break;
        --i;
        Frame* frame = mFrames[i].frame;
        const int level = mFrames[i].level;
        QNResultEnum r = QN_OK;
        switch (event) {
            case MouseEvent::Down:
            case MouseEvent::DoubleClick:
                r = frame->HitTestDown(point, value, &handled);
                break;
            case MouseEvent::Up:
                r = frame->HitTestUp(point, value, &handled);
                break;
            case MouseEvent::Move:
                r = frame->HitTestMove(point, &handled);
                break;
            case MouseEvent::Drag:
                r = frame->HitTestDrag(point, &handled);
                break;
            case MouseEvent::Wheel:
                r = frame->HitTestWheel(point, value, &handled);
                break;
        }
        if (r) return r;
        if (handled) return QN_OK;
        // A modal frame keeps the event from the frames below it.
        if (level == FRAME_LEVEL_MODAL) break;
    }
    if (event == MouseEvent::Down || event == MouseEvent::DoubleClick) {
        // A press beside every frame deactivates, except a modal frame.
        if (mActiveFrame && LevelOf(mActiveFrame) != FRAME_LEVEL_MODAL) {
            Frame* frame = mActiveFrame;
            mActiveFrame = nullptr;
            return frame->SetActive(false);
        }
    } else if (event == MouseEvent::Move || event == MouseEvent::Drag) {
        if (mHoverFrame) {
            Frame* frame = mHoverFrame;
            mHoverFrame = nullptr;
            return frame->SetHoverWidget(nullptr);
        }
    }
    return QN_OK;
}

QNResultEnum FrameManager::OnMouseDown(const input::Point& point, int button) {
    return DispatchMouse(MouseEvent::Down, point, button);
}

QNResultEnum FrameManager::OnMouseUp(const input::Point& point, int button) {
    return DispatchMouse(MouseEvent::Up, point, button);
}

QNResultEnum FrameManager::OnMouseDoubleClick(const input::Point& point, int button) {
    return DispatchMouse(MouseEvent::DoubleClick, point, button);
}

QNResultEnum FrameManager::OnMouseMove(const input::Point& point) { return DispatchMouse(MouseEvent::Move, point, 0); }

QNResultEnum FrameManager::OnMouseDrag(const input::Point& point) { return DispatchMouse(MouseEvent::Drag, point, 0); }

QNResultEnum FrameManager::OnMouseWheel(const input::Point& point, int delta) {
    return DispatchMouse(MouseEvent::Wheel, point, delta);
}

QNResultEnum FrameManager::OnTouchBegin(const input::TouchPoint* points, int count) {
    if (!points || count < 1) return QN_OK;
    return OnMouseDown(input::Point{points[0].x, points[0].y}, 1);
}

QNResultEnum FrameManager::OnTouchMove(const input::TouchPoint* points, int count) {
    if (!points || count < 1) return QN_OK;
    return OnMouseDrag(input::Point{points[0].x, points[0].y});
}

QNResultEnum FrameManager::OnTouchEnd(const input::TouchPoint* points, int count) {
    if (!points || count < 1) return QN_OK;
    return OnMouseUp(input::Point{points[0].x, points[0].y}, 1);
}

QNResultEnum FrameManager::OnKeyDown(int key) { return mActiveFrame ? mActiveFrame->OnKeyDown(key) : QN_OK; }

QNResultEnum FrameManager::OnKeyUp(int key) { return mActiveFrame ? mActiveFrame->OnKeyUp(key) : QN_OK; }

QNResultEnum FrameManager::OnChar(wchar_t character) { return mActiveFrame ? mActiveFrame->OnChar(character) : QN_OK; }

QNResultEnum FrameManager::Draw(render::Graphics* graphics) {
    for (const FrameEntry& entry : mFrames)
        if (QNResultEnum r = entry.frame->DrawLayer(graphics)) return r;
    layer::Layer* cursorLayer = mCursor ? mCursor->GetLayer() : nullptr;
    return cursorLayer ? cursorLayer->Draw(graphics) : QN_OK;
}

void FrameManager::Queue(const FrameRequest& request) {
    mQueues[mQueueIndex].push_back(request);
    request.frame->SetRequestManager(this);
}

FrameRequest* FrameManager::LastRequest(const Frame* frame) { return NewestRequest(mQueues, mQueueIndex, frame); }

const FrameRequest* FrameManager::LastRequest(const Frame* frame) const {
    return NewestRequest(mQueues, mQueueIndex, frame);
}

QNResultEnum FrameManager::CarryOutRequests() {
    QNResultEnum first = QN_OK;
    // Requests made while a queue is carried out go to the other one, which
    // is carried out next, in the same call.
    while (!mQueues[mQueueIndex].empty()) {
        std::vector<FrameRequest>& queue = mQueues[mQueueIndex];
        mQueueIndex ^= 1;
        // By index, each entry cleared before it runs: what it runs may delete
        // a frame named further on, which clears that frame's entries.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const FrameRequest request = queue[i];
            if (!request.frame) continue;
            queue[i].frame = nullptr;
            ReleaseRequestManager(request.frame);
            if (request.remove) {
                first = FirstError(first, RemoveFrame(request.frame, request.destroy, false));
                continue;
            }
            switch (request.level) {
                case FRAME_LEVEL_BOARD:
                case FRAME_LEVEL_OVERLAY:
                case FRAME_LEVEL_MODAL:
                    first = FirstError(first, Insert(request.frame, request.level,
                                                     request.level == FRAME_LEVEL_MODAL || request.activate));
                    break;
                default:
                    break;
            }
        }
        queue.clear();
    }
    return first;
}

QNResultEnum FrameManager::OnUpdate(float dt) {
    // By index: an update may add or remove frames right away.
    for (std::size_t i = 0; i < mFrames.size(); ++i)
        if (QNResultEnum r = mFrames[i].frame->Update(dt)) return r;
    if (mCursor) {
        if (QNResultEnum r = mCursor->Update(dt)) return r;
    }
    QNResultEnum first = CarryOutRequests();
    DeleteAll();
    return first;
}

void FrameManager::PurgeRequests(Frame* frame) {
    // Cleared, not erased: a queue may be being carried out by index.
    for (std::vector<FrameRequest>& queue : mQueues)
        for (FrameRequest& request : queue)
            if (request.frame == frame) request.frame = nullptr;
    if (frame->GetRequestManager() == this) frame->SetRequestManager(nullptr);
}

void FrameManager::DropAllRequests() {
    for (std::vector<FrameRequest>& queue : mQueues) {
        for (const FrameRequest& request : queue)
            if (request.frame && request.frame->GetRequestManager() == this) request.frame->SetRequestManager(nullptr);
        queue.clear();
    }
}

void FrameManager::ReleaseRequestManager(Frame* frame) {
    if (!LastRequest(frame) && frame->GetRequestManager() == this) frame->SetRequestManager(nullptr);
}

bool FrameManager::IsListedOrQueued(const Frame* frame) const {
    if (const FrameRequest* last = LastRequest(frame)) return !last->remove;
    return LevelOf(frame) >= 0;
}

void FrameManager::ForgetFrame(Frame* frame) {
    mFrames.erase(
        std::remove_if(mFrames.begin(), mFrames.end(), [frame](const FrameEntry& e) { return e.frame == frame; }),
        mFrames.end());
    PurgeRequests(frame);
    if (frame == mActiveFrame) mActiveFrame = nullptr;
    if (frame == mHoverFrame) mHoverFrame = nullptr;
    if (mCapture.widget && mCapture.widget->GetFrame() == frame) {
        mCapture.widget = nullptr;
        mCapture.layer = nullptr;
    }
    frame->SetFrameManager(nullptr);
}

void FrameManager::OnWidgetDestroyed(Widget* widget) {
    if (mCapture.widget != widget) return;
    mCapture.widget = nullptr;
    mCapture.layer = nullptr;
}

}  // namespace widget
