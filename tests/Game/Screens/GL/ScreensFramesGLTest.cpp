// The game's own screens drawn frame by frame as the game draws them, with
// its still layers in pictures and its unchanged frames skipped or drawn in
// part, and again with both shortcuts off: the main menu, the options over
// it, the level map opening and closing. (A level's dust is scattered by a
// random source the walk does not start again, so two walks through a level
// differ in it; the level waits for that.) Every frame is the same but inside the box of
// the menu's translucent picture (ground, bushes and beams), which is
// blended once where its layers are blended one after another, each result
// rounded: there it may differ by 2 levels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/CachedLayer.h"
#include "Core/Math/Random.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"
#include "Game/Screens/app/MainMenu.h"
#include "support/CaseName.h"
#include "support/GameGLFixture.h"
#include "support/PublishedGameData.h"
#include "support/RecordingSoundSink.h"

namespace {

constexpr uint32_t kClear = 0xFF000000u;
constexpr float kStep = 1.0f / 30.0f;

// The game's moves between the menu and a level, as the game makes them:
// the board replaced in the frame manager.
class BoardRoutes : public ScreenRoutes {
public:
    explicit BoardRoutes(widget::FrameManager& manager) : mManager(manager) {}
    QNResultEnum Play() override { return QN_OK; }
    QNResultEnum StartLevel(int level) override {
        game::gMainMenuCurrent = false;
        return SetBoard(new GameScreen(level, nullptr, &mLinks));
    }
    QNResultEnum ShowMainMenu(bool, bool active) override {
        game::gMainMenuCurrent = true;
        auto* menu = new MainMenu();
        if (QNResultEnum r = SetBoard(menu)) return r;
        menu->SetActive(active);
        return QN_OK;
    }
    widget::Frame* board = nullptr;

private:
    QNResultEnum SetBoard(widget::BaseBoard* next) {
        if (board) static_cast<void>(mManager.RemoveFrame(board, true, true));
        board = next;
        if (QNResultEnum r = next->Init()) return r;
        return mManager.AddFrame(next, false, true, false);
    }
    widget::FrameManager& mManager;
    FieldDialogLinks mLinks;
};

class ScreensFramesGLTest : public gametest::GameGLTest, protected support::PublishedGameData {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        ASSERT_NO_FATAL_FAILURE(LoadBuiltGameData(&render));
    }
    void TearDown() override {
        layer::CachedLayer::SetCaching(true);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
        game::gScreenRoutes = nullptr;
        WithdrawGameData();
        GameGLTest::TearDown();
    }

    // The top dialog, closed.
    void CloseDialog() {
        for (auto at = manager.GetFrames().rbegin(); at != manager.GetFrames().rend(); ++at) {
            if (auto* dialog = dynamic_cast<widget::Dialog*>(at->frame)) {
                EXPECT_EQ(dialog->Close(true), QN_OK);
                return;
            }
        }
        ADD_FAILURE() << "no dialog to close";
    }

    // Every frame of the walk through the screens, read.
    std::vector<std::vector<uint32_t>> Walk(bool shortcuts, const std::string& look) {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        layer::CachedLayer::SetCaching(shortcuts);
        render.SetSkipUnchangedFrames(true);
        render.ForceFullFrame();
        math::RandomSeed() = 1;
        PublishGameData();
        DialogNavigator navigator;
        DialogNavigator::SetInstance(&navigator);
        BoardRoutes routes(manager);
        game::gScreenRoutes = &routes;
        std::vector<std::vector<uint32_t>> frames;
        const struct {
            const char* name;
            std::function<QNResultEnum()> act;
            int frames;
        } steps[] = {
            {"main menu", [&] { return routes.ShowMainMenu(false, true); }, 20},
            {"options", [&] { return navigator.OpenOptions(nullptr); }, 20},
            {"options closed",
             [&] {
                 CloseDialog();
                 return QN_OK;
             },
             20},
            {"level map", [&] { return navigator.OpenLevelSelect(nullptr); }, 20},
            {"level map closed",
             [&] {
                 CloseDialog();
                 return QN_OK;
             },
             20},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            EXPECT_EQ(step.act(), QN_OK);
            for (int i = 0; i < step.frames; ++i) {
                EXPECT_EQ(manager.OnUpdate(kStep), QN_OK);
                Frame(kClear, [&] {
                    render::Graphics graphics(&render);
                    EXPECT_EQ(manager.Draw(&graphics), QN_OK);
                });
                frames.push_back(Read(0, 0, gametest::kScreenWidth, gametest::kScreenHeight));
            }
            SaveLook(look + "_" + support::CaseName(step.name), 1);
        }
        static_cast<void>(manager.RemoveAllFrames(true, true));
        game::gScreenRoutes = nullptr;
        DialogNavigator::SetInstance(nullptr);
        return frames;
    }

    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
};

TEST_F(ScreensFramesGLTest, EveryFrameWithItsShortcutsIsTheFramePlainDrawingGives) {
    const std::vector<std::vector<uint32_t>> shortcut = Walk(true, "screens_frames_shortcuts");
    const std::vector<std::vector<uint32_t>> plain = Walk(false, "screens_frames_plain");
    ASSERT_EQ(shortcut.size(), plain.size());
    // The menu's translucent picture: its entries' box.
    const std::unique_ptr<file::ImageContainer> picture(
        file::FileManager::Instance()->OpenImageContainer(MainMenu::kPicture));
    ASSERT_TRUE(picture);
    int x0 = gametest::kScreenWidth, y0 = gametest::kScreenHeight, x1 = 0, y1 = 0;
    for (const wchar_t* entry : {L"back/ground", L"middle/bushes", L"middle/light1", L"middle/light2"}) {
        const base::ImageInfo* info = picture->GetImageInfo(entry);
        ASSERT_NE(info, nullptr);
        x0 = std::min(x0, info->rect.x);
        y0 = std::min(y0, info->rect.y);
        x1 = std::max(x1, info->rect.x + info->rect.width);
        y1 = std::max(y1, info->rect.y + info->rect.height);
    }
    int inBox = 0;
    for (std::size_t n = 0; n < plain.size(); ++n) {
        std::size_t differ = 0, first = plain[n].size();
        int most = 0;
        for (std::size_t i = 0; i < plain[n].size(); ++i) {
            const uint32_t a = shortcut[n][i] | 0xFF000000u, b = plain[n][i] | 0xFF000000u;
            if (a == b) continue;
            const int x = static_cast<int>(i) % gametest::kScreenWidth,
                      y = static_cast<int>(i) / gametest::kScreenWidth;
            int levels = 0;
            for (int shift : {0, 8, 16})
                levels = std::max(levels, std::abs(gltest::Channel(a, shift) - gltest::Channel(b, shift)));
            if (x >= x0 && x < x1 && y >= y0 && y < y1 && levels <= 2) {
                ++inBox;
                continue;
            }
            most = std::max(most, levels);
            if (differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0u) << "frame " << n << ": first at (" << first % gametest::kScreenWidth << ", "
                              << first / gametest::kScreenWidth << "), most " << most << " levels";
    }
    RecordProperty("PixelsInThePicturesBox", inBox);
}

}  // namespace
