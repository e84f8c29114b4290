// The game screen of a level from the built data set, through the frame
// manager and the OpenGL renderer: the cluster's background, the panels,
// the chessboard with its chips and the HUD, saved for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml2.h>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameControl.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/field/FieldLinks.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "support/GameData.h"
#include "support/GameFieldPeer.h"
#include "support/GameGLFixture.h"
#include "support/ProfileStore.h"
#include "support/RecordingSoundSink.h"

namespace {

using gltest::Near;

constexpr uint32_t kClear = 0xFF000000u;

// Opens no dialog: there are none yet.
class NoLinks : public FieldLinks {
public:
    QNResultEnum OpenIngameMenu(IngameDialogListener*) override { return QN_FAIL; }
    QNResultEnum OpenLevelSummary(int, LevelResult*, LevelSummaryDialogListener*) override { return QN_OK; }
    void ShowLevelTutorial(int) override {}
    void ShowMainMenu() override {}
};

class GameScreenGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameData(&render, config));
        game::gConfig = &config;
        profile = std::make_unique<GameProfile>(*store.profiles);
        game::gProfile = profile.get();
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        render::ParticleSystem::Instance()->UnloadAtlases();
        profile.reset();
        GameGLTest::TearDown();
    }

    // The level played up to its first move, drawn and saved.
    std::vector<uint32_t> ShowLevel(int level, const std::string& look) {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        auto* screen = new GameScreen(level, &sounds, &links);
        EXPECT_EQ(screen->Init(), QN_OK);
        EXPECT_EQ(manager.AddFrame(screen, false, true, false), QN_OK);
        for (int i = 0; i < 300 && screen->GetField()->GetState() != GameField::State::Playing; ++i)
            EXPECT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
        EXPECT_EQ(screen->GetField()->GetState(), GameField::State::Playing);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
        Frame(kClear, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager.Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }

    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
    NoLinks links;
    GameConfig config;
    playtest::ProfileStore store;
    std::unique_ptr<GameProfile> profile;
};

TEST_F(GameScreenGLTest, TheFirstLevelAndALevelOfTheFifthCluster) {
    for (int level : {0, 80}) {
        SCOPED_TRACE(level);
        const std::vector<uint32_t> frame = ShowLevel(level, "game_screen_level_" + std::to_string(level + 1));
        EXPECT_FALSE(Near(At(frame, 5, 5), kClear, 4)) << "the background covers the screen";
        EXPECT_FALSE(Near(At(frame, 1019, 763), kClear, 4));
        EXPECT_FALSE(Near(At(frame, 576, 324), kClear, 4)) << "the board";
        EXPECT_FALSE(Near(At(frame, 150, 50), kClear, 4)) << "the score panel";
    }
}

// On a level with figure kinds the panel along the bottom shows each kind's
// slot: its bonus icon and meter stand out from the panel's cream. The bar's
// cap stands over the limit bar, not above the plate as a label.
TEST_F(GameScreenGLTest, ALevelWithFiguresShowsItsSlotsThroughThePanelsFrame) {
    int level = -1;
    for (std::size_t i = 0; i < config.levels.size() && level < 0; ++i)
        if (config.levels[i].figureCount > 0) level = static_cast<int>(i);
    ASSERT_GE(level, 0) << "no level has figures";
    const std::vector<uint32_t> frame = ShowLevel(level, "game_screen_figures");
    std::unique_ptr<file::ImageContainer> interfacePicture(
        file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
    ASSERT_TRUE(interfacePicture);
    auto centre = [&](const std::wstring& entry) {
        const base::ImageInfo* info = interfacePicture->GetImageInfo(entry);
        EXPECT_TRUE(info) << std::string(entry.begin(), entry.end());
        return info ? std::make_pair(static_cast<int>(info->rect.x + info->rect.width / 2),
                                     static_cast<int>(info->rect.y + info->rect.height / 2))
                    : std::make_pair(0, 0);
    };
    constexpr uint32_t kCream = 0xFFFFF4DCu;
    static const wchar_t* const icons[] = {L"", L"chain_light", L"lightning", L"chain_bomb", L"bomb"};
    const LevelConfig& row = config.levels[static_cast<std::size_t>(level)];
    for (int i = 0; i < row.figureCount; ++i) {
        const int kind = row.figureKinds[i];
        SCOPED_TRACE(kind);
        const std::wstring figure = L"tetris_bonuses/figure_" + std::to_wstring(kind) + L"/";
        const auto icon = centre(figure + icons[kind]);
        EXPECT_FALSE(Near(At(frame, icon.first, icon.second), kCream, 40)) << "the bonus icon";
        const auto track = centre(L"tetris_bonuses/" + std::to_wstring(kind) + L"/" + std::to_wstring(kind) + L"_1");
        EXPECT_FALSE(Near(At(frame, track.first, track.second), kCream, 40)) << "the meter";
        // The slot's first square, unlit, shows the figure's outline.
        const auto square = centre(figure + L"figure_" + std::to_wstring(kind) + L"_1");
        EXPECT_FALSE(Near(At(frame, square.first, square.second), kCream, 12)) << "the figure's outline";
    }
    // Left of its gem the cap has the bar's dark colours, not a label's cream.
    const auto cap = centre(L"frame/frame__up");
    const uint32_t dome = At(frame, cap.first - 20, cap.second + 2);
    for (int shift : {0, 8, 16}) EXPECT_LT(gltest::Channel(dome, shift), 140) << "the bar's cap " << gltest::Hex(dome);
}

// The widest screen, 1366 x 768, shows design x from -171 to 1195: the
// screen's layer moves right by 171 so that the window's pixels are those.
constexpr int kWideWidth = 1366;
constexpr float kWideLeft = 171.0f;

class WideGameScreenGLTest : public GameScreenGLTest {
protected:
    WideGameScreenGLTest() { screenWidth = kWideWidth; }

    // A new screen of the first level in the middle of the widest screen,
    // played until its field takes moves.
    void StartPlaying(GameField** field) {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        auto* screen = new GameScreen(0, &sounds, &links);
        ASSERT_EQ(screen->Init(), QN_OK);
        ASSERT_EQ(manager.AddFrame(screen, false, true, false), QN_OK);
        screen->GetLayer()->SetPosition(math::Vector3{kWideLeft, 0.0f, 0.0f});
        *field = screen->GetField();
        for (int i = 0; i < 300 && (*field)->GetState() != GameField::State::Playing; ++i)
            ASSERT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
        ASSERT_EQ((*field)->GetState(), GameField::State::Playing);
    }
};

// At a level's end the panels slide out before the summary opens over the
// field: none of them may hang at the screen's edge.
TEST_F(WideGameScreenGLTest, AfterTheSlideOutNoPanelPixelIsOnTheWidestScreen) {
    GameField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(&field));
    for (int i = 0; i < 30; ++i) ASSERT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
    // The whole screen for a person to look at, then the two panels alone
    // (with everything they hold) for the test.
    auto draw = [&](const std::string& look) {
        Frame(kClear, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager.Draw(&graphics), QN_OK);
        });
        SaveLook(look, 1);
        Frame(kClear, [&] {
            render::Graphics graphics(&render);
            support::GameFieldPeer peer(*field);
            EXPECT_EQ(peer.GetLeftPanel().Draw(&graphics), QN_OK);
            EXPECT_EQ(peer.GetRightPanel().Draw(&graphics), QN_OK);
        });
        SaveLook(look + "_panels", 1);
        return Read(0, 0, kWideWidth, gametest::kScreenHeight);
    };
    int lit = 0;
    for (uint32_t pixel : draw("game_screen_wide_playing"))
        if (!Near(pixel | 0xFF000000u, kClear, 4)) ++lit;
    EXPECT_GT(lit, 100000) << "the panels stand on the screen while the level is played";

    // The limit used up: its message, the slide-out, then the summary, which
    // these links leave unopened.
    field->OnTimeOut();
    for (int i = 0; i < 600 && field->GetState() != GameField::State::Summary; ++i)
        ASSERT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
    ASSERT_EQ(field->GetState(), GameField::State::Summary);
    const std::vector<uint32_t> frame = draw("game_screen_wide_slid_out");
    int left = kWideWidth, right = -1, count = 0;
    for (int y = 0; y < gametest::kScreenHeight; ++y) {
        for (int x = 0; x < kWideWidth; ++x) {
            if (Near(frame[static_cast<std::size_t>(y * kWideWidth + x)] | 0xFF000000u, kClear, 4)) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_EQ(count, 0) << "panel pixels from x " << left << " to " << right;
}

// The menu button stands in the top-right corner on the left panel: as the
// panels slide out it goes off from where it stands, never across the
// field to the other side.
TEST_F(WideGameScreenGLTest, DuringTheSlideOutTheMenuButtonLeavesFromWhereItStands) {
    GameField* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(&field));
    // The button alone, as it stands now (with the panel under it moved):
    // its leftmost column, or -1.
    auto leftEdge = [&] {
        auto* button = static_cast<gui::GameControl*>(field->GetHud().GetMenuButton());
        button->UpdateWorldTransformUpward();
        Frame(kClear, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(button->Draw(&graphics), QN_OK);
        });
        const std::vector<uint32_t> frame = Read(0, 0, kWideWidth, gametest::kScreenHeight);
        for (int x = 0; x < kWideWidth; ++x)
            for (int y = 0; y < gametest::kScreenHeight; ++y)
                if (!Near(frame[static_cast<std::size_t>(y * kWideWidth + x)] | 0xFF000000u, kClear, 40)) return x;
        return -1;
    };
    const int resting = leftEdge();
    ASSERT_GT(resting, kWideWidth / 2) << "the button stands on the right";
    field->OnTimeOut();
    for (int i = 0; i < 600 && field->GetState() != GameField::State::SlideOut; ++i)
        ASSERT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
    ASSERT_EQ(field->GetState(), GameField::State::SlideOut);
    int frames = 0;
    for (int i = 0; i < 60 && field->GetState() == GameField::State::SlideOut; ++i, ++frames) {
        SCOPED_TRACE(i);
        if (i == 9 || i == 12) {
            // The whole screen a few frames in, for a person to look at.
            Frame(kClear, [&] {
                render::Graphics graphics(&render);
                EXPECT_EQ(manager.Draw(&graphics), QN_OK);
            });
            SaveLook("game_screen_wide_sliding_out_" + std::to_string(i), 1);
        }
        const int edge = leftEdge();
        // The slides overshoot by 17 before they leave.
        if (edge >= 0) {
            EXPECT_GE(edge, resting - 20);
        }
        ASSERT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
    }
    EXPECT_GT(frames, 5) << "the slide-out is seen";
    EXPECT_EQ(field->GetState(), GameField::State::Summary);
}

// The level's end messages and the shuffle message, at every screen shape
// from the design's own 4:3 to the widest: halfway through its rest, each
// message's plate is whole inside the design area and centred in it.
TEST_F(WideGameScreenGLTest, EachMessageRestsOnItsPlateInTheMiddleOfTheDesignArea) {
    auto firstLevel = [&](bool time, std::size_t colours) {
        for (std::size_t i = 0; i < config.levels.size(); ++i) {
            const LevelConfig& row = config.levels[i];
            if ((row.moves == 0) == time && (colours == 0 || row.chipColours.size() == colours))
                return static_cast<int>(i);
        }
        return -1;
    };
    // Every quest done and a move reported; the time or the moves used up;
    // a board dealt without a path and a move reported.
    auto questsDone = [](GameField& field) {
        QuestPanel& quests = *field.GetHud().GetQuestPanel();
        for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
            quests.AddLuck(100000);
            static_cast<void>(quests.AddScore(10000000));
        }
        bool blocked = false;
        EXPECT_EQ(field.OnMoveFinished(&blocked), QN_OK);
    };
    auto limitUsedUp = [](GameField& field) { field.OnTimeOut(); };
    auto noPath = [](GameField& field) {
        ZorvekBoard& board = *field.GetBoard();
        const std::vector<int32_t> colours = board.GetHost()->GetLevelColours();
        ASSERT_EQ(colours.size(), 4u);
        for (int32_t col = 0; col < 8; ++col) {
            for (int32_t row = 0; row < 8; ++row) {
                ZorvekChip* chip = board.ChipAt(match3::CellCoord{col, row});
                ASSERT_TRUE(chip);
                const int32_t colour = colours[static_cast<std::size_t>((col + 2 * row) % 4)];
                ASSERT_EQ(chip->InitColour(&board, board.GetColourImage(colour), board.GetColourOffset(colour), colour),
                          QN_OK);
            }
        }
        board.RebuildGroups();
        ASSERT_FALSE(board.HasGroupOfThree());
        bool blocked = false;
        EXPECT_EQ(field.OnMoveFinished(&blocked), QN_OK);
    };
    const struct {
        const wchar_t* key;
        int level;
        std::function<void(GameField&)> bring;
    } cases[] = {{L"QuestsDone", firstLevel(false, 0), questsDone},
                 {L"MovesGone", firstLevel(false, 0), limitUsedUp},
                 {L"TimeGone", firstLevel(true, 0), limitUsedUp},
                 {L"ShuffleMessage", firstLevel(false, 4), noPath}};
    // The part of the design a screen shows, centred on the design: 4:3,
    // 16:10 and the widest.
    for (int shown : {1024, 1228, kWideWidth}) {
        const int left = (shown - 1024) / 2;
        for (const auto& c : cases) {
            const std::string key(c.key, c.key + std::wcslen(c.key));
            SCOPED_TRACE(key + " on a screen showing " + std::to_string(shown));
            ASSERT_GE(c.level, 0);
            static_cast<void>(manager.RemoveAllFrames(true, true));
            auto* screen = new GameScreen(c.level, &sounds, &links);
            ASSERT_EQ(screen->Init(), QN_OK);
            ASSERT_EQ(manager.AddFrame(screen, false, true, false), QN_OK);
            // As the screen's projection does: design x -left lands on the
            // window's first column, and the design area starts at x left.
            screen->GetLayer()->SetPosition(math::Vector3{static_cast<float>(left), 0.0f, 0.0f});
            GameField* field = screen->GetField();
            support::GameFieldPeer peer(*field);
            for (int i = 0; i < 300 && field->GetState() != GameField::State::Playing; ++i)
                ASSERT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
            ASSERT_EQ(field->GetState(), GameField::State::Playing);
            ASSERT_NO_FATAL_FAILURE(c.bring(*field));
            ASSERT_EQ(peer.GetMessageText(), c.key);
            // The rest lasts from 0.5 s to 1.8 s.
            for (int i = 0; i < 35; ++i) ASSERT_EQ(manager.OnUpdate(1.0f / 30.0f), QN_OK);
            ASSERT_EQ(peer.GetMessageText(), c.key);
            Frame(kClear, [&] {
                render::Graphics graphics(&render);
                EXPECT_EQ(manager.Draw(&graphics), QN_OK);
            });
            if (shown == kWideWidth) SaveLook("game_screen_message_" + key, 1);
            // The message alone: its plate (the faint shadow left out).
            Frame(kClear, [&] {
                render::Graphics graphics(&render);
                EXPECT_EQ(peer.GetMessage()->Draw(&graphics), QN_OK);
            });
            const std::vector<uint32_t> frame = Read(0, 0, kWideWidth, gametest::kScreenHeight);
            int x0 = kWideWidth, x1 = -1, y0 = gametest::kScreenHeight, y1 = -1;
            for (int y = 0; y < gametest::kScreenHeight; ++y) {
                for (int x = 0; x < kWideWidth; ++x) {
                    if (Near(frame[static_cast<std::size_t>(y * kWideWidth + x)] | 0xFF000000u, kClear, 60)) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
            ASSERT_GE(x1, 0) << "nothing drawn";
            const std::string drawn = "plate from (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to (" +
                                      std::to_string(x1) + ", " + std::to_string(y1) + ")";
            EXPECT_GE(x0, left) << drawn;
            EXPECT_LE(x1, left + 1023) << drawn;
            EXPECT_GE(y0, 0) << drawn;
            EXPECT_LE(y1, gametest::kScreenHeight - 1) << drawn;
            EXPECT_NEAR((x0 + x1) / 2.0, left + 511.5, 4.0) << drawn;
            EXPECT_NEAR((y0 + y1) / 2.0, 383.5, 4.0) << drawn;
        }
    }
}

}  // namespace

// The level as the game draws it, frames drawn only where they changed: the
// clouds drift, the chips glint and the dust floats; each such frame is the
// picture the same moment drawn whole gives.
TEST_F(GameScreenGLTest, ALevelDrawnWhereItChangesIsTheWholeFramesPicture) {
    ASSERT_NO_FATAL_FAILURE(ShowLevel(0, "game_screen_partial_start"));
    render.SetSkipUnchangedFrames(true);
    auto frame = [&](float dt) {
        EXPECT_EQ(manager.OnUpdate(dt), QN_OK);
        Frame(kClear, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager.Draw(&graphics), QN_OK);
        });
    };
    const uint64_t partialBefore = render.GetPartialFrameCount();
    int compared = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(frame(1.0f / 20.0f));
        if (i % 8 != 7) continue;
        const std::vector<uint32_t> drawn = Read(0, 0, gametest::kScreenWidth, gametest::kScreenHeight);
        // The same moment again, whole.
        render.ForceFullFrame();
        ASSERT_NO_FATAL_FAILURE(frame(0.0f));
        const std::vector<uint32_t> whole = Read(0, 0, gametest::kScreenWidth, gametest::kScreenHeight);
        std::size_t differ = 0, first = whole.size();
        for (std::size_t n = 0; n < whole.size(); ++n)
            if (drawn[n] != whole[n] && differ++ == 0) first = n;
        EXPECT_EQ(differ, 0u) << "first at (" << first % gametest::kScreenWidth << ", "
                              << first / gametest::kScreenWidth << ")";
        ++compared;
    }
    EXPECT_EQ(compared, 5);
    EXPECT_GE(render.GetPartialFrameCount() - partialBefore, 20u) << "most frames were drawn in part";
    SaveLook("game_screen_partial_end", 1);
}
