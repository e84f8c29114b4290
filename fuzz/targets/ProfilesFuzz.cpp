// "profiles.xml": loaded, saved and loaded again. What the store saves must
// load back usable, with the same players and the same current player. Then
// each player's progress record: it loads whatever the file holds, and what
// it saves loads back as the same record.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Base/Strings.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Game/Play/data/GameProfile.h"
#include "fuzz/FuzzScratch.h"

namespace {

struct Players {
    std::vector<std::wstring> names;
    std::wstring current;
};

// A store over the per-user folder, owned by its own registry as the
// program's singletons are.
class Store {
public:
    explicit Store(const std::wstring& root) {
        mContainer = new file::UserDataFileContainer(mRegistry);
        if (mContainer->SetRootPath(root) != QN_OK) fuzz::PropertyFailed("the per-user folder cannot be made");
        mProfiles = new file::Profiles(mRegistry, *mContainer);
        mProfiles->SetSaveAtExit(false);
    }
    ~Store() { mRegistry.DestroySingletons(); }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    file::Profiles& Get() { return *mProfiles; }

private:
    base::SingletoneRegistry mRegistry;
    file::UserDataFileContainer* mContainer;
    file::Profiles* mProfiles;
};

Players Loaded(file::Profiles& profiles) {
    profiles.Load();
    if (!profiles.GetRoot() || !profiles.GetCurrentProfile()) fuzz::PropertyFailed("a load left no usable store");
    return {profiles.GetProfileNames(), profiles.GetCurrentProfileName()};
}

// The current player's progress record as the store holds it, as text.
std::string RecordText(file::Profiles& profiles) {
    const tinyxml2::XMLElement* profile = profiles.GetCurrentProfile();
    const tinyxml2::XMLElement* record = profile ? profile->FirstChildElement("GameProfile") : nullptr;
    if (!record) return std::string();
    tinyxml2::XMLPrinter printer;
    record->Accept(&printer);
    return printer.CStr();
}

// Loads the named player's record and saves it; returns what was saved.
std::string LoadAndSave(file::Profiles& profiles, const std::wstring& name) {
    profiles.SelectProfile(name);
    GameProfile record(profiles);
    if (record.Load() != QN_OK) fuzz::PropertyFailed("a progress record did not load");
    if (record.Save() != QN_OK) fuzz::PropertyFailed("a progress record cannot be saved");
    return RecordText(profiles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code error;
    std::filesystem::remove_all(fuzz::ScratchFolder() + "user", error);
    fuzz::WriteScratchFile("user/profiles.xml", data, size);
    const std::wstring root = base::ToWide(fuzz::ScratchFolder() + "user/", base::ENCODING_UTF8);

    Players first;
    {
        Store store(root);
        first = Loaded(store.Get());
        if (store.Get().Save() != QN_OK) fuzz::PropertyFailed("the store cannot save");
    }
    const size_t asideBefore = std::distance(std::filesystem::directory_iterator(fuzz::ScratchFolder() + "user"),
                                             std::filesystem::directory_iterator());
    Store again(root);
    const Players second = Loaded(again.Get());
    if (second.names != first.names) fuzz::PropertyFailed("the saved file loads other players");
    if (second.current != first.current) fuzz::PropertyFailed("the saved file loads another current player");
    const size_t asideAfter = std::distance(std::filesystem::directory_iterator(fuzz::ScratchFolder() + "user"),
                                            std::filesystem::directory_iterator());
    if (asideAfter != asideBefore) fuzz::PropertyFailed("the store set its own saved file aside");

    for (const std::wstring& name : second.names) {
        const std::string saved = LoadAndSave(again.Get(), name);
        again.Get().Load();
        if (LoadAndSave(again.Get(), name) != saved) fuzz::PropertyFailed("a saved progress record loads back changed");
    }
    return 0;
}
