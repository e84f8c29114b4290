/*
 * Checks Path's behaviour step by step on small lettered boards: what it tells the chips and the
 * board, when the select sound plays, how drags route, back up or are refused, how a wildcard
 * start settles on a kind, and how a failing chip is logged. RunSteps applies Start, DragTo and
 * Clear in order. Before each step it empties the board's call log and the sound recorder, so each
 * StepResult holds only that step's calls, its select-sound count and the path text afterwards.
 * The tests then compare selected results against literal call lists and path strings.
 */
#include "Game/Play/board/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Play/board/Board.h"
#include "support/RecordingLogOutput.h"
#include "support/RecordingSoundSink.h"
#include "support/TestBoard.h"

namespace {

using match3::CellCoord;
using support::CallLog;
using support::MakeBoard;

// The only sound counted; one play is expected each time cells are added.
const wchar_t* const kSelect = L"game_chip_select";

// The cell is read only by START and DRAG; the two clear kinds ignore it.
struct Step {
    enum Kind { START, DRAG, CLEAR, CLEAR_KEEPING_LOOK } kind;
    CellCoord cell;
};

// Runs the steps and returns what each one logged (chips and board), with
// the sounds it played.
struct StepResult {
    // The call strings from chips and board during this step, such as "select 1,0" and "added
    // 1,0".
    CallLog calls;
    std::size_t sounds;
    std::string path;
};

std::vector<StepResult> RunSteps(support::TestBoard& board, support::RecordingSoundSink& sounds,
                                 const std::vector<Step>& steps) {
    std::vector<StepResult> results;
    for (const Step& step : steps) {
        // Emptied before every step so each result records that step alone, not the calls of
        // earlier ones.
        board.calls.clear();
        sounds.calls.clear();
        match3::Path& path = board.GetPath();
        switch (step.kind) {
            case Step::START:
                path.Start(step.cell.col, step.cell.row);
                break;
            case Step::DRAG:
                path.DragTo(step.cell.col, step.cell.row);
                break;
            case Step::CLEAR:
                // Clear(true) also removes the collectable look; Clear(false) leaves it on the
                // chips (see ClearTellsTheChipsLastFirst).
                path.Clear(true);
                break;
            case Step::CLEAR_KEEPING_LOOK:
                path.Clear(false);
                break;
        }
        results.push_back(StepResult{board.calls, sounds.Count(kSelect), board.PathText()});
    }
    return results;
}

// The collectable look starts at three cells. The third added cell marks all three chips, the
// fourth marks only itself, and dropping back from four to three clears only the fourth. Dropping
// to two clears all three remaining chips. Only steps that add a cell play the select sound.
TEST(PathTest, NotificationsAsThePathGrowsAndShrinks) {
    support::RecordingSoundSink sounds;
    auto board = MakeBoard({"RRRRR"}, &sounds);
    struct Expected {
        const char* what;
        CallLog calls;
        std::size_t sounds;
    };
    const std::vector<Step> steps = {
        {Step::START, {0, 0}}, {Step::DRAG, {1, 0}}, {Step::DRAG, {2, 0}},
        {Step::DRAG, {3, 0}},  {Step::DRAG, {2, 0}}, {Step::DRAG, {1, 0}},
    };
    const Expected expected[] = {
        {"start", {"select 0,0", "added 0,0"}, 1},
        {"1 to 2", {"select 1,0", "added 1,0"}, 1},
        {"2 to 3", {"select 2,0", "added 2,0", "collectable 0,0", "collectable 1,0", "collectable 2,0"}, 1},
        {"3 to 4", {"select 3,0", "added 3,0", "collectable 3,0"}, 1},
        {"4 to 3", {"deselect 3,0", "removed", "clear collectable 3,0"}, 0},
        {"3 to 2",
         {"deselect 2,0", "removed", "clear collectable 0,0", "clear collectable 1,0", "clear collectable 2,0"},
         0},
    };
    const std::vector<StepResult> results = RunSteps(*board, sounds, steps);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].calls, expected[i].calls) << expected[i].what;
        EXPECT_EQ(results[i].sounds, expected[i].sounds) << expected[i].what;
    }
    // Each chip was told its own cell.
    EXPECT_EQ(board->ChipAt(CellCoord{1, 0}).collectableCell, (CellCoord{1, 0}));
}

// Clearing goes from the last cell to the first. With Clear(true), each chip's clear collectable
// comes between its deselect and the board's removed. The three-cell path is built by a routed
// drag from 0,0 to 2,0.
TEST(PathTest, ClearTellsTheChipsLastFirst) {
    struct Case {
        Step::Kind clear;
        CallLog calls;
    };
    const Case cases[] = {
        {Step::CLEAR_KEEPING_LOOK, {"deselect 2,0", "removed", "deselect 1,0", "removed", "deselect 0,0", "removed"}},
        {Step::CLEAR,
         {"deselect 2,0", "clear collectable 2,0", "removed", "deselect 1,0", "clear collectable 1,0", "removed",
          "deselect 0,0", "clear collectable 0,0", "removed"}},
    };
    for (const Case& c : cases) {
        support::RecordingSoundSink sounds;
        auto board = MakeBoard({"RRR"}, &sounds);
        const auto results = RunSteps(*board, sounds, {{Step::START, {0, 0}}, {Step::DRAG, {2, 0}}, {c.clear, {0, 0}}});
        EXPECT_EQ(results.back().calls, c.calls);
        EXPECT_EQ(board->GetPathLength(), 0u);
        EXPECT_EQ(board->ChipAt(CellCoord{0, 0}).collectable, c.clear == Step::CLEAR_KEEPING_LOOK);
    }
}

// Cases are traced on literal rows. In "a target beside P2", 1,1 touches the second cell 1,0, so
// the path backs up to two cells and adds 1,1. In "no back-up wins", keeping all three cells and
// taking a six-cell route is preferred to backing up to 0,0 and adding 1,0 and 2,0.
TEST(PathTest, RoutesFillGapsAndBackUp) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Step> steps;
        std::string path;  // after the last step
        std::size_t lastSounds;
    };
    const Case cases[] = {
        {"a jump two cells along a row fills the middle",
         {"RRRRR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {2, 0}}},
         "0,0 1,0 2,0",
         1},
        {"dragging back onto the first cell leaves it alone",
         {"RRRRR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {1, 0}}, {Step::DRAG, {0, 0}}},
         "0,0",
         0},
        {"dragging onto a middle cell drops the cells after it",
         {"RRRRR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {4, 0}}, {Step::DRAG, {1, 0}}},
         "0,0 1,0",
         0},
        {"a target beside P2 only backs up to P2",
         {"RRRR", "GRGG"},
         {{Step::START, {0, 0}}, {Step::DRAG, {3, 0}}, {Step::DRAG, {1, 1}}},
         "0,0 1,0 1,1",
         1},
        {"equal routes in a block go by the frontier order",
         {"RR", "RR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {1, 1}}},
         "0,0 1,0 1,1",
         1},
        {"equal routes from the other corner",
         {"RR", "RR"},
         {{Step::START, {1, 1}}, {Step::DRAG, {0, 0}}},
         "1,1 0,1 0,0",
         1},
        {"the route goes round other kinds",
         {"RRR", "GGR", "RRR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {0, 2}}},
         "0,0 1,0 2,0 2,1 2,2 1,2 0,2",
         1},
        {"routes never pass through the path",
         {"RRRR", "RGGR", "RRRR"},
         {{Step::START, {1, 0}}, {Step::DRAG, {0, 0}}, {Step::DRAG, {0, 2}}, {Step::DRAG, {3, 0}}},
         "1,0 0,0 0,1 0,2 1,2 2,2 3,2 3,1 3,0",
         1},
        {"no back-up wins over a shorter route after backing up",
         {"RRRR", "RGGR", "RRRR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {0, 2}}, {Step::DRAG, {2, 0}}},
         "0,0 0,1 0,2 1,2 2,2 3,2 3,1 3,0 2,0",
         1},
        {"a cell of another kind is ignored", {"RRB"}, {{Step::START, {0, 0}}, {Step::DRAG, {2, 0}}}, "0,0", 0},
        {"a region of the same kind out of reach is ignored",
         {"RBR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {2, 0}}},
         "0,0",
         0},
        {"a target outside the grid is ignored", {"RRR"}, {{Step::START, {0, 0}}, {Step::DRAG, {-1, 0}}}, "0,0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::RecordingSoundSink sounds;
        auto board = MakeBoard(c.rows, &sounds);
        const auto results = RunSteps(*board, sounds, c.steps);
        EXPECT_EQ(results.back().path, c.path);
        EXPECT_EQ(results.back().sounds, c.lastSounds);
    }
}

// Before any colour chip is on the path, a wildcard start gets one layer per bordering region, B
// first as the region created first. The first R cell fixes the kind and chooses layer 1. B cells
// are then refused whether they are beside the end or reachable only through the start. Backing up
// to the wildcard frees the kind again, and a route to 1,1 through 0,1 then chooses layer 0.
TEST(PathTest, WildcardStartTakesTheKindOfItsFirstChip) {
    // The wildcard touches a B region (created first) and an R region.
    support::RecordingSoundSink sounds;
    auto board = MakeBoard({"*RG", "BBG"}, &sounds);
    match3::Path& path = board->GetPath();
    path.Start(0, 0);
    ASSERT_EQ(path.GetLayerCount(), 2u);
    EXPECT_EQ(path.GetLayerKind(0), support::KindOfLetter('B'));
    EXPECT_EQ(path.GetLayerKind(1), support::KindOfLetter('R'));
    EXPECT_FALSE(path.IsKindFixed());

    path.DragTo(1, 0);
    EXPECT_EQ(board->PathText(), "0,0 1,0");
    EXPECT_TRUE(path.IsKindFixed());
    EXPECT_EQ(path.GetChosenLayer(), 1u);

    // B beside the end, and B reachable only through the start: refused.
    path.DragTo(1, 1);
    path.DragTo(0, 1);
    EXPECT_EQ(board->PathText(), "0,0 1,0");

    // Removing the R chip frees the kind again.
    path.DragTo(0, 0);
    EXPECT_FALSE(path.IsKindFixed());
    path.DragTo(1, 1);
    EXPECT_EQ(board->PathText(), "0,0 0,1 1,1");
    EXPECT_TRUE(path.IsKindFixed());
    EXPECT_EQ(path.GetChosenLayer(), 0u);
}

// In every case the last step must leave the given path text, log no call and play no sound.
TEST(PathTest, PathsThatCannotGrow) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Step> steps;
        std::string path;
        CallLog lastCalls;
        std::size_t lastSounds;
    };
    const Case cases[] = {
        {"a wildcard in no group", {"**", "**"}, {{Step::START, {0, 0}}, {Step::DRAG, {1, 0}}}, "0,0", {}, 0},
        {"a drag before any start", {"RRR"}, {{Step::DRAG, {1, 0}}}, "", {}, 0},
        // The board may unblock while the button is still held after a press
        // that started nothing: the next drag must not touch a stale path.
        {"a drag after the path was cleared",
         {"RRR"},
         {{Step::START, {0, 0}}, {Step::DRAG, {1, 0}}, {Step::CLEAR, {0, 0}}, {Step::DRAG, {2, 0}}},
         "",
         {},
         0},
        {"a start outside the grid", {"RRR"}, {{Step::START, {3, 0}}, {Step::DRAG, {2, 0}}}, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::RecordingSoundSink sounds;
        auto board = MakeBoard(c.rows, &sounds);
        const auto results = RunSteps(*board, sounds, c.steps);
        EXPECT_EQ(results.back().path, c.path);
        EXPECT_EQ(results.back().calls, c.lastCalls);
        EXPECT_EQ(results.back().sounds, c.lastSounds);
    }
}

// The log capture is shared, so it is emptied first. A chip whose Select returns QN_FAIL still
// joins the path, and exactly one log line names the failing cell.
TEST(PathTest, FailingChipIsLoggedAndThePathGoesOn) {
    auto texts = support::SharedMainLogTexts();
    texts->clear();
    auto board = MakeBoard({"RRR"});
    board->ChipAt(CellCoord{1, 0}).result = QN_FAIL;
    board->GetPath().Start(0, 0);
    board->GetPath().DragTo(1, 0);
    EXPECT_EQ(board->PathText(), "0,0 1,0");
    ASSERT_EQ(texts->size(), 1u);
    EXPECT_NE(texts->front().find(L"Path: chip Select failed at cell (1, 0)"), std::wstring::npos)
        << std::string(texts->front().begin(), texts->front().end());
}

}  // namespace
