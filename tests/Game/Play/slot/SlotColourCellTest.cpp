/*
 * Checks how a SlotColourCell fills and what it shows. Add returns the chips that did not fit, the
 * gem shows until the cell is full, and the count of missing chips appears once few enough remain
 * (two of ten here, but not six). A hidden cell keeps counting, and a capacity of zero is raised
 * to one.
 */
#include <gtest/gtest.h>

#include "Game/Play/slot/SlotColourCell.h"

TEST(SlotColourCellTest, TheGemCountsTheLastFiveChipsAndTheOverflowIsLost) {
    SlotColourCell cell(2);
    cell.SetCapacity(10);

    // Each step adds chips and gives the overflow Add must return, the value after it and what the
    // cell shows; shown is the count still missing and is checked only while the number is
    // visible.
    struct Step {
        uint32_t add;
        uint32_t lost;
        uint32_t value;
        bool gem;
        bool number;
        uint32_t shown;
    };
    const Step steps[] = {
        {4, 0, 4, true, false, 0},    // six missing: no number yet
        {4, 0, 8, true, true, 2},     // two short of full
        {5, 3, 10, false, false, 2},  // full: three chips lost, gem and number hidden
        {1, 1, 10, false, false, 2},  // a full cell takes nothing
    };
    for (const Step& step : steps) {
        EXPECT_EQ(cell.Add(step.add), step.lost) << step.add;
        EXPECT_EQ(cell.GetValue(), step.value);
        EXPECT_EQ(cell.IsGemShown(), step.gem);
        EXPECT_EQ(cell.IsNumberShown(), step.number);
        if (step.number) {
            EXPECT_EQ(cell.GetShownNumber(), step.shown);
        }
    }
    EXPECT_TRUE(cell.IsFull());

    // Setting the capacity again empties the cell, even at the same size.
    cell.SetCapacity(10);
    EXPECT_EQ(cell.GetValue(), 0u);
    EXPECT_FALSE(cell.IsFull());
}

TEST(SlotColourCellTest, AHiddenCellFillsWithoutShowingItsNumber) {
    SlotColourCell cell(1);
    cell.SetCapacity(3);
    cell.Hide();
    EXPECT_EQ(cell.Add(1), 0u);
    EXPECT_FALSE(cell.IsFillShown());
    EXPECT_FALSE(cell.IsNumberShown());

    // Show brings back the fill and gem, but the number waits for the next Add: 1 of 3 stays
    // hidden here, and 2 of 3 then shows the 1 still missing.
    cell.Show();
    EXPECT_TRUE(cell.IsFillShown());
    EXPECT_TRUE(cell.IsGemShown());
    EXPECT_FALSE(cell.IsNumberShown());
    EXPECT_EQ(cell.Add(1), 0u);
    EXPECT_TRUE(cell.IsNumberShown());
    EXPECT_EQ(cell.GetShownNumber(), 1u);
}

TEST(SlotColourCellTest, ACapacityOfNoneStillNeedsAChip) {
    SlotColourCell cell(4);
    cell.SetCapacity(0);
    EXPECT_EQ(cell.GetCapacity(), 1u);
    EXPECT_FALSE(cell.IsFull());
}
