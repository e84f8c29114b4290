/*
 * Tests how BonusArea picks the cells hit by bombs, lightning and their chained forms on boards
 * built from letter rows, with the upgrade sizes supplied through a recording host. The fixture
 * sets the shared random counter to 0 before each test and restores it afterwards. Reading
 * math::RandomSeed() afterwards therefore gives the exact number of random draws a collection
 * made. MakeArea builds a board and a fresh area bound to it and the host, and must run before
 * Collect. Collect runs CollectTargets into an empty BonusTargets. The cases check ring order,
 * blast cells, nudges, reach, arm lengths and draw counts, and how negative, huge and empty sizes
 * are handled.
 */
#include "Game/Play/board/BonusArea.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Math/Random.h"
#include "support/RecordingBoardHost.h"
#include "support/TestBoard.h"

namespace {

using match3::CellCoord;
using support::CellsText;
using support::CellText;

// Turns a cell list into an ordered set, so comparisons ignore order and duplicates collapse. A
// size smaller than the vector's therefore reveals a repeated cell.
std::set<CellCoord> Set(const std::vector<CellCoord>& cells) { return std::set<CellCoord>(cells.begin(), cells.end()); }

// Eight rows of eight copies of one letter. With the default 'R' every cell holds the same colour
// chip.
std::vector<std::string> Board8(char letter = 'R') { return std::vector<std::string>(8, std::string(8, letter)); }

// Each case starts the random counter at 0 and puts back what it found.
class BonusAreaTest : public ::testing::Test {
protected:
    // The counter is global state shared with every other test, so its value is saved here before
    // being zeroed.
    void SetUp() override {
        mSavedSeed = math::RandomSeed();
        math::RandomSeed() = 0;
    }
    // Puts the saved counter back, so tests run after this one see the value they would have had
    // without it.
    void TearDown() override { math::RandomSeed() = mSavedSeed; }

    // Replaces both the board and the area, so each loop iteration starts from a fresh grid. The
    // board is assigned first so that Init receives the new board's pointer.
    void MakeArea(const std::vector<std::string>& rows) {
        board = support::MakeBoard(rows);
        area = std::make_unique<BonusArea>();
        area->Init(board.get(), &host);
    }
    // Always fills a fresh BonusTargets. RefillingReplacesTheBlasts instead reuses one object to
    // check what a second collection does to it.
    BonusTargets Collect(int32_t type, const CellCoord& cell) {
        BonusTargets targets;
        area->CollectTargets(type, cell, targets);
        return targets;
    }

    // Supplies upgradeValues and upgradeLists by upgrade id. The tests set an entry just before
    // collecting to choose a blast's size.
    support::RecordingBoardHost host;
    std::unique_ptr<support::TestBoard> board;
    std::unique_ptr<BonusArea> area;

private:
    // The counter value found at SetUp, restored by TearDown.
    uint32_t mSavedSeed = 0;
};

// Formats a ring's offsets as "dcol,drow" separated by spaces, in stored order. For example, ring
// 1 on an 8x8 grid gives "-1,0 0,-1 0,1 1,0".
std::string RingText(const BonusArea::Ring& ring) {
    std::string text;
    for (const BonusArea::Offset& offset : ring.offsets)
        text += (text.empty() ? "" : " ") + std::to_string(offset.dcol) + "," + std::to_string(offset.drow);
    return text;
}

// Each ring groups the offsets that share a distance; the expected strings show rings ordered by
// growing distance and offsets within a ring by dcol, then drow. Distances are square roots of
// squared lengths: offset 2,1 gives sqrt(5) = 2.236.
TEST_F(BonusAreaTest, RingsGrowBySquaredDistanceWithinTheGrid) {
    struct Case {
        uint32_t cols;
        uint32_t rows;
        std::vector<std::string> rings;
        std::vector<float> distances;
    };
    const Case cases[] = {
        {8,
         8,
         {"0,0", "-1,0 0,-1 0,1 1,0", "-1,-1 -1,1 1,-1 1,1", "-2,0 0,-2 0,2 2,0",
          "-2,-1 -2,1 -1,-2 -1,2 1,-2 1,2 2,-1 2,1"},
         {0.0f, 1.0f, 1.41421356f, 2.0f, 2.23606798f}},
        // Offsets stay within the grid's own extent.
        {3,
         2,
         {"0,0", "-1,0 0,-1 0,1 1,0", "-1,-1 -1,1 1,-1 1,1", "-2,0 2,0", "-2,-1 -2,1 2,-1 2,1"},
         {0.0f, 1.0f, 1.41421356f, 2.0f, 2.23606798f}},
    };
    for (const Case& c : cases) {
        MakeArea(std::vector<std::string>(c.rows, std::string(c.cols, 'R')));
        const auto& rings = area->GetRings();
        // Checks that enough rings exist before the loop below indexes them, so a short list fails
        // cleanly rather than reading past the end.
        ASSERT_GE(rings.size(), c.rings.size());
        std::size_t offsets = 0;
        for (const auto& ring : rings) offsets += ring.offsets.size();
        // Every offset from -(cols-1) to cols-1 and -(rows-1) to rows-1 must appear in exactly one
        // ring. That is 15*15 = 225 on 8x8 and 5*3 = 15 on 3x2, where offsets such as 0,2 fall
        // outside the smaller row range.
        EXPECT_EQ(offsets, (2 * c.cols - 1) * (2 * c.rows - 1)) << c.cols << "x" << c.rows;
        for (std::size_t i = 0; i < c.rings.size(); ++i) {
            EXPECT_EQ(RingText(rings[i]), c.rings[i]) << c.cols << "x" << c.rows << " ring " << i;
            EXPECT_FLOAT_EQ(rings[i].distance, c.distances[i]) << c.cols << "x" << c.rows << " ring " << i;
        }
    }
}

// The bomb value counts the cells taken beyond the centre, ring by ring. Value 4 fills ring 1's
// four sides (5 cells), and value 8 also fills ring 2's diagonals (9 cells). Cells off the grid
// use up value but are left out of cells; they do still appear in nudges, as the corner case
// shows.
TEST_F(BonusAreaTest, BombBlasts) {
    struct Case {
        const char* name;
        CellCoord centre;
        int32_t value;
        std::string cells;
        int32_t reach;
        std::string nudges;
    };
    const Case cases[] = {
        {"value 4 in the middle: rings 0 and 1, nudges rings 1 and 2",
         {4, 4},
         4,
         "4,4 3,4 4,3 4,5 5,4",
         1,
         "3,4 4,3 4,5 5,4 3,3 3,5 5,3 5,5"},
        {"value 4 in a corner: outside cells count but give nothing",
         {0, 0},
         4,
         "0,0 0,1 1,0",
         1,
         "-1,0 0,-1 0,1 1,0 -1,-1 -1,1 1,-1 1,1"},
        {"value 4 on an edge", {0, 4}, 4, "0,4 0,3 0,5 1,4", 1, "-1,4 0,3 0,5 1,4 -1,3 -1,5 1,3 1,5"},
        {"value 0: the bomb's own cell", {4, 4}, 0, "4,4", 0, "4,4"},
        {"value 8: rings up to 2, nudges up to distance 2",
         {4, 4},
         8,
         "4,4 3,4 4,3 4,5 5,4 3,3 3,5 5,3 5,5",
         2,
         "3,3 3,5 5,3 5,5 2,4 4,2 4,6 6,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeArea(Board8());
        // The bomb's size comes only from the host's UPGRADE_BOMB value, read during the
        // collection.
        host.upgradeValues[UPGRADE_BOMB] = c.value;
        const BonusTargets targets = Collect(BONUS_BOMB, c.centre);
        EXPECT_EQ(targets.type, BONUS_BOMB);
        ASSERT_EQ(targets.blasts.size(), 1u);
        const BonusBlast& blast = targets.blasts[0];
        EXPECT_EQ(CellsText(blast.cells), c.cells);
        EXPECT_EQ(blast.reach, c.reach);
        EXPECT_EQ(CellsText(blast.nudges), c.nudges);
        // Every value here ends exactly on a ring boundary, so no cell has to be chosen and the
        // counter stays at 0.
        EXPECT_EQ(math::RandomSeed(), 0u) << "a whole ring draws nothing";
        // A bomb fills no lightning arms, so every arm length stays 0.
        for (int32_t arm : blast.armLengths) EXPECT_EQ(arm, 0);
    }
}

// Value 2 takes the centre plus two of ring 1's four side cells. Each of the two picks consumes
// one draw, so the counter ends at seed + 2. The two unpicked sides lead the nudges, followed by
// all of rings 1 and 2, giving 2 + 8 = 10 nudges.
TEST_F(BonusAreaTest, PartialRingIsPickedAtRandomAndTheRestPushed) {
    MakeArea(Board8());
    host.upgradeValues[UPGRADE_BOMB] = 2;
    const std::set<CellCoord> sides{{3, 4}, {4, 3}, {4, 5}, {5, 4}};
    std::set<std::set<CellCoord>> picks;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        math::RandomSeed() = seed;
        const BonusTargets targets = Collect(BONUS_BOMB, CellCoord{4, 4});
        EXPECT_EQ(math::RandomSeed(), seed + 2) << "one draw per picked cell";
        ASSERT_EQ(targets.blasts.size(), 1u);
        const BonusBlast& blast = targets.blasts[0];
        ASSERT_EQ(blast.cells.size(), 3u);
        EXPECT_EQ(blast.cells[0], (CellCoord{4, 4}));
        const std::vector<CellCoord> picked(blast.cells.begin() + 1, blast.cells.end());
        ASSERT_EQ(blast.nudges.size(), 10u);
        // The two side neighbours not picked first, then all four sides and
        // the four diagonals.
        const std::vector<CellCoord> rest(blast.nudges.begin(), blast.nudges.begin() + 2);
        std::set<CellCoord> together = Set(picked);
        together.insert(rest.begin(), rest.end());
        // The picked and pushed cells together must make up the four sides exactly, so no side is
        // lost or counted twice.
        EXPECT_EQ(together, sides);
        EXPECT_EQ(CellsText(std::vector<CellCoord>(blast.nudges.begin() + 2, blast.nudges.end())),
                  "3,4 4,3 4,5 5,4 3,3 3,5 5,3 5,5");
        EXPECT_EQ(blast.reach, 1);
        picks.insert(Set(picked));
    }
    // Over 20 seeds, more than three distinct pairs must appear, showing that the choice follows
    // the counter rather than a fixed order.
    EXPECT_GT(picks.size(), 3u) << "the picks should depend on the counter";
}

// The lightning value counts cells beyond the centre, spread one step at a time over the four arms
// around 4,4, as in the value 4 case. A value that is not a multiple of four, such as 6, fills
// whole steps and then draws cells of the next step at random. On an edge or in a corner the arms
// that would leave the grid stay 0, and their share is not handed to the other arms: value 8 at
// 0,4 gives 7 cells, not 9.
TEST_F(BonusAreaTest, LightningBlasts) {
    struct Case {
        const char* name;
        CellCoord centre;
        int32_t value;
        std::string cells;  // empty: checked by count only (random)
        std::size_t cellCount;
        int32_t arms[4];  // left, right, up, down; -1: random
        int32_t reach;
        std::string nudges;  // empty: not checked
        uint32_t draws;
    };
    const Case cases[] = {
        {"value 0: its own cell", {4, 4}, 0, "4,4", 1, {0, 0, 0, 0}, 1, "5,5 5,3 3,5 3,3 5,4 4,5 3,4 4,3", 0},
        {"value 4: one full step",
         {4, 4},
         4,
         "4,4 5,4 4,5 3,4 4,3",
         5,
         {1, 1, 1, 1},
         1,
         "5,5 5,3 3,5 3,3 6,4 4,6 2,4 4,2",
         0},
        {"value 8: two full steps",
         {4, 4},
         8,
         "4,4 5,4 4,5 3,4 4,3 6,4 4,6 2,4 4,2",
         9,
         {2, 2, 2, 2},
         2,
         "5,5 5,3 3,5 3,3 7,4 4,7 1,4 4,1 6,5 6,3 5,6 3,6 2,5 2,3 5,2 3,2",
         0},
        {"value 6: one step and two random cells of the next", {4, 4}, 6, "", 7, {-1, -1, -1, -1}, 2, "", 2},
        {"left edge: no left arm", {0, 4}, 8, "0,4 1,4 0,5 0,3 2,4 0,6 0,2", 7, {0, 2, 2, 2}, 2, "", 0},
        {"corner: two arms", {0, 0}, 12, "0,0 1,0 0,1 2,0 0,2 3,0 0,3", 7, {0, 3, 0, 3}, 3, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeArea(Board8());
        // The fixture zeroes the counter only once per test, and the value 6 case draws, so each
        // case resets it itself.
        math::RandomSeed() = 0;
        host.upgradeValues[UPGRADE_LIGHTNING] = c.value;
        const BonusTargets targets = Collect(BONUS_LIGHTNING, c.centre);
        EXPECT_EQ(targets.type, BONUS_LIGHTNING);
        ASSERT_EQ(targets.blasts.size(), 1u);
        const BonusBlast& blast = targets.blasts[0];
        EXPECT_EQ(blast.cells.size(), c.cellCount);
        if (!c.cells.empty()) {
            EXPECT_EQ(CellsText(blast.cells), c.cells);
        }
        for (uint32_t arm = 0; arm < 4; ++arm) {
            if (c.arms[arm] >= 0) {
                EXPECT_EQ(blast.armLengths[arm], c.arms[arm]) << "arm " << arm;
            }
        }
        EXPECT_EQ(blast.reach, c.reach);
        if (!c.nudges.empty()) {
            EXPECT_EQ(CellsText(blast.nudges), c.nudges);
        }
        // Only a partial step draws, once per picked cell: value 6 leaves two cells of the second
        // step to pick, hence 2 draws.
        EXPECT_EQ(math::RandomSeed(), c.draws);
    }
}

// With value 6 the first full step is fixed and the two remaining cells come from the four cells
// of the second step. The four arm lengths must therefore each be 1 or 2 and sum to 6 (1+1+2+2).
TEST_F(BonusAreaTest, LightningPartialStepPicksTwoArms) {
    MakeArea(Board8());
    host.upgradeValues[UPGRADE_LIGHTNING] = 6;
    const std::set<CellCoord> far{{6, 4}, {4, 6}, {2, 4}, {4, 2}};
    for (uint32_t seed = 0; seed < 10; ++seed) {
        math::RandomSeed() = seed;
        const BonusBlast blast = Collect(BONUS_LIGHTNING, CellCoord{4, 4}).blasts.at(0);
        ASSERT_EQ(blast.cells.size(), 7u);
        EXPECT_EQ(CellsText(std::vector<CellCoord>(blast.cells.begin(), blast.cells.begin() + 5)),
                  "4,4 5,4 4,5 3,4 4,3");
        const std::set<CellCoord> picked(blast.cells.begin() + 5, blast.cells.end());
        EXPECT_EQ(picked.size(), 2u);
        for (const CellCoord& cell : picked) EXPECT_TRUE(far.count(cell)) << CellText(cell);
        int32_t armCells = 0;
        for (int32_t arm : blast.armLengths) {
            EXPECT_TRUE(arm == 1 || arm == 2);
            armCells += arm;
        }
        EXPECT_EQ(armCells, 6);
    }
}

// Rows index the row and the character indexes the column, so rows[6][6] is cell 6,6 and
// rows[1][1] is cell 1,1. With list {3, 2}, the first blast sits at the given centre with value 3,
// giving 4 cells. The second blast lands on the only unreserved colour chip, 6,6, and holds just 2
// cells, because a later entry counts its centre among them.
TEST_F(BonusAreaTest, ChainBombFiresOnAFreeColourChip) {
    // Wildcards everywhere but two colour chips; the one at 1,1 is reserved
    // by a path being collected.
    std::vector<std::string> rows = Board8('*');
    rows[6][6] = 'R';
    rows[1][1] = 'B';
    MakeArea(rows);
    board->GetCell(CellCoord{1, 1}).reserved = true;
    host.upgradeLists[UPGRADE_CHAINED_BOMB] = {3, 2};
    const BonusTargets targets = Collect(BONUS_CHAIN_BOMB, CellCoord{4, 4});
    EXPECT_EQ(targets.type, BONUS_CHAIN_BOMB);
    ASSERT_EQ(targets.blasts.size(), 2u);
    EXPECT_EQ(targets.blasts[0].cells.size(), 4u);
    EXPECT_EQ(targets.blasts[0].cells[0], (CellCoord{4, 4}));
    EXPECT_EQ(targets.blasts[1].cells.size(), 2u);
    EXPECT_EQ(targets.blasts[1].cells[0], (CellCoord{6, 6}));
}

// With no colour chip on the board, the second centre is drawn as a column and then a row. The
// first blast's value 3 first picks three of ring 1's four sides. The expected cell uses the
// hashes of counter values 4 and 5. The second blast's value 2, which includes its centre, needs
// one more pick, so the counter ends at 3 + 2 + 1 = 6.
TEST_F(BonusAreaTest, ChainCentresAreRandomCellsWhenNoColourChipIsFree) {
    MakeArea(Board8('*'));
    host.upgradeLists[UPGRADE_CHAINED_BOMB] = {3, 2};
    const BonusTargets targets = Collect(BONUS_CHAIN_BOMB, CellCoord{4, 4});
    ASSERT_EQ(targets.blasts.size(), 2u);
    // Three picks for the first blast, then a column and a row.
    const CellCoord expected{static_cast<int32_t>(math::RandomHash(4) % 8),
                             static_cast<int32_t>(math::RandomHash(5) % 8)};
    EXPECT_EQ(targets.blasts[1].cells.at(0), expected);
    EXPECT_EQ(math::RandomSeed(), 6u);
}

// The second entry, 5, counts its centre, which leaves 4 cells, one full step of the cross around
// the only colour chip at 6,2.
TEST_F(BonusAreaTest, ChainLightningFiresCrosses) {
    std::vector<std::string> rows = Board8('*');
    rows[2][6] = 'R';
    MakeArea(rows);
    host.upgradeLists[UPGRADE_CHAINED_LIGHTNING] = {4, 5};
    const BonusTargets targets = Collect(BONUS_CHAIN_LIGHTNING, CellCoord{4, 4});
    EXPECT_EQ(targets.type, BONUS_CHAIN_LIGHTNING);
    ASSERT_EQ(targets.blasts.size(), 2u);
    EXPECT_EQ(CellsText(targets.blasts[0].cells), "4,4 5,4 4,5 3,4 4,3");
    // A later entry counts the centre among its cells.
    EXPECT_EQ(CellsText(targets.blasts[1].cells), "6,2 7,2 6,3 5,2 6,1");
}

// Both collections start from counter 7, so the partial ring makes identical picks. A one-entry
// chain must then match a plain bomb cell for cell.
TEST_F(BonusAreaTest, OneEntryChainIsABombOfThatValue) {
    MakeArea(Board8());
    host.upgradeValues[UPGRADE_BOMB] = 2;
    host.upgradeLists[UPGRADE_CHAINED_BOMB] = {2};
    math::RandomSeed() = 7;
    const BonusBlast bomb = Collect(BONUS_BOMB, CellCoord{3, 3}).blasts.at(0);
    math::RandomSeed() = 7;
    const BonusTargets chain = Collect(BONUS_CHAIN_BOMB, CellCoord{3, 3});
    ASSERT_EQ(chain.blasts.size(), 1u);
    EXPECT_EQ(chain.blasts[0].cells, bomb.cells);
    EXPECT_EQ(chain.blasts[0].nudges, bomb.nudges);
    EXPECT_EQ(chain.blasts[0].reach, bomb.reach);
}

// Collecting into a BonusTargets that already holds blasts replaces them instead of appending: two
// bomb collections still leave one blast. In the chain {8, 3} at 2,2, the first entry adds 8 cells
// around the centre (9 in all), and the later entry 3 includes its centre (3 in all).
TEST_F(BonusAreaTest, RefillingReplacesTheBlasts) {
    MakeArea(Board8());
    host.upgradeValues[UPGRADE_BOMB] = 4;
    host.upgradeValues[UPGRADE_LIGHTNING] = 4;
    host.upgradeLists[UPGRADE_CHAINED_BOMB] = {8, 3};
    BonusTargets targets;
    area->CollectTargets(BONUS_BOMB, CellCoord{4, 4}, targets);
    area->CollectTargets(BONUS_BOMB, CellCoord{4, 4}, targets);
    ASSERT_EQ(targets.blasts.size(), 1u);
    EXPECT_EQ(CellsText(targets.blasts[0].cells), "4,4 3,4 4,3 4,5 5,4");
    EXPECT_EQ(targets.blasts[0].nudges.size(), 8u);

    area->CollectTargets(BONUS_CHAIN_BOMB, CellCoord{2, 2}, targets);
    ASSERT_EQ(targets.blasts.size(), 2u);
    EXPECT_EQ(targets.blasts[0].cells.size(), 9u);
    EXPECT_EQ(targets.blasts[1].cells.size(), 3u);

    area->CollectTargets(BONUS_LIGHTNING, CellCoord{4, 4}, targets);
    ASSERT_EQ(targets.blasts.size(), 1u);
    EXPECT_EQ(CellsText(targets.blasts[0].cells), "4,4 5,4 4,5 3,4 4,3");
    EXPECT_EQ(targets.blasts[0].reach, 1);
    for (int32_t arm : targets.blasts[0].armLengths) EXPECT_EQ(arm, 1);

    // Another type keeps the blasts.
    area->CollectTargets(BONUS_NONE, CellCoord{0, 0}, targets);
    EXPECT_EQ(targets.type, BONUS_NONE);
    ASSERT_EQ(targets.blasts.size(), 1u);
    EXPECT_EQ(targets.blasts[0].cells.size(), 5u);
}

// Sizes below 0 produce no blast. A huge bomb is capped at the 64 cells of the grid, and a huge
// lightning at its row and column through 3,4 (8 + 8 - 1 = 15). In a chain, later entries below 1
// are dropped, an empty list produces no blasts, and a first entry of -1 is left out, leaving the
// following entry 3 as the only blast, with 3 cells.
TEST_F(BonusAreaTest, RejectedAndHugeSizes) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t value;
        std::vector<int32_t> list;
        std::vector<std::size_t> blastCells;
    };
    const Case cases[] = {
        {"negative bomb", BONUS_BOMB, -1, {}, {}},
        {"negative lightning", BONUS_LIGHTNING, -1, {}, {}},
        {"huge bomb takes the whole grid", BONUS_BOMB, INT32_MAX, {}, {64}},
        {"huge lightning takes its row and column", BONUS_LIGHTNING, INT32_MAX, {}, {15}},
        {"later chain entries below 1 are left out", BONUS_CHAIN_BOMB, 0, {3, 0, -2, 2}, {4, 2}},
        {"a first entry of -1 is left out", BONUS_CHAIN_LIGHTNING, 0, {-1, 3}, {3}},
        {"an empty list fires nothing", BONUS_CHAIN_BOMB, 0, {}, {}},
        {"huge chain entries", BONUS_CHAIN_LIGHTNING, 0, {INT32_MAX, INT32_MAX}, {15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeArea(Board8());
        host.upgradeValues[UPGRADE_BOMB] = c.value;
        host.upgradeValues[UPGRADE_LIGHTNING] = c.value;
        host.upgradeLists[UPGRADE_CHAINED_BOMB] = c.list;
        host.upgradeLists[UPGRADE_CHAINED_LIGHTNING] = c.list;
        const BonusTargets targets = Collect(c.type, CellCoord{3, 4});
        std::vector<std::size_t> sizes;
        for (const BonusBlast& blast : targets.blasts) {
            sizes.push_back(blast.cells.size());
            // A blast may never list a cell twice, and never a cell off the grid, however large
            // its size.
            EXPECT_EQ(Set(blast.cells).size(), blast.cells.size()) << "a cell repeats";
            for (const CellCoord& cell : blast.cells) EXPECT_TRUE(board->IsInside(cell)) << CellText(cell);
        }
        EXPECT_EQ(sizes, c.blastCells);
    }
}

// Over 40 calls, the only cells returned are the two unreserved colour chips: G at 5,2 and Y at
// 0,7. The reserved R at 3,3 and the 'b' cells, which the test's name treats as bonus chips, are
// never returned. The counter must end at 40, so each call makes exactly one draw.
TEST_F(BonusAreaTest, RandomFreeCellSkipsReservedCellsAndBonusChips) {
    std::vector<std::string> rows = Board8('b');
    rows[2][5] = 'G';
    rows[7][0] = 'Y';
    rows[3][3] = 'R';
    MakeArea(rows);
    board->GetCell(CellCoord{3, 3}).reserved = true;
    std::set<CellCoord> seen;
    for (int i = 0; i < 40; ++i) seen.insert(area->RandomFreeCell());
    EXPECT_EQ(seen, (std::set<CellCoord>{{5, 2}, {0, 7}}));
    EXPECT_EQ(math::RandomSeed(), 40u) << "one draw per cell";
}

}  // namespace
