/*
 * Keeps the player's drag path over the grid and moves its end towards the pointer. Start builds
 * one route layer per group linked to the first cell, copying that group's members and neighbour
 * links into preallocated nodes. DragTo then tries three things in order: backtracking to the
 * target, extending by one adjacent cell, and a breadth-first route search in every compatible
 * layer. DragTo changes the path only through Push and Pop, so each change gets its select,
 * collectable and board notifications and updates the kind fixing. Start does nothing until Init
 * has bound a board, and DragTo does nothing on an empty path.
 */
#include "Game/Play/board/Path.h"

#include "Core/Base/Log.h"
#include "Game/Play/board/Board.h"
#include "Game/Play/board/Chip.h"
#include "Game/Play/board/SoundSink.h"

namespace match3 {

namespace {

const wchar_t* const kSelectSound = L"game_chip_select";

// The chip's answer does not change the path; a failure is only logged.
void Check(QNResultEnum result, const wchar_t* what, const CellCoord& cell) {
    // Any other result is logged, and the caller goes on as if the chip had answered QN_OK.
    if (result == QN_OK) return;
    QN_LOG_ERROR(L"Path: chip %s failed at cell (%d, %d)\n") % what % cell.col % cell.row;
}

}  // namespace

void Path::Init(Board* board) {
    mBoard = board;
    // A path or route never holds more cells than the grid, so every array is sized once here and
    // never grows.
    const std::size_t cellCount = static_cast<std::size_t>(board->GetCols()) * board->GetRows();
    mCells.assign(cellCount, CellCoord{0, 0});
    mLength = 0;
    mLayerCount = 0;
    mChosenLayer = 0;
    mFixedIndex = 0;
    for (RouteLayer& layer : mLayers) {
        layer.nodes.assign(cellCount, RouteNode());
        layer.nodeCount = 0;
        layer.nodeOfCell.assign(cellCount, -1);
        layer.frontier.assign(cellCount, nullptr);
        layer.route.assign(cellCount, nullptr);
        layer.frontierCount = 0;
        layer.routeLength = 0;
        layer.backUps = 0;
    }
}

Chip* Path::ChipAt(const CellCoord& cell) const { return mBoard->GetCell(cell).chip; }

void Path::PlaySelectSound() const {
    // A board without a sound sink plays nothing.
    if (SoundSink* sounds = mBoard->GetSounds()) sounds->Play(kSelectSound);
}

RouteNode* Path::FindNode(RouteLayer& layer, const CellCoord& cell) {
    if (!mBoard->IsInside(cell)) return nullptr;
    const int32_t index = layer.nodeOfCell[mBoard->CellIndex(cell)];
    // Gives null both for a cell outside the grid and for a cell that is not a member of this
    // layer.
    return index < 0 ? nullptr : &layer.nodes[static_cast<std::size_t>(index)];
}

void Path::Start(int32_t col, int32_t row) {
    const CellCoord start{col, row};
    if (!mBoard || !mBoard->IsInside(start)) return;
    PlaySelectSound();
    mLength = 1;
    mCells[0] = start;
    if (Chip* chip = ChipAt(start)) Check(chip->Select(), L"Select", start);
    mBoard->OnPathCellAdded(col, row);

    mLayerCount = 0;
    mChosenLayer = 0;
    mFixedIndex = 0;
    const Cell& cell = mBoard->GetCell(start);
    // A start cell with no group links gets no layers; DragTo then finds no candidate and never
    // moves the path.
    for (uint32_t link = 0; link < cell.groupCount && mLayerCount < kMaxLayers; ++link) {
        const Group* group = cell.groups[link];
        RouteLayer& layer = mLayers[mLayerCount];
        // nodeOfCell covers the whole grid, so the previous start's entries must be reset to -1
        // before reuse. Without this, stale indices would make old members look like members of
        // the new group.
        for (RouteNode* node = layer.nodes.data(); node != layer.nodes.data() + layer.nodeCount; ++node)
            layer.nodeOfCell[mBoard->CellIndex(node->cell)] = -1;
        layer.nodeCount = 0;
        for (const auto& member : group->GetMembers()) {
            RouteNode& node = layer.nodes[layer.nodeCount];
            node = RouteNode();
            node.cell = member.first;
            node.onPath = member.first == start ? 1 : 0;
            layer.nodeOfCell[mBoard->CellIndex(member.first)] = static_cast<int32_t>(layer.nodeCount);
            ++layer.nodeCount;
        }
        for (const auto& member : group->GetMembers()) {
            RouteNode* node = FindNode(layer, member.first);
            for (uint32_t i = 0; i < member.second.count; ++i)
                if (RouteNode* neighbour = FindNode(layer, member.second.entries[i])) node->Link(neighbour);
        }
        mKinds[mLayerCount] = group->GetKind();
        ++mLayerCount;
    }
}

void Path::Push(const CellCoord& cell) {
    // A full path ignores further pushes.
    if (mLength >= mCells.size()) return;
    Chip* chip = ChipAt(cell);
    // The loop does not break, so the last matching layer wins. For example, with layer kinds {3,
    // 5} and a kind-5 chip pushed as the third cell, layer 1 is chosen and mFixedIndex becomes 2.
    // If no layer matches, the kind stays unfixed. A single-layer path never fixes its kind.
    if (mLayerCount > 1 && mFixedIndex == 0 && chip && !chip->IsWildcard()) {
        mChosenLayer = mLayerCount;
        for (uint32_t i = 0; i < mLayerCount; ++i) {
            if (mKinds[i] == WildcardKind || mKinds[i] == chip->GetKind()) {
                mChosenLayer = i;
                mFixedIndex = mLength;
            }
        }
    }
    mCells[mLength++] = cell;
    if (chip) Check(chip->Select(), L"Select", cell);
    mBoard->OnPathCellAdded(cell.col, cell.row);
    // At the third cell, all three chips become collectable together; after that, only each new
    // chip does.
    if (mLength > kCollectableLength) {
        if (chip) Check(chip->SetCollectable(cell), L"SetCollectable", cell);
    } else if (mLength == kCollectableLength) {
        for (uint32_t i = 0; i < mLength; ++i)
            if (Chip* member = ChipAt(mCells[i]))
                Check(member->SetCollectable(mCells[i]), L"SetCollectable", mCells[i]);
    }
}

void Path::Pop() {
    if (mLength == 0) return;
    const uint32_t oldLength = mLength--;
    const CellCoord removed = mCells[mLength];
    // The new length equals the fixing index only when the removed cell is the chip that fixed the
    // kind.
    if (mFixedIndex == mLength) {
        mChosenLayer = 0;
        mFixedIndex = 0;
    }
    Chip* chip = ChipAt(removed);
    if (chip) Check(chip->Deselect(), L"Deselect", removed);
    mBoard->OnPathCellRemoved();
    // This mirrors Push: going from 3 cells to 2 clears all three chips, while a longer path
    // clears only the removed chip.
    if (oldLength > kCollectableLength) {
        if (chip) Check(chip->ClearCollectable(), L"ClearCollectable", removed);
    } else if (oldLength == kCollectableLength) {
        for (uint32_t i = 0; i < kCollectableLength; ++i)
            if (Chip* member = ChipAt(mCells[i])) Check(member->ClearCollectable(), L"ClearCollectable", mCells[i]);
    }
}

void Path::Clear(bool clearCollectable) {
    // Cells are released last first, and the board is told once per cell.
    for (uint32_t i = mLength; i-- > 0;) {
        if (Chip* chip = ChipAt(mCells[i])) {
            Check(chip->Deselect(), L"Deselect", mCells[i]);
            if (clearCollectable) Check(chip->ClearCollectable(), L"ClearCollectable", mCells[i]);
        }
        mBoard->OnPathCellRemoved();
    }
    mLength = 0;
}

bool Path::BacktrackTo(const CellCoord& cell) {
    for (uint32_t back = 0; back < mLength; ++back) {
        // The search runs from the end, so the latest occurrence is used. A target that is already
        // the last cell pops nothing but still returns true.
        if (mCells[mLength - 1 - back] != cell) continue;
        for (uint32_t i = 0; i < back; ++i) Pop();
        return true;
    }
    return false;
}

bool Path::Extend(const CellCoord& cell) {
    if (mLength == 0) return false;
    bool touches = false;
    for (uint32_t direction = 0; direction < kDirectionCount && !touches; ++direction) {
        CellCoord neighbour{0, 0};
        touches = mBoard->GetNeighbour(cell, direction, neighbour) && neighbour == mCells[mLength - 1];
    }
    if (!touches) return false;
    // While the kind is unfixed, any adjacent cell is accepted here; DragTo has already required
    // the target to belong to a candidate layer.
    if (IsKindFixed()) {
        const Chip* chip = ChipAt(cell);
        // A wildcard is left to the route search, which appends it too.
        if (!chip || chip->IsWildcard()) return false;
        if (mKinds[mChosenLayer] != WildcardKind && chip->GetKind() != mKinds[mChosenLayer]) return false;
    }
    Push(cell);
    PlaySelectSound();
    return true;
}

void Path::Route(RouteLayer& layer, const CellCoord& target) {
    layer.routeLength = 0;
    layer.backUps = 0;
    for (uint32_t i = 0; i < layer.nodeCount; ++i) {
        RouteNode& node = layer.nodes[i];
        node.distance = 0;
        node.previous = nullptr;
        node.onPath = 0;
        node.visited = 0;
    }
    // Path cells are marked so the search can reach them and stop there, never routing through the
    // chain.
    for (uint32_t i = 0; i < mLength; ++i)
        if (RouteNode* node = FindNode(layer, mCells[i])) node->onPath = 1;
    RouteNode* root = FindNode(layer, target);
    if (!root) return;

    // Breadth first from the target: the nearest frontier entry first, the
    // lowest index among equals. Path cells are reached but not passed
    // through. Keeping these orders keeps the tie-breaks between equal
    // routes.
    layer.frontier[0] = root;
    layer.frontierCount = 1;
    root->visited = 1;
    while (layer.frontierCount > 0) {
        uint32_t taken = 0;
        for (uint32_t i = 1; i < layer.frontierCount; ++i)
            if (layer.frontier[i]->distance < layer.frontier[taken]->distance) taken = i;
        RouteNode* node = layer.frontier[taken];
        for (uint32_t i = 0; i < node->linkCount; ++i) {
            RouteNode* next = node->links[i];
            if (next->visited) continue;
            next->visited = 1;
            next->distance = node->distance + 1;
            next->previous = node;
            if (!next->onPath) layer.frontier[layer.frontierCount++] = next;
        }
        // This swap-removes the taken entry, which reorders the frontier; the lowest-index
        // tie-break follows that order.
        layer.frontier[taken] = layer.frontier[--layer.frontierCount];
    }

    // The path's end backs up until a cell the search reached.
    for (uint32_t back = 0; back < mLength; ++back) {
        layer.routeLength = 0;
        // previous points towards the target, so route[0] is the joining path cell and the last
        // entry is the target.
        for (RouteNode* node = FindNode(layer, mCells[mLength - 1 - back]); node; node = node->previous)
            layer.route[layer.routeLength++] = node;
        // A length of 1 means this path cell was not reached. For example, with path A, B, C, if
        // only B is reached at distance 3, the result is backUps 1 and route B, x, y, target.
        if (layer.routeLength >= 2) return;
        ++layer.backUps;
    }
}

void Path::DragTo(int32_t col, int32_t row) {
    const CellCoord target{col, row};
    if (mLength == 0 || !mBoard->IsInside(target)) return;

    uint32_t candidates[kMaxLayers];
    uint32_t candidateCount = 0;
    for (uint32_t k = 0; k < mLayerCount; ++k) {
        if (!FindNode(mLayers[k], target)) continue;
        // Once the kind is fixed on a multi-layer path, only layers sharing the chosen kind
        // qualify, or layers where either kind is the wildcard.
        if (mLayerCount <= 1 || !IsKindFixed() || mKinds[k] == WildcardKind || mKinds[mChosenLayer] == WildcardKind ||
            mKinds[k] == mKinds[mChosenLayer])
            candidates[candidateCount++] = k;
    }
    if (candidateCount == 0) return;
    // Backtracking comes first, so a target already on the path is trimmed to instead of being
    // appended again.
    if (BacktrackTo(target)) return;
    if (Extend(target)) return;

    for (uint32_t i = 0; i < candidateCount; ++i) Route(mLayers[candidates[i]], target);

    // Fewest back-ups first, then the shortest route, then the earliest
    // candidate.
    uint32_t best = candidates[0];
    uint32_t bestBackUps = mLayers[best].backUps;
    uint32_t bestLength = mLayers[best].routeLength;
    // The first candidate is compared with itself, which changes nothing.
    for (uint32_t i = 0; i < candidateCount; ++i) {
        const RouteLayer& layer = mLayers[candidates[i]];
        if (bestLength == 0) bestLength = layer.routeLength;
        if (layer.backUps < bestBackUps || (layer.backUps == bestBackUps && layer.routeLength < bestLength)) {
            best = candidates[i];
            bestBackUps = layer.backUps;
            bestLength = layer.routeLength;
        }
    }

    const RouteLayer& chosen = mLayers[best];
    // The start cell is always reached, so a route never backs up over it.
    if (chosen.backUps < mLength && chosen.routeLength >= 2) {
        for (uint32_t i = 0; i < chosen.backUps; ++i) Pop();
        // route[0] is already on the path, so pushing starts at 1. Each Push can fix the kind as
        // it goes.
        for (uint32_t i = 1; i < chosen.routeLength; ++i) Push(chosen.route[i]->cell);
    }
    PlaySelectSound();
}

}  // namespace match3
