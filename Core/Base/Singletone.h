#pragma once

#include <cassert>
#include <utility>
#include <vector>

#include "Core/Base/NoCopy.h"

namespace base {

class SingletoneRegistry;

// Base of every singleton: registers itself on construction so the registry
// can delete it at exit, after the singletons that depend on it.
class SingletoneBase : public NoCopy {
public:
    // Registers with the process-wide registry.
    SingletoneBase();
    // Registers with the given registry (tests build their own).
    explicit SingletoneBase(SingletoneRegistry& registry);
    virtual ~SingletoneBase();

    // The singletons that must still exist when this one is destroyed.
    virtual std::vector<SingletoneBase*> GetDependencies() const { return {}; }

    // Declares that dependent must be destroyed before dependency.
    static void AddDependency(SingletoneBase* dependent, SingletoneBase* dependency);
};

// Keeps the singletons in creation order with the declared dependency pairs
// and deletes them all in DestroySingletons.
class SingletoneRegistry : public NoCopy {
public:
    SingletoneRegistry() = default;
    ~SingletoneRegistry();

    // The process-wide registry; its DestroySingletons runs at process exit.
    static SingletoneRegistry& Global();

    void Register(SingletoneBase* singleton);
    void AddDependency(SingletoneBase* dependent, SingletoneBase* dependency);

    // Orders the list so that each singleton precedes its dependencies. The
    // swaps are kept as they are (not a topological sort) because the exit
    // order of the engine is defined by them.
    void SortForDestruction();
    // Sorts, then deletes from the front until the list is empty.
    void DestroySingletons();

    const std::vector<SingletoneBase*>& GetSingletons() const { return mSingletons; }

private:
    std::vector<SingletoneBase*> mSingletons;
    std::vector<std::pair<SingletoneBase*, SingletoneBase*>> mPairs;
    bool mDestroying = false;
};

// The base of each singleton class T; T is created on first use by Instance.
template <class T>
class Singletone : public SingletoneBase {
public:
    static T* Instance() {
        // Reading a singleton after the registry deleted it is a use after free.
        assert(!sDeleted && "singleton used after it was deleted at exit");
        if (!sInstance) sInstance = Create();
        return sInstance;
    }
    // The instance, or null when none exists (never creates one).
    static T* Peek() { return sInstance; }
    static bool WasDeleted() { return sDeleted; }

protected:
    Singletone() = default;
    explicit Singletone(SingletoneRegistry& registry) : SingletoneBase(registry) {}
    ~Singletone() override {
        if (sInstance && static_cast<Singletone<T>*>(sInstance) == this) {
            sInstance = nullptr;
            sDeleted = true;
        }
    }

    // A class whose objects cannot be built by new T (the application, made
    // by the game's factory) specialises this.
    static T* Create() { return new T(); }

private:
    static inline T* sInstance = nullptr;
    static inline bool sDeleted = false;

    template <class U>
    friend void SetSingletonInstance(U* instance);
};

// Publishes an object built elsewhere as the instance of its singleton class
// (used by factories and by tests).
template <class T>
void SetSingletonInstance(T* instance) {
    Singletone<T>::sInstance = instance;
    Singletone<T>::sDeleted = false;
}

}  // namespace base
