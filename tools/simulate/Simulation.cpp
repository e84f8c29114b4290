#include "tools/simulate/Simulation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include <tinyxml2.h>

#include "Core/Base/Singletone.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Math/Random.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/field/FieldLinks.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/hud/ShapePanel.h"
#include "Game/Play/hud/TimeLine.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/slot/SlotRandom.h"
#include "Game/Play/ui/GameShared.h"
#include "tools/datacheck/HeadlessRender.h"

namespace simulate {

namespace {

using match3::CellCoord;

// A cell's four neighbours, as a path may step.
const CellCoord kSteps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

class SilentSounds : public SoundSink {
public:
    void Play(const std::wstring&) override {}
    void PlayThrottled(const std::wstring&, float) override {}
};

// The level's dialogs: the summary's result is kept, nothing else opens.
class SummaryLinks : public FieldLinks {
public:
    QNResultEnum OpenIngameMenu(IngameDialogListener*) override { return QN_FAIL; }
    QNResultEnum OpenLevelSummary(int, LevelResult* result, LevelSummaryDialogListener*) override {
        summaries += 1;
        last = *result;
        return QN_OK;
    }
    void ShowLevelTutorial(int) override {}
    void ShowMainMenu() override {}

    int summaries = 0;
    LevelResult last;
};

// The bonus each figure kind earns (figure kind k gives kBonusOfFigure[k]).
constexpr int kBonusOfFigure[5] = {0, 4, 2, 3, 1};

// The figure four path cells trace, from their three steps: a line, a
// square, an S or an L; 0 for none (a path never steps back).
int FigureOf(const CellCoord* cells) {
    CellCoord steps[3];
    for (int i = 0; i < 3; ++i) steps[i] = CellCoord{cells[i + 1].col - cells[i].col, cells[i + 1].row - cells[i].row};
    auto same = [](const CellCoord& a, const CellCoord& b) { return a.col == b.col && a.row == b.row; };
    auto opposite = [](const CellCoord& a, const CellCoord& b) { return a.col == -b.col && a.row == -b.row; };
    if (same(steps[0], steps[1]) && same(steps[1], steps[2])) return 2;
    if (same(steps[0], steps[1]) || same(steps[1], steps[2])) return 1;
    if (opposite(steps[0], steps[2])) return 4;
    if (same(steps[0], steps[2])) return 3;
    return 0;
}

// What a path would bring, counted the way the field counts it.
struct Gains {
    int chips = 0;        // colour chips
    int colour[5] = {};   // by colour
    int figures[5] = {};  // by figure kind of the level
    int figureCount = 0;
    int bonusChips[5] = {};  // bonus chips on the path, by bonus type
    int bonusChipCount = 0;
    int awarded[5] = {};  // bonuses the path's figures earn, by bonus type
    int points = 0;
};

}  // namespace

struct Simulation::State {
    std::filesystem::path userFolder;
    base::SingletoneRegistry registry;
    file::UserDataFileContainer* container = nullptr;
    file::Profiles* profiles = nullptr;
    tools::HeadlessRender render;
    widget::FrameManager manager;
    SilentSounds sounds;
    SummaryLinks links;
    GameConfig config;
    std::unique_ptr<GameProfile> profile;
    GameScreen* screen = nullptr;
    bool loaded = false;
    // The player's own choices; the game's generators are never drawn from.
    std::mt19937 random;

    ~State() {
        if (loaded) {
            // Teardown: the frames go whatever a listener answers.
            static_cast<void>(manager.RemoveAllFrames(true, true));
            render::ParticleSystem::Instance()->UnloadAtlases();
            game::ClearPublished();
        }
        profile.reset();
        if (!userFolder.empty()) {
            std::error_code code;
            std::filesystem::remove_all(userFolder, code);
        }
    }

    GameField& Field() { return *screen->GetField(); }
    ZorvekBoard& Board() { return *Field().GetBoard(); }
    const FieldHud& Hud() { return Field().GetHud(); }

    bool ReadyForAMove() {
        GameField& field = Field();
        return field.GetState() == GameField::State::Playing && !field.IsInputLocked() && field.GetBoard() &&
               Board().GetExecutions().empty() && !Board().IsBlocked() && !Board().IsAppearing() &&
               !Board().IsDisabled();
    }

    bool QuestsDone() {
        const QuestPanel* quests = Hud().GetQuestPanel();
        if (!quests) return false;
        for (int i = 0; i < quests->GetCount(); ++i)
            if (quests->GetDone(i) < quests->GetRequired(i)) return false;
        return true;
    }

    Gains Count(const std::vector<CellCoord>& path) {
        Gains gains;
        ZorvekBoard& board = Board();
        for (std::size_t i = 0; i < path.size(); ++i) {
            const ZorvekChip* chip = board.ChipAt(path[i]);
            if (!chip) continue;
            if (chip->IsBonus()) {
                const int type = chip->GetBonusType();
                if (type >= 1 && type <= 4) ++gains.bonusChips[type];
                ++gains.bonusChipCount;
            } else {
                const int colour = chip->GetColour();
                if (colour >= 1 && colour <= 4) ++gains.colour[colour];
                ++gains.chips;
            }
            const int n = static_cast<int>(i) + 1;
            gains.points += n <= 3 ? 50 : 10 * n + 20;
        }
        const std::vector<int32_t> kinds = Board().GetHost()->GetFigureKinds();
        const ShapePanel* panel = Hud().GetFigurePanel();
        int earned[5] = {};
        for (std::size_t i = 0; i + 4 <= path.size();) {
            const int kind = FigureOf(&path[i]);
            if (kind && std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
                // The fourth of a kind, counting the panel's, earns its bonus.
                const int onPanel = panel ? panel->GetCount(kind) : 0;
                if ((onPanel + earned[kind]) % 4 == 3) ++gains.awarded[kBonusOfFigure[kind]];
                ++earned[kind];
                ++gains.figures[kind];
                ++gains.figureCount;
                i += 4;
            } else {
                ++i;
            }
        }
        return gains;
    }

    // How much of the unfinished quests a path does, each quest's part
    // measured against what it asks for, so quests of every kind weigh alike.
    double Value(const std::vector<CellCoord>& path) {
        const Gains g = Count(path);
        const QuestPanel& quests = *Hud().GetQuestPanel();
        double value = 0.0;
        for (int i = 0; i < quests.GetCount(); ++i) {
            const double required = quests.GetRequired(i);
            const double left = required - quests.GetDone(i);
            if (left <= 0.0 || required <= 0.0) continue;
            const int kind = quests.GetKind(i);
            double gain = 0.0;
            if (kind == QUEST_ANY_CHIPS) {
                // A bonus on the path collects chips of its own.
                gain = g.chips + 3.0 * g.bonusChipCount;
            } else if (kind >= QUEST_CHIPS_1 && kind <= QUEST_CHIPS_4) {
                gain = g.colour[kind];
            } else if (kind == QUEST_ANY_FIGURE) {
                gain = g.figureCount;
            } else if (kind >= QUEST_FIGURE_1 && kind <= QUEST_FIGURE_4) {
                gain = g.figures[kind - QUEST_FIGURE_1 + 1];
            } else if (kind == QUEST_ANY_BONUS) {
                int awarded = 0;
                for (int t = 1; t <= 4; ++t) awarded += g.awarded[t];
                gain = g.bonusChipCount + 0.5 * awarded + 0.25 * g.figureCount;
            } else if (kind >= QUEST_BONUS_1 && kind <= QUEST_BONUS_4) {
                const int type = kind - QUEST_BONUS_1 + 1;
                int figure = 0;
                for (int k = 1; k <= 4; ++k)
                    if (kBonusOfFigure[k] == type) figure = k;
                gain = g.bonusChips[type] + 0.5 * g.awarded[type] + 0.25 * g.figures[figure];
            } else if (kind == QUEST_SCORE) {
                gain = g.points;
            } else if (kind == QUEST_SLOT_WINS) {
                // The part of the next spin the path fills.
                const SlotMachine* slot = Field().GetSlotMachine();
                if (slot) {
                    double missing = 0.0, filled = 0.0;
                    for (const SlotColourCell& cell : slot->GetCells()) {
                        const int colour = cell.GetColour();
                        if (colour < 1 || colour > 4) continue;
                        missing += cell.GetRemaining();
                        filled += std::min<double>(g.colour[colour], cell.GetRemaining());
                    }
                    gain = missing > 0.0 ? filled / missing : 0.0;
                }
            }
            value += std::min(gain, left) / required;
        }
        // Between paths that serve the quests alike, the longer one scores
        // more and leaves fewer chips behind.
        return value + 0.001 * static_cast<double>(path.size());
    }

    void Search(const std::set<CellCoord>& members, std::vector<CellCoord>& path, std::set<CellCoord>& used,
                std::vector<CellCoord>& best, double& bestValue, int& budget) {
        if (path.size() >= 3) {
            const double value = Value(path);
            if (value > bestValue) {
                bestValue = value;
                best = path;
            }
        }
        if (--budget <= 0) return;
        const CellCoord last = path.back();
        for (const CellCoord& s : kSteps) {
            const CellCoord next{last.col + s.col, last.row + s.row};
            if (!members.count(next) || used.count(next)) continue;
            path.push_back(next);
            used.insert(next);
            Search(members, path, used, best, bestValue, budget);
            used.erase(next);
            path.pop_back();
            if (budget <= 0) return;
        }
    }

    // The cells of each group a path can be drawn through.
    std::vector<std::set<CellCoord>> GroupsOfThree() {
        std::vector<std::set<CellCoord>> groups;
        for (const auto& group : Board().GetGroups()) {
            if (group->GetMembers().size() < 3) continue;
            std::set<CellCoord> members;
            for (const auto& m : group->GetMembers()) members.insert(m.first);
            groups.push_back(std::move(members));
        }
        return groups;
    }

    // The path of three or more cells that serves the quests best, from a
    // bounded search from every cell of every group.
    std::vector<CellCoord> ChoosePath() {
        std::vector<CellCoord> best;
        double bestValue = -1.0;
        for (const std::set<CellCoord>& members : GroupsOfThree()) {
            for (const CellCoord& start : members) {
                int budget = 300;
                std::vector<CellCoord> path{start};
                std::set<CellCoord> used{start};
                Search(members, path, used, best, bestValue, budget);
            }
        }
        return best;
    }

    // A random walk from the start through the members, each step to a
    // neighbour not yet on the path, until none is left.
    std::vector<CellCoord> Walk(const std::set<CellCoord>& members, const CellCoord& start) {
        std::vector<CellCoord> path{start};
        std::set<CellCoord> used{start};
        for (;;) {
            std::vector<CellCoord> next;
            for (const CellCoord& s : kSteps) {
                const CellCoord cell{path.back().col + s.col, path.back().row + s.row};
                if (members.count(cell) && !used.count(cell)) next.push_back(cell);
            }
            if (next.empty()) return path;
            const CellCoord cell = next[std::uniform_int_distribution<std::size_t>(0, next.size() - 1)(random)];
            path.push_back(cell);
            used.insert(cell);
        }
    }

    // A path a player who knows nothing of the quests drags: a random group
    // of three or more, a random start in it, the longer of two random walks
    // from there. Tried again when both walks end short of three cells.
    std::vector<CellCoord> RandomPath() {
        const std::vector<std::set<CellCoord>> groups = GroupsOfThree();
        if (groups.empty()) return {};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::set<CellCoord>& members =
                groups[std::uniform_int_distribution<std::size_t>(0, groups.size() - 1)(random)];
            auto start = members.begin();
            std::advance(start, std::uniform_int_distribution<std::size_t>(0, members.size() - 1)(random));
            std::vector<CellCoord> path = Walk(members, *start);
            std::vector<CellCoord> other = Walk(members, *start);
            if (other.size() > path.size()) path = std::move(other);
            if (path.size() >= 3) return path;
        }
        return {};
    }

    std::vector<CellCoord> PathFor(Player player) {
        switch (player) {
            case Player::Expert:
                return ChoosePath();
            case Player::Casual:
                return std::bernoulli_distribution(0.5)(random) ? ChoosePath() : RandomPath();
            case Player::Blind:
                break;
        }
        return RandomPath();
    }

    input::Point At(const CellCoord& cell) {
        const math::Vector3 p = Board().GetCell(cell).position;
        return input::Point{p.x, p.y};
    }

    enum class Drag { Made, Refused, Failed };

    // Press, drag through every cell and release, at the cells' centres. A
    // move is made only when the board took the press and the path reached
    // three cells.
    Drag DragPath(const std::vector<CellCoord>& cells) {
        if (manager.OnMouseMove(At(cells.front())) != QN_OK) return Drag::Failed;
        if (manager.OnMouseDown(At(cells.front()), 1) != QN_OK) return Drag::Failed;
        bool taken = Board().GetPathLength() > 0;
        for (std::size_t i = 1; taken && i < cells.size(); ++i)
            if (manager.OnMouseDrag(At(cells[i])) != QN_OK) return Drag::Failed;
        taken = taken && Board().GetPathLength() >= 3;
        if (manager.OnMouseUp(At(cells.back()), 1) != QN_OK) return Drag::Failed;
        return taken ? Drag::Made : Drag::Refused;
    }

    bool LimitUsedUp() {
        const TimeLine* line = Hud().GetLimitBar();
        return !line || (line->IsTimeMode() ? line->GetTimeLeft() <= 0.0f : line->IsOutOfMoves());
    }

    double ShareLeft() {
        const TimeLine* line = Hud().GetLimitBar();
        if (!line) return 0.0;
        const double share =
            line->IsTimeMode()
                ? (line->GetTimeMax() > 0.0f ? line->GetTimeLeft() / line->GetTimeMax() : 0.0)
                : (line->GetMovesMax() > 0u ? static_cast<double>(line->GetMovesLeft()) / line->GetMovesMax() : 0.0);
        return std::clamp(share, 0.0, 1.0);
    }
};

Simulation::Simulation() : mState(std::make_unique<State>()) {}

Simulation::~Simulation() = default;

bool Simulation::Init(const std::string& gameFolder, std::string& error) {
    State& s = *mState;
    // The data's paths are relative to the game's folder, as in the game.
    file::FileManager* files = file::FileManager::Instance();
    if (files->SetCurrentDirectory(base::ToWide(gameFolder, base::ENCODING_UTF8)) != QN_OK) {
        error = "no folder " + gameFolder;
        return false;
    }
    // As the game does: while data.dat exists, data/ is read from it.
    files->mounts[L"data/"] = L"data.dat";

    // A per-user folder of the run's own: the player is fresh.
    std::string folder = (std::filesystem::temp_directory_path() / "qnsimulate-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        error = "no temporary folder";
        return false;
    }
    s.userFolder = folder;
    s.container = new file::UserDataFileContainer(s.registry);
    if (s.container->SetRootPath(s.userFolder.wstring() + L"/") != QN_OK) {
        error = "no per-user folder";
        return false;
    }
    s.profiles = new file::Profiles(s.registry, *s.container);
    s.profiles->SetSaveAtExit(false);

    game::gRender = &s.render;
    game::gFrameManager = &s.manager;
    game::gUiSounds = &s.sounds;
    s.loaded = true;
    const wchar_t* const fonts[] = {L"data/font/24", L"data/font/32", L"data/font/42"};
    for (int i = 0; i < game::FONT_COUNT; ++i) {
        resource::ResourcePtr<render::BMFont> font =
            resource::ResourceManager::Instance()->Get<render::BMFont>(fonts[i]);
        if (!font) {
            error = "no font";
            return false;
        }
        font->SetRender(&s.render);
        if (font->Load() != QN_OK) {
            error = "a font does not load";
            return false;
        }
        game::PublishedFont(static_cast<game::GameFont>(i)) = font;
    }
    lang::Lang::Instance()->Load(L"data/en_lang.xml");
    lang::Lang::Instance()->SetNotFoundText(L"");
    render::ParticleSystem::Instance()->folder = "data/fx/";
    if (render::ParticleSystem::Instance()->LoadFile("fx2.ptc", &s.render) != QN_OK) {
        error = "the particle file does not load";
        return false;
    }
    tinyxml2::XMLDocument xml;
    if (xml.LoadFile("data/game.xml") != tinyxml2::XML_SUCCESS || s.config.Load(xml) != QN_OK) {
        error = "data/game.xml does not load";
        return false;
    }
    game::gConfig = &s.config;
    s.profile = std::make_unique<GameProfile>(*s.profiles);
    game::gProfile = s.profile.get();
    return true;
}

int Simulation::GetStarsToUnlock() const { return mState->config.starsToUnlock; }

int Simulation::GetLevelCount() const { return static_cast<int>(mState->config.levels.size()); }

float Simulation::SecondsPerMove(Player player) {
    return player == Player::Expert ? kExpertSecondsPerMove : kCasualSecondsPerMove;
}

bool Simulation::Play(int level, int seed, Player player, Outcome& outcome, std::string& error) {
    State& s = *mState;
    outcome = Outcome();
    outcome.level = level;
    outcome.seed = seed;
    outcome.player = player;
    // A fresh player every time: nothing bought, nothing earned.
    s.profile->Reset();
    s.links = SummaryLinks();
    // The level's chips and the slot machine's stops follow from the level
    // and the seed alone, the same for every player.
    const uint32_t key = static_cast<uint32_t>(level) * 1000u + static_cast<uint32_t>(seed);
    math::RandomSeed() = math::RandomHash(key * 2u + 1u);
    SlotRandom::Shared().Seed(math::RandomHash(key * 2u + 2u));
    s.random.seed(math::RandomHash(key * 8u + 3u + static_cast<uint32_t>(player)));

    auto screen = std::make_unique<GameScreen>(level, &s.sounds, &s.links);
    if (screen->Init() != QN_OK || s.manager.AddFrame(screen.get(), false, true, false) != QN_OK) {
        error = "the level's screen does not open";
        return false;
    }
    // The frame manager deletes it from now on.
    s.screen = screen.release();
    GameField& field = s.Field();
    outcome.timeLevel = field.IsTimeMode();

    bool recorded = false;
    const float wait = SecondsPerMove(player);
    float thinking = 0.0f;
    // How long the board has waited for a move with no legal path, and how
    // long the level has gone on once its limit was used up.
    float pathless = 0.0f, overLimit = 0.0f;
    // Half an hour of game time, far beyond any level's limit.
    const int giveUp = static_cast<int>(1800.0f / kFrame);
    int frame = 0;
    bool ok = true;
    for (; frame < giveUp && field.GetState() != GameField::State::Summary; ++frame) {
        const bool ready = s.ReadyForAMove();
        // A board that takes moves must offer one, or shuffle first.
        pathless = ready && !s.Board().HasGroupOfThree() ? pathless + kFrame : 0.0f;
        if (ready) {
            if (outcome.timeLevel && thinking < wait - 1e-4f) {
                thinking += kFrame;
            } else {
                const std::vector<CellCoord> path = s.PathFor(player);
                const State::Drag drag = path.size() >= 3 ? s.DragPath(path) : State::Drag::Refused;
                if (drag == State::Drag::Failed) {
                    error = "the frame manager failed a pointer event";
                    ok = false;
                    break;
                }
                if (drag == State::Drag::Made) ++outcome.moves;
                // A refused path costs the wait again, as a made move does.
                thinking = 0.0f;
            }
        }
        overLimit = s.LimitUsedUp() ? overLimit + kFrame : 0.0f;
        if (pathless > kPathlessSeconds || overLimit > kOverLimitSeconds) break;
        if (!recorded && s.QuestsDone()) {
            recorded = true;
            outcome.allDone = true;
            outcome.shareLeft = s.ShareLeft();
        }
        if (s.manager.OnUpdate(kFrame) != QN_OK) {
            error = "a frame failed";
            ok = false;
            break;
        }
    }
    if (ok) {
        if (field.GetState() != GameField::State::Summary || s.links.summaries != 1) {
            // The game left the player without a way on: a fault of the
            // game, counted in the report.
            outcome.stalled = true;
            outcome.allDone = false;
            outcome.shareLeft = 0.0;
        } else {
            outcome.stars = s.links.last.GetStars();
            // A win on part of the quests used the whole limit.
            if (!outcome.allDone) outcome.shareLeft = 0.0;
        }
    }
    // The outcome is taken: the screen goes, and the turn after it carries
    // out what it left queued, whatever either answers.
    static_cast<void>(s.manager.RemoveFrame(s.screen, true, false));
    s.screen = nullptr;
    static_cast<void>(s.manager.OnUpdate(0.0f));
    return ok;
}

}  // namespace simulate
