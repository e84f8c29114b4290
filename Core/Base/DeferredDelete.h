#pragma once

#include <vector>

namespace base {

// The base of everything that may be deleted later, outside the handler that
// asked for it (every widget).
class DeferredDeletable {
public:
    virtual ~DeferredDeletable() = default;
};

class DeferredDeleteManager {
public:
    DeferredDeleteManager() = default;
    ~DeferredDeleteManager() { DeleteAll(); }
    DeferredDeleteManager(const DeferredDeleteManager&) = delete;
    DeferredDeleteManager& operator=(const DeferredDeleteManager&) = delete;

    void DeferDelete(DeferredDeletable* object) { mObjects.push_back(object); }

    // Deletes in list order. An object's destructor may defer further
    // deletions; they are deleted in the same call.
    void DeleteAll() {
        while (!mObjects.empty()) {
            std::vector<DeferredDeletable*> objects;
            objects.swap(mObjects);
            for (DeferredDeletable* object : objects) delete object;
        }
    }

    bool IsEmpty() const { return mObjects.empty(); }

private:
    std::vector<DeferredDeletable*> mObjects;
};

}  // namespace base
