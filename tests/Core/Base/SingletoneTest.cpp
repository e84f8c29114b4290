/*
 * Tests SingletoneRegistry and the Singletone template: objects join a registry when constructed,
 * DestroySingletons deletes them in an order built from creation order and declared dependencies,
 * and Singletone<T>::Instance creates T once and refuses to recreate it after deletion. Named
 * appends its name to a vector the test owns when deleted, so each case's deletion order can be
 * compared with its expected list.
 */
#include "Core/Base/Singletone.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A singleton stand-in that records when it is deleted.
class Named : public base::SingletoneBase {
public:
    Named(base::SingletoneRegistry& registry, std::string name, std::vector<std::string>& deleted)
        : base::SingletoneBase(registry), mName(std::move(name)), mDeleted(deleted) {}
    ~Named() override { mDeleted.push_back(mName); }

    // Dependencies come from this public vector, filled in by the test after construction.
    std::vector<base::SingletoneBase*> GetDependencies() const override { return dependencies; }
    std::vector<base::SingletoneBase*> dependencies;

private:
    std::string mName;
    std::vector<std::string>& mDeleted;
};

struct OrderCase {
    const char* title;
    std::vector<std::string> created;
    std::map<std::string, std::vector<std::string>> declared;  // dependent -> dependencies
    std::vector<std::pair<std::string, std::string>> pairs;    // explicit (dependent, dependency)
    std::vector<std::string> expectedDeletion;
};

}  // namespace

TEST(SingletoneRegistry, DeletesEachSingletonBeforeItsDependenciesOtherwiseInCreationOrder) {
    const std::vector<OrderCase> cases = {
        {"language table before the file manager it needs",
         {"application", "resources", "log", "files", "language"},
         {{"language", {"files"}}},
         {{"application", "resources"}},
         {"application", "resources", "log", "language", "files"}},
        {"dependency created after its dependent keeps its place",
         {"a", "b", "c"},
         {{"a", {"c"}}},
         {},
         {"a", "b", "c"}},
        {"explicit pair", {"a", "b", "c"}, {}, {{"c", "a"}}, {"c", "b", "a"}},
        {"unregistered dependency is skipped", {"a", "b"}, {{"b", {"ghost"}}}, {}, {"a", "b"}},
        {"a game run: swaps, not a topological order",
         {"application", "log", "files", "userdata", "profiles", "language", "resources", "images", "particles",
          "sound", "dialogeffects"},
         {{"profiles", {"userdata"}}, {"language", {"files"}}, {"sound", {"resources"}}},
         {{"application", "resources"}},
         {"application", "log", "language", "profiles", "userdata", "files", "sound", "images", "particles",
          "resources", "dialogeffects"}},
    };

    // Each case gets a fresh registry and deletion record.
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> deleted;
        base::SingletoneRegistry registry;
        std::map<std::string, Named*> byName;
        // Creation order is the order of names in the case.
        for (const std::string& name : c.created) byName[name] = new Named(registry, name, deleted);
        // A dependency that never registered: a live object outside the registry.
        std::vector<std::string> ghostDeleted;
        base::SingletoneRegistry elsewhere;
        // ghost joins a second registry, so the first one only ever sees it as a dependency and
        // never deletes it.
        byName.emplace("ghost", new Named(elsewhere, "ghost", ghostDeleted));

        for (const auto& [dependent, dependencies] : c.declared)
            for (const std::string& d : dependencies) byName[dependent]->dependencies.push_back(byName[d]);
        for (const auto& [dependent, dependency] : c.pairs)
            registry.AddDependency(byName[dependent], byName[dependency]);

        // Each dependent created after its dependency trades places with it: in the game run
        // profiles swaps with userdata, language with files and sound with resources, while
        // application already precedes resources.
        registry.DestroySingletons();
        EXPECT_EQ(deleted, c.expectedDeletion);
        EXPECT_TRUE(registry.GetSingletons().empty());
    }
}

namespace {

base::SingletoneRegistry& ProbeRegistry() {
    // Function-local static, so Probe and LateComer share one registry built on first use.
    static base::SingletoneRegistry registry;
    return registry;
}

class Probe : public base::Singletone<Probe> {
public:
    Probe() : base::Singletone<Probe>(ProbeRegistry()) {}
};

class LateComer : public base::Singletone<LateComer> {
public:
    LateComer() : base::Singletone<LateComer>(ProbeRegistry()) {}
};

// Creates a singleton from its destructor, which exit must not allow.
class CreatesOnExit : public base::SingletoneBase {
public:
    explicit CreatesOnExit(base::SingletoneRegistry& registry) : base::SingletoneBase(registry) {}
    // Asking for an instance from a destructor that DestroySingletons runs is what the exit check
    // rejects.
    ~CreatesOnExit() override { base::Singletone<LateComer>::Instance(); }
};

}  // namespace

TEST(Singletone, InstanceCreatesOnceAndForgetsTheObjectTheRegistryDeleted) {
    Probe* first = base::Singletone<Probe>::Instance();
    // A second call returns the same object, and the registry holds one entry.
    EXPECT_EQ(base::Singletone<Probe>::Instance(), first);
    EXPECT_EQ(ProbeRegistry().GetSingletons().size(), 1u);

    ProbeRegistry().DestroySingletons();
    // After the registry deletes it, the instance is cleared and the deleted flag set.
    EXPECT_EQ(base::Singletone<Probe>::Peek(), nullptr);
    EXPECT_TRUE(base::Singletone<Probe>::WasDeleted());
#ifndef NDEBUG
    // Debug builds abort when Instance is called for a deleted singleton instead of making a new
    // one.
    EXPECT_DEATH(base::Singletone<Probe>::Instance(), "used after it was deleted");
#endif
}

#ifndef NDEBUG
TEST(Singletone, CreatingASingletonDuringExitIsCaught) {
    // The registry deletes CreatesOnExit, whose destructor asks for LateComer while singletons are
    // being destroyed.
    EXPECT_DEATH(
        {
            new CreatesOnExit(ProbeRegistry());
            ProbeRegistry().DestroySingletons();
        },
        "created during exit");
}
#endif
