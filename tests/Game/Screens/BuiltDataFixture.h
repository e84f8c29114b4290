/*
 * A shared fixture for screen tests. It moves into the built data folder and loads fonts, texts,
 * particles and configuration over a null renderer. It publishes that renderer, its frame manager,
 * a sound recorder, a route recorder, the configuration and a player profile into the game's
 * global slots, and installs its own DialogNavigator. Every published pointer refers to a member,
 * so each lives as long as the fixture; TearDown removes frames and unpublishes before the members
 * go.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Play/GameData.h"
#include "../Play/ProfileStore.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "support/NullRender.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/BuiltDataSet.h"

namespace screenstest {

// The screens' moves, recorded.
class RecordingScreenRoutes : public ScreenRoutes {
public:
    // Each route records one string, so a test can compare the whole sequence of moves.
    QNResultEnum Play() override {
        calls.push_back("Play");
        return QN_OK;
    }
    QNResultEnum StartLevel(int level) override {
        calls.push_back("StartLevel " + std::to_string(level));
        return QN_OK;
    }
    // Flags are written as digits: ShowMainMenu(true, false) records "ShowMainMenu 10".
    QNResultEnum ShowMainMenu(bool playAtOnce, bool active) override {
        calls.push_back(std::string("ShowMainMenu ") + (playAtOnce ? "1" : "0") + (active ? "1" : "0"));
        return QN_OK;
    }
    std::vector<std::string> calls;
};

// The built data set in the current folder, over the null renderer: fonts,
// texts, particles and configuration loaded and published, a player's
// record over a temporary profiles store, the moves recorded and a
// navigator of the test's own.
class BuiltDataFixture : public ::testing::Test {
protected:
    // The current folder is switched before fonts and data are loaded. The configuration is
    // published only once it has loaded, and the profile is built over the temporary store.
    void SetUp() override {
        std::string error;
        const std::string& folder = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(folder.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(folder);
        ASSERT_EQ(render.initResult, QN_OK);
        game::gRender = &render;
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        game::gRoutes = &routes;
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameFonts(&render));
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameData(&render, config));
        game::gConfig = &config;
        // The profile is built on the store's profiles; LoadProfiles later fills them.
        profile = std::make_unique<GameProfile>(*store.profiles);
        game::gProfile = profile.get();
        DialogNavigator::SetInstance(&navigator);
    }
    // Frames are removed while the navigator is still installed; the profile is released last.
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
        render::ParticleSystem::Instance()->UnloadAtlases();
        game::ClearPublished();
        profile.reset();
    }

    // Advances every frame by dt, one thirtieth of a second unless given.
    void Frame(float dt = 1.0f / 30.0f) { ASSERT_EQ(manager.OnUpdate(dt), QN_OK); }
    // Writes the text to the store, reloads the store, then has the profile load from it, in that
    // order.
    void LoadProfiles(const std::string& text) {
        store.WriteFile(text);
        store.profiles->Load();
        ASSERT_EQ(profile->Load(), QN_OK);
    }

    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    support::NullRender render;
    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
    RecordingScreenRoutes routes;
    DialogNavigator navigator;
    GameConfig config;
    playtest::ProfileStore store;
    std::unique_ptr<GameProfile> profile;
};

}  // namespace screenstest
