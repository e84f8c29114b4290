#pragma once

#include <map>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"
#include "Core/Resource/ResourcePtr.h"

namespace resource {

// Frees one per-type map when the manager goes.
class Destroyer {
public:
    Destroyer() = default;
    Destroyer(const Destroyer&) = delete;
    Destroyer& operator=(const Destroyer&) = delete;
    virtual ~Destroyer() = default;
};

// One share entry: the object and its count, which lives outside the object
// so handles can be copied without touching it.
template <class T>
struct ResourceEntry {
    T* object;
    int* count;
};

template <class T>
using ResourceMap = std::map<std::wstring, ResourceEntry<T>>;

// Erases the map's entries and frees the map, without deleting the resources:
// whatever is still alive at exit is left as it is. The map's slot is cleared
// so a manager made later starts a fresh map.
template <class T>
class MapDestroyer : public Destroyer {
public:
    explicit MapDestroyer(ResourceMap<T>*& slot) : mSlot(slot) {}
    ~MapDestroyer() override {
        delete mSlot;
        mSlot = nullptr;
    }

private:
    ResourceMap<T>*& mSlot;
};

// Shares resources by name, one map per resource type.
class ResourceManager : public base::Singletone<ResourceManager> {
public:
    ResourceManager() = default;
    ~ResourceManager() override;

    // The map of type T, made on first use.
    template <class T>
    ResourceMap<T>* GetMap();

    // A counted handle to the resource of that name, made unloaded when new;
    // never loads. Empty when the new object's SetName fails.
    template <class T>
    ResourcePtr<T> Get(const std::wstring& name);

    // Unloads (when loaded) and deletes the object and its count. A failed
    // unload keeps the entry and is returned. An unknown object gives 0.
    template <class T>
    QNResultEnum Release(T* object);

private:
    template <class T>
    static ResourceMap<T>*& MapSlot() {
        static ResourceMap<T>* map = nullptr;
        return map;
    }

    std::vector<Destroyer*> mDestroyers;
};

template <class T>
ResourceMap<T>* ResourceManager::GetMap() {
    ResourceMap<T>*& slot = MapSlot<T>();
    if (!slot) {
        slot = new ResourceMap<T>();
        mDestroyers.push_back(new MapDestroyer<T>(slot));
    }
    return slot;
}

template <class T>
ResourcePtr<T> ResourceManager::Get(const std::wstring& name) {
    ResourceMap<T>* map = GetMap<T>();
    auto found = map->find(name);
    if (found != map->end()) {
        ++*found->second.count;
        return ResourcePtr<T>(found->second.object, found->second.count);
    }
    T* object = new T();
    if (object->SetName(name)) {
        delete object;
        return ResourcePtr<T>();
    }
    int* count = new int(1);
    map->emplace(name, ResourceEntry<T>{object, count});
    return ResourcePtr<T>(object, count);
}

template <class T>
QNResultEnum ResourceManager::Release(T* object) {
    ResourceMap<T>* map = GetMap<T>();
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (it->second.object != object) continue;
        if (object->IsLoaded()) {
            if (QNResultEnum r = object->UnLoad()) return r;
        }
        int* count = it->second.count;
        // Erased before the delete: a destructor may release other entries of
        // this map (an atlas region its parent).
        map->erase(it);
        delete object;
        delete count;
        return QN_OK;
    }
    return QN_OK;
}

}  // namespace resource
