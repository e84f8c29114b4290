#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/BMFont.h"
#include "Core/Render/GL/BuiltGameGLFixture.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Play/ui/GameShared.h"
#include "tools/RequiredNamesCheck.h"

namespace gametest {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The OpenGL renderer over a 1024 x 768 window, in the folder of the built
// data set, published as the game's renderer with the game's three fonts.
// Every name the test asks the data set for must be a required one.
class GameGLTest : public gltest::BuiltGameGLTest {
protected:
    void SetUp() override {
        if (laidOut)
            ASSERT_NO_FATAL_FAILURE(StartInBuiltGame(*laidOut));
        else
            ASSERT_NO_FATAL_FAILURE(StartInBuiltGame(screenWidth, kScreenHeight));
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
        BuiltGameGLTest::TearDown();
    }

    // The back buffer after a frame, opaque, saved under the name.
    std::vector<uint32_t> Shot(const std::string& look) { return OpaqueShot(look, kScreenWidth, kScreenHeight); }
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return frame[static_cast<std::size_t>(y * kScreenWidth + x)];
    }

    // The window's width; a test of the widest screen sets it before SetUp.
    int screenWidth = kScreenWidth;
    // Or the output the game's layout is made for, set before SetUp.
    const gltest::ScreenOutput* laidOut = nullptr;
    tools_test::RequiredNamesCheck names;
};

}  // namespace gametest
