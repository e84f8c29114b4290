#pragma once

// Levels of the built data set played headless, over the null renderer,
// through the frame manager's pointer entry points, from the panels
// sliding in to the level summary: the fixture the game field's tests share.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/field/FieldLinks.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/hud/TimeLine.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/slot/SlotRandom.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "support/BoardPaths.h"
#include "support/Clicks.h"
#include "support/GameData.h"
#include "support/GameFieldPeer.h"
#include "support/NullRender.h"
#include "support/ProfileStore.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/BuiltDataSet.h"

// The field's states by name in failure messages.
inline std::ostream& operator<<(std::ostream& out, GameField::State state) {
    return out << base::ToNarrow(GameField::GetStateName(state), base::ENCODING_UTF8);
}

namespace fieldtest {

using match3::CellCoord;
using State = GameField::State;

// The dialogs the level opens, recorded; none of them exists here.
class RecordingLinks : public FieldLinks {
public:
    QNResultEnum OpenIngameMenu(IngameDialogListener* listener) override {
        ++menus;
        if (realMenu) return through->OpenIngameMenu(listener);
        return menuResult;
    }
    QNResultEnum OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener) override {
        summaries.push_back(level);
        lastResult = *result;
        summaryListener = listener;
        if (realSummary) return through->OpenLevelSummary(level, result, listener);
        return QN_OK;
    }
    void ShowLevelTutorial(int level) override { tutorials.push_back(level); }
    void ShowMainMenu() override { ++mainMenus; }

    int menus = 0;
    QNResultEnum menuResult = QN_FAIL;
    // The game's own menu and summary, through the links that open them
    // (the screens' tests give them).
    bool realMenu = false;
    bool realSummary = false;
    std::vector<int> summaries;
    LevelResult lastResult;
    LevelSummaryDialogListener* summaryListener = nullptr;
    std::vector<int> tutorials;
    int mainMenus = 0;
    FieldLinks* through = nullptr;
};

class GameFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const std::string& game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(game);
        ASSERT_EQ(render.initResult, QN_OK);
        game::gRender = &render;
        game::gFrameManager = &manager;
        game::gUiSounds = &sounds;
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameFonts(&render));
        ASSERT_NO_FATAL_FAILURE(playtest::LoadGameData(&render, config));
        game::gConfig = &config;
        profile = std::make_unique<GameProfile>(*store.profiles);
        game::gProfile = profile.get();
    }
    void TearDown() override {
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
        render::ParticleSystem::Instance()->UnloadAtlases();
        game::ClearPublished();
        profile.reset();
    }

    void Open(int level) {
        screen = new GameScreen(level, &sounds, &links);
        ASSERT_EQ(screen->Init(), QN_OK);
        ASSERT_EQ(manager.AddFrame(screen, false, true, false), QN_OK);
    }
    GameField& Field() { return *screen->GetField(); }
    const FieldHud& Hud() { return Field().GetHud(); }
    support::GameFieldPeer Peer() { return support::GameFieldPeer(Field()); }
    ZorvekBoard& Board() { return *Field().GetBoard(); }
    void Frame(float dt = 1.0f / 30.0f) { ASSERT_EQ(manager.OnUpdate(dt), QN_OK); }

    // The longest path the board allows now.
    std::vector<CellCoord> LongestPath() { return support::LongestPath(Board()); }
    // Press, drag and release through the frame manager, at the cells'
    // centres on the screen.
    void Drag(const std::vector<CellCoord>& cells) { support::DragPath(manager, Board(), cells); }
    bool ReadyForAMove() {
        return Field().GetState() == GameField::State::Playing && Board().GetExecutions().empty() &&
               !Board().IsBlocked() && !Board().IsAppearing();
    }
    // Plays until the summary opens (false after maxSeconds of game time).
    bool PlayToSummary(float maxSeconds, int* moves) {
        for (float t = 0.0f; t < maxSeconds; t += 1.0f / 30.0f) {
            if (Field().GetState() == GameField::State::Summary) return true;
            if (ReadyForAMove()) {
                const std::vector<CellCoord> path = LongestPath();
                if (path.size() >= 3) {
                    Drag(path);
                    if (::testing::Test::HasFatalFailure()) return false;
                    ++*moves;
                }
            }
            Frame();
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return Field().GetState() == GameField::State::Summary;
    }
    int FirstLevel(bool timeLevel) const {
        for (std::size_t i = 0; i < config.levels.size(); ++i)
            if ((config.levels[i].moves == 0) == timeLevel) return static_cast<int>(i);
        return -1;
    }
    // The first moves level with a slot machine (four colours) and figures,
    // so that its finale flies meteors; with unpaid, one whose quests no
    // payout advances (no score or slot-win quest).
    int FirstSlotLevel(bool unpaid = false) const {
        for (std::size_t i = 0; i < config.levels.size(); ++i) {
            const LevelConfig& row = config.levels[i];
            if (row.moves == 0 || row.chipColours.size() != 4 || row.figureCount == 0) continue;
            if (unpaid && (row.HasQuest(QUEST_SCORE) || row.HasQuest(QUEST_SLOT_WINS))) continue;
            return static_cast<int>(i);
        }
        return -1;
    }
    // The first time level with a slot machine (four colours).
    int FirstTimeSlotLevel() const {
        for (std::size_t i = 0; i < config.levels.size(); ++i)
            if (config.levels[i].moves == 0 && config.levels[i].chipColours.size() == 4) return static_cast<int>(i);
        return -1;
    }
    bool RunUntilState(GameField::State state, float maxSeconds = 60.0f) {
        for (float t = 0.0f; t < maxSeconds && Field().GetState() != state; t += 1.0f / 30.0f) {
            Frame();
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return Field().GetState() == state;
    }
    void Click(ZorvekButton* button) { support::ClickAt(manager, support::CentreOf(*button)); }
    // Seeds the slot machines' generator so that the next spins (each draws
    // a stop for every reel a machine can have) show only the given kinds on
    // their reels, and each of shown on one at least.
    void SeedNextSpin(std::size_t reels, const std::set<int>& kinds, int spins = 1, const std::set<int>& shown = {}) {
        for (uint32_t seed = 1; seed < 100000; ++seed) {
            SlotRandom probe;
            probe.Seed(seed);
            bool fits = true;
            std::set<int> missing = shown;
            for (int draw = 0; draw < spins * SlotMachine::kMaxReels; ++draw) {
                const auto reel = static_cast<std::size_t>(draw % SlotMachine::kMaxReels);
                const int kind = probe.NextStop() % 4;
                fits = fits && (reel >= reels || kinds.count(kind) > 0);
                if (reel < reels) missing.erase(kind);
            }
            if (fits && missing.empty()) {
                SlotRandom::Shared().Seed(seed);
                return;
            }
        }
        FAIL() << "no seed spins only those kinds";
    }
    // Every colour cell filled: the reels start at once.
    void Spin() {
        for (int32_t colour = 1; colour <= 4; ++colour) Field().GetSlotMachine()->AddChips(colour, 1000);
    }
    void UseUpMoves() {
        while (!Hud().GetLimitBar()->IsOutOfMoves()) Hud().GetLimitBar()->CountMove();
    }
    // Every chip recoloured so that no two neighbours match: no path.
    void DealBoardWithoutAPath() {
        const std::vector<int32_t> colours = Board().GetHost()->GetLevelColours();
        ASSERT_EQ(colours.size(), 4u);
        for (int32_t col = 0; col < 8; ++col) {
            for (int32_t row = 0; row < 8; ++row) {
                ZorvekChip* chip = Board().ChipAt(CellCoord{col, row});
                ASSERT_TRUE(chip);
                const int32_t colour = colours[static_cast<std::size_t>((col + 2 * row) % 4)];
                ASSERT_EQ(
                    chip->InitColour(&Board(), Board().GetColourImage(colour), Board().GetColourOffset(colour), colour),
                    QN_OK);
            }
        }
        Board().RebuildGroups();
        ASSERT_FALSE(Board().HasGroupOfThree());
    }
    // The field's effects that loop, counted with the board at rest (no
    // glint starts while input is locked) once the short ones have ended.
    std::size_t LoopingEffectsAtRest() {
        Peer().SetInputLocked(true);
        for (int i = 0; i < 30 * 20; ++i) Frame();
        const std::size_t live = Peer().GetEffects().GetLiveCount();
        Peer().SetInputLocked(false);
        return live;
    }

    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    support::NullRender render;
    widget::FrameManager manager;
    support::RecordingSoundSink sounds;
    RecordingLinks links;
    GameConfig config;
    playtest::ProfileStore store;
    std::unique_ptr<GameProfile> profile;
    GameScreen* screen = nullptr;
};

}  // namespace fieldtest
