#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Core/Base/Singletone.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "support/FaultyProfiles.h"
#include "support/TempFolder.h"

namespace playtest {

// A profiles store over a per-user folder of its own, owned by a registry of
// its own as the program's singletons are; the registry deletes both, the
// store first. The store counts its saves and fails them when asked.
class ProfileStore {
public:
    ProfileStore() {
        container = new file::UserDataFileContainer(registry);
        if (container->SetRootPath(folder.WPath()) != QN_OK) ADD_FAILURE() << "no per-user folder";
        profiles = new support::FaultyProfiles(registry, *container);
        // Only what the tests save explicitly reaches the file.
        profiles->SetSaveAtExit(false);
    }
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    std::string FilePath() const { return folder.Path() + "profiles.xml"; }
    void WriteFile(const std::string& bytes) const { support::WriteFileBytes(FilePath(), bytes); }
    std::string ReadFile() const { return support::ReadFileBytes(FilePath()); }

    support::TempFolder folder;
    base::SingletoneRegistry registry;
    file::UserDataFileContainer* container;
    support::FaultyProfiles* profiles;
};

}  // namespace playtest
