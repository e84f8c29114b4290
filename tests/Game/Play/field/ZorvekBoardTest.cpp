/*
 * Exercises the board through a shared fixture that loads it from a written picture and drives it
 * with presses, drags, releases and timed updates, as a player or host would. Each test sets rows
 * of chip kinds, then checks the path, the arrows, the queued executions, the events the host
 * recorded and the effects spawned or stopped. Several tests settle the board and expect an empty
 * invariant report, so their steps have to leave a board that can settle. Timing tests step
 * updates in seconds and compare against the durations the board's waves are expected to take.
 */
#include "Game/Play/field/ZorvekBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "support/RecordingLogOutput.h"

namespace {

using boardtest::BoardFixture;
using boardtest::kCell;
using boardtest::kFrame;
using boardtest::kStripes;
using match3::CellCoord;

// Adds one helper shared by the tests about bonus targets, which need a held path ending on a
// bomb.
class ZorvekBoardTest : public BoardFixture {
protected:
    // A three-cell path ending on a bomb whose blast covers its four
    // neighbours, dragged and held; the bomb.
    ZorvekChip* DragToABomb() {
        SetRows(kStripes);
        MakeBonus(CellCoord{2, 1}, BONUS_BOMB);
        // The upgrade value is set before RebuildGroups, and the press and both drags run along
        // row 1 from column 0 to column 2, ending on the bomb so the path shows its targets.
        host.upgradeValues[UPGRADE_BOMB] = 4;
        board->RebuildGroups();
        Press(CellCoord{0, 1});
        DragTo(CellCoord{1, 1});
        DragTo(CellCoord{2, 1});
        return board->ChipAt(CellCoord{2, 1});
    }
};

// Copies the board's path into a vector so a test can compare the whole path, in order, with one
// equality check.
std::vector<CellCoord> PathCells(const ZorvekBoard& board) {
    return std::vector<CellCoord>(board.GetPathCells(), board.GetPathCells() + board.GetPathLength());
}

TEST_F(ZorvekBoardTest, LoadTakesTheGridFromTheCornerMarkers) {
    // With cells of 100 px and the origin at 100, cell (7, 7) sits at y = 100 + 7 x 100 = 800.
    EXPECT_FLOAT_EQ(board->GetCellWidth(), 100.0f) << "markers 700 px apart over 7 steps";
    EXPECT_FLOAT_EQ(board->GetCellHeight(), 100.0f);
    EXPECT_FLOAT_EQ(board->GetOrigin().x, 100.0f);
    EXPECT_FLOAT_EQ(board->GetCell(CellCoord{7, 7}).position.y, 800.0f);
    // The hit area is the grid and a ring of one cell round it.
    EXPECT_FLOAT_EQ(board->GetHitArea().GetPosition().x, -50.0f);
    // The ring adds one cell on each side of the 8-cell grid, so the hit area is 10 cells of 100
    // px, 1000 px wide.
    EXPECT_FLOAT_EQ(board->GetHitArea().GetRect().width, 1000.0f);
    EXPECT_EQ(board->GetChips().size(), 64u);
    for (int32_t col = 0; col < 8; ++col) {
        for (int32_t row = 0; row < 8; ++row) {
            const ZorvekChip* chip = board->ChipAt(CellCoord{col, row});
            ASSERT_TRUE(chip);
            EXPECT_FLOAT_EQ(chip->GetOpacity(), 0.0f) << "invisible until the drop-in";
            EXPECT_FLOAT_EQ(chip->GetPosition().x, board->GetCell(CellCoord{col, row}).position.x);
        }
    }
    // Children in drawing order: hit area, figures, chips, arrows.
    const auto& children = board->layer::Layer::GetChildren();
    // Exactly four children; adding a layer to the board would change this count and the indices
    // checked below.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], &board->GetHitArea());
    EXPECT_EQ(children[1], &board->GetShapeManager());
    EXPECT_EQ(children[2], &board->GetChipsLayer());
    EXPECT_EQ(children[3], board->GetArrows());
    // A beam scene is expected for each count from 2 to 7.
    for (int k = 2; k <= 7; ++k) EXPECT_TRUE(board->GetBeamScene(k)) << k;
}

TEST_F(ZorvekBoardTest, LoadFailsCleanlyNamingWhatIsMissing) {
    auto texts = support::SharedMainLogTexts();
    // Each pass rewrites the picture without one named entry and expects loading to fail with a
    // non-OK result and a log text containing that name.
    for (const char* missing : {"field/chips/l_t", "field/chips/r_b", "field/chips/blue_c", "field/chain_light_c",
                                "field/arrow/arrow", "field/bomb"}) {
        SCOPED_TRACE(missing);
        std::vector<support::PictureEntry> entries = Entries();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const support::PictureEntry& e) { return e.name == missing; }),
                      entries.end());
        WritePicture(entries);
        // The shared log is cleared each pass so an earlier failure cannot satisfy the search.
        texts->clear();
        QNResultEnum result = QN_OK;
        EXPECT_FALSE(NewBoard(&result));
        EXPECT_NE(result, QN_OK);
        std::wstring log;
        for (const std::wstring& text : *texts) log += text;
        // The name is widened char by char, which works for these plain ASCII names, to search the
        // wide log texts.
        const std::string name(missing);
        EXPECT_NE(log.find(std::wstring(name.begin(), name.end())), std::wstring::npos) << "the log names it";
    }
    // The full picture is restored so this last failure can only come from the empty colour list.
    WritePicture(Entries());
    host.levelColours.clear();
    QNResultEnum result = QN_OK;
    EXPECT_FALSE(NewBoard(&result)) << "no colours to draw chips from";
    EXPECT_NE(result, QN_OK);
}

TEST_F(ZorvekBoardTest, PointerToCellTruncatesTowardZero) {
    struct Case {
        float x, y;
        int32_t col, row;
        bool insideOrBorder;
    };
    // The cases fit col = trunc(x / 100) - 1: 949 gives 9 - 1 = 8, -0.5 gives 0 - 1 = -1 like 50
    // does, and -150 gives -2, past the one-cell ring, so it is not inside or border. Rows split
    // the same way, with 999 in row 8 and 1000 in row 9.
    const Case cases[] = {
        {150.0f, 150.0f, 0, 0, true},   {949.0f, 949.0f, 8, 8, true},    {50.0f, 150.0f, -1, 0, true},
        {-0.5f, 150.0f, -1, 0, true},   {-150.0f, 150.0f, -2, 0, false}, {150.0f, 999.0f, 0, 8, true},
        {150.0f, 1000.0f, 0, 9, false}, {849.9f, 100.0f, 7, 0, true},
    };
    for (const Case& c : cases) {
        const CellCoord cell = board->PointToCell(math::Vector3{c.x, c.y, 0.0f});
        EXPECT_EQ(cell.col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(board->IsInsideOrBorder(cell), c.insideOrBorder) << c.x << "," << c.y;
    }
}

TEST_F(ZorvekBoardTest, APressOnTheRingTakesNoCaptureAndStartsNothing) {
    SetRows(kStripes);
    // Column -1 is in the ring, so this press neither captures nor starts a path.
    Press(CellCoord{-1, 3});
    EXPECT_FALSE(board->IsCaptureOnPress());
    EXPECT_EQ(board->GetPathLength(), 0u);
    Press(CellCoord{1, 1});
    EXPECT_TRUE(board->IsCaptureOnPress());
    EXPECT_EQ(PathCells(*board), (std::vector<CellCoord>{{1, 1}}));
    EXPECT_EQ(board->GetArrows()->GetCount(), 1u);
    // The ring is accepted as the current cell and adds nothing.
    DragTo(CellCoord{1, -1});
    EXPECT_EQ(board->GetPathLength(), 1u);
    // From (1, 1) to (1, 0) is one step, so the path and the arrows each grow by one.
    DragTo(CellCoord{1, 0});
    EXPECT_EQ(PathCells(*board), (std::vector<CellCoord>{{1, 1}, {1, 0}}));
    EXPECT_EQ(board->GetArrows()->GetCount(), 2u);
}

TEST_F(ZorvekBoardTest, AShortPathMakesNoMoveAndALongOneMakesOne) {
    SetRows(kStripes);
    // A two-cell path is released with no execution, no event and no wobble left on its first
    // chip; three cells is the shortest path that makes a move.
    Move({{0, 0}, {1, 0}});
    EXPECT_TRUE(board->GetExecutions().empty());
    EXPECT_EQ(board->GetPathLength(), 0u);
    EXPECT_EQ(board->GetArrows()->GetCount(), 0u);
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(board->ChipAt(CellCoord{0, 0})->GetWobble().IsActive());

    Move({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "move made"), 1);
    ASSERT_EQ(board->GetExecutions().size(), 1u);
    EXPECT_EQ(board->GetPathLength(), 0u);
    EXPECT_EQ(board->GetArrows()->GetCount(), 0u);
    // The three cells stay reserved while the execution runs.
    for (int32_t col = 0; col < 3; ++col) EXPECT_TRUE(board->GetCell(CellCoord{col, 0}).reserved);
    ASSERT_TRUE(Settle());
    // Settling collects each of the three chips, one "chip 1" event apiece, and "move finished"
    // comes last.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "chip 1"), 3);
    EXPECT_EQ(host.events.back(), "move finished");
    EXPECT_EQ(Invariants(), "");
}

TEST_F(ZorvekBoardTest, ABonusOnAReleasedPathKeepsItsTargetsButLetsGoOfTheHighlight) {
    ZorvekChip* bonus = DragToABomb();
    ASSERT_FALSE(bonus->GetTargets().blasts.empty()) << "a collectable path shows the bonus's targets";
    ZorvekChip* neighbour = board->ChipAt(CellCoord{2, 2});
    ASSERT_FALSE(neighbour->GetTargeters().empty());
    // Releasing on the bomb's own cell takes the three-cell path as a move.
    Release(CellCoord{2, 1});
    EXPECT_FALSE(bonus->GetTargets().blasts.empty()) << "kept for the blast";
    EXPECT_TRUE(neighbour->GetTargeters().empty()) << "the highlight goes when the path is taken";
}

TEST_F(ZorvekBoardTest, DiscardingAPathLetsTheBonusTargetsGo) {
    ZorvekChip* bonus = DragToABomb();
    ASSERT_FALSE(bonus->GetTargets().blasts.empty());
    // Unlike a release, DiscardPath clears the bomb's own blast targets too, and no chip of the 8
    // x 8 board keeps a targeter.
    board->DiscardPath();
    EXPECT_TRUE(bonus->GetTargets().blasts.empty());
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row)
            EXPECT_TRUE(board->ChipAt(CellCoord{col, row})->GetTargeters().empty()) << col << "," << row;
    EXPECT_EQ(board->GetArrows()->GetCount(), 0u);
    EXPECT_EQ(board->GetPathLength(), 0u);
}

TEST_F(ZorvekBoardTest, APressDuringAMoveIsResumedWhenTheMoveEnds) {
    SetRows(kStripes);
    Move({{0, 0}, {1, 0}, {2, 0}});
    // 0.05 s into the move it is still running, so the press is stored as pending rather than
    // starting a path.
    Run(0.05f);
    Press(CellCoord{0, 6});
    EXPECT_TRUE(board->HasPendingPress());
    DragTo(CellCoord{1, 6});
    EXPECT_EQ(board->GetPathLength(), 0u) << "no path while a move runs";
    // Settling ends the move, and the stored press then starts at (0, 6) and takes the last drag
    // position (1, 6), making a two-cell path.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(PathCells(*board), (std::vector<CellCoord>{{0, 6}, {1, 6}}))
        << "started where it was pressed, dragged to where the pointer is";
    EXPECT_EQ(board->GetArrows()->GetCount(), 2u);
    EXPECT_FALSE(board->HasPendingPress());
}

TEST_F(ZorvekBoardTest, APressIsNotResumedWhenTheEndOfTheMoveBlocksTheBoard) {
    SetRows(kStripes);
    // The host blocks the board when it hears the move finish, so the stored press is dropped
    // rather than resumed.
    host.blockOnMoveFinished = true;
    Move({{0, 0}, {1, 0}, {2, 0}});
    Run(0.05f);
    Press(CellCoord{0, 6});
    DragTo(CellCoord{1, 6});
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(board->IsBlocked());
    EXPECT_EQ(board->GetPathLength(), 0u);
    EXPECT_EQ(board->GetArrows()->GetCount(), 0u);
    EXPECT_FALSE(board->ChipAt(CellCoord{0, 6})->GetWobble().IsActive());
    // Released while blocked: nothing; unblocked with the button still
    // down, a drag finds no path and adds none.
    Release(CellCoord{1, 6});
    board->SetBlocked(false);
    DragTo(CellCoord{2, 6});
    EXPECT_EQ(board->GetPathLength(), 0u);
    EXPECT_TRUE(board->GetExecutions().empty());
}

TEST_F(ZorvekBoardTest, BlockingTheBoardDropsThePathBeingDragged) {
    SetRows(kStripes);
    Press(CellCoord{0, 0});
    DragTo(CellCoord{1, 0});
    DragTo(CellCoord{2, 0});
    // Blocking mid-drag at once clears the path, the arrows and the wobble on each of the three
    // selected chips; the later drag and release then do nothing.
    board->SetBlocked(true);
    EXPECT_EQ(board->GetPathLength(), 0u);
    EXPECT_EQ(board->GetArrows()->GetCount(), 0u);
    for (int32_t col = 0; col < 3; ++col) EXPECT_FALSE(board->ChipAt(CellCoord{col, 0})->GetWobble().IsActive()) << col;
    DragTo(CellCoord{3, 0});
    Release(CellCoord{3, 0});
    EXPECT_TRUE(board->GetExecutions().empty()) << "no move on a blocked board";
    EXPECT_TRUE(host.events.empty());
}

TEST_F(ZorvekBoardTest, AShuffleKeepsBonusesInPlaceAndPermutesTheColoursInAWave) {
    // One string per row and one letter per column; the lower-case letters at (1, 2) and (7, 2)
    // are the bonuses checked after the shuffle.
    SetRows({"RRBBGGYY", "RRBBGGYY", "RbBBGGYl", "RRBBGGYY", "RRBBGGYY", "RRBBGGYY", "RRBBGGYY", "RRBBGGYY"});
    // Counts chips per kind before the shuffle so the colours can be compared as a multiset
    // afterwards.
    std::map<int32_t, int> before;
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row) ++before[board->ChipAt(CellCoord{col, row})->GetKind()];
    const std::vector<std::string> groupsBefore = GroupsText();
    const ZorvekChip* bomb = board->ChipAt(CellCoord{1, 2});
    board->PrepareShuffle();
    // Run times add up: at 0.95 s no chip is colouring in yet, at 1.95 s the groups are unchanged
    // and no "shuffle done" has come, and by 3.45 s the wave has finished with one.
    Run(0.95f);
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row)
            EXPECT_FALSE(board->ChipAt(CellCoord{col, row})->IsColouringIn()) << "no colour before 1 s";
    EXPECT_NEAR(board->ChipAt(CellCoord{0, 0})->GetOpacity(), 0.0f, 1e-4f) << "popped out";
    Run(1.0f);
    EXPECT_EQ(GroupsText(), groupsBefore) << "groups wait for the end of the wave";
    EXPECT_TRUE(std::find(host.events.begin(), host.events.end(), "shuffle done") == host.events.end());
    Run(1.5f);
    EXPECT_TRUE(board->GetShuffleWave().IsFinished());
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "shuffle done"), 1);
    std::map<int32_t, int> after;
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row) ++after[board->ChipAt(CellCoord{col, row})->GetKind()];
    EXPECT_EQ(after, before) << "the same colours";
    EXPECT_EQ(board->ChipAt(CellCoord{1, 2}), bomb);
    EXPECT_TRUE(bomb->IsBonus());
    EXPECT_TRUE(board->ChipAt(CellCoord{7, 2})->IsBonus());
    EXPECT_NE(GroupsText(), groupsBefore) << "rebuilt for the new colours";
    EXPECT_EQ(Invariants(), "");
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row) EXPECT_FLOAT_EQ(board->ChipAt(CellCoord{col, row})->GetOpacity(), 1.0f);
}

TEST_F(ZorvekBoardTest, TheShuffleTakesAsLongAtAnyFrameRate) {
    // From the start to "shuffle done", in seconds of frames of dt.
    auto duration = [&](float dt) {
        board = NewBoard();
        SetRows(kStripes);
        host.events.clear();
        board->PrepareShuffle();
        float t = 0.0f;
        while (t < 20.0f && std::find(host.events.begin(), host.events.end(), "shuffle done") == host.events.end()) {
            EXPECT_EQ(board->OnUpdate(dt), QN_OK);
            t += dt;
        }
        return t;
    };
    const float at60 = duration(1.0f / 60.0f);
    const float at10 = duration(0.1f);
    const float at30 = duration(1.0f / 30.0f);
    // The last of the 15 diagonals recolours 1 + 15 x 0.1 s after the
    // start, and its colour takes 0.4 s.
    EXPECT_NEAR(at60, 2.9f, 1.0f / 60.0f + 1e-3f);
    // Within one frame (and a little for the sums of float steps).
    EXPECT_NEAR(at10, at60, 0.1f + 1e-3f);
    EXPECT_NEAR(at30, at60, 1.0f / 30.0f + 1e-3f);
}

TEST_F(ZorvekBoardTest, TheDropInEndsWithTheStartText) {
    board->StartAppearWave();
    EXPECT_TRUE(board->IsAppearing());
    // The last chip starts at 0.98 s, and its 0.2 s drop-in (as the chip tests time it) ends at
    // 1.18 s, after 1.0 s and before 1.4 s.
    Run(1.0f);
    EXPECT_TRUE(host.events.empty()) << "the last chip starts at 14 x 0.07 s";
    Run(0.4f);
    EXPECT_FALSE(board->IsAppearing());
    EXPECT_EQ(host.events, (std::vector<std::string>{"start text"}));
    EXPECT_FLOAT_EQ(board->ChipAt(CellCoord{7, 7})->GetOpacity(), 1.0f);
}

TEST_F(ZorvekBoardTest, GlintSweepsWaitWhileThePlayerHoldsTheBoard) {
    auto fastGlints = [&] {
        std::size_t count = 0;
        // Fast glints are told apart from single glints by the "_t_fast" in their effect name.
        for (const auto& spawned : effects.spawned) count += spawned.name.find("_t_fast") != std::string::npos;
        return count;
    };
    ASSERT_EQ(board->SetCaptured(true), QN_OK);
    Run(12.0f);
    EXPECT_EQ(fastGlints(), 0u) << "no sweep while captured";
    EXPECT_GT(effects.spawned.size(), 3u) << "single glints still play";
    ASSERT_EQ(board->SetCaptured(false), QN_OK);
    Run(0.1f);
    EXPECT_GT(fastGlints(), 0u) << "the first sweep comes once the board is let go";
    board->SetPaused(true);
    Run(2.0f);  // the glints the last sweep armed play out
    // Only effects spawned after the pause is settled count toward the check below.
    effects.spawned.clear();
    Run(12.0f);
    EXPECT_TRUE(effects.spawned.empty()) << "a paused board does not glint";
}

TEST_F(ZorvekBoardTest, CollectEffectsByColourAndBonusType) {
    SetRows(kStripes);
    MakeBonus(CellCoord{5, 5}, BONUS_CHAIN_BOMB);
    effects.spawned.clear();
    // (0, 4) is a plain chip and (5, 5) a chain bomb, and each reports colour 3, as "chip 3" and
    // "bonus 3".
    board->PlayCollectEffects(board->ChipAt(CellCoord{0, 4}));
    board->PlayCollectEffects(board->ChipAt(CellCoord{5, 5}));
    EXPECT_EQ(host.events, (std::vector<std::string>{"chip 3", "bonus 3"}));
    ASSERT_EQ(effects.spawned.size(), 2u);
    EXPECT_EQ(effects.spawned[0].name, "green_crust_a");
    EXPECT_EQ(effects.spawned[0].layer, EffectLayer::Lower);
    EXPECT_EQ(effects.spawned[1].name, "green_crust_b");
    EXPECT_EQ(effects.spawned[1].layer, EffectLayer::Upper);
    EXPECT_TRUE(effects.spawned[1].options.randomMode);
    // The lower effect sits at the chip's y: 100 + 4 x 100 = 500 for row 4.
    EXPECT_FLOAT_EQ(effects.spawned[0].position.y, 500.0f);
}

TEST_F(ZorvekBoardTest, DeletingTheBoardMidMoveLeavesNothingBehind) {
    SetRows(kStripes);
    MakeBonus(CellCoord{6, 3}, BONUS_LIGHTNING);
    // A four-cell path down column 0 with a lightning bonus elsewhere; 0.3 s in, the execution has
    // columns falling when the board is destroyed.
    Move({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    Run(0.3f);
    ASSERT_FALSE(board->GetExecutions().empty());
    ASSERT_FALSE(Execution()->GetFallingColumns().empty());
    const std::size_t before = effects.stopped.size();
    // Destroying the board mid-move stops the bonus chip's looping sparkle, one more stopped
    // effect than before.
    board.reset();
    EXPECT_EQ(effects.stopped.size(), before + 1) << "the bonus sparkle stops with its chip";
}

}  // namespace
