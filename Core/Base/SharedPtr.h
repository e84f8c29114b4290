#pragma once

#include <memory>
#include <utility>

namespace base {

// A counted pointer to a polymorphic object: the object and a count shared by
// all copies. The last release deletes the object. The count is the standard
// library's, whose release the compiler sees through: a hand-made count
// deleted inline by one copy and decremented by another reads, to GCC's
// use-after-free check, like a use after the delete.
template <class T>
class SharedPtr {
public:
    SharedPtr() = default;
    explicit SharedPtr(T* object) { Reset(object); }

    // The object, if any, goes with the last handle; a null object leaves
    // this handle empty.
    void Reset(T* object) {
        if (object)
            mShared.reset(object);
        else
            mShared.reset();
    }
    void Release() { mShared.reset(); }

    T* Get() const { return mShared.get(); }
    T* operator->() const { return mShared.get(); }
    T& operator*() const { return *mShared; }
    explicit operator bool() const { return mShared != nullptr; }
    bool IsEmpty() const { return mShared == nullptr; }
    int GetCount() const { return static_cast<int>(mShared.use_count()); }

private:
    std::shared_ptr<T> mShared;
};

}  // namespace base
