#include "Core/Base/Task.h"

#include <cassert>

#include "Core/App/CriticalSection.h"

namespace base {

Task::Task(bool owned, bool autoFinish, bool keepsParentAlive, bool ownLock)
    : mAutoFinish(autoFinish), mOwned(owned), mKeepsParentAlive(keepsParentAlive) {
    if (ownLock) mLock = std::make_unique<app::CriticalSection>();
}

Task::~Task() = default;

QNResultEnum Task::Update(float dt) {
    if (mFinished && mChildren.empty()) return QN_OK;

    if (!mStarted) {
        // Set before the hook so a failing Start is never called again.
        mStarted = true;
        if (QNResultEnum r = Start()) return r;
    }
    if (QNResultEnum r = UpdateChildren(dt)) return r;
    if (QNResultEnum r = OnUpdate(dt)) return r;

    app::CriticalSectionGuard guard(mLock.get());
    if (!mFinishRequested && mPending.empty() && mAutoFinish && !HasKeepAliveChild()) {
        FinishAll();
    }
    return QN_OK;
}

QNResultEnum Task::UpdateChildren(float dt) {
    for (Task* child : mChildren) {
        if (QNResultEnum r = child->Update(dt)) return r;
    }
    {
        app::CriticalSectionGuard guard(mLock.get());
        mChildren.splice(mChildren.end(), mPending);
    }
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        Task* child = *it;
        if (child->mFinished && child->mChildren.empty()) {
            it = mChildren.erase(it);
            if (child->mOwned) delete child;
        } else {
            ++it;
        }
    }
    return QN_OK;
}

void Task::AddChild(Task* task) {
    // A null child would only fail later, in the children pass.
    assert(task);
    app::CriticalSectionGuard guard(mLock.get());
    mPending.push_back(task);
}

void Task::FinishAll() {
    for (Task* child : mChildren) child->FinishAll();
    mFinishRequested = true;
    Finish();
}

bool Task::HasKeepAliveChild() const {
    for (const Task* child : mChildren) {
        if (child->mKeepsParentAlive) return true;
    }
    return false;
}

bool Task::HasPending() const {
    app::CriticalSectionGuard guard(mLock.get());
    return !mPending.empty();
}

void Task::DeleteChildren() {
    // Tasks still waiting to be merged are children too; left alone they
    // would be lost.
    {
        app::CriticalSectionGuard guard(mLock.get());
        mChildren.splice(mChildren.end(), mPending);
    }
    for (Task* child : mChildren) delete child;
    // Nothing may reach the deleted children through the list afterwards.
    mChildren.clear();
}

}  // namespace base
