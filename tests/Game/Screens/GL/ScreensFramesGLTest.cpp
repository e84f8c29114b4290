// The game's own screens drawn frame by frame as the game draws them, with
// its still layers in pictures and its unchanged frames skipped or drawn in
// part, and again with both shortcuts off: the main menu, the options over
// it, the level map opening and closing, a level started and played and the
// in-game menu over it. Both walks start every random source again (the
// board's, the slot machine's and the dust's), so they play the same. Every
// frame is the same but inside the box of the menu's translucent picture
// (ground, bushes and beams), which is blended once where its layers are
// blended one after another, each result rounded: there it may differ by 2
// levels. The same holds, on a shorter walk (the main menu, the level map
// opening and closing, a level started), in the game's layouts where a design pixel is not a
// screen pixel: drawn into a target half a pixel off, and scaled straight
// onto a screen lower than the design.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/CachedLayer.h"
#include "Core/Math/Random.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/PixelGrid.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Fx/Random.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/hud/FieldHud.h"
#include "Game/Play/slot/SlotRandom.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"
#include "Game/Screens/app/MainMenu.h"
#include "Game/Screens/dialogs/TutorialDialog.h"
#include "support/BoardPaths.h"
#include "support/CaseName.h"
#include "support/Clicks.h"
#include "support/GameGLFixture.h"
#include "support/PublishedGameData.h"
#include "support/RecordingSoundSink.h"

namespace {

constexpr uint32_t kClear = 0xFF000000u;
constexpr float kStep = 1.0f / 30.0f;
// Through the panels sliding in, the chips dropping in and the start text.
constexpr int kLevelStartFrames = 150;
constexpr int kPlayFrames = 150;
// The level's start in the short walk: its panels and chips in.
constexpr int kShortLevelFrames = 60;

// A frame kept small while the other walk is drawn.
std::vector<Bytef> Pack(const std::vector<uint32_t>& frame) {
    uLongf size = compressBound(static_cast<uLong>(frame.size() * sizeof(uint32_t)));
    std::vector<Bytef> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(frame.data()),
                        static_cast<uLong>(frame.size() * sizeof(uint32_t)), 1),
              Z_OK);
    packed.resize(size);
    return packed;
}

std::vector<uint32_t> Unpack(const std::vector<Bytef>& packed, std::size_t pixels) {
    std::vector<uint32_t> frame(pixels);
    uLongf size = static_cast<uLongf>(pixels * sizeof(uint32_t));
    EXPECT_EQ(
        uncompress(reinterpret_cast<Bytef*>(frame.data()), &size, packed.data(), static_cast<uLong>(packed.size())),
        Z_OK);
    EXPECT_EQ(size, pixels * sizeof(uint32_t));
    return frame;
}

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

    // The walk through the screens: each frame read is handed on, in order.
    // The short walk takes fewer steps, and fewer frames of some.
    void Walk(bool shortcuts, bool shortWalk, const std::string& look,
              const std::function<void(std::vector<uint32_t>)>& take) {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        layer::CachedLayer::SetCaching(shortcuts);
        render.SetSkipUnchangedFrames(true);
        render.ForceFullFrame();
        math::RandomSeed() = 1;
        SlotRandom::Shared().Seed(1);
        fx::Random::RestartProcessSeeds();
        PublishGameData();
        DialogNavigator navigator;
        DialogNavigator::SetInstance(&navigator);
        BoardRoutes routes(manager);
        game::gScreenRoutes = &routes;
        // A moves level without a lesson: nothing stands over its board.
        int level = -1;
        for (std::size_t i = 0; i < config.levels.size() && level < 0; ++i)
            if (config.levels[i].moves > 0 && !LevelHasTutorial(static_cast<int>(i))) level = static_cast<int>(i);
        ASSERT_GE(level, 0) << "every moves level has a lesson";
        auto field = [&]() -> GameField* {
            auto* screen = dynamic_cast<GameScreen*>(routes.board);
            return screen ? screen->GetField() : nullptr;
        };
        // Before each frame of the level's play, the longest path is dragged
        // whenever the board takes a move.
        int moves = 0;
        auto play = [&] {
            GameField* f = field();
            ASSERT_TRUE(f);
            ZorvekBoard* board = f->GetBoard();
            ASSERT_TRUE(board);
            if (f->GetState() != GameField::State::Playing || !board->GetExecutions().empty() || board->IsBlocked() ||
                board->IsAppearing())
                return;
            const std::vector<match3::CellCoord> path = support::LongestPath(*board);
            if (path.size() < 3) return;
            support::DragPath(manager, *board, path);
            ++moves;
        };
        // Frames in the whole walk and in the short one (0: left out).
        const struct {
            const char* name;
            std::function<QNResultEnum()> act;
            int frames;
            int shortFrames;
            std::function<void()> before;
        } steps[] = {
            {"main menu", [&] { return routes.ShowMainMenu(false, true); }, 20, 20, nullptr},
            {"options", [&] { return navigator.OpenOptions(nullptr); }, 20, 0, nullptr},
            {"options closed",
             [&] {
                 CloseDialog();
                 return QN_OK;
             },
             20, 0, nullptr},
            {"level map", [&] { return navigator.OpenLevelSelect(nullptr); }, 20, 20, nullptr},
            {"level map closed",
             [&] {
                 CloseDialog();
                 return QN_OK;
             },
             20, 10, nullptr},
            {"level started", [&] { return routes.StartLevel(level); }, kLevelStartFrames, kShortLevelFrames, nullptr},
            {"level played", [] { return QN_OK; }, kPlayFrames, 0, play},
            {"in-game menu",
             [&] {
                 GameField* f = field();
                 if (!f) return QN_FAIL;
                 support::ClickAt(manager, support::CentreOf(*f->GetHud().GetMenuButton()));
                 return f->IsMenuOpen() ? QN_OK : QN_FAIL;
             },
             20, 0, nullptr},
        };
        for (const auto& step : steps) {
            const int frames = shortWalk ? step.shortFrames : step.frames;
            if (frames == 0) continue;
            SCOPED_TRACE(step.name);
            EXPECT_EQ(step.act(), QN_OK);
            for (int i = 0; i < frames; ++i) {
                if (step.before) {
                    ASSERT_NO_FATAL_FAILURE(step.before());
                }
                EXPECT_EQ(manager.OnUpdate(kStep), QN_OK);
                DesignFrame(kClear, [&](render::Graphics& graphics) { EXPECT_EQ(manager.Draw(&graphics), QN_OK); });
                take(ReadDesign());
                if (i == frames / 2 && step.before) SaveLook(look + "_" + support::CaseName(step.name) + "_middle", 1);
            }
            SaveLook(look + "_" + support::CaseName(step.name), 1);
        }
        if (!shortWalk) {
            EXPECT_GE(moves, 2) << "the level was played";
        }
        static_cast<void>(manager.RemoveAllFrames(true, true));
        game::gScreenRoutes = nullptr;
        DialogNavigator::SetInstance(nullptr);
    }

    // Both walks, frame by frame: the same but inside the box of the
    // menu's translucent picture, within 2 levels there.
    void CompareWalks(bool shortWalk, const std::string& look) {
        std::vector<std::vector<Bytef>> shortcut;
        ASSERT_NO_FATAL_FAILURE(Walk(true, shortWalk, look + "_shortcuts",
                                     [&](std::vector<uint32_t> frame) { shortcut.push_back(Pack(frame)); }));
        // The menu's translucent picture: its entries' box, on the pixels
        // the design is drawn into.
        const std::unique_ptr<file::ImageContainer> picture(
            file::FileManager::Instance()->OpenImageContainer(MainMenu::kPicture));
        ASSERT_TRUE(picture);
        render::PixelGrid grid;
        ASSERT_TRUE(render::PixelGrid::OfFrames(render, grid));
        const int width = DesignWidth(), height = DesignHeight();
        int x0 = width, y0 = height, x1 = 0, y1 = 0;
        for (const wchar_t* entry : {L"back/ground", L"middle/bushes", L"middle/light1", L"middle/light2"}) {
            const base::ImageInfo* info = picture->GetImageInfo(entry);
            ASSERT_NE(info, nullptr);
            const math::IntRect& rect = info->rect;
            x0 = std::min(x0, static_cast<int>(std::floor(grid.PixelX(static_cast<float>(rect.x)))));
            y0 = std::min(y0, static_cast<int>(std::floor(grid.PixelY(static_cast<float>(rect.y)))));
            x1 = std::max(x1, static_cast<int>(std::ceil(grid.PixelX(static_cast<float>(rect.x + rect.width)))));
            y1 = std::max(y1, static_cast<int>(std::ceil(grid.PixelY(static_cast<float>(rect.y + rect.height)))));
        }
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::size_t n = 0;
        int inBox = 0, mostInBox = 0, framesDiffering = 0, mostAnywhere = 0;
        std::size_t differing = 0;
        ASSERT_NO_FATAL_FAILURE(Walk(false, shortWalk, look + "_plain", [&](std::vector<uint32_t> plain) {
            ASSERT_LT(n, shortcut.size()) << "the plain walk drew more frames";
            const std::vector<uint32_t> cut = Unpack(shortcut[n], pixels);
            ASSERT_EQ(plain.size(), cut.size());
            std::size_t differ = 0, first = plain.size();
            int most = 0;
            for (std::size_t i = 0; i < plain.size(); ++i) {
                const uint32_t a = cut[i] | 0xFF000000u, b = plain[i] | 0xFF000000u;
                if (a == b) continue;
                const int x = static_cast<int>(i % static_cast<std::size_t>(width));
                const int y = static_cast<int>(i / static_cast<std::size_t>(width));
                int levels = 0;
                for (int shift : {0, 8, 16})
                    levels = std::max(levels, std::abs(gltest::Channel(a, shift) - gltest::Channel(b, shift)));
                if (x >= x0 && x < x1 && y >= y0 && y < y1 && levels <= 2) {
                    ++inBox;
                    mostInBox = std::max(mostInBox, levels);
                    continue;
                }
                most = std::max(most, levels);
                if (differ++ == 0) first = i;
            }
            EXPECT_EQ(differ, 0u) << "frame " << n << ": first at (" << first % static_cast<std::size_t>(width) << ", "
                                  << first / static_cast<std::size_t>(width) << "), most " << most << " levels";
            framesDiffering += differ > 0 ? 1 : 0;
            differing += differ;
            mostAnywhere = std::max(mostAnywhere, most);
            ++n;
        }));
        EXPECT_EQ(n, shortcut.size());
        RecordProperty("FramesCompared", static_cast<int>(n));
        RecordProperty("FramesDiffering", framesDiffering);
        RecordProperty("PixelsDiffering", static_cast<int>(differing));
        RecordProperty("MostLevelsDiffering", mostAnywhere);
        RecordProperty("PixelsInThePicturesBox", inBox);
        RecordProperty("MostLevelsInThePicturesBox", mostInBox);
    }

    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
};

TEST_F(ScreensFramesGLTest, EveryFrameWithItsShortcutsIsTheFramePlainDrawingGives) {
    CompareWalks(false, "screens_frames");
}

// In the game's layouts where a design pixel is not a screen pixel.
class ScreensFramesLayoutGLTest : public ScreensFramesGLTest,
                                  public ::testing::WithParamInterface<gltest::ScreenOutput> {
protected:
    void SetUp() override {
        laidOut = &GetParam();
        ASSERT_NO_FATAL_FAILURE(ScreensFramesGLTest::SetUp());
        // The game covers what its layout shows.
        game::gVisibleArea = layout.visible;
    }
    void TearDown() override {
        game::gVisibleArea = kDesignArea;
        ScreensFramesGLTest::TearDown();
    }
    static constexpr math::Rect kDesignArea{0.0f, 0.0f, 1024.0f, 768.0f};
};

TEST_P(ScreensFramesLayoutGLTest, EveryFrameWithItsShortcutsIsTheFramePlainDrawingGives) {
    CompareWalks(true, "screens_frames_" + support::CaseName(GetParam().what));
}

// Through a target half a pixel off, and scaled straight onto the screen.
INSTANTIATE_TEST_SUITE_P(Layouts, ScreensFramesLayoutGLTest,
                         ::testing::Values(gltest::kLayoutOutputs[1], gltest::kLayoutOutputs[2]),
                         support::NameByWhat());

}  // namespace
