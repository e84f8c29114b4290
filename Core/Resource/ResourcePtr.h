#pragma once

#include <type_traits>

namespace resource {

// A counted handle to a resource. The count lives in the resource manager's
// entry for the resource; the handle never frees it. The last Reset calls the
// resource's Release, which unloads and deletes it. A handle without a count
// shares an object someone else owns (the renderer's built-in shaders): its
// copies count nothing and never release.
template <class T>
class ResourcePtr {
public:
    ResourcePtr() = default;
    // Takes a reference the manager has already counted.
    ResourcePtr(T* resource, int* count) : mResource(resource), mCount(count) {}
    ResourcePtr(const ResourcePtr& other) : mResource(other.mResource), mCount(other.mCount) {
        if (mCount) ++*mCount;
    }
    // A handle of a base type sharing the same count (a bitmap font as a
    // font).
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    ResourcePtr(const ResourcePtr<U>& other) : mResource(other.mResource), mCount(other.mCount) {
        if (mCount) ++*mCount;
    }
    ~ResourcePtr() { Reset(); }

    ResourcePtr& operator=(const ResourcePtr& other) {
        if (this == &other) return *this;
        // Count the new one first: releasing the old one may be the last
        // reference to the same resource held through another handle.
        if (other.mCount) ++*other.mCount;
        Reset();
        mResource = other.mResource;
        mCount = other.mCount;
        return *this;
    }

    void Reset() {
        if (mCount) {
            // The last handle unloads; a failed unload cannot be reported from here.
            if (--*mCount <= 0 && mResource) static_cast<void>(mResource->Release());
        }
        mResource = nullptr;
        mCount = nullptr;
    }

    ResourcePtr Copy() const { return ResourcePtr(*this); }

    T* Get() const { return mResource; }
    T* operator->() const { return mResource; }
    T& operator*() const { return *mResource; }
    explicit operator bool() const { return mResource != nullptr; }
    bool IsEmpty() const { return mResource == nullptr; }
    // The shared count; 0 for an empty or non-counting handle.
    int GetCount() const { return mCount ? *mCount : 0; }

private:
    template <class U>
    friend class ResourcePtr;

    T* mResource = nullptr;
    int* mCount = nullptr;
};

}  // namespace resource
