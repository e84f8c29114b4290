// The game board from the built data set: chips dropped in, a path being
// dragged with its arrows, then the path collected under its lightning
// strip; drawn through the OpenGL renderer and saved for a person to look
// at. Also the board's loading against the real interface picture and a
// damaged copy of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Math/Random.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/MouseCapture.h"
#include "Game/Play/field/FieldEffects.h"
#include "Game/Play/field/PathArrows.h"
#include "Game/Play/field/PathExecution.h"
#include "Game/Play/field/PathExecutionLightning.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"
#include "support/GameGLFixture.h"
#include "support/RecordingBoardHost.h"
#include "support/RecordingEffectsSink.h"
#include "support/RecordingLogOutput.h"
#include "support/RecordingSoundSink.h"
#include "support/TempFolder.h"

namespace {

using gltest::Near;
using match3::CellCoord;

// The clear colour under every frame; the filled-board check fails if any chip centre is within 8
// of it, so no chip colour may come that close.
constexpr uint32_t kBackground = 0xFF1E2B3Au;

// The board is built inside each test because its constructor takes the sound and effects sinks,
// which the derived fixture replaces with real effects.
class BoardGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        // If the base setup failed, SetUp stops here, so no picture is opened on an unready base.
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        interfacePicture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
        ASSERT_TRUE(interfacePicture);
    }
    void TearDown() override {
        // The board goes first, then the picture passed to its Load, then the base fixture, so the
        // board never outlives that picture.
        board.reset();
        interfacePicture.reset();
        GameGLTest::TearDown();
    }

    // The centre of a cell in the hit area's coordinates.
    math::Vector3 PointOf(const CellCoord& cell) const {
        // The point lies one and a half cells in from the cell's corner: with 64-pixel cells,
        // column 2 gives x = 3.5 × 64 = 224.
        return math::Vector3{(static_cast<float>(cell.col) + 1.5f) * board->GetCellWidth(),
                             (static_cast<float>(cell.row) + 1.5f) * board->GetCellHeight(), 0.0f};
    }
    // The call is qualified as Layer::Draw, so the base class's Draw runs without virtual
    // dispatch. Shot then saves the look and returns the frame's pixels.
    std::vector<uint32_t> Draw(const std::string& look) {
        Frame(kBackground, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(board->layer::Layer::Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }
    void Run(float seconds) {
        // Steps in fixed 1/60 s ticks, so 1.5 s is about 90 updates; the float sum may add one
        // more tick.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) ASSERT_EQ(board->OnUpdate(1.0f / 60.0f), QN_OK);
    }

    std::unique_ptr<file::ImageContainer> interfacePicture;
    support::RecordingBoardHost host;
    support::RecordingSoundSink sounds;
    support::RecordingEffectsSink effects;
    widget::MouseCapture capture;
    std::unique_ptr<ZorvekBoard> board;
};

TEST_F(BoardGLTest, AFilledBoardWithAPathItsArrowsAndItsStrip) {
    board = std::make_unique<ZorvekBoard>(&sounds, &effects);
    ASSERT_EQ(board->Load(&host, 8, 8, {1, 2, 3, 4}, interfacePicture.get()), QN_OK);
    // An L of red chips to drag through, in a board of the other colours.
    const std::vector<CellCoord> path = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}};
    for (int32_t col = 0; col < 8; ++col) {
        for (int32_t row = 0; row < 8; ++row) {
            const CellCoord cell{col, row};
            const bool onPath = std::find(path.begin(), path.end(), cell) != path.end();
            // Path cells get colour 1 and every other cell gets 2 + (3·col + 5·row) % 3, which is
            // 2, 3 or 4. For example, (0,1) gives 5 % 3 = 2, so colour 4, and (1,0) gives 0, so
            // colour 2. No off-path cell can match the path, so the drag stays on the L.
            const int32_t colour = onPath ? 1 : 2 + (col * 3 + row * 5) % 3;
            ASSERT_EQ(board->ChipAt(cell)->InitColour(board.get(), board->GetColourImage(colour),
                                                      board->GetColourOffset(colour), colour),
                      QN_OK);
        }
    }
    // Groups are rebuilt after the recolouring so the board's grouping matches the new colours
    // before anything reads it.
    board->RebuildGroups();
    board->StartAppearWave();
    Run(1.5f);
    // Drawing before the appear wave ends would catch chips mid-animation.
    ASSERT_FALSE(board->IsAppearing());
    const std::vector<uint32_t> still = Draw("game_board_filled");

    // The press on the first cell starts the path and each drag adds one cell, so all six cells
    // must be on it afterwards.
    ASSERT_EQ(board->OnMouseDown(PointOf(path[0]), layer::OnMouseDown{1}), QN_OK);
    for (std::size_t i = 1; i < path.size(); ++i)
        ASSERT_EQ(board->OnCapturedMouseDrag(capture, PointOf(path[i])), QN_OK);
    ASSERT_EQ(board->GetPathLength(), path.size());
    Run(0.3f);
    const std::vector<uint32_t> dragged = Draw("game_board_path");

    // Every cell shows a chip; the arrow between the first two path cells
    // covers the gap between their chips.
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row) {
            const math::Vector3 at = board->GetCell(CellCoord{col, row}).position;
            EXPECT_FALSE(Near(At(still, static_cast<int>(at.x), static_cast<int>(at.y)), kBackground, 8))
                << col << "," << row;
        }
    const math::Vector3 a = board->GetCell(path[0]).position;
    const math::Vector3 b = board->GetCell(path[1]).position;
    // This is the midpoint between the first two path cells' chips; the arrow must change this
    // pixel between the still and dragged frames.
    const int mx = static_cast<int>((a.x + b.x) / 2.0f);
    const int my = static_cast<int>((a.y + b.y) / 2.0f);
    EXPECT_NE(At(still, mx, my), At(dragged, mx, my)) << "an arrow between the path's first two cells";

    // Releasing on the last cell turns the path into exactly one execution.
    ASSERT_EQ(board->OnCapturedMouseUp(capture, PointOf(path.back()), 1), QN_OK);
    ASSERT_EQ(board->GetExecutions().size(), 1u);
    ASSERT_TRUE(board->GetExecutions()[0]->GetLightning()) << "the strip picture is in the data set";
    Run(0.2f);
    Draw("game_board_strip");
    // With six path cells, the count is 2 end caps + 4 middle cells × 2 = 10 pieces.
    ASSERT_EQ(board->GetExecutions()[0]->GetLightning()->GetPieces().size(), 2u + 4u * 2u)
        << "an end cap at each end, two pieces for each middle cell";
}

TEST_F(BoardGLTest, LoadingFailsCleanlyOnADamagedInterfacePicture) {
    board = std::make_unique<ZorvekBoard>(&sounds, &effects);
    ASSERT_EQ(board->Load(&host, 8, 8, {1, 2, 3, 4}, interfacePicture.get()), QN_OK);
    board.reset();

    // A copy of the picture without the bottom-right corner marker.
    std::ifstream in(game + "data/gui/interface/layers.xml");
    ASSERT_TRUE(in);
    std::stringstream xml;
    xml << in.rdbuf();
    std::string text = xml.str();
    // The erase runs from the '<' before the attribute to the next '>' after it, removing the one
    // tag that names the entry.
    const std::size_t at = text.find("name=\"field/chips/r_b\"");
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = text.rfind('<', at);
    const std::size_t end = text.find('>', at);
    text.erase(start, end - start + 1);
    const std::string damaged = "data/gui/damaged_interface";
    // The whole folder is copied so every other file stays, and only its layers.xml is replaced.
    // Both this command and the cleanup need a shell with cp and rm.
    ASSERT_EQ(std::system(("cp -r " + game + "data/gui/interface " + game + damaged).c_str()), 0);
    {
        // The trunc flag replaces the copied layers.xml entirely with the edited text.
        std::ofstream out(game + damaged + "/layers.xml", std::ios::trunc);
        out << text;
    }
    names.AllowPicture(L"data/gui/damaged_interface");  // the test's own copy
    std::unique_ptr<file::ImageContainer> picture(
        file::FileManager::Instance()->OpenImageContainer(L"data/gui/damaged_interface"));
    ASSERT_TRUE(picture);
    auto texts = support::SharedMainLogTexts();
    // The log is cleared so only lines written by the failing Load below are searched.
    texts->clear();
    board = std::make_unique<ZorvekBoard>(&sounds, &effects);
    EXPECT_NE(board->Load(&host, 8, 8, {1, 2, 3, 4}, picture.get()), QN_OK);
    // The board is released before the damaged picture, as in TearDown.
    board.reset();
    picture.reset();
    std::wstring logged;
    for (const std::wstring& line : *texts) logged += line;
    EXPECT_NE(logged.find(L"field/chips/r_b"), std::wstring::npos) << "the log names the missing entry";
    // The copy is removed only if every earlier ASSERT passed.
    ASSERT_EQ(std::system(("rm -rf " + game + damaged).c_str()), 0);
}

// The real effects: both particle layers and the beam scenes, from the
// built particle file and scenes, around the board.
class BoardEffectsGLTest : public BoardGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardGLTest::SetUp());
        particles = new render::ParticleSystem(registry);  // the registry deletes it
        particles->folder = "data/fx/";
        ASSERT_EQ(particles->LoadFile("fx2.ptc", &render), QN_OK);
        // Both controllers share one particle system. Only lower is added to root here, before the
        // board, movies and upper are added in the test.
        lower = std::make_unique<ParticlesController>(particles);
        upper = std::make_unique<ParticlesController>(particles);
        sink = std::make_unique<FieldEffects>(lower.get(), upper.get(), &movies);
        root.AddChild(lower.get());
    }
    void TearDown() override {
        // Root is emptied first, so it holds no child pointers while the board, sink and
        // controllers are destroyed. The board goes before the sink it was built with.
        root.RemoveAllChildren(false, false);
        board.reset();
        sink.reset();
        upper.reset();
        lower.reset();
        // Atlases are unloaded while the system still exists; the registry frees the system later.
        if (particles) particles->UnloadAtlases();
        BoardGLTest::TearDown();
    }
    void Tick(float dt) {
        // The board updates first, so effects it starts in a tick are advanced by the controllers
        // and movies in that same tick.
        ASSERT_EQ(board->OnUpdate(dt), QN_OK);
        ASSERT_EQ(lower->Update(dt), QN_OK);
        ASSERT_EQ(upper->Update(dt), QN_OK);
        ASSERT_EQ(movies.Update(dt), QN_OK);
    }
    std::vector<uint32_t> DrawAll(const std::string& look) {
        Frame(kBackground, [&] {
            render::Graphics graphics(&render);
            // Draws the whole root, with the board, beams and both particle layers, instead of the
            // board alone.
            EXPECT_EQ(root.Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }

    base::SingletoneRegistry registry;
    render::ParticleSystem* particles = nullptr;
    std::unique_ptr<ParticlesController> lower;
    std::unique_ptr<ParticlesController> upper;
    MoviesController movies;
    std::unique_ptr<FieldEffects> sink;
    layer::Layer root;
};

TEST_F(BoardEffectsGLTest, AChainLightningOverAFilledBoard) {
    // Five blasts: the first round the bonus, the others on random cells,
    // drawn from a fixed start of the engine's counter.
    math::RandomSeed() = 777;
    // Five entries, one for each of the five blasts described above.
    host.upgradeLists[UPGRADE_CHAINED_LIGHTNING] = {2, 3, 3, 3, 3};
    board = std::make_unique<ZorvekBoard>(&sounds, sink.get());
    ASSERT_EQ(board->Load(&host, 8, 8, {1, 2, 3, 4}, interfacePicture.get()), QN_OK);
    root.AddChild(board.get());
    root.AddChild(&movies);
    root.AddChild(upper.get());
    board->StartAppearWave();
    // 90 ticks of 1/60 s make 1.5 s for the appear wave.
    for (int i = 0; i < 90; ++i) ASSERT_NO_FATAL_FAILURE(Tick(1.0f / 60.0f));
    const CellCoord cell{1, 2};
    board->PlaceBonus(cell, BONUS_CHAIN_LIGHTNING, true);
    // One second of ticks lets the placed bonus settle before it is read.
    for (int i = 0; i < 60; ++i) ASSERT_NO_FATAL_FAILURE(Tick(1.0f / 60.0f));
    ZorvekChip* bonus = board->ChipAt(cell);
    ASSERT_TRUE(bonus->IsBonus());
    // As the finale does once its bonuses have turned in.
    bonus->SetBonusAssigned(false);
    bonus->SetTransitionStarted(false);
    DrawAll("game_board_chain_lightning_0");

    board->TriggerBonus(cell);
    std::size_t mostBeams = 0;
    const float shots[2] = {0.15f, 0.45f};
    float t = 0.0f;
    for (int shot = 0; shot < 2; ++shot) {
        // t carries on across shots, so the second frame is at 0.45 s after the trigger, not 0.45
        // s after the first frame.
        while (t < shots[shot]) {
            ASSERT_NO_FATAL_FAILURE(Tick(1.0f / 60.0f));
            // The peak is kept per tick because a beam may end before either shot is drawn.
            mostBeams = std::max(mostBeams, movies.GetCount());
            t += 1.0f / 60.0f;
        }
        DrawAll("game_board_chain_lightning_" + std::to_string(shot + 1));
    }
    EXPECT_GT(upper->GetCount(), 0u) << "the blasts' sparks";
    EXPECT_GT(mostBeams, 0u) << "a beam between the blasts";
    ASSERT_TRUE([&] {
        // Up to 600 ticks, or 10 s, for every execution to finish; the lambda returns whether they
        // all did.
        for (int i = 0; i < 600 && !board->GetExecutions().empty(); ++i) Tick(1.0f / 60.0f);
        return board->GetExecutions().empty();
    }());
}

}  // namespace
