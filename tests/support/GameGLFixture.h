#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/BMFont.h"
#include "Core/Render/GL/RenderGLFixture.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Play/ui/GameShared.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/BuiltDataSet.h"
#include "tools/RequiredNamesCheck.h"

namespace gametest {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The OpenGL renderer over a 1024 x 768 window, in the folder of the built
// data set, published as the game's renderer with the game's three fonts.
// Every name the test asks the data set for must be a required one.
class GameGLTest : public gltest::RenderGLTest {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
        ASSERT_NO_FATAL_FAILURE(Start(true, screenWidth, kScreenHeight));
        game::gRender = &render;
        const wchar_t* const paths[] = {L"data/font/24", L"data/font/32", L"data/font/42"};
        for (int i = 0; i < game::FONT_COUNT; ++i) {
            resource::ResourcePtr<render::BMFont> font =
                resource::ResourceManager::Instance()->Get<render::BMFont>(paths[i]);
            ASSERT_TRUE(font) << i;
            font->SetRender(&render);
            ASSERT_EQ(font->Load(), QN_OK) << i;
            game::PublishedFont(static_cast<game::GameFont>(i)) = font;
        }
    }
    void TearDown() override {
        names.Check();
        game::ClearPublished();
        RenderGLTest::TearDown();
    }

    // The back buffer after a frame, opaque, saved under the name.
    std::vector<uint32_t> Shot(const std::string& look) {
        SaveLook(look, 1);
        std::vector<uint32_t> frame = Read(0, 0, kScreenWidth, kScreenHeight);
        for (uint32_t& pixel : frame) pixel |= 0xFF000000u;
        return frame;
    }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return frame[static_cast<std::size_t>(y * kScreenWidth + x)];
    }

    // The window's width; a test of the widest screen sets it before SetUp.
    int screenWidth = kScreenWidth;
    tools_test::RequiredNamesCheck names;
    std::string game;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
};

}  // namespace gametest
