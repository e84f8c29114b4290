#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/board/RouteNode.h"

namespace match3 {

class Board;
class Chip;

// The chain of cells the player drags across the board. It follows the
// pointer through joinable cells (same kind, or the wildcard), filling gaps
// with the shortest route through the first cell's group and backing up
// along the chain only as far as it must. Chips and the board hear of every
// cell gained or lost.
//
// A path that starts on a wildcard keeps one layer (a copy of the group
// graph) per group of that cell; the first non-wildcard chip pushed fixes
// the kind to its layer, and popping that chip unfixes it.
class Path : public base::NoCopy {
public:
    static constexpr uint32_t kMaxLayers = 4;
    // A path of this many cells or more is collected when released.
    static constexpr uint32_t kCollectableLength = 3;

    // Binds the board and allocates every array for its grid. Called by
    // Board::Init.
    void Init(Board* board);
    // Begins a new path on the cell; the previous content is dropped without
    // notifications. A cell outside the grid starts nothing.
    void Start(int32_t col, int32_t row);
    // Moves the end of the path towards the cell: back-tracks to it, extends
    // to it, or routes to it. Nothing while the path is empty.
    void DragTo(int32_t col, int32_t row);
    // Appends the cell when it is a 4-neighbour of the last cell and fits
    // the path's kind.
    [[nodiscard]] bool Extend(const CellCoord& cell);
    // Appends unconditionally, with every notification.
    void Push(const CellCoord& cell);
    // Removes the last cell, with every notification.
    void Pop();
    // When the cell is on the path, removes every cell after it.
    [[nodiscard]] bool BacktrackTo(const CellCoord& cell);
    // Empties the path, last cell first; with clearCollectable the chips also
    // lose their collectable state. The kind state stays until the next Start.
    void Clear(bool clearCollectable);

    const CellCoord* GetCells() const { return mCells.data(); }
    uint32_t GetLength() const { return mLength; }
    uint32_t GetLayerCount() const { return mLayerCount; }
    int32_t GetLayerKind(uint32_t layer) const { return mKinds[layer]; }
    bool IsKindFixed() const { return mFixedIndex != 0; }
    // Meaningful while the kind is fixed.
    uint32_t GetChosenLayer() const { return mChosenLayer; }

private:
    struct RouteLayer {
        std::vector<RouteNode> nodes;  // the group's members in member order
        uint32_t nodeCount = 0;
        std::vector<int32_t> nodeOfCell;  // node index by cell index, -1 for none
        std::vector<RouteNode*> frontier;
        uint32_t frontierCount = 0;
        std::vector<RouteNode*> route;  // from the joining path cell to the target
        uint32_t routeLength = 0;
        uint32_t backUps = 0;  // path cells to pop before the route is pushed
    };

    RouteNode* FindNode(RouteLayer& layer, const CellCoord& cell);
    // Searches the layer from the target and finds where the path joins it.
    void Route(RouteLayer& layer, const CellCoord& target);
    Chip* ChipAt(const CellCoord& cell) const;
    void PlaySelectSound() const;

    Board* mBoard = nullptr;
    std::vector<CellCoord> mCells;
    uint32_t mLength = 0;
    int32_t mKinds[kMaxLayers] = {};
    uint32_t mLayerCount = 0;
    uint32_t mChosenLayer = 0;
    uint32_t mFixedIndex = 0;  // the path index of the chip that fixed the kind; 0 while not fixed
    RouteLayer mLayers[kMaxLayers];
};

}  // namespace match3
