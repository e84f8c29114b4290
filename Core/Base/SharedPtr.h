#pragma once

#include <utility>

namespace base {

// A counted pointer to a polymorphic object: the object and a heap count
// shared by all copies. The last release deletes both.
template <class T>
class SharedPtr {
public:
    SharedPtr() = default;
    explicit SharedPtr(T* object) { Reset(object); }
    SharedPtr(const SharedPtr& other) : mObject(other.mObject), mCount(other.mCount) {
        if (mCount) ++*mCount;
    }
    SharedPtr(SharedPtr&& other) noexcept
        : mObject(std::exchange(other.mObject, nullptr)), mCount(std::exchange(other.mCount, nullptr)) {}
    ~SharedPtr() { Release(); }

    SharedPtr& operator=(const SharedPtr& other) {
        if (this != &other) {
            SharedPtr copy(other);
            Swap(copy);
        }
        return *this;
    }
    SharedPtr& operator=(SharedPtr&& other) noexcept {
        if (this != &other) {
            Release();
            mObject = std::exchange(other.mObject, nullptr);
            mCount = std::exchange(other.mCount, nullptr);
        }
        return *this;
    }

    void Reset(T* object) {
        Release();
        if (object) {
            mObject = object;
            mCount = new int(1);
        }
    }

    void Release() {
        if (mCount) {
            if (--*mCount <= 0) {
                delete mObject;
                delete mCount;
            }
        }
        mObject = nullptr;
        mCount = nullptr;
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    bool IsEmpty() const { return mObject == nullptr; }
    int GetCount() const { return mCount ? *mCount : 0; }

    void Swap(SharedPtr& other) noexcept {
        std::swap(mObject, other.mObject);
        std::swap(mCount, other.mCount);
    }

private:
    T* mObject = nullptr;
    int* mCount = nullptr;
};

}  // namespace base
