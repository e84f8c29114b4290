#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/GameShared.h"
#include "support/ImageFiles.h"
#include "support/PictureFolder.h"
#include "support/NullRender.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace screenstest {

using support::PictureEntry;
using support::WritePicture;

// A null renderer and a frame manager published as the game's, with the
// screens' sounds recorded.
class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(render.initResult, QN_OK);
        game::gRender = &render;
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
    }
    void TearDown() override { game::ClearPublished(); }

    std::unique_ptr<file::ImageContainer> Open(const std::wstring& path) {
        return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->OpenImageContainer(path));
    }

    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
};

}  // namespace screenstest
