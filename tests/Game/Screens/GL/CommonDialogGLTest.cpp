// The exit question of the data set ("data/gui/dialog" with its texts from
// "data/en_lang.xml" and its buttons) opened through the navigator over a board, the backdrop dimming
// the board, drawn through the OpenGL renderer and saved for a person to
// look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Lang/Lang.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/dialogs/CommonDialog.h"
#include "support/GameGLFixture.h"

namespace {

using gametest::kScreenHeight;
using gametest::kScreenWidth;
using gltest::Near;

constexpr uint32_t kTiles[] = {0xFFE0533Cu, 0xFF3C8FE0u, 0xFF4CB85Au, 0xFFF2C94Cu};

// A board of bright tiles, so that the dimming shows.
class TileBoard : public widget::BaseBoard {
public:
    TileBoard() { SetHitRect(math::Rect{0, 0, kScreenWidth, kScreenHeight}); }
    QNResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer*) override {
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 11; ++col) {
                graphics->SetColor(gltest::ColorOf(kTiles[(row + col) % 4]));
                auto request =
                    graphics->DrawRect(static_cast<float>(col * 96), static_cast<float>(row * 96), 94.0f, 94.0f);
            }
        }
        return QN_OK;
    }
};

class CommonDialogGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = manager.get();
        // The question's texts, as the language file words them.
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        DialogNavigator::SetInstance(&navigator);
    }
    void TearDown() override {
        if (manager) static_cast<void>(manager->RemoveAllFrames(true, true));
        manager.reset();
        DialogNavigator::SetInstance(nullptr);
        lang::Lang::Instance()->Unload();
        GameGLTest::TearDown();
    }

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

    Frame(0xFF000000u, [&] {
        render::Graphics graphics(&render);
        EXPECT_EQ(manager->Draw(&graphics), QN_OK);
    });
    const std::vector<uint32_t> frame = Shot("game_exit_question");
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
