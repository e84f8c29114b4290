#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Play/board/Board.h"
#include "Game/Play/board/Chip.h"
#include "support/AsciiBoard.h"

namespace support {

using CallLog = std::vector<std::string>;

inline std::string CellText(const match3::CellCoord& cell) {
    return std::to_string(cell.col) + "," + std::to_string(cell.row);
}

// Cells as "0,0 1,0 2,0".
inline std::string CellsText(const std::vector<match3::CellCoord>& cells) {
    std::string text;
    for (const match3::CellCoord& cell : cells) text += (text.empty() ? "" : " ") + CellText(cell);
    return text;
}

// A chip that logs its notifications ("select 2,3", "deselect 2,3",
// "collectable 2,3", "clear collectable 2,3", with the cell it was put in)
// and keeps the state they leave.
class RecordingChip : public match3::Chip {
public:
    RecordingChip(int32_t kind, const match3::CellCoord& home, CallLog* log) : Chip(kind), mHome(home), mLog(log) {}

    QNResultEnum Select() override {
        selected = true;
        return Note("select");
    }
    QNResultEnum Deselect() override {
        selected = false;
        return Note("deselect");
    }
    QNResultEnum SetCollectable(const match3::CellCoord& cell) override {
        collectable = true;
        collectableCell = cell;
        return Note("collectable");
    }
    QNResultEnum ClearCollectable() override {
        collectable = false;
        return Note("clear collectable");
    }

    void ChangeKind(int32_t kind) { SetKind(kind); }

    bool selected = false;
    bool collectable = false;
    match3::CellCoord collectableCell{-1, -1};
    // What every notification answers.
    QNResultEnum result = QN_OK;

private:
    QNResultEnum Note(const std::string& what) {
        mLog->push_back(what + " " + CellText(mHome));
        return result;
    }

    match3::CellCoord mHome;
    CallLog* mLog;
};

// A board filled from rows of letters with recording chips. The chips and
// the board write into one call log, so tests see the order of the chips'
// notifications and the board's "added 2,3" and "removed".
class TestBoard : public match3::Board {
public:
    explicit TestBoard(AsciiBoard layout, SoundSink* sounds = nullptr) : Board(sounds), mLayout(std::move(layout)) {}

    QNResultEnum Fill() override {
        if (fillResult != QN_OK) return fillResult;
        for (int32_t col = 0; col < static_cast<int32_t>(GetCols()); ++col) {
            for (int32_t row = 0; row < static_cast<int32_t>(GetRows()); ++row) {
                const match3::CellCoord cell{col, row};
                auto chip = std::make_unique<RecordingChip>(KindOfLetter(mLayout.At(col, row)), cell, &calls);
                GetCell(cell).chip = AdoptChip(std::move(chip));
            }
        }
        return QN_OK;
    }
    void OnPathCellAdded(int32_t col, int32_t row) override {
        calls.push_back("added " + CellText(match3::CellCoord{col, row}));
    }
    void OnPathCellRemoved() override { calls.push_back("removed"); }

    RecordingChip& ChipAt(const match3::CellCoord& cell) { return static_cast<RecordingChip&>(*GetCell(cell).chip); }
    int32_t KindAt(const match3::CellCoord& cell) const { return GetCell(cell).chip->GetKind(); }
    const AsciiBoard& Layout() const { return mLayout; }

    std::vector<match3::CellCoord> PathCells() const {
        return std::vector<match3::CellCoord>(GetPathCells(), GetPathCells() + GetPathLength());
    }
    // The path's cells as "0,0 1,0 2,0".
    std::string PathText() const { return CellsText(PathCells()); }

    CallLog calls;
    QNResultEnum fillResult = QN_OK;

private:
    AsciiBoard mLayout;
};

// A board of the letters' size, cell (0, 0) centred at the origin and cells
// one unit apart, filled and grouped.
inline std::unique_ptr<TestBoard> MakeBoard(const std::vector<std::string>& lines, SoundSink* sounds = nullptr) {
    AsciiBoard layout = ParseBoard(lines);
    const uint32_t cols = layout.Cols();
    const uint32_t rows = layout.Rows();
    auto board = std::make_unique<TestBoard>(std::move(layout), sounds);
    EXPECT_EQ(board->Init(cols, rows, math::Vector3{0.0f, 0.0f, 0.0f}, math::Vector3{1.0f, 1.0f, 0.0f}), QN_OK);
    return board;
}

}  // namespace support
