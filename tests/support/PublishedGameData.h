#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Render/ParticleSystem.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "support/GameData.h"
#include "support/ProfileStore.h"
#include "support/RecordingDialogKeeper.h"
#include "support/RecordingDialogRoutes.h"

namespace support {

// The game's configuration and a player's record over a profiles store of
// its own, published as the game's, with the dialog routes and the dialogs'
// keeper recorded: a dialog opens no other, and the game's navigator is
// tested in its own room. A screens fixture
// derives from it beside its test base: it fills the configuration (or loads
// the built data set into it) and publishes in its SetUp, and withdraws in
// its TearDown once its frames are gone.
class PublishedGameData {
protected:
    // The data set in the current folder: its language, its particles for
    // the renderer and its configuration. The particles' atlases go again
    // when the data is withdrawn, before the renderer does.
    void LoadBuiltGameData(render::Render* render) {
        mBuiltDataLoaded = true;
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameData(render, config));
    }
    // A new record for the store's current player; the configuration, the
    // record, the recorded routes and the keeper become the game's.
    void PublishGameData() {
        game::gConfig = &config;
        profile = std::make_unique<GameProfile>(*store.profiles);
        game::gProfile = profile.get();
        game::gDialogRoutes = &dialogRoutes;
        game::gDialogKeeper = &keeper;
    }
    // A fresh record, without any progress, published in place of the last.
    void NewPlayer() {
        profile = std::make_unique<GameProfile>(*store.profiles);
        game::gProfile = profile.get();
    }
    // The profiles file written and read, and the published record read for
    // its current player.
    void LoadProfiles(const std::string& text) {
        store.WriteFile(text);
        store.profiles->Load();
        ASSERT_EQ(profile->Load(), QN_OK);
    }
    void WithdrawGameData() {
        game::gDialogRoutes = nullptr;
        game::gDialogKeeper = nullptr;
        if (mBuiltDataLoaded) render::ParticleSystem::Instance()->UnloadAtlases();
        profile.reset();
    }

    GameConfig config;
    playtest::ProfileStore store;
    std::unique_ptr<GameProfile> profile;
    RecordingDialogRoutes dialogRoutes;
    RecordingDialogKeeper keeper;

private:
    bool mBuiltDataLoaded = false;
};

}  // namespace support
