// The exit question of the data set ("data/gui/dialog" with its texts and
// buttons) opened through the navigator over a board, the backdrop dimming
// the board, drawn through the OpenGL renderer and saved for a person to
// look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GL/RenderGLFixture.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/GameShared.h"
#include "Game/Screens/CommonDialog.h"
#include "Game/Screens/DialogNavigator.h"
#include "Game/Screens/ZorvekButton.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/BuiltDataSet.h"

namespace {

using gltest::Near;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr uint32_t kTiles[] = {0xFFE0533Cu, 0xFF3C8FE0u, 0xFF4CB85Au, 0xFFF2C94Cu};

// A board of bright tiles, so that the dimming shows.
class TileBoard : public widget::BaseBoard {
public:
    TileBoard() { SetHitRect(math::Rect{0, 0, kScreenWidth, kScreenHeight}); }
    QNResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer*) override {
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 11; ++col) {
                graphics->SetColor(gltest::ColorOf(kTiles[(row + col) % 4]));
                auto request = graphics->DrawRect(static_cast<float>(col * 96), static_cast<float>(row * 96), 94.0f,
                                                  94.0f);
            }
        }
        return QN_OK;
    }
};

class CommonDialogGLTest : public gltest::RenderGLTest {
protected:
    void SetUp() override {
        std::string error;
        game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
        ASSERT_NO_FATAL_FAILURE(Start(true, kScreenWidth, kScreenHeight));
        game::gRender = &render;
        game::gFrameManager = manager.get();
        for (auto [which, path] : {std::pair{game::FONT_SMALL, L"data/font/24"}, {game::FONT_LARGE, L"data/font/42"}}) {
            resource::ResourcePtr<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(path);
            ASSERT_TRUE(font);
            font->SetRender(&render);
            ASSERT_EQ(font->Load(), QN_OK);
            game::PublishedFont(which) = font;
        }
        // The question's texts, as the language file words them.
        support::WriteFileBytes(texts.Path() + "lang.xml",
                                "<Lang><GUI><s id=\"ExitTitle\">Leave Quenzar?</s>"
                                "<s id=\"ExitText\">Your progress is saved.\\nCome back soon!</s></GUI></Lang>");
        lang::Lang::Instance()->Load(base::ToWide(texts.Path() + "lang.xml", base::ENCODING_UTF8));
        DialogNavigator::SetInstance(&navigator);
    }
    void TearDown() override {
        if (manager) static_cast<void>(manager->RemoveAllFrames(true, true));
        manager.reset();
        DialogNavigator::SetInstance(nullptr);
        lang::Lang::Instance()->Unload();
        game::ClearPublished();
        RenderGLTest::TearDown();
    }

    std::vector<uint32_t> DrawFrame(const std::string& look) {
        Frame(0xFF000000u, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager->Draw(&graphics), QN_OK);
        });
        SaveLook(look, 1);
        std::vector<uint32_t> frame = Read(0, 0, kScreenWidth, kScreenHeight);
        for (uint32_t& pixel : frame) pixel |= 0xFF000000u;
        return frame;
    }

    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return frame[static_cast<std::size_t>(y * kScreenWidth + x)];
    }

    std::string game;
    support::TempFolder texts;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    std::unique_ptr<widget::FrameManager> manager = std::make_unique<widget::FrameManager>();
    DialogNavigator navigator;
};

TEST_F(CommonDialogGLTest, TheExitQuestionStandsOverADimmedBoard) {
    TileBoard board;
    ASSERT_EQ(manager->AddFrame(&board, false, true, false), QN_OK);
    ASSERT_EQ(navigator.OpenExitConfirmation(nullptr), QN_OK);
    // The backdrop fades in over 0.8 s.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    ASSERT_NE(navigator.GetBackdrop(), nullptr);
    EXPECT_FLOAT_EQ(navigator.GetBackdrop()->GetAlpha(), 0.5f);
    auto* dialog = dynamic_cast<CommonDialog*>(manager->GetFrames().back().frame);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetMenuButton(), nullptr);
    ASSERT_NE(dialog->GetNextButton(), nullptr);

    const std::vector<uint32_t> frame = DrawFrame("game_exit_question");
    // A corner tile, away from the dialog, is dimmed to about half its light.
    const uint32_t corner = At(frame, 10, 10);
    EXPECT_FALSE(Near(corner, kTiles[0], 8)) << gltest::Hex(corner);
    EXPECT_LT(gltest::Channel(corner, 16), gltest::Channel(kTiles[0], 16) * 2 / 3) << gltest::Hex(corner);
    EXPECT_GT(gltest::Channel(corner, 16), gltest::Channel(kTiles[0], 16) / 3) << gltest::Hex(corner);
    // The buttons stand where the picture puts them, undimmed.
    const math::Vector3& menu = dialog->GetMenuButton()->gui::GameControl::GetPosition();
    EXPECT_FALSE(Near(At(frame, static_cast<int>(menu.x), static_cast<int>(menu.y)), corner, 8));
}

}  // namespace
