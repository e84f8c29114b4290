#pragma once

// A player's moves on a level's board: the longest path it allows now, and
// that path dragged through the frame manager.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Core/Widget/FrameManager.h"
#include "Game/Play/field/ZorvekBoard.h"

namespace support {

// The longest path among members that grows from path (one cell or more,
// none of them in used) kept in best, within a budget of steps.
inline void SearchPath(const std::set<match3::CellCoord>& members, std::vector<match3::CellCoord>& path,
                       std::set<match3::CellCoord>& used, std::vector<match3::CellCoord>& best, int& budget) {
    if (path.size() > best.size()) best = path;
    if (--budget <= 0) return;
    const match3::CellCoord last = path.back();
    const match3::CellCoord steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const match3::CellCoord& s : steps) {
        const match3::CellCoord next{last.col + s.col, last.row + s.row};
        if (!members.count(next) || used.count(next)) continue;
        path.push_back(next);
        used.insert(next);
        SearchPath(members, path, used, best, budget);
        used.erase(next);
        path.pop_back();
    }
}

// The longest path the board allows now, found by a bounded search
// through each group of three or more.
inline std::vector<match3::CellCoord> LongestPath(ZorvekBoard& board) {
    std::vector<match3::CellCoord> best;
    for (const auto& group : board.GetGroups()) {
        if (group->GetMembers().size() < 3) continue;
        std::set<match3::CellCoord> members;
        for (const auto& m : group->GetMembers()) members.insert(m.first);
        int budget = 4000;
        for (const match3::CellCoord& start : members) {
            std::vector<match3::CellCoord> path{start};
            std::set<match3::CellCoord> used{start};
            SearchPath(members, path, used, best, budget);
        }
    }
    return best;
}

// Press, drag and release through the frame manager, at the cells' centres
// on the screen.
inline void DragPath(widget::FrameManager& manager, ZorvekBoard& board, const std::vector<match3::CellCoord>& cells) {
    auto at = [&](const match3::CellCoord& cell) {
        const math::Vector3 p = board.GetCell(cell).position;
        return input::Point{p.x, p.y};
    };
    ASSERT_EQ(manager.OnMouseMove(at(cells.front())), QN_OK);
    ASSERT_EQ(manager.OnMouseDown(at(cells.front()), 1), QN_OK);
    for (std::size_t i = 1; i < cells.size(); ++i) ASSERT_EQ(manager.OnMouseDrag(at(cells[i])), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(at(cells.back()), 1), QN_OK);
}

}  // namespace support
