// Levels of the built data set played headless, over the null renderer,
// through the frame manager's pointer entry points, from the panels
// sliding in to the level summary.

#include "Game/Play/field/GameField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Core/Base/Strings.h"
#include "Core/Lang/Lang.h"
#include "Core/Layer/SceneLWLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/field/BoardDump.h"
#include "Game/Play/field/GameMovie.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/field/PathExecution.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/hud/LimitBar.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/slot/SlotRandom.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"
#include "Game/Screens/levels/IngameDialog.h"
#include "GameData.h"
#include "ProfileStore.h"
#include "Sheets.h"
#include "support/Clicks.h"
#include "support/NullRender.h"
#include "support/RecordingLogOutput.h"
#include "support/RecordingSoundSink.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/BuiltDataSet.h"

// The field's states by name in failure messages.
std::ostream& operator<<(std::ostream& out, GameField::State state) {
    return out << base::ToNarrow(GameField::GetStateName(state), base::ENCODING_UTF8);
}

namespace {

using match3::CellCoord;
using State = GameField::State;

// The dialogs the level opens, recorded; none of them exists here.
class RecordingLinks : public FieldDialogLinks {
public:
    QNResultEnum OpenIngameMenu(IngameDialogListener* listener) override {
        ++menus;
        if (realMenu) return FieldDialogLinks::OpenIngameMenu(listener);
        return menuResult;
    }
    QNResultEnum OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener) override {
        summaries.push_back(level);
        lastResult = *result;
        summaryListener = listener;
        return QN_OK;
    }
    void ShowLevelTutorial(int level) override { tutorials.push_back(level); }
    void ShowMainMenu() override { ++mainMenus; }

    int menus = 0;
    QNResultEnum menuResult = QN_FAIL;
    // The game's own menu through the navigator.
    bool realMenu = false;
    std::vector<int> summaries;
    LevelResult lastResult;
    LevelSummaryDialogListener* summaryListener = nullptr;
    std::vector<int> tutorials;
    int mainMenus = 0;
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
        if (DialogNavigator::Instance() == &navigator) DialogNavigator::SetInstance(nullptr);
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
    ZorvekBoard& Board() { return *Field().GetBoard(); }
    void Frame(float dt = 1.0f / 30.0f) { ASSERT_EQ(manager.OnUpdate(dt), QN_OK); }

    // The longest path the board allows now, found by a bounded search
    // through each group of three or more.
    std::vector<CellCoord> LongestPath() {
        std::vector<CellCoord> best;
        for (const auto& group : Board().GetGroups()) {
            if (group->GetMembers().size() < 3) continue;
            std::set<CellCoord> members;
            for (const auto& m : group->GetMembers()) members.insert(m.first);
            int budget = 4000;
            for (const CellCoord& start : members) {
                std::vector<CellCoord> path{start};
                std::set<CellCoord> used{start};
                Search(members, path, used, best, budget);
            }
        }
        return best;
    }
    void Search(const std::set<CellCoord>& members, std::vector<CellCoord>& path, std::set<CellCoord>& used,
                std::vector<CellCoord>& best, int& budget) {
        if (path.size() > best.size()) best = path;
        if (--budget <= 0) return;
        const CellCoord last = path.back();
        const CellCoord steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const CellCoord& s : steps) {
            const CellCoord next{last.col + s.col, last.row + s.row};
            if (!members.count(next) || used.count(next)) continue;
            path.push_back(next);
            used.insert(next);
            Search(members, path, used, best, budget);
            used.erase(next);
            path.pop_back();
        }
    }
    // Press, drag and release through the frame manager, at the cells'
    // centres on the screen.
    void Drag(const std::vector<CellCoord>& cells) {
        auto at = [&](const CellCoord& cell) {
            const math::Vector3 p = Board().GetCell(cell).position;
            return input::Point{p.x, p.y};
        };
        ASSERT_EQ(manager.OnMouseMove(at(cells.front())), QN_OK);
        ASSERT_EQ(manager.OnMouseDown(at(cells.front()), 1), QN_OK);
        for (std::size_t i = 1; i < cells.size(); ++i) ASSERT_EQ(manager.OnMouseDrag(at(cells[i])), QN_OK);
        ASSERT_EQ(manager.OnMouseUp(at(cells.back()), 1), QN_OK);
    }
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
    // The level's dialogs through the game's own navigator.
    void UseRealMenu() {
        DialogNavigator::SetInstance(&navigator);
        links.realMenu = true;
    }
    // Opens the in-game menu from its button and waits for it to be shown.
    IngameDialog* OpenMenu() {
        EXPECT_EQ(Field().OnClick(static_cast<widget::Button*>(Field().GetMenuButton())), QN_OK);
        for (int i = 0; i < 60; ++i) {
            Frame();
            auto* menu = dynamic_cast<IngameDialog*>(manager.GetFrames().back().frame);
            if (menu && !menu->IsDisabled()) return menu;
        }
        return nullptr;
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
        while (!Field().GetTimeLine()->IsOutOfMoves()) Field().GetTimeLine()->CountMove();
    }
    // Every chip recoloured so that no two neighbours match: no path.
    void DealBoardWithoutAPath() {
        const std::vector<int32_t> colours = Field().GetLevelColours();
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
        Field().SetInputLocked(true);
        for (int i = 0; i < 30 * 20; ++i) Frame();
        const std::size_t live = Field().GetEffects().GetLiveCount();
        Field().SetInputLocked(false);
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
    DialogNavigator navigator;
};

TEST_F(GameFieldTest, TheFirstLevelAndTheFirstTimeLevelArePlayedToTheirSummaries) {
    for (bool timeLevel : {false, true}) {
        const int level = timeLevel ? FirstLevel(true) : 0;
        SCOPED_TRACE(level);
        ASSERT_GE(level, 0);
        if (screen) {
            ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            screen = nullptr;
        }
        links = RecordingLinks();
        sounds.calls.clear();
        ASSERT_NO_FATAL_FAILURE(Open(level));
        EXPECT_EQ(Field().GetState(), GameField::State::SlideIn);
        EXPECT_TRUE(Field().IsInputLocked());
        int moves = 0;
        ASSERT_TRUE(PlayToSummary(900.0f, &moves)) << "state " << Field().GetState() << " after " << moves << " moves";
        EXPECT_GT(moves, 0);
        ASSERT_EQ(links.summaries, std::vector<int>{level});
        EXPECT_EQ(links.tutorials, std::vector<int>{level}) << "the level's tutorial was offered once";

        // The summary tells what the HUD showed and what was played.
        const LevelResult& result = links.lastResult;
        EXPECT_EQ(result.GetScore(), static_cast<int>(Field().GetScorePanel()->GetScore()));
        const std::size_t collected = sounds.Count(L"game_chip_collect");
        EXPECT_GE(result.GetScore(), 50 * static_cast<int>(std::min<std::size_t>(collected, 3)));
        bool allDone = true;
        for (const auto& quest : result.GetQuests()) {
            EXPECT_LE(quest.done, quest.required);
            allDone = allDone && quest.done >= quest.required;
        }
        EXPECT_EQ(result.IsWon(), allDone) << "stars only for a level whose quests are done";
        if (!timeLevel) {
            EXPECT_TRUE(allDone) << "the first level is won by a player taking the longest paths";
        }

        // The summary's restart plays the level again from the start.
        ASSERT_TRUE(links.summaryListener);
        ASSERT_EQ(links.summaryListener->OnRestart(), QN_OK);
        EXPECT_EQ(Field().GetState(), GameField::State::SlideIn);
        EXPECT_EQ(Field().GetScorePanel()->GetScore(), 0u);
    }
}

TEST_F(GameFieldTest, ChipsScoreByTheirPlaceInTheMoveAndTheLevelTableIsBounded) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    ScorePanel& score = *Field().GetScorePanel();
    Field().OnMoveMade();
    std::vector<unsigned> gains;
    for (int i = 0; i < 5; ++i) {
        const unsigned before = score.GetScore();
        Field().OnChipCollected(1);
        gains.push_back(score.GetScore() - before);
    }
    EXPECT_EQ(gains, (std::vector<unsigned>{50, 50, 50, 60, 70}));
    Field().OnBonusCollected(1);  // a bonus set off by the move counts nothing of its own
    Field().OnChipCollected(2);
    EXPECT_EQ(Field().GetMoveChips(), 6) << "the chips of a bonus continue the move's count";
    Field().OnMoveMade();
    EXPECT_EQ(Field().GetMoveChips(), 0);
    EXPECT_EQ(Field().StartLevel(static_cast<int>(config.levels.size())), QN_FAIL);
    EXPECT_EQ(Field().StartLevel(-1), QN_FAIL);
}

TEST_F(GameFieldTest, TheLevelOpensThroughItsStatesAndEachCallbackActsOnlyInItsOwn) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    std::vector<GameField::State> states{Field().GetState()};
    for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) {
        Frame();
        if (Field().GetState() != states.back()) states.push_back(Field().GetState());
    }
    EXPECT_EQ(states, (std::vector<GameField::State>{GameField::State::SlideIn, GameField::State::DropIn,
                                                     GameField::State::StartText, GameField::State::Playing}));
    EXPECT_FALSE(Field().IsInputLocked());
    EXPECT_FALSE(Field().GetMenuButton()->IsDisabled()) << "the menu opens only while playing";

    // Late callbacks of other states change nothing.
    Field().ShowStartText();
    Field().OnShuffleDone();
    EXPECT_EQ(Field().GetState(), GameField::State::Playing);
    EXPECT_EQ(Field().GetMessage(), nullptr);

    // The menu's stand-in cannot open: the level goes on.
    ASSERT_EQ(Field().OnClick(static_cast<widget::Button*>(Field().GetMenuButton())), QN_OK);
    EXPECT_EQ(links.menus, 1);
    EXPECT_FALSE(Field().IsInputLocked());

    // The menu's main-menu choice goes through the game's link.
    ASSERT_EQ(Field().OnMainMenu(), QN_OK);
    EXPECT_EQ(links.mainMenus, 1);
}

TEST_F(GameFieldTest, ARestartChosenDuringTheStartTextRestartsAndNeverSummarises) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    for (int i = 0; i < 600 && Field().GetState() != GameField::State::StartText; ++i) Frame();
    ASSERT_EQ(Field().GetState(), GameField::State::StartText);
    ASSERT_EQ(static_cast<IngameDialogListener&>(Field()).OnRestart(), QN_OK);
    EXPECT_EQ(Field().GetState(), GameField::State::Restart);
    EXPECT_EQ(Field().GetMessage(), nullptr) << "the slide-out takes the message away";
    bool restarted = false;
    for (int i = 0; i < 300 && !restarted; ++i) {
        Frame();
        restarted = Field().GetState() == GameField::State::SlideIn;
    }
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(links.summaries.empty());
    EXPECT_TRUE(links.tutorials.empty()) << "the start text's end never came";
}

TEST_F(GameFieldTest, TheLastMoveThatCompletesTheQuestsShowsQuestsDoneAndALatePayoutChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(0));
    int moves = 0;
    std::vector<std::wstring> messages;
    for (float t = 0.0f; t < 300.0f && Field().GetState() != GameField::State::Summary; t += 1.0f / 30.0f) {
        if (ReadyForAMove()) {
            const std::vector<CellCoord> path = LongestPath();
            if (path.size() >= 3) {
                ASSERT_NO_FATAL_FAILURE(Drag(path));
                ++moves;
            }
        }
        if (Field().GetState() == GameField::State::QuestsDone) {
            const int crystals = profile->GetCrystals();
            Field().OnShuffleFinished({3, 3});
            EXPECT_EQ(Field().GetState(), GameField::State::QuestsDone) << "a payout never restarts the finale";
            EXPECT_GT(profile->GetCrystals(), crystals) << "but its prize is paid";
        }
        if (!Field().GetMessageText().empty() && (messages.empty() || messages.back() != Field().GetMessageText()))
            messages.push_back(Field().GetMessageText());
        ASSERT_NO_FATAL_FAILURE(Frame());
    }
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"StartText", L"QuestsDone"}));
    EXPECT_EQ(links.summaries.size(), 1u);
}

TEST_F(GameFieldTest, WhileThePauseIsRequestedNothingAdvancesAndTheOverlayIsShownOnce) {
    ASSERT_NO_FATAL_FAILURE(Open(FirstLevel(true)));
    for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
    ASSERT_EQ(Field().GetState(), GameField::State::Playing);
    Drag(LongestPath());
    ASSERT_FALSE(Board().GetExecutions().empty());
    const float time = Field().GetTimeLine()->GetTimeLeft();
    const uint32_t next = Board().GetExecutions()[0]->GetNext();
    profile->RequestPause();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(Field().GetTimeLine()->GetTimeLeft(), time);
    ASSERT_FALSE(Board().GetExecutions().empty());
    EXPECT_EQ(Board().GetExecutions()[0]->GetNext(), next) << "the move waits too";
    std::size_t overlays = 0;
    for (const auto& entry : manager.GetFrames())
        overlays += entry.frame == static_cast<widget::Frame*>(screen->GetPauseOverlay());
    EXPECT_EQ(overlays, 1u);
    profile->ClearPauseRequest();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_LT(Field().GetTimeLine()->GetTimeLeft(), time);
}

// The overlay has faded out and left the manager; the focus goes again
// before the screen's next update. The overlay comes back, and a click ends
// the pause.
TEST_F(GameFieldTest, APauseRightAfterTheOverlayHasGoneBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(Open(FirstLevel(true)));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    auto overlayListed = [&] {
        return std::any_of(manager.GetFrames().begin(), manager.GetFrames().end(), [&](const widget::FrameEntry& e) {
            return e.frame == static_cast<widget::Frame*>(screen->GetPauseOverlay());
        });
    };
    auto clickAway = [&] {
        const input::Point anywhere{500, 400};
        ASSERT_EQ(manager.OnMouseDown(anywhere, 1), QN_OK);
        ASSERT_EQ(manager.OnMouseUp(anywhere, 1), QN_OK);
        for (int i = 0; i < 100 && profile->IsPauseRequested(); ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    };
    profile->RequestPause();
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_TRUE(overlayListed());
    ASSERT_NO_FATAL_FAILURE(clickAway());
    ASSERT_FALSE(profile->IsPauseRequested());
    ASSERT_FALSE(overlayListed());

    profile->RequestPause();
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(overlayListed());
    EXPECT_TRUE(screen->IsPauseShown());
    for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_NO_FATAL_FAILURE(clickAway());
    EXPECT_FALSE(profile->IsPauseRequested()) << "the click ended the pause";
    const float time = Field().GetTimeLine()->GetTimeLeft();
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_LT(Field().GetTimeLine()->GetTimeLeft(), time) << "the level goes on";
}

// The moves are used up while the reels spin, and the spin pays no clock:
// the level waits for the payout to end. The menu opened meanwhile holds
// everything: the reels, the payout and the end. Resumed, the level ends
// once.
TEST_F(GameFieldTest, UnderTheInGameMenuTheLevelStandsStillAndEndsOnceAfterResume) {
    UseRealMenu();
    const int level = FirstSlotLevel(true);
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    ASSERT_NE(Field().GetSlotMachine(), nullptr);
    // Points only: neither moves nor quest luck.
    ASSERT_NO_FATAL_FAILURE(SeedNextSpin(Field().GetSlotMachine()->GetReels().size(), {2}));
    UseUpMoves();
    Spin();
    ASSERT_FALSE(Field().GetSlotMachine()->IsIdle());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(Field().IsEndPending());

    IngameDialog* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const unsigned score = Field().GetScorePanel()->GetScore();
    const float backgroundTime = screen->GetMovie()->GetScene()->GetTime();
    for (int i = 0; i < 30 * 30; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(screen->GetMovie()->GetScene()->GetTime(), backgroundTime) << "the background stands still too";
    EXPECT_EQ(Field().GetState(), GameField::State::Playing);
    EXPECT_FALSE(Field().IsEnding());
    EXPECT_TRUE(links.summaries.empty());
    EXPECT_FALSE(Field().GetSlotMachine()->IsIdle()) << "the reels wait too";
    EXPECT_EQ(Field().GetScorePanel()->GetScore(), score) << "nothing was paid";

    ASSERT_NO_FATAL_FAILURE(Click(menu->GetResumeButton()));
    std::vector<std::wstring> messages;
    for (int i = 0; i < 30 * 60 && links.summaries.empty(); ++i) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        const std::wstring& text = Field().GetMessageText();
        if (!text.empty() && (messages.empty() || messages.back() != text)) messages.push_back(text);
    }
    EXPECT_GT(Field().GetScorePanel()->GetScore(), score) << "paid after the menu";
    EXPECT_EQ(messages, std::vector<std::wstring>{L"MovesGone"});
    EXPECT_EQ(links.summaries, std::vector<int>{level});
}

// A level started again while its finale flies meteors: none of them goes
// on looping over the new level.
TEST_F(GameFieldTest, StartingALevelDuringItsFinaleStopsTheMeteors) {
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    const std::size_t looping = LoopingEffectsAtRest();

    QuestPanel& quests = *Field().GetQuestPanel();
    for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
        quests.AddLuck(100000);
        static_cast<void>(quests.AddScore(10000000));
    }
    ASSERT_TRUE(quests.AreAllDone());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(RunUntilState(GameField::State::Meteors));
    // Two meteors in flight.
    const unsigned moves = Field().GetTimeLine()->GetMovesLeft();
    ASSERT_GE(moves, 3u);
    for (int i = 0; i < 300 && Field().GetTimeLine()->GetMovesLeft() + 2 > moves; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_EQ(Field().GetState(), GameField::State::Meteors);

    ASSERT_EQ(Field().StartLevel(level), QN_OK);
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    EXPECT_EQ(LoopingEffectsAtRest(), looping);
}

// A spin that pays moves brings a level whose moves were used up back to
// play; its board, left without a path by the last move, is shuffled.
TEST_F(GameFieldTest, APayoutThatRevivesTheLevelShufflesABoardWithoutAPath) {
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    ASSERT_NO_FATAL_FAILURE(SeedNextSpin(Field().GetSlotMachine()->GetReels().size(), {0}));
    UseUpMoves();
    Spin();
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(Field().IsEndPending());
    ASSERT_TRUE(RunUntilState(GameField::State::ShuffleMessage, 20.0f)) << "state " << Field().GetState();
    EXPECT_FALSE(Field().GetTimeLine()->IsOutOfMoves());
    EXPECT_FALSE(Field().IsEnding());
    ASSERT_TRUE(RunUntilState(GameField::State::Playing, 20.0f));
    EXPECT_TRUE(Board().HasGroupOfThree());
    EXPECT_FALSE(Board().IsBlocked());
}

// A board dealt without a path at the start is shuffled once the start
// text has gone; a shuffle that deals none is followed by another.
TEST_F(GameFieldTest, ABoardWithoutAPathIsShuffledAtTheStartAndAfterAShuffleThatFoundNone) {
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    ASSERT_NO_FATAL_FAILURE(Open(level));
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    std::vector<GameField::State> states{Field().GetState()};
    for (int i = 0; i < 30 * 60 && !(Field().GetState() == GameField::State::Playing && !Board().IsBlocked()); ++i) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        if (Field().GetState() != states.back()) states.push_back(Field().GetState());
    }
    EXPECT_EQ(states, (std::vector<GameField::State>{GameField::State::SlideIn, GameField::State::DropIn,
                                                     GameField::State::StartText, GameField::State::ShuffleMessage,
                                                     GameField::State::Shuffling, GameField::State::Playing}));
    EXPECT_TRUE(Board().HasGroupOfThree());

    // A move leaves no path; the shuffle that follows deals none either (the
    // board is dealt again as the wave ends).
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    bool blocked = false;
    ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
    ASSERT_TRUE(blocked);
    ASSERT_TRUE(RunUntilState(GameField::State::Shuffling));
    ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
    Field().OnShuffleDone();
    EXPECT_EQ(Field().GetState(), GameField::State::ShuffleMessage) << "shuffled again, not played";
    EXPECT_TRUE(Board().IsBlocked());
    ASSERT_TRUE(RunUntilState(GameField::State::Playing));
    EXPECT_TRUE(Board().HasGroupOfThree());
    EXPECT_FALSE(Board().IsBlocked());
}

TEST_F(GameFieldTest, TheInGameMenuRestartsLeavesOrResumesTheLevelOnceItHasGone) {
    struct Case {
        const char* button;
        std::function<ZorvekButton*(IngameDialog*)> get;
        GameField::State state;  // the field's, once the menu has gone
        bool locked;
        int mainMenus;
    };
    const Case cases[] = {
        {"resume", [](IngameDialog* d) { return d->GetResumeButton(); }, GameField::State::Playing, false, 0},
        {"restart", [](IngameDialog* d) { return d->GetRestartButton(); }, GameField::State::Restart, true, 0},
        {"main menu", [](IngameDialog* d) { return d->GetMainMenuButton(); }, GameField::State::Playing, true, 1},
    };
    UseRealMenu();
    for (const Case& c : cases) {
        links.mainMenus = 0;
        ASSERT_NO_FATAL_FAILURE(Open(0));
        for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
        ASSERT_EQ(Field().GetState(), GameField::State::Playing) << c.button;
        IngameDialog* menu = OpenMenu();
        EXPECT_TRUE(Field().IsInputLocked()) << c.button;
        ASSERT_NE(menu, nullptr) << c.button;
        ASSERT_NO_FATAL_FAILURE(Click(c.get(menu))) << c.button;
        bool gone = false;
        for (int i = 0; i < 120 && !gone; ++i) {
            Frame();
            gone = std::none_of(manager.GetFrames().begin(), manager.GetFrames().end(),
                                [](const auto& entry) { return dynamic_cast<IngameDialog*>(entry.frame) != nullptr; });
        }
        ASSERT_TRUE(gone) << c.button;
        EXPECT_EQ(Field().GetState(), c.state) << c.button;
        EXPECT_EQ(Field().IsInputLocked(), c.locked) << c.button;
        EXPECT_EQ(links.mainMenus, c.mainMenus) << c.button;
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
    }
}

// The player leaves the level through its menu while a spin runs, its reels
// still turning or its prizes on their way. The crystals the reels show
// outlive the level: they are paid as it is left, with one save. Its points
// go with the level, and no payout reaches it afterwards: neither while the
// panels slide out for the restart nor while the main menu comes.
TEST_F(GameFieldTest, LeavingThroughTheMenuMidSpinPaysTheSpinsCrystalsOnceAndNothingElse) {
    const auto restart = [](IngameDialog* d) { return d->GetRestartButton(); };
    const auto mainMenu = [](IngameDialog* d) { return d->GetMainMenuButton(); };
    struct Case {
        const char* name;
        std::function<ZorvekButton*(IngameDialog*)> button;
        bool restarts;
        SlotMachine::State machine;  // as the menu opens
    };
    const Case cases[] = {
        {"restart while the reels turn", restart, true, SlotMachine::State::Spinning},
        {"restart while the prizes fly", restart, true, SlotMachine::State::Paying},
        {"main menu while the reels turn", mainMenu, false, SlotMachine::State::Spinning},
        {"main menu while the prizes fly", mainMenu, false, SlotMachine::State::Paying},
    };
    UseRealMenu();
    // A player whose progress reaches the file.
    store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
    store.profiles->Load();
    ASSERT_EQ(profile->Load(), QN_OK);
    const int level = FirstSlotLevel();
    ASSERT_GE(level, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(manager.RemoveAllFrames(true, true));
        screen = nullptr;
        links.mainMenus = 0;
        ASSERT_NO_FATAL_FAILURE(Open(level));
        ASSERT_TRUE(RunUntilState(State::Playing));
        SlotMachine* machine = Field().GetSlotMachine();
        ASSERT_NE(machine, nullptr);
        ASSERT_NO_FATAL_FAILURE(SeedNextSpin(machine->GetReels().size(), {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}, 1,
                                             {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}));
        Spin();
        for (int i = 0; i < 30 * 10 && machine->GetState() != c.machine; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
        ASSERT_EQ(machine->GetState(), c.machine);
        const std::vector<int>& kinds = machine->GetStoppedKinds();
        const int prize = config.slotRewards.Get(
            L"crystall", static_cast<int>(std::count(kinds.begin(), kinds.end(), static_cast<int>(SLOT_ICON_CRYSTAL))));
        ASSERT_GT(prize, 0);
        const int crystals = profile->GetCrystals();
        const int saves = store.profiles->saves;
        const unsigned score = Field().GetScorePanel()->GetScore();

        IngameDialog* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(c.button(menu)));
        // Until the level starts again, or five seconds of the level left
        // for the main menu; the old level's score stays as it was left.
        for (int i = 0; i < 30 * 5 && Field().GetState() != State::SlideIn; ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            if (Field().GetState() != State::SlideIn) {
                EXPECT_EQ(Field().GetScorePanel()->GetScore(), score) << "points paid after the level was left";
            }
        }
        EXPECT_EQ(Field().GetState(), c.restarts ? State::SlideIn : State::Playing);
        EXPECT_EQ(links.mainMenus, c.restarts ? 0 : 1);
        EXPECT_EQ(profile->GetCrystals(), crystals + prize);
        EXPECT_EQ(store.profiles->saves, saves + 1);
        EXPECT_NE(store.ReadFile().find("crystals=\"" + std::to_string(crystals + prize) + "\""), std::string::npos)
            << store.ReadFile();
        if (!c.restarts) continue;
        // The level played again pays its own spins in full.
        ASSERT_TRUE(RunUntilState(State::Playing));
        machine = Field().GetSlotMachine();
        ASSERT_NE(machine, nullptr);
        const std::size_t reels = machine->GetReels().size();
        ASSERT_NO_FATAL_FAILURE(SeedNextSpin(reels, {SLOT_ICON_CRYSTAL}));
        Spin();
        for (int i = 0; i < 30 * 10 && !machine->IsIdle(); ++i) ASSERT_NO_FATAL_FAILURE(Frame());
        EXPECT_EQ(profile->GetCrystals(),
                  crystals + prize + config.slotRewards.Get(L"crystall", static_cast<int>(reels)));
    }
}

// The states a level passes through as its screen updates it, frame by
// frame, once play has begun and something ends or interrupts it: the
// quests done (with the finale's meteors in a level with figures), the moves
// or the time used up, a board left without a path (also while the reels
// spin and the time runs out meanwhile: play waits for the payout), the
// in-game menu's restart. A debug build logs every change, the restart's
// "restart due" too, which lasts only within one update.
TEST_F(GameFieldTest, EachWayALevelGoesOnFromPlayPassesThroughItsStatesInOrder) {
    auto completeQuests = [&] {
        QuestPanel& quests = *Field().GetQuestPanel();
        for (int i = 0; i < 10 && !quests.AreAllDone(); ++i) {
            quests.AddLuck(100000);
            static_cast<void>(quests.AddScore(10000000));
        }
        ASSERT_TRUE(quests.AreAllDone());
    };
    auto moveFinished = [&] {
        bool blocked = false;
        ASSERT_EQ(Field().OnMoveFinished(&blocked), QN_OK);
        EXPECT_TRUE(blocked);
    };
    auto firstWithoutFigures = [&] {
        for (std::size_t i = 0; i < config.levels.size(); ++i)
            if (config.levels[i].moves > 0 && config.levels[i].figureCount == 0) return static_cast<int>(i);
        return -1;
    };
    // Back in play after a shuffle during which the time ran out, with the
    // reels still spinning: a path is dragged, which the board must refuse.
    // True when one was tried.
    auto dragBeforeThePayout = [&] {
        if (Field().GetState() != State::Playing || Field().GetSlotMachine()->IsIdle() ||
            !Board().GetExecutions().empty())
            return false;
        EXPECT_LE(Field().GetTimeLine()->GetTimeLeft(), 0.0f) << "the time ran out during the shuffle";
        EXPECT_TRUE(Field().IsEndPending());
        const std::vector<CellCoord> path = LongestPath();
        if (path.size() < 3) return false;
        Drag(path);
        EXPECT_TRUE(Board().GetExecutions().empty()) << "a move was taken after the time ran out";
        return true;
    };
    enum class End { Summary, Play };
    struct Case {
        const char* name;
        int level;
        std::function<void()> act;  // once the level is played
        std::vector<State> after;   // the states that follow play
        End end;
        bool won;
        std::function<bool()> probe;  // after every frame; true when it tried something
    };
    const Case cases[] = {
        {"won with figures",
         FirstSlotLevel(),
         [&] {
             ASSERT_NO_FATAL_FAILURE(completeQuests());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::QuestsDone, State::Meteors, State::Leftovers, State::SlideOut, State::Summary},
         End::Summary,
         true,
         nullptr},
        {"won without figures",
         firstWithoutFigures(),
         [&] {
             ASSERT_NO_FATAL_FAILURE(completeQuests());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::QuestsDone, State::SlideOut, State::Summary},
         End::Summary,
         true,
         nullptr},
        {"lost on its moves",
         0,
         [&] {
             UseUpMoves();
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::LimitMessage, State::SlideOut, State::Summary},
         End::Summary,
         false,
         nullptr},
        {"lost on its time",
         FirstLevel(true),
         [] {},
         {State::LimitMessage, State::SlideOut, State::Summary},
         End::Summary,
         false,
         nullptr},
        {"shuffled",
         FirstSlotLevel(),
         [&] {
             ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::ShuffleMessage, State::Shuffling, State::Playing},
         End::Play,
         false,
         nullptr},
        {"timed out during a shuffle while the reels spin",
         FirstTimeSlotLevel(),
         [&] {
             // A second spin waits for the first one's payout; neither gives
             // time back.
             ASSERT_NO_FATAL_FAILURE(
                 SeedNextSpin(Field().GetSlotMachine()->GetReels().size(), {SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}, 2));
             Spin();
             Spin();
             ASSERT_TRUE(Field().GetSlotMachine()->IsSpinPending());
             ASSERT_NO_FATAL_FAILURE(DealBoardWithoutAPath());
             ASSERT_NO_FATAL_FAILURE(moveFinished());
         },
         {State::ShuffleMessage, State::Shuffling, State::Playing, State::LimitMessage, State::SlideOut,
          State::Summary},
         End::Summary,
         false,
         dragBeforeThePayout},
        {"restarted from the menu",
         0,
         [&] { ASSERT_EQ(static_cast<IngameDialogListener&>(Field()).OnRestart(), QN_OK); },
         {State::Restart, State::RestartDue, State::SlideIn, State::DropIn, State::StartText, State::Playing},
         End::Play,
         false,
         nullptr},
    };
    auto log = support::SharedMainLogTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.level, 0);
        // A second of play before the time runs out.
        if (config.levels[static_cast<std::size_t>(c.level)].moves == 0)
            config.levels[static_cast<std::size_t>(c.level)].time = 1.0f;
        if (screen) {
            ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            screen = nullptr;
        }
        links = RecordingLinks();
        ASSERT_NO_FATAL_FAILURE(Open(c.level));
        std::vector<State> states{Field().GetState()};
        auto note = [&] {
            if (Field().GetState() != states.back()) states.push_back(Field().GetState());
        };
        for (int i = 0; i < 600 && Field().GetState() != State::Playing; ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            note();
        }
        ASSERT_EQ(states, (std::vector<State>{State::SlideIn, State::DropIn, State::StartText, State::Playing}));
        states.clear();
        states.push_back(State::Playing);
        log->clear();
        ASSERT_NO_FATAL_FAILURE(c.act());
        note();
        const State last = c.end == End::Summary ? State::Summary : State::Playing;
        auto done = [&] {
            return states.size() > 1 && Field().GetState() == last && (c.end == End::Summary || !Board().IsBlocked());
        };
        int probed = 0;
        for (int i = 0; i < 30 * 120 && !done(); ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            note();
            if (c.probe && c.probe()) ++probed;
        }
        if (c.probe) {
            EXPECT_GT(probed, 0) << "the moment to probe never came";
        }
        // And nothing follows of itself.
        for (int i = 0; i < 30; ++i) {
            ASSERT_NO_FATAL_FAILURE(Frame());
            note();
        }
        std::vector<State> expected{State::Playing};
        for (State state : c.after)
            if (state != State::RestartDue) expected.push_back(state);
        EXPECT_EQ(states, expected);
#ifndef NDEBUG
        const std::wstring prefix = L"Game field: ";
        std::vector<std::wstring> logged;
        for (const std::wstring& text : *log) {
            const std::size_t at = text.find(prefix);
            if (at != std::wstring::npos) logged.push_back(text.substr(at + prefix.size()));
        }
        std::vector<std::wstring> changes;
        State from = State::Playing;
        for (State to : c.after) {
            changes.push_back(std::wstring(GameField::GetStateName(from)) + L" -> " + GameField::GetStateName(to) +
                              L"\n");
            from = to;
        }
        EXPECT_EQ(logged, changes);
#endif
        if (c.end == End::Summary) {
            ASSERT_EQ(links.summaries, std::vector<int>{c.level});
            EXPECT_EQ(links.lastResult.IsWon(), c.won);
        } else {
            EXPECT_TRUE(links.summaries.empty());
            EXPECT_TRUE(Board().HasGroupOfThree());
        }
    }
}

// What a payout changed: seconds and moves left, the red quest's count,
// the score and the crystals.
struct Payout {
    float time = 0.0f;
    int moves = 0;
    int luck = 0;
    int score = 0;
    int crystals = 0;
    bool operator==(const Payout& o) const {
        return std::abs(time - o.time) < 1e-3f && moves == o.moves && luck == o.luck && score == o.score &&
               crystals == o.crystals;
    }
};

void PrintTo(const Payout& p, std::ostream* out) {
    *out << "time " << p.time << ", moves " << p.moves << ", luck " << p.luck << ", score " << p.score << ", crystals "
         << p.crystals;
}

// The slot payout the field makes from the reels' icons, with the prizes of
// the test sheet, in a moves level and a time level, with a chip quest
// left for the luck and with only a score quest left.
TEST_F(GameFieldTest, EverySlotPayoutPaysItsRowsColumnForEachIconInIconOrder) {
    ASSERT_EQ(config.slotRewards.Load(*playtest::Book(playtest::SlotMachineSheet())), QN_OK);
    // The sheet's columns for one to five equal icons.
    const int time[5] = {2, 4, 8, 12, 20};
    const int moves[5] = {1, 1, 2, 3, 5};
    const int luck[5] = {1, 2, 3, 4, 5};
    const int luckScore[5] = {100, 200, 300, 400, 500};
    const int score[5] = {50, 150, 300, 600, 1000};
    const int crystals[5] = {0, 1, 2, 3, 5};
    const LevelQuest redChips{1, 500};
    const LevelQuest points{15, 10000000};

    // The field's state as a payout measures it.
    auto now = [&] {
        const QuestPanel& quests = *Field().GetQuestPanel();
        return Payout{Field().GetTimeLine()->GetTimeLeft(), static_cast<int>(Field().GetTimeLine()->GetMovesLeft()),
                      quests.GetKind(0) == redChips.kind ? static_cast<int>(quests.GetDone(0)) : 0,
                      static_cast<int>(Field().GetScorePanel()->GetScore()), profile->GetCrystals()};
    };
    auto pay = [&](const std::vector<int>& icons) {
        const Payout before = now();
        Field().OnShuffleFinished(icons);
        const Payout after = now();
        return Payout{after.time - before.time, after.moves - before.moves, after.luck - before.luck,
                      after.score - before.score, after.crystals - before.crystals};
    };

    for (bool timeLevel : {false, true}) {
        for (bool onlyScoreLeft : {false, true}) {
            SCOPED_TRACE(std::string(timeLevel ? "time level" : "moves level") +
                         (onlyScoreLeft ? ", only a score quest left" : ", a chip quest left"));
            const int level = FirstLevel(timeLevel);
            ASSERT_GE(level, 0);
            config.levels[static_cast<std::size_t>(level)].quests =
                onlyScoreLeft ? std::vector<LevelQuest>{points} : std::vector<LevelQuest>{redChips, points};
            if (screen) {
                ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            }
            ASSERT_NO_FATAL_FAILURE(Open(level));
            for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
            ASSERT_EQ(Field().GetState(), GameField::State::Playing);

            // Every kind on one to five reels: its row's column for that many.
            for (int n = 1; n <= 5; ++n) {
                SCOPED_TRACE(n);
                const std::size_t i = static_cast<std::size_t>(n - 1);
                const auto reels = [n](int icon) { return std::vector<int>(static_cast<std::size_t>(n), icon); };
                Payout clock;
                if (timeLevel)
                    clock.time = static_cast<float>(time[i]);
                else
                    clock.moves = moves[i];
                EXPECT_EQ(pay(reels(SLOT_ICON_CLOCK)), clock) << "clock";
                Payout lucky;
                if (onlyScoreLeft)
                    lucky.score = luckScore[i];
                else
                    lucky.luck = luck[i];
                EXPECT_EQ(pay(reels(SLOT_ICON_LUCK)), lucky) << "luck";
                EXPECT_EQ(pay(reels(SLOT_ICON_SCORE)), (Payout{0.0f, 0, 0, score[i], 0})) << "score";
                EXPECT_EQ(pay(reels(SLOT_ICON_CRYSTAL)), (Payout{0.0f, 0, 0, 0, crystals[i]})) << "crystal";
            }
            // Mixed reels pay each icon for its own count: clock, clock, luck,
            // crystal pays the clock for two, luck for one, the crystal for one.
            Payout mixed;
            if (timeLevel)
                mixed.time = static_cast<float>(time[1]);
            else
                mixed.moves = moves[1];
            if (onlyScoreLeft)
                mixed.score = luckScore[0];
            else
                mixed.luck = luck[0];
            mixed.crystals = crystals[0];
            EXPECT_EQ(pay({SLOT_ICON_CRYSTAL, SLOT_ICON_CLOCK, SLOT_ICON_LUCK, SLOT_ICON_CLOCK}), mixed);
            // The bought fifth reel counts like the others.
            EXPECT_EQ(pay({SLOT_ICON_SCORE, SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL, SLOT_ICON_SCORE, SLOT_ICON_CRYSTAL}),
                      (Payout{0.0f, 0, 0, score[2], crystals[1]}));
            // A value no reel shows pays nothing.
            EXPECT_EQ(pay({4, -1}), Payout{});
            EXPECT_EQ(Field().GetState(), GameField::State::Playing) << "no payout here ends the level";
        }
    }
}

// The limit used up while the reels spin: the level waits for the payout. A
// clock among its icons gives moves or time and play goes on; without one the
// level ends, once.
TEST_F(GameFieldTest, ALimitUsedUpMidSpinWaitsForThePayoutWhichRevivesOrEndsTheLevelOnce) {
    // A seed of the slot generator whose first spin of four reels shows a
    // clock, or shows none.
    auto seedFor = [](bool clock) {
        for (uint32_t seed = 1; seed < 1000; ++seed) {
            SlotRandom random;
            random.Seed(seed);
            bool hasClock = false;
            for (int reel = 0; reel < SlotMachine::kMaxReels; ++reel) {
                const int kind = random.NextStop() % 4;
                if (reel < SlotMachine::kCellCount) hasClock = hasClock || kind == SLOT_ICON_CLOCK;
            }
            if (hasClock == clock) return seed;
        }
        return 0u;
    };
    // The first level of the kind that has a slot machine.
    auto slotLevel = [&](bool timeLevel) {
        for (std::size_t i = 0; i < config.levels.size(); ++i) {
            std::vector<int> colours;
            if ((config.levels[i].moves == 0) == timeLevel && config.levels[i].GetChipColours(&colours) == QN_OK &&
                colours.size() == 4)
                return static_cast<int>(i);
        }
        return -1;
    };
    for (bool timeLevel : {false, true}) {
        for (bool clock : {true, false}) {
            const std::string name =
                std::string(timeLevel ? "time level" : "moves level") + (clock ? ", a clock" : ", no clock");
            SCOPED_TRACE(name);
            const int level = slotLevel(timeLevel);
            ASSERT_GE(level, 0);
            // Quests the level cannot finish, so only the limit ends it.
            config.levels[static_cast<std::size_t>(level)].quests = {{1, 5000}};
            if (screen) {
                ASSERT_EQ(manager.RemoveFrame(screen, true, false), QN_OK);
            }
            links = RecordingLinks();
            ASSERT_NO_FATAL_FAILURE(Open(level));
            for (int i = 0; i < 600 && Field().GetState() != GameField::State::Playing; ++i) Frame();
            ASSERT_EQ(Field().GetState(), GameField::State::Playing);
            SlotMachine* machine = Field().GetSlotMachine();
            ASSERT_NE(machine, nullptr);
            const uint32_t seed = seedFor(clock);
            ASSERT_NE(seed, 0u);
            SlotRandom::Shared().Seed(seed);
            auto spin = [&] {
                for (const SlotColourCell& cell : machine->GetCells())
                    machine->AddChips(cell.GetColour(), cell.GetCapacity());
                ASSERT_FALSE(machine->IsIdle());
            };

            // The limit runs out while the reels spin.
            TimeLine& limit = *Field().GetTimeLine();
            if (timeLevel) {
                while (limit.GetTimeLeft() > 0.5f) ASSERT_NO_FATAL_FAILURE(Frame());
                ASSERT_NO_FATAL_FAILURE(spin());
            } else {
                while (limit.GetMovesLeft() > 1) Field().OnMoveMade();
                ASSERT_NO_FATAL_FAILURE(spin());
                ASSERT_NO_FATAL_FAILURE(Drag(LongestPath()));
            }
            for (int i = 0; i < 300 && !Field().IsEndPending(); ++i) ASSERT_NO_FATAL_FAILURE(Frame());
            ASSERT_TRUE(Field().IsEndPending());
            EXPECT_FALSE(machine->IsIdle());
            EXPECT_TRUE(Board().IsBlocked());
            EXPECT_FALSE(Field().IsEnding());

            // The payout decides.
            std::vector<std::wstring> messages;
            for (int i = 0; i < 30 * 60 && Field().GetState() != GameField::State::Summary; ++i) {
                ASSERT_NO_FATAL_FAILURE(Frame());
                if (!Field().GetMessageText().empty() &&
                    (messages.empty() || messages.back() != Field().GetMessageText()))
                    messages.push_back(Field().GetMessageText());
                if (clock && machine->IsIdle()) break;
            }
            ASSERT_EQ(machine->GetStoppedKinds().size(), 4u);
            const bool paidAClock =
                std::count(machine->GetStoppedKinds().begin(), machine->GetStoppedKinds().end(), SLOT_ICON_CLOCK) > 0;
            ASSERT_EQ(paidAClock, clock) << "the seed's spin";
            EXPECT_FALSE(Field().IsEndPending());
            if (clock) {
                EXPECT_EQ(Field().GetState(), GameField::State::Playing);
                EXPECT_FALSE(Field().IsEnding());
                EXPECT_FALSE(Board().IsBlocked()) << "play goes on";
                EXPECT_TRUE(timeLevel ? limit.GetTimeLeft() > 0.0f : limit.GetMovesLeft() > 0u);
                EXPECT_TRUE(messages.empty());
                EXPECT_TRUE(links.summaries.empty());
            } else {
                EXPECT_EQ(messages, std::vector<std::wstring>{timeLevel ? L"TimeGone" : L"MovesGone"});
                EXPECT_EQ(links.summaries, std::vector<int>{level}) << "ended once";
            }
        }
    }
}

// The board file as a test outside the process reads it.
struct BoardFile {
    unsigned serial = 0;
    int level = -1;
    int cols = 0;
    int rows = 0;
    std::map<CellCoord, std::string> kinds;
    std::map<CellCoord, input::Point> centres;

    static BoardFile Parse(const std::string& text) {
        BoardFile file;
        std::istringstream in(text);
        std::string word;
        if (!(in >> word) || word != "board") return file;
        in >> file.serial >> file.level >> file.cols >> file.rows;
        CellCoord cell{0, 0};
        std::string kind;
        float x = 0.0f;
        float y = 0.0f;
        while (in >> cell.col >> cell.row >> kind >> x >> y) {
            file.kinds[cell] = kind;
            file.centres[cell] = input::Point{x, y};
        }
        return file;
    }
};

// A player outside the process sees only the board file: its kinds choose
// the move and its centres are where the pointer goes. That alone wins the
// first level; the file is new once per settled board, never while the
// board rests or a path is being dragged, and says what the board holds.
TEST_F(GameFieldTest, TheBoardFileAloneIsEnoughToWinTheFirstLevel) {
    support::TempFolder folder;
    const std::string path = folder.Path() + "board.txt";
    support::ScopedEnv variable(BoardDump::kEnvironmentVariable, path.c_str());
    ASSERT_NO_FATAL_FAILURE(Open(0));
    // Off the origin, so that the board's own coordinates are not the
    // screen's.
    screen->GetRootLayer()->SetPosition(math::Vector3{37.0f, 11.0f, 0.0f});
#ifdef NDEBUG
    for (int i = 0; i < 600; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(support::ReadFileBytes(path).empty()) << "a release build writes no board";
#else
    unsigned last = 0;
    int moves = 0;
    for (int frame = 0; frame < 30 * 900 && Field().GetState() != GameField::State::Summary; ++frame) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        const BoardFile file = BoardFile::Parse(support::ReadFileBytes(path));
        if (file.serial == last) continue;
        SCOPED_TRACE("board " + std::to_string(file.serial));
        ASSERT_EQ(file.serial, last + 1);
        last = file.serial;
        ASSERT_TRUE(BoardDump::IsReady(Field()));
        EXPECT_EQ(file.level, 0);
        ASSERT_EQ(file.cols, static_cast<int>(Board().GetCols()));
        ASSERT_EQ(file.rows, static_cast<int>(Board().GetRows()));
        ASSERT_EQ(file.kinds.size(), static_cast<std::size_t>(file.cols * file.rows));
        for (const auto& [cell, kind] : file.kinds) {
            const ZorvekChip* chip = Board().ChipAt(cell);
            ASSERT_TRUE(chip);
            EXPECT_EQ(kind, chip->IsBonus() ? std::string("*") : std::to_string(chip->GetColour()))
                << cell.col << "," << cell.row;
        }
        for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
        EXPECT_EQ(BoardFile::Parse(support::ReadFileBytes(path)).serial, last) << "rewritten while resting";

        // The longest chain of one kind, from the file alone.
        std::vector<CellCoord> best;
        std::map<std::string, std::set<CellCoord>> byKind;
        for (const auto& [cell, kind] : file.kinds)
            if (kind != "*") byKind[kind].insert(cell);
        for (const auto& [kind, members] : byKind) {
            int budget = 4000;
            for (const CellCoord& start : members) {
                std::vector<CellCoord> chain{start};
                std::set<CellCoord> used{start};
                Search(members, chain, used, best, budget);
            }
        }
        ASSERT_GE(best.size(), 3u);
        ASSERT_EQ(manager.OnMouseMove(file.centres.at(best.front())), QN_OK);
        ASSERT_EQ(manager.OnMouseDown(file.centres.at(best.front()), 1), QN_OK);
        for (std::size_t i = 1; i < best.size(); ++i) {
            ASSERT_EQ(manager.OnMouseDrag(file.centres.at(best[i])), QN_OK);
            ASSERT_NO_FATAL_FAILURE(Frame());
        }
        EXPECT_EQ(Board().GetPathLength(), best.size()) << "the file's centres are the cells'";
        EXPECT_EQ(BoardFile::Parse(support::ReadFileBytes(path)).serial, last) << "rewritten during the drag";
        ASSERT_EQ(manager.OnMouseUp(file.centres.at(best.back()), 1), QN_OK);
        ++moves;
    }
    ASSERT_EQ(Field().GetState(), GameField::State::Summary) << "after " << moves << " moves";
    EXPECT_TRUE(links.lastResult.IsWon());
#endif
}

}  // namespace
