#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector3.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"
#include "Game/Play/board/Cell.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/board/Chip.h"
#include "Game/Play/board/Group.h"
#include "Game/Play/board/Path.h"

class SoundSink;

namespace match3 {

// The generic connect-a-path board: a grid of cells holding chips, the groups
// of cells that may be joined in one path, and the player's path. It knows
// nothing of colours, pictures or game rules. It is a widget whose layer is
// the board itself, so a derived board hangs its chip layers under it and
// takes the pointer through its listener parts.
class Board : public widget::Widget,
              public widget::WidgetListener,
              public widget::WidgetHitTestListener,
              public layer::Layer {
public:
    // The path plays its sounds through sounds (none when null).
    explicit Board(SoundSink* sounds = nullptr);
    // Deletes every chip and group.
    ~Board() override;

    // Sizes the grid (origin is the centre of cell (0, 0), cellSize the
    // distance between neighbouring centres), prepares the path, fills the
    // cells and builds the groups. A failing Fill is returned at once and
    // leaves the groups unbuilt. Called once.
    virtual QNResultEnum Init(uint32_t cols, uint32_t rows, const math::Vector3& origin, const math::Vector3& cellSize);
    // The path has just pushed that cell (after the chip's Select).
    virtual void OnPathCellAdded(int32_t col, int32_t row) = 0;
    // The path has just removed its last cell (after the chip's Deselect).
    virtual void OnPathCellRemoved() = 0;
    // Puts a chip into every cell; the base has none to put.
    virtual QNResultEnum Fill();

    // Recomputes every group from the chips now in the cells; a cell without
    // a chip joins no group.
    void RebuildGroups();

    bool IsInside(const CellCoord& cell) const;
    // The grid and the ring of one cell around it.
    bool IsInsideOrBorder(const CellCoord& cell) const;
    // Writes the neighbour in that direction and tells whether it lies in
    // the grid; cell must lie inside.
    bool GetNeighbour(const CellCoord& cell, uint32_t direction, CellCoord& out) const;
    // The cell's centre, rounded up to whole units.
    math::Vector3 GetCellPosition(const CellCoord& cell) const;
    // A square 2 % larger than the cell around its unrounded centre.
    math::Rect GetCellRect(const CellCoord& cell) const;

    const CellCoord* GetPathCells() const { return mPath.GetCells(); }
    uint32_t GetPathLength() const { return mPath.GetLength(); }

    // cell must lie inside.
    Cell& GetCell(const CellCoord& cell) { return mCells[CellIndex(cell)]; }
    const Cell& GetCell(const CellCoord& cell) const { return mCells[CellIndex(cell)]; }
    // The cell's place among cols x rows, column after column; cell must lie
    // inside.
    std::size_t CellIndex(const CellCoord& cell) const {
        return static_cast<std::size_t>(cell.col) * mRows + static_cast<std::size_t>(cell.row);
    }

    uint32_t GetCols() const { return mCols; }
    uint32_t GetRows() const { return mRows; }
    const math::Vector3& GetOrigin() const { return mOrigin; }
    // In creation order.
    const std::vector<std::unique_ptr<Group>>& GetGroups() const { return mGroups; }
    Path& GetPath() { return mPath; }
    const Path& GetPath() const { return mPath; }
    SoundSink* GetSounds() const { return mSounds; }

protected:
    // The board owns the chip from now on.
    Chip* AdoptChip(std::unique_ptr<Chip> chip);

    // Every chip the board or its derived class made.
    std::vector<std::unique_ptr<Chip>> mChips;

private:
    uint32_t mCols = 0;
    uint32_t mRows = 0;
    math::Vector3 mOrigin{0.0f, 0.0f, 0.0f};
    math::Vector3 mCellSize{0.0f, 0.0f, 0.0f};
    std::vector<Cell> mCells;  // column after column
    std::vector<std::unique_ptr<Group>> mGroups;
    Path mPath;
    SoundSink* mSounds;
};

}  // namespace match3
