#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "support/GameData.h"
#include "support/NullRender.h"
#include "support/PublishedGameData.h"
#include "support/RecordingScreenRoutes.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/BuiltDataSet.h"

namespace screenstest {

// The built data set in the current folder, over the null renderer: fonts,
// texts, particles and configuration loaded and published, a player's
// record over a temporary profiles store, the moves recorded and a
// navigator of the test's own.
class BuiltDataFixture : public ::testing::Test, protected support::PublishedGameData {
protected:
    void SetUp() override {
        std::string error;
        const std::string& folder = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(folder.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(folder);
        ASSERT_EQ(render.initResult, QN_OK);
        game::gRender = &render;
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        game::gScreenRoutes = &routes;
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameFonts(&render));
        ASSERT_NO_FATAL_FAILURE(LoadBuiltGameData(&render));
        PublishGameData();
        DialogNavigator::SetInstance(&navigator);
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
        WithdrawGameData();
        game::ClearPublished();
    }

    void Frame(float dt = 1.0f / 30.0f) { ASSERT_EQ(manager.OnUpdate(dt), QN_OK); }

    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    support::NullRender render;
    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
    support::RecordingScreenRoutes routes;
    DialogNavigator navigator;
};

}  // namespace screenstest
