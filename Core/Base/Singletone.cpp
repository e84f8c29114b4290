#include "Core/Base/Singletone.h"

#include <algorithm>
#include <cstdlib>

namespace base {

namespace {

SingletoneRegistry* gGlobalRegistry = nullptr;

void DestroyGlobalSingletons() {
    if (gGlobalRegistry) gGlobalRegistry->DestroySingletons();
}

}  // namespace

SingletoneBase::SingletoneBase() { SingletoneRegistry::Global().Register(this); }

SingletoneBase::SingletoneBase(SingletoneRegistry& registry) { registry.Register(this); }

SingletoneBase::~SingletoneBase() = default;

void SingletoneBase::AddDependency(SingletoneBase* dependent, SingletoneBase* dependency) {
    SingletoneRegistry::Global().AddDependency(dependent, dependency);
}

SingletoneRegistry& SingletoneRegistry::Global() {
    if (!gGlobalRegistry) {
        // Never deleted: singletons may still be looked up by exit handlers
        // that run after it. Its exit handler is registered now, so it runs
        // after the handlers of function-local statics created later.
        gGlobalRegistry = new SingletoneRegistry();
        std::atexit(DestroyGlobalSingletons);
    }
    return *gGlobalRegistry;
}

SingletoneRegistry::~SingletoneRegistry() { DestroySingletons(); }

void SingletoneRegistry::Register(SingletoneBase* singleton) {
    // A singleton first created while the others are being deleted would
    // outlive what it needs.
    assert(!mDestroying && "singleton created during exit");
    mSingletons.push_back(singleton);
}

void SingletoneRegistry::AddDependency(SingletoneBase* dependent, SingletoneBase* dependency) {
    mPairs.emplace_back(dependent, dependency);
}

void SingletoneRegistry::SortForDestruction() {
    auto position = [this](SingletoneBase* s) {
        return std::find(mSingletons.begin(), mSingletons.end(), s) - mSingletons.begin();
    };
    const std::ptrdiff_t npos = static_cast<std::ptrdiff_t>(mSingletons.size());

    // Declared dependencies form no cycle; should one slip in, stop sorting
    // rather than hang the process at exit.
    std::size_t passesLeft = mSingletons.size() * mSingletons.size() + mPairs.size() + 1;
    bool moved = true;
    while (moved && passesLeft-- > 0) {
        moved = false;
        for (std::size_t i = 0; i < mSingletons.size() && !moved; ++i) {
            for (SingletoneBase* dependency : mSingletons[i]->GetDependencies()) {
                std::ptrdiff_t d = position(dependency);
                if (d != npos && d < static_cast<std::ptrdiff_t>(i)) {
                    std::swap(mSingletons[i], mSingletons[d]);
                    moved = true;
                    break;
                }
            }
        }
        for (const auto& pair : mPairs) {
            std::ptrdiff_t a = position(pair.first);
            std::ptrdiff_t b = position(pair.second);
            if (a != npos && b != npos && b < a) {
                std::swap(mSingletons[a], mSingletons[b]);
                moved = true;
            }
        }
    }
    assert(!moved && "cyclic singleton dependencies");
}

void SingletoneRegistry::DestroySingletons() {
    if (mSingletons.empty()) return;
    SortForDestruction();
    mDestroying = true;
    while (!mSingletons.empty()) {
        SingletoneBase* first = mSingletons.front();
        mSingletons.erase(mSingletons.begin());
        delete first;
    }
    mPairs.clear();
    mDestroying = false;
}

}  // namespace base
