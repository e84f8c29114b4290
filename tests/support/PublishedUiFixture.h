#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"
#include "support/NullRender.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/RequiredNamesCheck.h"

namespace support {

// A null renderer and a frame manager published as the game's, in a
// temporary current folder, with the UI's sounds recorded. Every name the
// game asks for, sounds included, must be a required one; a picture the
// test writes for itself is allowed with AllowPicture. A test removes its
// frames before this TearDown.
class PublishedUiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(render.initResult, QN_OK);
        game::gRender = &render;
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
    }
    void TearDown() override {
        for (const RecordingSoundSink::Call& call : sounds.calls) names.Add(base::NameKind::Sound, call.name);
        names.Check();
        game::ClearPublished();
    }

    // A plain modal dialog over the 1024 x 768 design space, to hold the
    // controls a test adds to it.
    void AddHostDialog(widget::Dialog** out) {
        *out = new widget::Dialog();
        (*out)->SetHitRect(math::Rect{0, 0, 1024, 768});
        ASSERT_EQ(manager.AddModalFrame(*out, false), QN_OK);
    }

    // A picture the test wrote, opened through the game's file manager.
    std::unique_ptr<file::ImageContainer> Open(const std::wstring& path) {
        return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->OpenImageContainer(path));
    }

    tools_test::RequiredNamesCheck names;
    TempFolder folder;
    ScopedCurrentFolder cwd{folder.Path()};
    NullRender render;
    widget::FrameManager manager;
    RecordingSoundSink sounds;
};

}  // namespace support
