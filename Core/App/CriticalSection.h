#pragma once

#include <mutex>

namespace app {

// A recursive lock: the thread that holds it may enter again.
class CriticalSection {
public:
    CriticalSection() = default;
    virtual ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    virtual void Enter() { mMutex.lock(); }
    virtual void Leave() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a lock for a scope; a null lock is allowed and does nothing.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CriticalSection* lock) : mLock(lock) {
        if (mLock) mLock->Enter();
    }
    ~CriticalSectionGuard() {
        if (mLock) mLock->Leave();
    }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CriticalSection* mLock;
};

}  // namespace app
