#pragma once

#include <vector>

#include "Core/Base/DeferredDelete.h"
#include "Core/Base/Result.h"
#include "Core/Base/Task.h"
#include "Core/Input/InputListener.h"
#include "Core/Widget/FrameLink.h"
#include "Core/Widget/MouseCapture.h"

namespace render {
class Graphics;
}

namespace widget {

class CursorWidget;
class Frame;
class Widget;

// Frame levels: boards lie below overlays, overlays below modal frames.
enum FrameLevel {
    FRAME_LEVEL_BOARD = 0,
    FRAME_LEVEL_OVERLAY = 1,
    FRAME_LEVEL_MODAL = 2,
};

struct FrameEntry {
    Frame* frame;
    int level;
};

// A deferred request: an addition at a level, activating or not, or a
// removal, deleting or not. The frame is null once the request has been
// carried out or dropped.
struct FrameRequest {
    Frame* frame;
    int level;
    bool activate;
    bool remove = false;
    bool destroy = false;
};

// The one stack of frames: it updates them, draws them bottom to top with
// the cursor last, carries out queued additions and removals between
// frames, deletes deferred objects, and is the entry of all mouse and key
// input, which goes to the capturing widget or to the frames from the top
// down. It owns no frame (except when asked to destroy one); the dialog
// effects run as its child tasks.
class FrameManager : public base::Task, public base::DeferredDeleteManager, public FrameManagerLink {
public:
    FrameManager();
    // Deletes the child tasks, the deferred objects and an owned cursor. The
    // frames still listed are neither told nor deleted; they only forget
    // the manager.
    ~FrameManager() override;

    // Immediately, or (deferred) at the next Update. An overlay goes below
    // the modal frames, a board below the overlays; activate makes the
    // frame the active one.
    QNResultEnum AddFrame(Frame* frame, bool overlay, bool activate, bool deferred);
    // On top of everything, always activated.
    QNResultEnum AddModalFrame(Frame* frame, bool deferred);
    // Immediately, or at the next Update. A capture held in the frame is
    // released first. 1 for a frame that is not listed (after a move at the
    // pointer refreshed the hover). A removal queued right after another one
    // of the same frame joins it, deleting when either asked to.
    QNResultEnum RemoveFrame(Frame* frame, bool destroy, bool deferred);
    // At shutdown: every frame leaves, from the top down (told with either
    // flag, its widgets emptied with recursive, deleted with destroy unless
    // its owner deletes it); frames still waiting to be added are deleted
    // with destroy likewise. The list and the queues end empty.
    QNResultEnum RemoveAllFrames(bool destroy, bool recursive);
    // True while RemoveAllFrames runs: nothing is to be refreshed then.
    bool IsRemovingAll() const { return mRemovingAll; }

    // FrameManagerLink. Every frame link is a Frame.
    QNResultEnum SetActiveFrame(FrameLink* frame) override;
    QNResultEnum SetCapture(const MouseCapture& capture) override;
    QNResultEnum ReleaseCapture(bool refresh) override;

    QNResultEnum SetHoverFrame(Frame* frame);
    // A move at the last pointer position.
    QNResultEnum RefreshHover();
    void SetCursor(CursorWidget* cursor, bool own);
    void SetPointerPosition(const input::Point& point);

    // Design-space points.
    QNResultEnum OnMouseDown(const input::Point& point, int button);
    QNResultEnum OnMouseUp(const input::Point& point, int button);
    QNResultEnum OnMouseDoubleClick(const input::Point& point, int button);
    QNResultEnum OnMouseMove(const input::Point& point);
    QNResultEnum OnMouseDrag(const input::Point& point);
    QNResultEnum OnMouseWheel(const input::Point& point, int delta);
    // The first touch point stands for the mouse (button 1); an empty list
    // does nothing.
    QNResultEnum OnTouchBegin(const input::TouchPoint* points, int count);
    QNResultEnum OnTouchMove(const input::TouchPoint* points, int count);
    QNResultEnum OnTouchEnd(const input::TouchPoint* points, int count);
    // To the active frame; 0 without one.
    QNResultEnum OnKeyDown(int key);
    QNResultEnum OnKeyUp(int key);
    QNResultEnum OnChar(wchar_t character);

    QNResultEnum Draw(render::Graphics* graphics);
    // Frames and cursor update, then the queued additions and removals in
    // the order they were asked for, then the deferred deletions. Every
    // queued request is carried out; the first error is returned. A frame
    // added while listed keeps its place.
    QNResultEnum OnUpdate(float dt) override;

    // A frame going away without RemoveFrame: no pointer to it stays.
    void ForgetFrame(Frame* frame);
    // A widget going away: a capture it holds ends without a word to it.
    void OnWidgetDestroyed(Widget* widget);

    // Listed, or waiting in a queue to be added: true when the last request
    // queued for the frame adds it, or, with none queued, when it is listed.
    bool IsListedOrQueued(const Frame* frame) const;
    const std::vector<FrameEntry>& GetFrames() const { return mFrames; }
    Frame* GetActiveFrame() const { return mActiveFrame; }
    Frame* GetHoverFrame() const { return mHoverFrame; }
    const MouseCapture& GetCapture() const { return mCapture; }

private:
    enum class MouseEvent { Down, Up, DoubleClick, Move, Drag, Wheel };

    QNResultEnum DispatchMouse(MouseEvent event, const input::Point& point, int value);
    QNResultEnum Insert(Frame* frame, int level, bool activate);
    QNResultEnum Activate(Frame* frame);
    int LevelOf(const Frame* frame) const;
    void Queue(const FrameRequest& request);
    // The newest request still queued for the frame, or null.
    FrameRequest* LastRequest(const Frame* frame);
    const FrameRequest* LastRequest(const Frame* frame) const;
    QNResultEnum CarryOutRequests();
    // Drops every queued request for the frame.
    void PurgeRequests(Frame* frame);
    // Drops every queued request of every frame.
    void DropAllRequests();
    // The frame forgets this manager once no request for it is left.
    void ReleaseRequestManager(Frame* frame);

    Frame* mActiveFrame = nullptr;
    Frame* mHoverFrame = nullptr;
    std::vector<FrameEntry> mFrames;  // bottom to top
    // Additions and removals together, in the order asked for. The queue
    // the index names takes new requests; the other one is being carried
    // out, or empty.
    std::vector<FrameRequest> mQueues[2];
    int mQueueIndex = 0;
    MouseCapture mCapture;
    input::Point mPointer;
    CursorWidget* mCursor = nullptr;
    bool mRemovingAll = false;
    bool mOwnCursor = false;
};

}  // namespace widget
