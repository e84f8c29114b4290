// The soak: the whole game over a renderer without a device, on the data set
// beside the game, played by a random player for a given time. The player
// drags random legal paths over the board, and goes through the game's own
// dialogs: the main menu's play button, the level map, the level's start
// dialog, its tutorials, the in-game menu's restart and main menu, the
// summary's restart, next (through the shop) and menu. The resident memory is
// sampled every minute of wall time and after every finished level.
//
// qnsoak --data_path GAME_FOLDER [--seconds N] [--seed N] [--step SECONDS]
//        [--pick-levels FIRST-LAST] [--moves-levels] [--check-growth]
//
// --step is the game time of a frame (1/30 s unless given; a longer one
// plays a level in fewer frames), --pick-levels the levels (numbered from 1,
// as qnsimulate's) the player picks on the map and goes on to from a
// summary (a range past the data set's table is refused, naming its size),
// --moves-levels leaves out the levels played against the clock.
//
// With --check-growth the run fails unless at least 20 levels finished and the
// resident memory after the 20th is at most 10% above that after the 10th (a
// drop is no leak). Any run
// fails on a failed frame, a renderer misuse (a draw with a destroyed texture
// and the like) or a player stuck with nothing to press.

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Base/Strings.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameWindow.h"
#include "Framework/MonitorList.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/Game.h"
#include "Game/Screens/app/MainMenu.h"
#include "Game/Screens/dialogs/TutorialDialog.h"
#include "Game/Screens/levels/IngameDialog.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "Game/Screens/levels/LevelSummaryDialog.h"
#include "Game/Screens/shop/UpgradeDialog.h"
#include "support/NullScreen.h"
#include "tools/common/LevelNumbers.h"
#include "tools/soak/Options.h"

namespace {

using match3::CellCoord;

// The resident set in kilobytes, from the kernel's own count. Free heap
// pages the allocator still holds are handed back first, so that the figure
// follows what the game keeps rather than the allocator's high-water mark.
long ResidentKilobytes() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The null device, forgetting each frame's record once it is presented (a
// soak of hours would otherwise keep every draw). Misuses are counted first.
class SoakRender : public support::NullScreenRender {
public:
    QNResultEnum DoPresent() override {
        const QNResultEnum result = NullRender::DoPresent();
        for (const std::string& error : record.errors) {
            if (errors.size() < 20) errors.push_back(error);
            ++errorCount;
        }
        record = support::NullRecord();
        return result;
    }

    std::vector<std::string> errors;
    long errorCount = 0;
};

// The real game with the window and the device left out.
class SoakGame : public Game {
public:
    SoakRender* GetSoakRender() const { return mSoakRender; }

protected:
    std::unique_ptr<framework::GameWindow> CreateGameWindow() override {
        return std::make_unique<support::NullGameWindow>(this);
    }
    std::unique_ptr<render::Render> CreateRender() override {
        auto render = std::make_unique<SoakRender>();
        mSoakRender = render.get();
        return render;
    }
    void EnumerateMonitors() override {
        framework::MonitorInfo monitor;
        monitor.width = 1366;
        monitor.height = 768;
        monitor.workWidth = 1366;
        monitor.workHeight = 768;
        monitor.primary = true;
        GetMonitors().monitors = {monitor};
    }
    // A message box would wait for nobody.
    void Fail(const std::wstring& message) override {
        std::fprintf(stderr, "the game failed: %s\n", base::ToNarrow(message, base::ENCODING_UTF8).c_str());
        FinishAll();
    }

private:
    SoakRender* mSoakRender = nullptr;
};

SoakGame* gSoakGame = nullptr;

// Ctrl+C or a kill ends the run as its time would: with the figures and the
// per-user folder removed. Installed before the audio starts, so SDL leaves
// these handlers in place rather than turning the signals into quit events
// that nothing here reads.
volatile std::sig_atomic_t gStopRequested = 0;
void RequestStop(int) { gStopRequested = 1; }

using soak::Options;

// The player: looks at the topmost frame and acts on it, one step at a time.
class Player {
public:
    Player(SoakGame& game, const Options& options)
        : mGame(game),
          mRandom(options.seed),
          mStep(options.step),
          mFirst(options.firstLevel),
          mLast(options.lastLevel),
          mMovesOnly(options.movesOnly),
          mStuckFrames(static_cast<long>(120.0f / options.step)) {}

    // One frame of game time, then the player's look and act. False when the
    // game ended or the player found nothing to do for too long.
    bool Step() {
        if (mGame.Frame(mStep) != QN_OK) ++mFrameFailures;
        if (mGame.IsFinishRequested() || mGame.IsFinished()) {
            mStuckReason = "the game asked to finish";
            return false;
        }
        ++mFrames;
        Act();
        if (mFrames - mLastProgress > mStuckFrames) {
            mStuckReason = "nothing changed for 120 s of game time over " + TopName();
            return false;
        }
        return true;
    }

    int FinishedLevels() const { return mFinished; }
    long Moves() const { return mMoves; }
    const std::map<std::string, long>& Presses() const { return mPresses; }
    long FrameFailures() const { return mFrameFailures; }
    const std::string& StuckReason() const { return mStuckReason; }
    // The level just finished, once; -1 otherwise.
    int TakeFinishedLevel() {
        const int level = mJustFinished;
        mJustFinished = -1;
        return level;
    }

private:
    // Frames a dialog is left to settle before the player presses anything.
    static constexpr long kSettleFrames = 8;

    widget::FrameManager& Frames() { return *mGame.GetFrameManager(); }

    // The topmost frame that takes input: the pause overlay while it is
    // fading out is not what the player looks at.
    widget::Frame* Top() {
        const auto& frames = Frames().GetFrames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            if (auto* shadow = dynamic_cast<ShadowFrame*>(it->frame)) {
                if (!shadow->IsShown()) continue;
            }
            return it->frame;
        }
        return nullptr;
    }
    std::string TopName() {
        widget::Frame* top = Top();
        return top ? typeid(*top).name() : std::string("no frame");
    }

    void Progress() { mLastProgress = mFrames; }

    void Click(const math::Vector3& at) {
        const input::Point point{at.x, at.y};
        // As from the window, the answers go unused: a click the game did not
        // take shows as a stuck player.
        static_cast<void>(mGame.OnMouseMove(point));
        static_cast<void>(mGame.OnMouseDown(point, 1));
        static_cast<void>(mGame.OnMouseUp(point, 1));
    }
    // A press of a dialog's button, counted under its name.
    void Press(const char* name, ZorvekButton* button) {
        if (!button) return;
        ++mPresses[name];
        Click(button->gui::GameControl::GetPosition());
    }
    int Roll(int count) { return std::uniform_int_distribution<int>(0, count - 1)(mRandom); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(mRandom) < p; }

    // A frame that came up waits a little; one the player pressed in waits
    // longer before it is pressed again (the press may not have landed).
    bool Ready(widget::Frame* top) {
        if (top != mSeen) {
            mSeen = top;
            mSeenAt = mFrames;
            mPressedAt = -1;
            Progress();
            return false;
        }
        if (auto* dialog = dynamic_cast<widget::Dialog*>(top)) {
            if (dialog->IsDisabled()) return false;
        }
        if (mFrames - mSeenAt < kSettleFrames) return false;
        if (mPressedAt >= 0 && mFrames - mPressedAt < 45) return false;
        mPressedAt = mFrames;
        return true;
    }

    void Act() {
        widget::Frame* top = Top();
        // A frame that went may leave its address to the next one: what the
        // player counted is forgotten as soon as something else is on top.
        if (top != mPreviousTop) {
            mPreviousTop = top;
            mSeen = nullptr;
            if (!dynamic_cast<LevelSummaryDialog*>(top)) mCountedSummary = nullptr;
            if (!dynamic_cast<GameScreen*>(top)) mScreen = nullptr;
        }
        if (!top) return;
        if (auto* screen = dynamic_cast<GameScreen*>(top)) return PlayOn(*screen);
        // A level ended: its summary is the level's last word.
        auto* summary = dynamic_cast<LevelSummaryDialog*>(top);
        if (summary && summary != mCountedSummary) {
            mCountedSummary = summary;
            ++mFinished;
            mJustFinished = mLevel;
            Progress();
        }
        if (!Ready(top)) return;
        if (auto* tutorial = dynamic_cast<TutorialDialog*>(top))
            return Press("tutorial next", tutorial->GetNextButton());
        if (auto* start = dynamic_cast<LevelStartDialog*>(top)) {
            // The shop now and then on the way in.
            if (Chance(0.1)) return Press("level start shop", start->GetUpgradesButton());
            return Press("level start", start->GetStartButton());
        }
        if (auto* shop = dynamic_cast<UpgradeDialog*>(top)) return Press("shop done", shop->GetDoneButton());
        if (summary) {
            ZorvekButton* const routes[] = {summary->GetRestartButton(), summary->GetNextButton(),
                                            summary->GetMenuButton()};
            // Mostly on: the next level is the road a player takes most.
            int pick = Chance(0.5) ? 1 : Roll(3) == 0 ? 2 : 0;
            if (pick == 1 && !InRange(mLevel + 1)) pick = Roll(2) * 2;
            const char* const names[] = {"summary restart", "summary next", "summary menu"};
            return Press(names[pick], routes[pick]);
        }
        if (auto* menu = dynamic_cast<IngameDialog*>(top)) {
            if (Chance(0.8)) return Press("in-game restart", menu->GetRestartButton());
            return Press("in-game main menu", menu->GetMainMenuButton());
        }
        if (auto* map = dynamic_cast<LevelSelectDialog*>(top)) return OnMap(*map);
        if (auto* mainMenu = dynamic_cast<MainMenu*>(top)) return Press("main menu play", mainMenu->GetPlayButton());
    }

    bool InRange(int level) const {
        if (level < mFirst || level > mLast) return false;
        if (!mMovesOnly) return true;
        const GameConfig* config = game::gConfig;
        return config && level < static_cast<int>(config->levels.size()) &&
               config->levels[static_cast<std::size_t>(level)].moves > 0;
    }

    // A random cluster now and then, then a random level of the page shown;
    // a page without a level the player may pick is turned towards them.
    void OnMap(LevelSelectDialog& map) {
        if (Chance(0.05)) return Press("map shop", map.GetUpgradesButton());
        std::vector<LevelButton*> picks;
        for (LevelButton* button : map.GetPage())
            if (InRange(button->GetLevel())) picks.push_back(button);
        ButtonWithHide* arrow = nullptr;
        if (picks.empty() && !map.GetPage().empty())
            arrow = map.GetPage().front()->GetLevel() < mFirst ? map.GetNextArrow() : map.GetPreviousArrow();
        else if (Chance(0.3))
            arrow = Chance(0.5) ? map.GetNextArrow() : map.GetPreviousArrow();
        if (arrow && arrow->widget::Widget::IsVisible() && !arrow->IsDisabled()) {
            ++mPresses["map arrow"];
            Click(arrow->gui::GameControl::GetPosition());
            return;
        }
        if (picks.empty()) return;
        LevelButton* button = picks[static_cast<std::size_t>(Roll(static_cast<int>(picks.size())))];
        ++mPresses["map level"];
        Click(button->gui::GameControl::GetPosition());
    }

    void PlayOn(GameScreen& screen) {
        GameField* field = screen.GetField();
        if (!field) return;
        if (&screen != mScreen) {
            mScreen = &screen;
            mLevel = field->GetLevel();
            mMovesHere = 0;
            // Some levels are left through the in-game menu after a few moves.
            mMenuAfter = Chance(0.15) ? 2 + Roll(6) : -1;
            mSeen = &screen;
            Progress();
        }
        if (field->GetState() != mFieldState) {
            mFieldState = field->GetState();
            Progress();
        }
        ZorvekBoard* board = field->GetBoard();
        if (field->GetState() != GameField::State::Playing || field->IsInputLocked() || !board ||
            !board->GetExecutions().empty() || board->IsBlocked() || board->IsAppearing())
            return;
        if (mMenuAfter >= 0 && mMovesHere >= mMenuAfter) {
            mMenuAfter = -1;
            Press("level's menu", field->GetHud().GetMenuButton());
            return;
        }
        const std::vector<CellCoord> path = RandomPath(*board);
        if (path.size() < 3) return;
        auto at = [&](const CellCoord& cell) {
            const math::Vector3 p = board->GetCell(cell).position;
            return input::Point{p.x, p.y};
        };
        // As in Click: a move the game did not take shows as a stuck player.
        static_cast<void>(mGame.OnMouseMove(at(path.front())));
        static_cast<void>(mGame.OnMouseDown(at(path.front()), 1));
        for (std::size_t i = 1; i < path.size(); ++i) static_cast<void>(mGame.OnMouseDrag(at(path[i])));
        static_cast<void>(mGame.OnMouseUp(at(path.back()), 1));
        ++mMoves;
        ++mMovesHere;
        Progress();
    }

    // A random walk through a random group of three or more, of a random
    // length from three up.
    std::vector<CellCoord> RandomPath(const ZorvekBoard& board) {
        std::vector<const match3::Group*> groups;
        for (const auto& group : board.GetGroups())
            if (group->GetMembers().size() >= 3) groups.push_back(group.get());
        if (groups.empty()) return {};
        for (int attempt = 0; attempt < 8; ++attempt) {
            const match3::Group& group = *groups[static_cast<std::size_t>(Roll(static_cast<int>(groups.size())))];
            std::set<CellCoord> members;
            for (const auto& m : group.GetMembers()) members.insert(m.first);
            std::vector<CellCoord> starts(members.begin(), members.end());
            std::vector<CellCoord> path{starts[static_cast<std::size_t>(Roll(static_cast<int>(starts.size())))]};
            std::set<CellCoord> used{path.front()};
            const std::size_t want = 3 + static_cast<std::size_t>(Roll(static_cast<int>(members.size()) - 2));
            while (path.size() < want) {
                const CellCoord last = path.back();
                std::vector<CellCoord> next;
                for (const CellCoord& s : {CellCoord{1, 0}, CellCoord{-1, 0}, CellCoord{0, 1}, CellCoord{0, -1}}) {
                    const CellCoord c{last.col + s.col, last.row + s.row};
                    if (members.count(c) && !used.count(c)) next.push_back(c);
                }
                if (next.empty()) break;
                path.push_back(next[static_cast<std::size_t>(Roll(static_cast<int>(next.size())))]);
                used.insert(path.back());
            }
            if (path.size() >= 3) return path;
        }
        return {};
    }

    SoakGame& mGame;
    std::mt19937 mRandom;
    float mStep;
    int mFirst;
    int mLast;
    bool mMovesOnly;
    long mStuckFrames;
    long mFrames = 0;
    long mLastProgress = 0;
    widget::Frame* mPreviousTop = nullptr;
    widget::Frame* mSeen = nullptr;
    long mSeenAt = 0;
    long mPressedAt = -1;
    GameScreen* mScreen = nullptr;
    std::optional<GameField::State> mFieldState;
    int mLevel = -1;
    int mMovesHere = 0;
    int mMenuAfter = -1;
    LevelSummaryDialog* mCountedSummary = nullptr;
    int mFinished = 0;
    int mJustFinished = -1;
    long mMoves = 0;
    std::map<std::string, long> mPresses;
    long mFrameFailures = 0;
    std::string mStuckReason;
};

// A named player with every level played once, so the map opens on any
// cluster and the play road leads to it.
bool WriteProfiles(const std::string& userFolder, int levels) {
    std::error_code error;
    std::filesystem::create_directories(userFolder, error);
    std::ofstream out(userFolder + "profiles.xml", std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<Profiles currentProfile=\"Soak\"><Profile name=\"Soak\">"
        << "<GameProfile crystals=\"5000\" last_cluster=\"0\" is_windowed=\"1\">";
    for (int level = 0; level < levels; ++level) out << "<Level num=\"" << level << "\" stars=\"3\"/>";
    out << "</GameProfile></Profile></Profiles>\n";
    return static_cast<bool>(out);
}

}  // namespace

// Only the soak's own game is ever asked for.
app::Application* CreateApplication() { return gSoakGame; }

int main(int argc, char** argv) {
    Options options;
    std::string refused;
    if (!soak::ParseOptions(argc, argv, options, refused)) {
        if (!refused.empty()) std::fprintf(stderr, "qnsoak: %s\n", refused.c_str());
        std::fputs(soak::kUsage, stderr);
        return 2;
    }
    if (!options.seeded) options.seed = std::random_device()();
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    // A per-user folder of the soak's own, gone at the end.
    char pattern[] = "/tmp/qnsoak-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (!home) {
        std::perror("mkdtemp");
        return 2;
    }
    setenv("XDG_DATA_HOME", home, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string userFolder = std::string(home) + "/Velquor/Quenzar/";
    // The level count is read from the data set once the game is up; 160 covers it.
    if (!WriteProfiles(userFolder, 160)) {
        std::fprintf(stderr, "cannot write the player's record in %s\n", userFolder.c_str());
        return 2;
    }

    gSoakGame = new SoakGame();
    app::Application* application = base::Singletone<app::Application>::Instance();
    // The application's arguments leave out the program's name, as the
    // entry point hands them over.
    std::vector<std::wstring> arguments = {L"--data_path", base::ToWide(options.gameFolder, base::ENCODING_UTF8)};
    application->SwapArguments(arguments);
    int failures = 0;
    if (application->PreInit() != QN_OK || gSoakGame->Init() != QN_OK || !gSoakGame->GetFrameManager()) {
        std::fprintf(stderr, "the game did not start (see %slog.html)\n", userFolder.c_str());
        failures = 1;
    }
    // Levels past the table would leave the player on a map with nothing to
    // pick: refused as a command that cannot be run.
    bool refusedLevels = false;
    const GameConfig* config = game::gConfig;
    if (!failures && !soak::CheckPickedLevels(options, config ? static_cast<int>(config->levels.size()) : 0, refused)) {
        std::fprintf(stderr, "qnsoak: %s\n", refused.c_str());
        std::fputs(soak::kUsage, stderr);
        refusedLevels = true;
    }

    std::vector<long> afterLevel;  // by finished level, from 1
    std::vector<long> perMinute;
    if (!failures && !refusedLevels) {
        // Said once the run is sure to start: a refused command prints nothing else.
        std::printf("seed %u, %.0f s\n", options.seed, options.seconds);
        Player player(*gSoakGame, options);
        using Clock = std::chrono::steady_clock;
        const Clock::time_point begin = Clock::now();
        std::printf("start rss %ld kB\n", ResidentKilobytes());
        for (;;) {
            const bool going = player.Step();
            const int level = player.TakeFinishedLevel();
            if (player.FinishedLevels() > static_cast<int>(afterLevel.size())) {
                afterLevel.push_back(ResidentKilobytes());
                const double at = std::chrono::duration<double>(Clock::now() - begin).count();
                const SoakRender* render = gSoakGame->GetSoakRender();
                std::printf("%s done at %.1f s (%d finished, %ld moves, %zu textures) rss %ld kB\n",
                            tools::LevelName(level).c_str(), at, player.FinishedLevels(), player.Moves(),
                            render ? render->GetTextures().size() : 0u, afterLevel.back());
            }
            const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
            if (elapsed >= 60.0 * static_cast<double>(perMinute.size() + 1)) {
                perMinute.push_back(ResidentKilobytes());
                // The device objects alive: a count that only climbs is a
                // leak the allocator's figure shows late.
                const SoakRender* render = gSoakGame->GetSoakRender();
                std::printf("minute %zu rss %ld kB (%d levels finished; %zu textures, %zu buffers alive)\n",
                            perMinute.size(), perMinute.back(), player.FinishedLevels(),
                            render ? render->GetTextures().size() : 0u, render ? render->GetBuffers().size() : 0u);
            }
            std::fflush(stdout);
            if (!going) {
                std::fprintf(stderr, "the player stopped: %s\n", player.StuckReason().c_str());
                failures = 1;
                break;
            }
            if (elapsed >= options.seconds) break;
            if (gStopRequested) {
                std::printf("stopped after %.0f s\n", elapsed);
                break;
            }
        }
        std::printf("%d levels finished, %ld moves, %ld frames with an error\npresses:", player.FinishedLevels(),
                    player.Moves(), player.FrameFailures());
        for (const auto& press : player.Presses()) std::printf(" %s %ld,", press.first.c_str(), press.second);
        std::printf("\n");
        if (player.FrameFailures() > 0) {
            std::fprintf(stderr, "%ld frames failed\n", player.FrameFailures());
            failures = 1;
        }
        SoakRender* render = gSoakGame->GetSoakRender();
        if (render && render->errorCount > 0) {
            std::fprintf(stderr, "%ld renderer misuses, the first:\n", render->errorCount);
            for (const std::string& error : render->errors) std::fprintf(stderr, "  %s\n", error.c_str());
            failures = 1;
        }
    }

    if (options.checkGrowth && !failures && !refusedLevels) {
        if (afterLevel.size() < 20) {
            std::fprintf(stderr, "only %zu levels finished; the bound needs 20\n", afterLevel.size());
            failures = 1;
        } else {
            const double tenth = static_cast<double>(afterLevel[9]);
            const double twentieth = static_cast<double>(afterLevel[19]);
            const double growth = (twentieth - tenth) / tenth;
            std::printf("rss after the 10th level %ld kB, after the 20th %ld kB (%+.1f%%)\n", afterLevel[9],
                        afterLevel[19], 100.0 * growth);
            if (growth > 0.10) {
                std::fprintf(stderr, "the resident memory grew by more than 10%% from the 10th level to the 20th\n");
                failures = 1;
            }
        }
    }

    // As at the game's exit: the singletons go in the registry's order.
    base::SingletoneRegistry::Global().DestroySingletons();
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return refusedLevels ? 2 : failures;
}
