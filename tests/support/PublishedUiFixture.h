#pragma once

#include <gtest/gtest.h>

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

    tools_test::RequiredNamesCheck names;
    TempFolder folder;
    ScopedCurrentFolder cwd{folder.Path()};
    NullRender render;
    widget::FrameManager manager;
    RecordingSoundSink sounds;
};

}  // namespace support
