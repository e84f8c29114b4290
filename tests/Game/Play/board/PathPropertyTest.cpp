// Random boards and random drags, each checked against a model of the move
// rules written here from scratch: which targets are refused, back-tracked
// to or appended, and, for routed drags, how far the path backs up and how
// long the route is, by a breadth-first search of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Game/Play/board/Board.h"
#include "Game/Play/board/Path.h"
#include "support/RecordingSoundSink.h"
#include "support/TestBoard.h"

namespace {

using match3::CellCoord;
using match3::WildcardKind;
using support::CellsText;
using support::CellText;

// Only orthogonal neighbours count: diagonals, and the cell itself, have Manhattan distance 2 and
// 0.
bool Adjacent(const CellCoord& a, const CellCoord& b) { return std::abs(a.col - b.col) + std::abs(a.row - b.row) == 1; }

// Cells beyond the edge are included; callers filter them with Inside. The order only affects the
// order of the search queue, not the distances found.
std::vector<CellCoord> Neighbours(const CellCoord& cell) {
    return {{cell.col - 1, cell.row}, {cell.col, cell.row - 1}, {cell.col + 1, cell.row}, {cell.col, cell.row + 1}};
}

// The board as the model sees it: kinds by cell, nothing else.
class Model {
public:
    // Keeps a reference, so the layout must outlive the model. In Walk, mModel is declared after
    // mBoard and so is destroyed before the board that owns the layout.
    explicit Model(const support::AsciiBoard& layout) : mLayout(layout) {}

    bool Inside(const CellCoord& cell) const {
        return cell.col >= 0 && cell.row >= 0 && cell.col < static_cast<int32_t>(mLayout.Cols()) &&
               cell.row < static_cast<int32_t>(mLayout.Rows());
    }
    int32_t Kind(const CellCoord& cell) const { return support::KindOfLetter(mLayout.At(cell.col, cell.row)); }
    // A wildcard cell joins every kind, so it may sit in paths of any colour.
    bool Joins(const CellCoord& cell, int32_t kind) const { return Kind(cell) == kind || Kind(cell) == WildcardKind; }

    // The cells of kind or wildcard connected to start, avoiding blocked
    // cells, with their distance from start.
    std::map<CellCoord, int> Distances(const CellCoord& start, int32_t kind,
                                       const std::set<CellCoord>& blocked = {}) const {
        std::map<CellCoord, int> distance{{start, 0}};
        std::vector<CellCoord> queue{start};
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (const CellCoord& next : Neighbours(queue[i])) {
                if (!Inside(next) || !Joins(next, kind) || distance.count(next) || blocked.count(next)) continue;
                distance[next] = distance[queue[i]] + 1;
                queue.push_back(next);
            }
        }
        return distance;
    }

    // The cells a path of that kind from start may use.
    const std::map<CellCoord, int>& Region(const CellCoord& start, int32_t kind) const {
        auto key = std::make_pair(start, kind);
        auto found = mRegions.find(key);
        if (found == mRegions.end()) found = mRegions.emplace(key, Distances(start, kind)).first;
        return found->second;
    }

    // The kinds of path the start cell allows: its own, or for a wildcard
    // every kind whose region reaches it.
    std::vector<int32_t> StartKinds(const CellCoord& start) const {
        if (Kind(start) != WildcardKind) return {Kind(start)};
        std::vector<int32_t> kinds;
        std::set<int32_t> present;
        for (const std::string& line : mLayout.lines)
            for (char letter : line) present.insert(support::KindOfLetter(letter));
        for (int32_t kind : present) {
            if (kind == WildcardKind) continue;
            for (const auto& cell : Region(start, kind))
                if (Kind(cell.first) == kind) {
                    kinds.push_back(kind);
                    break;
                }
        }
        return kinds;
    }

private:
    const support::AsciiBoard& mLayout;
    mutable std::map<std::pair<CellCoord, int32_t>, std::map<CellCoord, int>> mRegions;
};

struct Expectation {
    // UNCHANGED is the default, so each early return in Expect means the drag is refused.
    enum Kind { UNCHANGED, BACKTRACK, EXTEND, ROUTE } kind = UNCHANGED;
    std::size_t keep = 0;             // cells of the old path kept
    std::size_t routeCells = 0;       // cells appended by a route
    std::vector<int32_t> routeKinds;  // the path kinds whose route is among the best
};

// The checks run in order. A refusal comes first: an empty path, a target off the grid, or no
// allowed kind whose region from the start reaches the target. A target already on the path backs
// up to it. A target beside the end is appended. Anything else is a route.
Expectation Expect(const Model& model, const std::vector<CellCoord>& path, const CellCoord& target) {
    Expectation e;
    if (path.empty() || !model.Inside(target)) return e;
    // 0 means the path holds only wildcards so far; any start kind is then still allowed.
    int32_t fixedKind = 0;
    for (const CellCoord& cell : path)
        if (model.Kind(cell) != WildcardKind) {
            fixedKind = model.Kind(cell);
            break;
        }
    std::vector<int32_t> candidates;
    for (int32_t kind : model.StartKinds(path[0]))
        if ((fixedKind == 0 || kind == fixedKind) && model.Region(path[0], kind).count(target))
            candidates.push_back(kind);
    if (candidates.empty()) return e;

    auto onPath = std::find(path.begin(), path.end(), target);
    if (onPath != path.end()) {
        e.kind = Expectation::BACKTRACK;
        // Keeps everything up to and including the target, so dragging onto path[0] leaves one
        // cell.
        e.keep = static_cast<std::size_t>(onPath - path.begin()) + 1;
        return e;
    }
    if (Adjacent(target, path.back())) {
        e.kind = Expectation::EXTEND;
        e.keep = path.size();
        return e;
    }

    // Per kind: the longest prefix whose end the search from the target
    // reaches without passing through the path, and the route's length.
    const std::set<CellCoord> blocked(path.begin(), path.end());
    std::size_t bestKeep = 0;
    std::size_t bestCells = 0;
    for (int32_t kind : candidates) {
        const std::map<CellCoord, int> distance = model.Distances(target, kind, blocked);
        for (std::size_t m = path.size(); m-- > 0;) {
            if (!model.Joins(path[m], kind)) continue;
            int nearest = -1;
            for (const CellCoord& next : Neighbours(path[m])) {
                auto found = distance.find(next);
                if (found != distance.end() && (nearest < 0 || found->second < nearest)) nearest = found->second;
            }
            if (nearest < 0) continue;
            const std::size_t keep = m + 1;
            const std::size_t cells = static_cast<std::size_t>(nearest) + 1;
            // A longer kept prefix beats any route length; on equal keep, the shorter route wins.
            // Equal ties collect every kind whose route is among the best.
            if (keep > bestKeep || (keep == bestKeep && cells < bestCells)) {
                bestKeep = keep;
                bestCells = cells;
                e.routeKinds.clear();
            }
            if (keep == bestKeep && cells == bestCells) e.routeKinds.push_back(kind);
            // Only the latest usable cell matters for this kind, because earlier cells keep less.
            break;
        }
    }
    e.kind = Expectation::ROUTE;
    e.keep = bestKeep;
    e.routeCells = bestCells;
    return e;
}

// Builds a reproducible random board from its seed and drives random drags on it, comparing each
// result with Expect and checking the path's invariants after every step.
class Walk {
public:
    explicit Walk(uint32_t seed) : mRandom(seed) {
        // Next(8) gives 0 to 7, so grids run from 2 to 9 columns and rows.
        const uint32_t cols = 2 + Next(8);
        const uint32_t rows = 2 + Next(8);
        // Few kinds give long winding routes, many kinds short ones; the
        // wildcards make paths of several possible kinds.
        static const char* const kPalettes[] = {"RRRB", "RB", "RB*", "RBG*", "RBGY*", "RRB**", "R*"};
        // Repeated letters weight the draw: "RRRB" makes three cells in four R.
        const std::string palette = kPalettes[Next(sizeof(kPalettes) / sizeof(kPalettes[0]))];
        std::vector<std::string> lines(rows, std::string(cols, 'R'));
        for (std::string& line : lines)
            for (char& letter : line) letter = palette[Next(palette.size())];
        for (const std::string& line : lines) mText += line + "\n";
        // The sound sink is passed by address; mSounds is declared before mBoard, so the board is
        // destroyed first.
        mBoard = support::MakeBoard(lines, &mSounds);
        mModel = std::make_unique<Model>(mBoard->Layout());
    }

    const std::string& Text() const { return mText; }

    void Run(int walks, int steps) {
        // Stops at the first failure so the trace shows the step that broke instead of a flood of
        // follow-on errors.
        for (int walk = 0; walk < walks && !::testing::Test::HasFailure(); ++walk) {
            const CellCoord start = RandomInside();
            Do("start " + CellText(start), [&] { mBoard->GetPath().Start(start.col, start.row); });
            EXPECT_EQ(mBoard->PathText(), CellText(start));
            EXPECT_EQ(SoundsOfLastStep(), 1u);
            CheckState();
            for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) DragStep(NextTarget());
            Do("clear", [&] { mBoard->GetPath().Clear(true); });
            CheckState();
        }
    }

private:
    // Returns 0 to n - 1 from the seeded generator; n must not be 0.
    uint32_t Next(std::size_t n) { return static_cast<uint32_t>(mRandom() % n); }

    CellCoord RandomInside() {
        return CellCoord{static_cast<int32_t>(Next(mBoard->GetCols())), static_cast<int32_t>(Next(mBoard->GetRows()))};
    }

    // Beside the end, on the path, a jump near the end, anywhere on or
    // around the grid.
    CellCoord NextTarget() {
        const std::vector<CellCoord> path = mBoard->PathCells();
        const CellCoord end = path.back();
        const uint32_t choice = Next(10);
        if (choice < 3) return Neighbours(end)[Next(4)];
        if (choice < 5) return path[Next(path.size())];
        if (choice < 8)
            return CellCoord{end.col + static_cast<int32_t>(Next(7)) - 3, end.row + static_cast<int32_t>(Next(7)) - 3};
        if (choice < 9)
            return CellCoord{static_cast<int32_t>(Next(mBoard->GetCols() + 2)) - 1,
                             static_cast<int32_t>(Next(mBoard->GetRows() + 2)) - 1};
        return RandomInside();
    }

    // The board's call log is never cleared here, so only entries past the earlier size are
    // scanned. Each "added" raises mBalance and each "removed" lowers it, so mBalance should
    // always equal the path length.
    template <class F>
    void Do(const std::string& what, F action) {
        mSounds.calls.clear();
        const std::size_t before = mBoard->calls.size();
        action();
        for (std::size_t i = before; i < mBoard->calls.size(); ++i) {
            if (mBoard->calls[i].rfind("added ", 0) == 0) ++mBalance;
            if (mBoard->calls[i] == "removed") --mBalance;
        }
        mLastStep = what;
    }
    std::size_t SoundsOfLastStep() const { return mSounds.Count(L"game_chip_select"); }

    void DragStep(const CellCoord& target) {
        const std::vector<CellCoord> before = mBoard->PathCells();
        // The expectation is taken from the path before the drag, since the drag changes it.
        const Expectation e = Expect(*mModel, before, target);
        const std::size_t callsBefore = mBoard->calls.size();
        Do("drag to " + CellText(target), [&] { mBoard->GetPath().DragTo(target.col, target.row); });
        const std::vector<CellCoord> after = mBoard->PathCells();
        SCOPED_TRACE("path before: " + CellsText(before) + "\n" + mLastStep + "\npath after: " + CellsText(after));

        switch (e.kind) {
            case Expectation::UNCHANGED:
                EXPECT_EQ(after, before);
                // A refused target must reach neither chips nor board, not just leave the cells as
                // they were.
                EXPECT_EQ(mBoard->calls.size(), callsBefore) << "a refused target told the chips";
                EXPECT_EQ(SoundsOfLastStep(), 0u);
                break;
            case Expectation::BACKTRACK:
                EXPECT_EQ(after, std::vector<CellCoord>(before.begin(), before.begin() + static_cast<long>(e.keep)));
                EXPECT_EQ(SoundsOfLastStep(), 0u);
                break;
            case Expectation::EXTEND: {
                std::vector<CellCoord> expected = before;
                expected.push_back(target);
                EXPECT_EQ(after, expected);
                EXPECT_EQ(SoundsOfLastStep(), 1u);
                break;
            }
            case Expectation::ROUTE:
                CheckRoute(before, after, target, e);
                EXPECT_EQ(SoundsOfLastStep(), 1u);
                break;
        }
        CheckState();

        // Backing up to the old end gives the old path back exactly, and the
        // same drag again gives the same path.
        const bool grew = after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin());
        if (grew && !::testing::Test::HasFailure()) {
            Do("back to " + CellText(before.back()),
               [&] { mBoard->GetPath().DragTo(before.back().col, before.back().row); });
            EXPECT_EQ(mBoard->PathCells(), before) << "backing up to the old end";
            CheckState();
            Do("drag again to " + CellText(target), [&] { mBoard->GetPath().DragTo(target.col, target.row); });
            EXPECT_EQ(mBoard->PathCells(), after) << "the same drag again";
            CheckState();
        }
    }

    void CheckRoute(const std::vector<CellCoord>& before, const std::vector<CellCoord>& after, const CellCoord& target,
                    const Expectation& e) {
        // Checks the length, the kept prefix and the final target. The new cells must all fit one
        // best kind and avoid every old path cell; adjacency is left to CheckState.
        ASSERT_EQ(after.size(), e.keep + e.routeCells) << "kept " << e.keep << " and routed " << e.routeCells;
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<long>(e.keep), after.begin()))
            << "the kept cells are the old path's first " << e.keep;
        EXPECT_EQ(after.back(), target);
        const std::set<CellCoord> old(before.begin(), before.end());
        bool inSomeBest = false;
        for (int32_t kind : e.routeKinds) {
            bool fits = true;
            for (std::size_t i = e.keep; i < after.size(); ++i)
                fits = fits && mModel->Joins(after[i], kind) && !old.count(after[i]);
            inSomeBest = inSomeBest || fits;
        }
        EXPECT_TRUE(inSomeBest) << "the route leaves the best groups or crosses the old path";
    }

    // The rules every accepted path keeps, and what the chips and board
    // were told.
    void CheckState() {
        SCOPED_TRACE("after " + mLastStep);
        const std::vector<CellCoord> path = mBoard->PathCells();
        const std::set<CellCoord> cells(path.begin(), path.end());
        EXPECT_EQ(cells.size(), path.size()) << "a cell repeats in " << CellsText(path);
        int32_t kind = 0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            EXPECT_TRUE(mModel->Inside(path[i]));
            if (i > 0) {
                EXPECT_TRUE(Adjacent(path[i - 1], path[i])) << "gap in " << CellsText(path);
            }
            const int32_t k = mModel->Kind(path[i]);
            if (k == WildcardKind) continue;
            if (kind == 0) kind = k;
            EXPECT_EQ(k, kind) << "two kinds in " << CellsText(path);
        }
        if (!path.empty()) {
            bool oneGroup = false;
            for (int32_t k : mModel->StartKinds(path[0])) {
                if (kind != 0 && k != kind) continue;
                const auto& region = mModel->Region(path[0], k);
                oneGroup = oneGroup || std::all_of(path.begin(), path.end(),
                                                   [&](const CellCoord& c) { return region.count(c) != 0; });
            }
            EXPECT_TRUE(oneGroup) << "the path leaves its group: " << CellsText(path);
        }
        const bool collectable = path.size() >= match3::Path::kCollectableLength;
        for (int32_t col = 0; col < static_cast<int32_t>(mBoard->GetCols()); ++col) {
            for (int32_t row = 0; row < static_cast<int32_t>(mBoard->GetRows()); ++row) {
                const CellCoord cell{col, row};
                const support::RecordingChip& chip = mBoard->ChipAt(cell);
                const bool on = cells.count(cell) != 0;
                EXPECT_EQ(chip.selected, on) << "selection of " << CellText(cell);
                EXPECT_EQ(chip.collectable, on && collectable) << "collectable look of " << CellText(cell);
                if (chip.collectable) {
                    EXPECT_EQ(chip.collectableCell, cell);
                }
            }
        }
        EXPECT_EQ(mBalance, static_cast<long>(path.size())) << "added and removed do not balance";
    }

    std::mt19937 mRandom;
    std::string mText;
    support::RecordingSoundSink mSounds;
    std::unique_ptr<support::TestBoard> mBoard;
    std::unique_ptr<Model> mModel;
    // The running count of "added" minus "removed" board calls kept by Do.
    long mBalance = 0;
    std::string mLastStep;
};

TEST(PathPropertyTest, RandomDragsFollowTheMoveRules) {
    // 400 boards, each with 4 walks of 40 drags; the board text in the trace lets a failing seed
    // be reproduced by eye.
    for (uint32_t seed = 1; seed <= 400 && !HasFailure(); ++seed) {
        Walk walk(seed);
        SCOPED_TRACE("board " + std::to_string(seed) + ":\n" + walk.Text());
        walk.Run(4, 40);
    }
}

}  // namespace
