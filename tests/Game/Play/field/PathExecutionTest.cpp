#include "Game/Play/field/PathExecution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Core/Layer/ImageLayer.h"
#include "Game/Play/hud/ShapePanel.h"

namespace {

using boardtest::BoardFixture;
using boardtest::kCell;
using boardtest::kFrame;
using boardtest::kStripes;
using match3::CellCoord;

using PathExecutionTest = BoardFixture;

std::size_t Collected(const support::RecordingBoardHost& host) {
    return static_cast<std::size_t>(std::count_if(host.events.begin(), host.events.end(), [](const std::string& e) {
        return e.rfind("chip ", 0) == 0 || e.rfind("bonus ", 0) == 0;
    }));
}

TEST_F(PathExecutionTest, OneChipEvery40Milliseconds) {
    struct Case {
        float dt;
        std::vector<std::size_t> collectedAfterEachFrame;
    };
    const Case cases[] = {
        {0.02f, {0, 1, 1, 2, 2, 3, 3}},
        {0.1f, {2, 3, 3}},  // a long frame takes two
        {0.5f, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        board = NewBoard();
        SetRows(kStripes);
        host.events.clear();
        Move({{0, 0}, {1, 0}, {2, 0}});
        host.events.clear();
        std::vector<std::size_t> counts;
        for (std::size_t i = 0; i < c.collectedAfterEachFrame.size(); ++i) {
            ASSERT_EQ(board->OnUpdate(c.dt), QN_OK);
            counts.push_back(Collected(host));
        }
        EXPECT_EQ(counts, c.collectedAfterEachFrame);
    }
}

TEST_F(PathExecutionTest, AColumnPathBringsInOneNewChipPerChipTakenAndStaggersTheFall) {
    SetRows(kStripes);
    const std::size_t chipsBefore = board->GetChips().size();
    Move({{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}});
    PathExecution* execution = Execution();
    ASSERT_TRUE(execution);

    // First chip: rows 0 and 1 fall, one new chip above them.
    ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);
    ASSERT_EQ(execution->GetFallingColumns().size(), 1u);
    const ZorvekFallingChips* column = execution->GetFallingColumns()[0].get();
    EXPECT_EQ(column->GetTopRow(), 0);
    EXPECT_EQ(column->GetBottomRow(), 2);
    ASSERT_EQ(column->GetChips().size(), 3u);
    // Lowest after 0.1 s, each above 0.04 s later; this frame already ran.
    const std::vector<float> first = {0.14f, 0.10f, 0.06f};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(static_cast<const ZorvekChip*>(column->GetChips()[i])->GetFallDelay(), first[i], 1e-4f) << i;
    const match3::Chip* arrived = column->GetChips()[0];
    EXPECT_LT(static_cast<const ZorvekChip*>(arrived)->GetPosition().y, boardtest::kOrigin - kCell + 1.0f)
        << "the new chip starts a cell above the highest one";

    // Second chip: the column grows by one row and one new chip; the chips
    // already falling keep their shorter delays.
    ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);
    ASSERT_EQ(execution->GetFallingColumns().size(), 1u);
    EXPECT_EQ(column->GetBottomRow(), 3);
    ASSERT_EQ(column->GetChips().size(), 4u);
    const std::vector<float> second = {0.18f, 0.10f, 0.06f, 0.02f};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(static_cast<const ZorvekChip*>(column->GetChips()[i])->GetFallDelay(), second[i], 1e-4f) << i;

    ASSERT_TRUE(Settle());
    EXPECT_EQ(board->GetChips().size(), chipsBefore) << "five new chips, the five collected ones deleted";
    EXPECT_EQ(Invariants(), "");
    for (int32_t row = 0; row < 5; ++row) EXPECT_FLOAT_EQ(board->ChipAt(CellCoord{4, row})->GetOpacity(), 1.0f);
}

TEST_F(PathExecutionTest, AChipWithABonusAssignedTurnsIntoItInPlace) {
    SetRows(kStripes);
    Press(CellCoord{0, 0});
    DragTo(CellCoord{1, 0});
    DragTo(CellCoord{2, 0});
    board->PlaceBonus(CellCoord{2, 0}, BONUS_LIGHTNING, false);
    ZorvekChip* chosen = board->ChipAt(CellCoord{2, 0});
    Release(CellCoord{2, 0});
    Run(0.2f);
    EXPECT_EQ(board->ChipAt(CellCoord{2, 0}), chosen) << "not taken out of its cell";
    EXPECT_TRUE(chosen->IsTransitionStarted());
    ASSERT_FALSE(board->GetExecutions().empty()) << "not done while the bonus is turning";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(board->ChipAt(CellCoord{2, 0}), chosen);
    EXPECT_TRUE(chosen->IsBonus());
    EXPECT_EQ(chosen->GetKind(), match3::WildcardKind);
    EXPECT_FALSE(chosen->IsBonusAssigned()) << "cleared at the end of the move";
    EXPECT_FALSE(chosen->IsDipping()) << "a chip that stays in its cell does not land";
    EXPECT_EQ(Invariants(), "");
}

TEST_F(PathExecutionTest, TheChipAboveABlastedFallingChipWaits) {
    SetRows(kStripes);
    Move({{0, 7}, {1, 7}, {2, 7}});
    ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);
    PathExecution* execution = Execution();
    ASSERT_TRUE(execution);
    ASSERT_EQ(execution->GetFallingColumns().size(), 1u);
    const ZorvekFallingChips* column = execution->GetFallingColumns()[0].get();
    // Still waiting for its delay: the chip that stood in row 6 is there.
    ZorvekChip* passing = column->ChipAt(board->GetCellRect(CellCoord{0, 6}));
    ASSERT_TRUE(passing);
    ZorvekChip* above = column->ChipAbove(passing);
    ASSERT_TRUE(above);
    ASSERT_EQ(above->GetWait(), 0.0f);
    execution->CollectAt(CellCoord{0, 6}, true);
    EXPECT_FLOAT_EQ(above->GetWait(), 0.14f);
    EXPECT_TRUE(passing->IsTransitionForward()) << "collected";
    EXPECT_TRUE(std::find(column->GetChips().begin(), column->GetChips().end(), passing) == column->GetChips().end());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Invariants(), "");
}

TEST_F(PathExecutionTest, MergingColumnsRepointsEveryCellOfTheSpan) {
    SetRows(kStripes);
    Move({{0, 3}, {1, 3}, {2, 3}});
    PathExecution* execution = Execution();
    ASSERT_TRUE(execution);
    // Blasts before the path's first chip: one below the reserved cell, one
    // above it, so a column stands on each side.
    execution->CollectAt(CellCoord{0, 5}, false);
    execution->CollectAt(CellCoord{0, 1}, false);
    ASSERT_EQ(execution->GetFallingColumns().size(), 2u);
    const ZorvekFallingChips* lower = execution->GetFallingColumns()[0].get();
    EXPECT_EQ(lower->GetTopRow(), 4) << "stopped by the reserved cell";
    ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);  // takes (0, 3): the two merge
    ASSERT_EQ(execution->GetFallingColumns().size(), 1u);
    const ZorvekFallingChips* merged = execution->GetFallingColumns()[0].get();
    EXPECT_EQ(merged, lower);
    EXPECT_EQ(merged->GetTopRow(), 0);
    EXPECT_EQ(merged->GetBottomRow(), 5);
    for (int32_t row = 0; row <= 5; ++row)
        EXPECT_EQ(board->GetCell(CellCoord{0, row}).fallingColumn, merged) << "row " << row;
    // A blast on a cell of the old upper column finds the merged one.
    execution->CollectAt(CellCoord{0, 0}, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Invariants(), "");
}

TEST_F(PathExecutionTest, NudgesPushAwayFromTheSourceInsideAndAboveTheGrid) {
    SetRows(kStripes);
    Move({{0, 7}, {1, 7}, {2, 7}});
    ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);
    PathExecution* execution = Execution();
    ASSERT_TRUE(execution);
    execution->NudgeFrom(CellCoord{3, 3}, CellCoord{3, 2});
    Run(0.1f);
    ZorvekChip* pushed = board->ChipAt(CellCoord{3, 2});
    EXPECT_TRUE(pushed->IsNudgingOut());
    EXPECT_LT(pushed->GetImageLayer()->GetPosition().y, pushed->GetImageOffset().y) << "upwards, away";
    // Above the grid: the new chip of column 0 waiting there.
    execution->NudgeFrom(CellCoord{0, 0}, CellCoord{0, -1});
    const ZorvekFallingChips* column = execution->GetFallingColumns()[0].get();
    EXPECT_TRUE(static_cast<const ZorvekChip*>(column->GetChips()[0])->IsNudgingOut());
    execution->NudgeFrom(CellCoord{0, 0}, CellCoord{-1, 3});  // outside: nothing
    ASSERT_TRUE(Settle());
}

TEST_F(PathExecutionTest, TheStripHasEndCapsCornersAndStraightHalves) {
    SetRows({"RRRBBBBB", "BBRBBBBB", "BBRBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"});
    Move({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}});
    PathExecution* execution = Execution();
    ASSERT_TRUE(execution);
    const PathExecutionLightning* strip = execution->GetLightning();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->GetParent(), static_cast<layer::Layer*>(board.get()));
    const auto& pieces = strip->GetPieces();
    ASSERT_EQ(pieces.size(), 8u);
    struct Expect {
        float x, y, left, top, width, angle;
    };
    const float pi = 3.14159265f;
    // The strip picture is 64 x 64: quadrants of 32, straight halves of 16.
    const Expect expected[8] = {
        {100, 100, 0, 0, 32, 0.0f},          // first cell, towards the next on the right
        {175, 100, 32, 0, 16, 0.0f},         // straight: the half towards the previous cell
        {225, 100, 48, 0, 16, 0.0f},         // and towards the next
        {300, 100, 32, 32, 32, -pi / 2.0f},  // the turn: both corner layers
        {300, 100, 0, 32, 32, -pi / 2.0f},
        {300, 175, 32, 0, 16, -pi / 2.0f},  // straight down
        {300, 225, 48, 0, 16, -pi / 2.0f},
        {300, 300, 0, 0, 32, pi / 2.0f},  // last cell, towards the previous one above
    };
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(pieces[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(pieces[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(pieces[i].left, expected[i].left);
        EXPECT_FLOAT_EQ(pieces[i].top, expected[i].top);
        EXPECT_FLOAT_EQ(pieces[i].width, expected[i].width);
        EXPECT_NEAR(pieces[i].angle, expected[i].angle, 1e-5f);
        EXPECT_FLOAT_EQ(pieces[i].scaleX, 2.0f * kCell / 64.0f);
    }
    // Lit cell by cell: an end one piece, a middle cell two, the second a
    // little later; each flashes in and out in 0.1 s.
    ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);
    EXPECT_TRUE(pieces[0].active);
    EXPECT_FALSE(pieces[1].active);
    ASSERT_EQ(board->OnUpdate(0.04f), QN_OK);
    EXPECT_TRUE(pieces[1].active && pieces[2].active);
    EXPECT_FALSE(pieces[3].active);
    Run(0.4f);  // the last chip went 0.2 s after the first; the columns still fall
    execution = Execution();
    ASSERT_TRUE(execution);
    ASSERT_EQ(execution->GetLightning(), strip);
    for (const LightningPiece& piece : pieces) EXPECT_FLOAT_EQ(piece.alpha, 0.0f) << "every piece has faded";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(board->layer::Layer::GetChildren().size(), 4u) << "the strip goes with its execution";
}

TEST_F(PathExecutionTest, ABonusFiredOnItsOwnRunsWithoutAStrip) {
    SetRows(kStripes);
    MakeBonus(CellCoord{3, 3}, BONUS_BOMB);
    board->TriggerBonus(CellCoord{3, 3});
    ASSERT_EQ(board->GetExecutions().size(), 1u);
    const PathExecution* execution = Execution();
    ASSERT_TRUE(execution);
    EXPECT_EQ(execution->GetLightning(), nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "bonus 1"), 1);
    EXPECT_EQ(Invariants(), "");
}

TEST_F(PathExecutionTest, ArrowsFollowThePathAndPulseFromThreeCells) {
    SetRows(kStripes);
    PathArrows* arrows = board->GetArrows();
    Press(CellCoord{0, 0});
    DragTo(CellCoord{1, 0});
    Run(0.2f);
    EXPECT_EQ(arrows->GetCount(), 2u);
    EXPECT_FLOAT_EQ(arrows->GetStrength(), 0.0f) << "two cells: still";
    DragTo(CellCoord{2, 0});
    Run(0.2f);
    EXPECT_FLOAT_EQ(arrows->GetStrength(), 1.0f);
    EXPECT_GT(arrows->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(arrows->GetPoint(2).x, 300.0f);
    // The room is bounded: extra points are dropped.
    for (int i = 0; i < 100; ++i) arrows->AddPoint(math::Vector3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(arrows->GetCount(), 64u);
}

// Random legal moves against the fakes, each run to its end; bonus chips on
// the board and on paths, bonuses assigned at release and blasts during the
// moves stand in for what the bonuses and figures do in the game.
TEST_F(PathExecutionTest, SoakOfRandomMovesKeepsTheBoardWhole) {
    std::mt19937 random(20261210u);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100u) < percent; };
    host.upgradeValues[UPGRADE_BOMB] = 2;
    host.upgradeValues[UPGRADE_LIGHTNING] = 2;
    host.upgradeLists[UPGRADE_CHAINED_BOMB] = {1, 2};
    host.upgradeLists[UPGRADE_CHAINED_LIGHTNING] = {1, 2};
    // Figures of every kind count on a panel and award their bonuses.
    auto panel = std::make_unique<ShapePanel>();
    ASSERT_EQ(panel->Init(picture.get(), host.figureKinds, &effects), QN_OK);
    host.shapePanel = panel.get();
    const int moves = 10000;
    std::size_t fired = 0;
    std::size_t figures = 0;
    for (int move = 0; move < moves; ++move) {
        // The fakes' records are not needed across moves.
        fired += static_cast<std::size_t>(std::count_if(
            host.events.begin(), host.events.end(), [](const std::string& e) { return e.rfind("bonus ", 0) == 0; }));
        figures += static_cast<std::size_t>(std::count_if(
            host.events.begin(), host.events.end(), [](const std::string& e) { return e.rfind("figure ", 0) == 0; }));
        effects.spawned.clear();
        effects.moved.clear();
        effects.stopped.clear();
        sounds.calls.clear();
        host.events.clear();
        if (chance(5)) {
            const CellCoord cell{static_cast<int32_t>(random() % 8u), static_cast<int32_t>(random() % 8u)};
            if (!board->ChipAt(cell)->IsBonus()) MakeBonus(cell, static_cast<int32_t>(random() % 4u) + 1);
            board->RebuildGroups();
        }
        // A random walk through one group, at least three cells long.
        std::vector<const match3::Group*> groups;
        for (const auto& group : board->GetGroups())
            if (group->GetMembers().size() >= 3) groups.push_back(group.get());
        if (groups.empty()) {
            board->PrepareShuffle();
            for (int frame = 0; frame < 200 && !board->GetShuffleWave().IsFinished(); ++frame)
                ASSERT_EQ(board->OnUpdate(0.05f), QN_OK);
            ASSERT_TRUE(board->GetShuffleWave().IsFinished());
            continue;
        }
        const match3::Group* group = groups[random() % groups.size()];
        std::vector<CellCoord> walk;
        std::set<CellCoord> seen;
        auto member = group->GetMembers().begin();
        std::advance(member, static_cast<long>(random() % group->GetMembers().size()));
        walk.push_back(member->first);
        seen.insert(member->first);
        const std::size_t want = 3 + random() % 8u;
        while (walk.size() < want) {
            std::vector<CellCoord> next;
            for (const auto& m : group->GetMembers()) {
                const CellCoord& c = m.first;
                const CellCoord& last = walk.back();
                if (!seen.count(c) && std::abs(c.col - last.col) + std::abs(c.row - last.row) == 1) next.push_back(c);
            }
            if (next.empty()) break;
            walk.push_back(next[random() % next.size()]);
            seen.insert(walk.back());
        }
        if (walk.size() < 3) continue;
        Press(walk[0]);
        for (std::size_t i = 1; i < walk.size(); ++i) DragTo(walk[i]);
        ASSERT_EQ(board->GetPathLength(), walk.size()) << "move " << move;
        if (chance(20)) board->PlaceBonus(walk.back(), static_cast<int32_t>(random() % 4u) + 1, false);
        Release(walk.back());
        ASSERT_EQ(board->GetExecutions().size(), 1u) << "move " << move;
        // Blasts on random cells while the move runs.
        const int blasts = chance(30) ? static_cast<int>(random() % 4u) + 1 : 0;
        const float dt = 0.01f + 0.05f * static_cast<float>(random() % 100u) / 100.0f;
        for (int frame = 0; frame < 2000 && !board->GetExecutions().empty(); ++frame) {
            if (frame < blasts * 3 && frame % 3 == 1 && Execution()) {
                const CellCoord cell{static_cast<int32_t>(random() % 8u), static_cast<int32_t>(random() % 8u)};
                Execution()->CollectAt(cell, chance(50));
                Execution()->NudgeFrom(cell, CellCoord{cell.col, cell.row - 1});
            }
            ASSERT_EQ(board->OnUpdate(dt), QN_OK);
        }
        ASSERT_TRUE(board->GetExecutions().empty()) << "move " << move << " never settled";
        const std::string broken = Invariants();
        ASSERT_EQ(broken, "") << "after move " << move;
    }
    // Every burst and every figure's flight runs out once play stops.
    Run(3.0f, 0.05f);
    EXPECT_EQ(board->GetChips().size(), 64u);
    EXPECT_TRUE(board->GetShapeManager().GetFlying().empty());
    // The run exercised what it is meant to.
    EXPECT_GT(fired, 1000u) << "bonus chips fired";
    EXPECT_GT(figures, 1000u) << "figures collected";
    board.reset();
    host.shapePanel = nullptr;
}

}  // namespace
