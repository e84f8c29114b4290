#pragma once

#include <list>
#include <memory>

#include "Core/Base/Result.h"

namespace app {
class CriticalSection;
}

namespace base {

// A unit of per-frame work and a node of the task tree. Children are updated
// before their parent's own OnUpdate, in the order they were added; a child
// added during an update waits in the pending list until the parent's next
// merge, so the tree never changes under the children pass.
class Task {
public:
    Task(bool owned, bool autoFinish, bool keepsParentAlive, bool ownLock);
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual QNResultEnum Start() { return QN_OK; }
    virtual QNResultEnum OnUpdate(float dt) {
        // A task with no work of its own has no use for the step.
        (void)dt;
        return QN_OK;
    }
    // The base marks the task finished; a subclass may set it later itself.
    virtual void Finish() { mFinished = true; }

    QNResultEnum Update(float dt);
    QNResultEnum UpdateChildren(float dt);
    // Cannot fail: the task joins the pending list.
    void AddChild(Task* task);
    void FinishAll();
    bool HasKeepAliveChild() const;
    bool HasNoChildren() const { return mChildren.empty(); }
    // Deletes every child, pending ones included, whatever its owned flag.
    void DeleteChildren();

    bool IsFinishRequested() const { return mFinishRequested; }
    bool IsFinished() const { return mFinished; }
    bool IsOwned() const { return mOwned; }
    bool KeepsParentAlive() const { return mKeepsParentAlive; }
    bool IsAutoFinish() const { return mAutoFinish; }
    const std::list<Task*>& GetChildren() const { return mChildren; }
    bool HasPending() const;

protected:
    void SetFinished(bool finished) { mFinished = finished; }
    app::CriticalSection* GetLock() const { return mLock.get(); }

private:
    bool mFinishRequested = false;
    bool mFinished = false;
    std::list<Task*> mChildren;
    std::list<Task*> mPending;
    bool mAutoFinish;
    bool mOwned;
    bool mKeepsParentAlive;
    bool mStarted = false;
    std::unique_ptr<app::CriticalSection> mLock;
};

}  // namespace base
