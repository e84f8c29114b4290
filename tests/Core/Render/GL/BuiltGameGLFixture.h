#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/GL/RenderGLFixture.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/BuiltDataSet.h"

namespace gltest {

// The renderer over a window as large as the test draws, in the folder of
// the built data set: the pictures, fonts and effects the game ships, read
// by the names the game gives them.
class BuiltGameGLTest : public RenderGLTest {
protected:
    // The data set built (once for the program), made the current folder,
    // and the renderer started windowed over width x height.
    void StartInBuiltGame(int width, int height) {
        ASSERT_NO_FATAL_FAILURE(EnterBuiltGame());
        ASSERT_NO_FATAL_FAILURE(Start(true, width, height));
    }
    // The same, the renderer started as the game lays its design out on
    // the output.
    void StartInBuiltGame(const ScreenOutput& output) {
        ASSERT_NO_FATAL_FAILURE(EnterBuiltGame());
        ASSERT_NO_FATAL_FAILURE(StartLaidOut(output));
    }
    // The renderer goes before the folder is left.
    void TearDown() override {
        RenderGLTest::TearDown();
        cwd.reset();
    }

    // The back buffer's width x height after a frame, opaque, saved at its
    // own size under the name.
    std::vector<uint32_t> OpaqueShot(const std::string& look, int width, int height) {
        SaveLook(look, 1);
        std::vector<uint32_t> frame = Read(0, 0, width, height);
        for (uint32_t& pixel : frame) pixel |= 0xFF000000u;
        return frame;
    }

    void EnterBuiltGame() {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
    }

    // The data set's folder, ending in a slash.
    std::string game;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
};

}  // namespace gltest
