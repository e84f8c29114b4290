/*
 * Checks how a drawn path is cut into four-cell figures. First, FigureOfCells is compared for
 * every short path with a classifier that looks at shape alone. The ShapeManager queue previews a
 * path's figures and hands each a cell picture. A figure flies off when its fourth chip is taken
 * and counts on the ShapePanel only on arrival. The fourth figure of a kind turns one of the
 * path's chips into its bonus. The tests also check how a resumed drag and a blocked board keep or
 * drop figures. FiguresTest rebuilds board and panel for each set of figure kinds, so Kinds must
 * run before a board is used.
 */
#include "Game/Play/field/ShapeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Game/Play/hud/ShapePanel.h"

namespace {

using boardtest::BoardFixture;
using match3::CellCoord;

// The tetromino four cells form, from their shape alone: a line, a square,
// an L (three in a row and one beside an end) or an S/Z.
int32_t Tetromino(const std::vector<CellCoord>& cells) {
    // Sentinels of 99 and -99 work only for small board coordinates; the loop finds the bounding
    // box of the cells.
    int32_t minCol = 99, maxCol = -99, minRow = 99, maxRow = -99;
    for (const CellCoord& c : cells) {
        minCol = std::min(minCol, c.col);
        maxCol = std::max(maxCol, c.col);
        minRow = std::min(minRow, c.row);
        maxRow = std::max(maxRow, c.row);
    }
    const int32_t w = maxCol - minCol + 1;
    const int32_t h = maxRow - minRow + 1;
    // A 4×1 or 1×4 box is a line and a 2×2 box a square; a path of four cells otherwise spans 3×2
    // or 2×3.
    if (w * h == 4) return w == 2 ? FIGURE_BOMB : FIGURE_LINE;
    // In a 3×2 box, three cells in one row or column make an L, e.g. (0,0),(1,0),(2,0),(2,1);
    // otherwise it is an S/Z, e.g. (0,0),(1,0),(1,1),(2,1). A path cannot branch, so a T never
    // reaches here.
    for (int32_t i = 0; i < 3; ++i) {
        int32_t inCol = 0, inRow = 0;
        for (const CellCoord& c : cells) {
            inCol += c.col == minCol + i;
            inRow += c.row == minRow + i;
        }
        if (inCol == 3 || inRow == 3) return FIGURE_G;
    }
    return FIGURE_Z;
}

TEST(FigureTableTest, EveryPathOfFourDistinctCellsIsItsTetrominoAndReversalsAreNone) {
    // Up, right, down and left as column and row offsets; three steps from (4,4) give all 64 paths
    // of four cells.
    const CellCoord steps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    int figures = 0;
    for (const CellCoord& a : steps)
        for (const CellCoord& b : steps)
            for (const CellCoord& c : steps) {
                std::vector<CellCoord> cells{{4, 4}};
                for (const CellCoord& s : {a, b, c})
                    cells.push_back(CellCoord{cells.back().col + s.col, cells.back().row + s.row});
                // A step back onto a visited cell shrinks the set; such a path must give
                // FIGURE_NONE.
                const std::set<CellCoord> distinct(cells.begin(), cells.end());
                const int32_t kind = FigureOfCells(cells.data());
                if (distinct.size() < 4) {
                    EXPECT_EQ(kind, FIGURE_NONE);
                    continue;
                }
                ++figures;
                EXPECT_EQ(kind, Tetromino(cells)) << a.col << a.row << " " << b.col << b.row << " " << c.col << c.row;
            }
    // Each of the 4 first steps allows 3 non-reversing second and third steps, 4×3×3 = 36; three
    // steps cannot close a loop, so only reversals repeat a cell.
    EXPECT_EQ(figures, 36);
}

class FiguresTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Rebuilds board and panel with the kinds the fixture's host already holds.
        ASSERT_NO_FATAL_FAILURE(Kinds(host.figureKinds));
    }
    void TearDown() override {
        // The board goes first and the host's pointer is cleared before the panel is freed, so
        // nothing points at the freed panel.
        board.reset();
        host.shapePanel = nullptr;
        panel.reset();
        BoardFixture::TearDown();
    }
    // A board and a panel counting only these figure kinds.
    void Kinds(std::vector<int32_t> kinds) {
        host.figureKinds = std::move(kinds);
        // The old board is dropped before the panel it may use is replaced, and the new board is
        // made only after host points at the new panel.
        board.reset();
        panel = std::make_unique<ShapePanel>();
        ASSERT_EQ(panel->Init(picture.get(), host.figureKinds, &effects), QN_OK);
        host.shapePanel = panel.get();
        board = NewBoard();
        ASSERT_TRUE(board);
        // Reds fill columns 0–3 of row 0 and 0–4 of rows 1–2, so every path the tests draw in the
        // top rows joins chips of one colour.
        SetRows({"RRRRBBBB", "RRRRRBBB", "RRRRRBBB", "GGGGGGGG", "GGGGGGGG", "YYYYYYYY", "YYYYYYYY", "BBBBBBBB"});
    }
    void Drag(const std::vector<CellCoord>& cells) {
        // The first cell is pressed and the rest are dragged through; nothing is released, so the
        // path stays drawn.
        Press(cells.front());
        for (std::size_t i = 1; i < cells.size(); ++i) DragTo(cells[i]);
    }
    std::string QueueText() {
        std::string text;
        for (const ShapeManager::Entry& e : board->GetShapeManager().GetQueue())
            text += "{" + std::to_string(e.chips) + "," + (e.shape ? std::to_string(e.shape->GetKind()) : "-") + "}";
        return text;
    }

    std::unique_ptr<ShapePanel> panel;
};

TEST_F(FiguresTest, TheQueueHoldsTheLevelsFiguresInPathOrder) {
    const std::vector<CellCoord> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    struct Case {
        std::vector<int32_t> kinds;
        std::vector<CellCoord> path;
        std::string queue;
    };
    // A line queues nothing when the level lacks lines. The eight-cell path splits into a line
    // ({4,2}) and then a square ({4,4}). Three cells are too few for any figure.
    const Case cases[] = {
        {{FIGURE_LINE}, line, "{4,2}"},
        {{FIGURE_G, FIGURE_Z, FIGURE_BOMB}, line, ""},
        // The first cell starts no figure of the level; the last four an L.
        {{FIGURE_G}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}, "{1,-}{4,1}"},
        {{1, 2, 3, 4}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 2}, {3, 2}}, "{4,2}{4,4}"},
        {{1, 2, 3, 4}, {{0, 0}, {1, 0}, {2, 0}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QueueText());
        Kinds(c.kinds);
        Drag(c.path);
        ASSERT_EQ(board->GetPathLength(), c.path.size());
        EXPECT_EQ(QueueText(), c.queue);
        // Discarding the path also clears its preview.
        board->DiscardPath();
        EXPECT_EQ(QueueText(), "");
    }
    // Figures take the three cell pictures in turn.
    Kinds({1, 2, 3, 4});
    Drag(cases[3].path);
    const auto& queue = board->GetShapeManager().GetQueue();
    ASSERT_EQ(queue.size(), 2u);
    // Consecutive figures take consecutive cell pictures from the manager, 0 and then 1.
    EXPECT_EQ(queue[0].shape->GetCellPicture(), board->GetShapeManager().GetCellPicture(0));
    EXPECT_EQ(queue[1].shape->GetCellPicture(), board->GetShapeManager().GetCellPicture(1));
    // Figures are children of the ShapeManager.
    EXPECT_EQ(queue[0].shape->GetParent(), &board->GetShapeManager()) << "under the chips";
}

TEST_F(FiguresTest, AFigureLeavesWhenItsFourthChipIsTakenAndCountsOnArrival) {
    Kinds({FIGURE_G});
    Move({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}});
    const ShapeManager& shapes = board->GetShapeManager();
    std::vector<std::size_t> flying;
    // Five updates of 0.04 s; the L starts flying at the fifth, with the path's fifth chip, its
    // own fourth.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);
        flying.push_back(shapes.GetFlying().size());
    }
    EXPECT_EQ(flying, (std::vector<std::size_t>{0, 0, 0, 0, 1})) << "with the fifth chip";
    // The figure event fires once on leaving, but the panel counts the figure only when it
    // arrives.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "figure 1"), 1);
    EXPECT_EQ(panel->GetCount(FIGURE_G), 0) << "not there yet";
    // Four seconds let the figure land; its arrival plays "sq_01" once.
    Run(4.0f);
    EXPECT_TRUE(shapes.GetFlying().empty());
    EXPECT_EQ(panel->GetCount(FIGURE_G), 1);
    EXPECT_EQ(effects.Count("sq_01"), 1u);
}

TEST_F(FiguresTest, EveryFourthFigureTurnsOneOfThePathsLastChipsIntoItsBonus) {
    Kinds({1, 2, 3, 4});
    // Three lines and three squares counted beforehand make the path's line and square each the
    // fourth of its kind.
    for (int i = 0; i < 3; ++i) {
        static_cast<void>(panel->CountFigure(FIGURE_LINE));
        static_cast<void>(panel->CountFigure(FIGURE_BOMB));
    }
    const std::vector<CellCoord> path = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 2}, {3, 2}};
    Drag(path);
    // The last two chips are captured before release so the test can check that these same objects
    // become the bonuses.
    ZorvekChip* lightning = board->ChipAt(path[6]);
    ZorvekChip* bomb = board->ChipAt(path[7]);
    Release(path.back());
    EXPECT_TRUE(lightning->IsBonusAssigned());
    EXPECT_TRUE(bomb->IsBonusAssigned());
    // Only one chip per earned figure is assigned a bonus; the chip before them stays plain.
    EXPECT_FALSE(board->ChipAt(path[5])->IsBonusAssigned());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(board->ChipAt(path[6]), lightning);
    EXPECT_EQ(lightning->GetBonusType(), BONUS_LIGHTNING) << "the line's bonus first, in path order";
    EXPECT_EQ(bomb->GetBonusType(), BONUS_BOMB);
    EXPECT_TRUE(lightning->IsBonus() && bomb->IsBonus());
    // An empty string means the board's consistency checks all pass.
    EXPECT_EQ(Invariants(), "");
}

TEST_F(FiguresTest, FiguresStillFlyingCountTowardsTheNextBonus) {
    Kinds({FIGURE_LINE});
    // Two lines counted beforehand make the test's two lines the third and fourth.
    static_cast<void>(panel->CountFigure(FIGURE_LINE));
    static_cast<void>(panel->CountFigure(FIGURE_LINE));
    // Row 0 holds four reds and row 2 four greens, each walled by blue, so each move is one line.
    SetRows({"RRRRBBBB", "BBBBBBBB", "GGGGBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"});
    int bonuses = 0;
    for (int32_t row : {0, 2}) {
        const std::vector<CellCoord> line = {{0, row}, {1, row}, {2, row}, {3, row}};
        Move(line);
        bonuses += board->ChipAt(line.back())->IsBonusAssigned();
        ASSERT_TRUE(Settle());
        if (row == 0) {
            // The first line is still in flight when the second move is made, yet the second line
            // still earns the bonus.
            ASSERT_FALSE(board->GetShapeManager().GetFlying().empty()) << "the first line still flies";
        }
    }
    EXPECT_EQ(bonuses, 1) << "the fourth line earns its lightning";
}

TEST_F(FiguresTest, AResumedDragShowsItsFigures) {
    Kinds({FIGURE_LINE});
    Move({{0, 0}, {1, 0}, {2, 0}});
    Run(0.05f);
    Press(CellCoord{0, 6});
    // The press and drag happen while the first move still runs and must be picked up when the
    // board settles.
    DragTo(CellCoord{3, 6});  // the pointer moved on while the move ran
    ASSERT_TRUE(Settle());
    // The resumed path runs from (0,6) to (3,6) on the yellow row, four cells.
    EXPECT_EQ(board->GetPathLength(), 4u);
    EXPECT_EQ(QueueText(), "{4,2}") << "the preview follows the resumed path";
}

TEST_F(FiguresTest, BlockingTheBoardDuringAMoveKeepsTheMovesFiguresAndDropsOnlyADrawnPath) {
    Kinds({FIGURE_LINE});
    // The field blocks the board while a move runs (a time-out, a payout
    // that completes the quests): the move's line still leaves and counts.
    Move({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // One update starts the move before the board is blocked.
    ASSERT_EQ(board->OnUpdate(0.05f), QN_OK);
    board->SetBlocked(true);
    ASSERT_TRUE(Settle());
    // The move's line leaves once, despite the block.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "figure 2"), 1);
    Run(4.0f);
    EXPECT_EQ(panel->GetCount(FIGURE_LINE), 1);

    // A path still being drawn is dropped with its preview.
    board->SetBlocked(false);
    Drag({{0, 4}, {1, 4}, {2, 4}, {3, 4}});
    ASSERT_EQ(QueueText(), "{4,2}");
    // Blocking the board while a path is drawn drops the path and clears its preview.
    board->SetBlocked(true);
    EXPECT_EQ(QueueText(), "");
    EXPECT_EQ(board->GetPathLength(), 0u);
}

}  // namespace
