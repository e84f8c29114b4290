/*
 * Checks how match3::Board groups chips: cells of one kind joined left, up, right or down form a
 * group, and a wildcard joins every group it touches directly or through other wildcards, so it
 * can sit in several groups and bridge or extend them. Boards are built from rows of letters,
 * columns running along each string. Small fixed cases, and 200 random boards compared against an
 * independent flood fill, pin down group order, member order and each cell's group links. Further
 * tests cover neighbour order, rebuilding after a chip changes, a failing fill, grid bounds, cell
 * positions and the board's roles as widget, layer and listeners.
 */
#include "Game/Play/board/Board.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/AsciiBoard.h"
#include "support/TestBoard.h"

namespace {

using match3::CellCoord;
using support::CellsText;
using support::CellText;
using support::MakeBoard;
using support::TestBoard;

// Each group as "<kind letter>: <members in member order>".
std::vector<std::string> GroupsText(const match3::Board& board) {
    // Groups come out in GetGroups order and members in the order GetMembers iterates, which the
    // expected strings show is column first, then row.
    std::vector<std::string> groups;
    for (const auto& group : board.GetGroups()) {
        std::vector<CellCoord> members;
        for (const auto& member : group->GetMembers()) members.push_back(member.first);
        groups.push_back(std::string(1, support::LetterOfKind(group->GetKind())) + ": " + CellsText(members));
    }
    return groups;
}

// The kinds of the groups a cell is linked to, in link order.
std::string LinkKinds(const match3::Board& board, const CellCoord& cell) {
    std::string kinds;
    const match3::Cell& c = board.GetCell(cell);
    // Reads only the first groupCount entries of the cell's group array.
    for (uint32_t i = 0; i < c.groupCount; ++i) kinds += support::LetterOfKind(c.groups[i]->GetKind());
    return kinds;
}

TEST(BoardTest, GroupsOfSmallBoards) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> groups;
        std::map<std::pair<int, int>, std::string> links;  // cell -> kinds of its links in order
    };
    // Groups are founded column by column: in "wildcard run between kinds" R starts at 0,0, then G
    // at 0,1, then B at 3,0, so both wildcards link R, G, B in that order; wildcards with no kind
    // beside them found no group and have no links.
    const Case cases[] = {
        {"one kind", {"RRR", "RRR"}, {"R: 0,0 0,1 1,0 1,1 2,0 2,1"}, {{{1, 1}, "R"}}},
        {"lone chip",
         {"RRR", "RBR", "RRR"},
         {"R: 0,0 0,1 0,2 1,0 1,2 2,0 2,1 2,2", "B: 1,1"},
         {{{1, 1}, "B"}, {{0, 0}, "R"}}},
        {"wildcard between two kinds", {"RR*BB"}, {"R: 0,0 1,0 2,0", "B: 2,0 3,0 4,0"}, {{{2, 0}, "RB"}}},
        {"wildcard links in creation order, not kind order",
         {"BB*RR"},
         {"B: 0,0 1,0 2,0", "R: 2,0 3,0 4,0"},
         {{{2, 0}, "BR"}}},
        {"regions of one kind bridged by a wildcard", {"BB*BB"}, {"B: 0,0 1,0 2,0 3,0 4,0"}, {{{2, 0}, "B"}}},
        {"wildcard run between kinds",
         {"R**B", "GGGG"},
         {"R: 0,0 1,0 2,0", "G: 0,1 1,0 1,1 2,0 2,1 3,1", "B: 1,0 2,0 3,0"},
         {{{1, 0}, "RGB"}, {{2, 0}, "RGB"}}},
        {"wildcards alone", {"**", "**"}, {}, {{{0, 0}, ""}, {{1, 1}, ""}}},
        {"diagonal is not connected", {"RB", "BR"}, {"R: 0,0", "B: 0,1", "B: 1,0", "R: 1,1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = MakeBoard(c.rows);
        EXPECT_EQ(GroupsText(*board), c.groups);
        for (const auto& link : c.links) {
            const CellCoord cell{link.first.first, link.first.second};
            EXPECT_EQ(LinkKinds(*board, cell), link.second) << "links of " << CellText(cell);
        }
    }
}

TEST(BoardTest, NeighbourSetsKeepDirectionOrder) {
    auto board = MakeBoard({"RRR", "RRR", "RRR"});
    ASSERT_EQ(board->GetGroups().size(), 1u);
    // With one kind filling the board there is a single group, whose member map also gives each
    // cell's neighbour set.
    const auto& members = board->GetGroups()[0]->GetMembers();
    struct Case {
        CellCoord cell;
        std::string neighbours;  // left, up, right, down as far as they exist
    };
    // Missing sides are skipped, not filled: cell 0,1 has no left neighbour, so its list starts
    // with the one above, 0,0.
    const Case cases[] = {
        {{1, 1}, "0,1 1,0 2,1 1,2"}, {{0, 0}, "1,0 0,1"},     {{2, 2}, "1,2 2,1"},
        {{2, 0}, "1,0 2,1"},         {{0, 1}, "0,0 1,1 0,2"},
    };
    for (const Case& c : cases) {
        const match3::NeighbourSet& set = members.at(c.cell);
        EXPECT_EQ(CellsText(std::vector<CellCoord>(set.entries, set.entries + set.count)), c.neighbours)
            << "cell " << CellText(c.cell);
    }
}

TEST(BoardTest, RebuildFollowsChangedChips) {
    auto board = MakeBoard({"R*R", "BBB"});
    EXPECT_EQ(GroupsText(*board), (std::vector<std::string>{"R: 0,0 1,0 2,0", "B: 0,1 1,0 1,1 2,1"}));
    EXPECT_EQ(LinkKinds(*board, CellCoord{1, 0}), "RB");
    // Turning the wildcard into B cuts the top row's R run in two; after RebuildGroups there are
    // separate R groups at 0,0 and 2,0, founded on either side of the B group that starts at 0,1.
    board->ChipAt(CellCoord{1, 0}).ChangeKind(support::KindOfLetter('B'));
    board->RebuildGroups();
    EXPECT_EQ(GroupsText(*board), (std::vector<std::string>{"R: 0,0", "B: 0,1 1,0 1,1 2,1", "R: 2,0"}));
    EXPECT_EQ(LinkKinds(*board, CellCoord{1, 0}), "B");
}

TEST(BoardTest, FailingFillIsReturnedAndBuildsNoGroups) {
    auto board = std::make_unique<TestBoard>(support::ParseBoard({"RR"}));
    // The fill result set here is what Init must return, and no groups may be built after the
    // failure.
    board->fillResult = QN_FAIL;
    EXPECT_EQ(board->Init(2, 1, math::Vector3{0.0f, 0.0f, 0.0f}, math::Vector3{1.0f, 1.0f, 0.0f}), QN_FAIL);
    EXPECT_TRUE(board->GetGroups().empty());
}

TEST(BoardTest, GridBoundaries) {
    auto board = MakeBoard(std::vector<std::string>(8, "RRRRRRRR"));
    struct NeighbourCase {
        CellCoord cell;
        uint32_t direction;
        CellCoord expected;
        bool inside;
    };
    // Directions run 0 left, 1 up, 2 right, 3 down, and out is written with the stepped coordinate
    // even when it falls outside, as at 0,0 going left to -1,0.
    const NeighbourCase neighbours[] = {
        {{0, 0}, 0, {-1, 0}, false}, {{0, 0}, 1, {0, -1}, false}, {{0, 0}, 2, {1, 0}, true},
        {{0, 0}, 3, {0, 1}, true},   {{7, 7}, 2, {8, 7}, false},  {{7, 7}, 3, {7, 8}, false},
        {{7, 7}, 0, {6, 7}, true},   {{7, 7}, 1, {7, 6}, true},   {{3, 4}, 1, {3, 3}, true},
    };
    for (const NeighbourCase& c : neighbours) {
        CellCoord out{99, 99};
        EXPECT_EQ(board->GetNeighbour(c.cell, c.direction, out), c.inside)
            << CellText(c.cell) << " direction " << c.direction;
        EXPECT_EQ(out, c.expected) << CellText(c.cell) << " direction " << c.direction;
    }
    struct InsideCase {
        CellCoord cell;
        bool inside;
        bool insideOrBorder;
    };
    // IsInsideOrBorder also accepts the one-cell ring around the 8 by 8 grid, so -1 and 8 pass
    // while -2 and 9 fail.
    const InsideCase insides[] = {
        {{0, 0}, true, true},    {{7, 7}, true, true},   {{8, 0}, false, true},   {{0, 8}, false, true},
        {{-1, -1}, false, true}, {{8, 8}, false, true},  {{-2, 0}, false, false}, {{0, -2}, false, false},
        {{9, 3}, false, false},  {{3, 9}, false, false},
    };
    for (const InsideCase& c : insides) {
        EXPECT_EQ(board->IsInside(c.cell), c.inside) << CellText(c.cell);
        EXPECT_EQ(board->IsInsideOrBorder(c.cell), c.insideOrBorder) << CellText(c.cell);
    }
}

TEST(BoardTest, PositionsAreRoundedUpButRectsAreNot) {
    auto board = std::make_unique<TestBoard>(support::ParseBoard({"RRR", "RRR", "RRR", "RRR"}));
    // The given origin is the centre of cell 0,0 and each step adds one cell size: 10.25 + 2 *
    // 33.3 = 76.85 and 20.5 + 3 * 41.7 = 145.6.
    ASSERT_EQ(board->Init(3, 4, math::Vector3{10.25f, 20.5f, 0.0f}, math::Vector3{33.3f, 41.7f, 0.0f}), QN_OK);
    const CellCoord cell{2, 3};
    // Centre (76.85, 145.6).
    const math::Vector3& stored = board->GetCell(cell).position;
    // The stored position rounds each coordinate up, 76.85 to 77 and 145.6 to 146, just as 10.25
    // and 20.5 become 11 and 21 for cell 0,0.
    EXPECT_FLOAT_EQ(stored.x, 77.0f);
    EXPECT_FLOAT_EQ(stored.y, 146.0f);
    EXPECT_FLOAT_EQ(stored.z, 0.0f);
    EXPECT_EQ(board->GetCellPosition(cell), stored);
    const math::Rect rect = board->GetCellRect(cell);
    // The rect keeps the unrounded centre and spans 1.02 cell sizes, 0.51 on each side: x = 76.85
    // - 16.983 = 59.867.
    EXPECT_NEAR(rect.x, 76.85f - 0.51f * 33.3f, 1e-3f);
    EXPECT_NEAR(rect.y, 145.6f - 0.51f * 41.7f, 1e-3f);
    EXPECT_NEAR(rect.width, 1.02f * 33.3f, 1e-4f);
    EXPECT_NEAR(rect.height, 1.02f * 41.7f, 1e-4f);
    EXPECT_EQ(board->GetCell(CellCoord{0, 0}).position, (math::Vector3{11.0f, 21.0f, 0.0f}));
}

TEST(BoardTest, IsItsOwnWidgetLayerAndListeners) {
    auto board = MakeBoard({"R"});
    widget::Widget& widget = *board;
    // The board is the same object as its layer and listener, so the widget must not own the
    // layer.
    EXPECT_EQ(widget.GetLayer(), static_cast<layer::Layer*>(board.get()));
    EXPECT_FALSE(widget.OwnsLayer());
    EXPECT_EQ(widget.GetListener(), static_cast<widget::WidgetListener*>(board.get()));
    EXPECT_EQ(static_cast<widget::WidgetHitTestListener&>(*board).GetWidget(), &widget);
    // No draw hooks: the derived board installs its own.
    EXPECT_FALSE(static_cast<layer::Layer&>(*board).GetPreDrawDelegate());
}

// Independent of the board: the connected cells of kind or wildcard around
// a seed.
std::set<CellCoord> Component(const support::AsciiBoard& layout, const CellCoord& seed, int32_t kind) {
    // Depth-first fill over the four sides; wildcards are entered and expanded too, so a run of
    // wildcards carries the kind through, as in "R**B".
    std::set<CellCoord> seen{seed};
    std::vector<CellCoord> stack{seed};
    while (!stack.empty()) {
        const CellCoord cell = stack.back();
        stack.pop_back();
        const CellCoord next[] = {
            {cell.col - 1, cell.row}, {cell.col, cell.row - 1}, {cell.col + 1, cell.row}, {cell.col, cell.row + 1}};
        for (const CellCoord& n : next) {
            if (n.col < 0 || n.row < 0 || n.col >= static_cast<int32_t>(layout.Cols()) ||
                n.row >= static_cast<int32_t>(layout.Rows()) || seen.count(n))
                continue;
            const int32_t k = support::KindOfLetter(layout.At(n.col, n.row));
            if (k != kind && k != match3::WildcardKind) continue;
            seen.insert(n);
            stack.push_back(n);
        }
    }
    return seen;
}

TEST(BoardTest, GroupsOfRandomBoardsAreTheKindComponents) {
    // A fixed seed keeps the 200 boards the same on every run.
    std::mt19937 random(22);
    for (int boardIndex = 0; boardIndex < 200; ++boardIndex) {
        const int cols = 1 + static_cast<int>(random() % 9);
        const int rows = 1 + static_cast<int>(random() % 9);
        std::vector<std::string> lines(static_cast<std::size_t>(rows),
                                       std::string(static_cast<std::size_t>(cols), 'R'));
        for (std::string& line : lines)
            for (char& letter : line) letter = "RBG**"[random() % (boardIndex % 2 ? 5 : 3)];
        auto board = MakeBoard(lines);
        const support::AsciiBoard& layout = board->Layout();
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        SCOPED_TRACE(text);

        // Expected: one component per non-wildcard seed, in column-by-column
        // order of the first cell that founds it.
        std::vector<std::pair<int32_t, std::set<CellCoord>>> expected;
        std::map<CellCoord, std::string> expectedLinks;
        // Only cells of the component's own kind are marked covered; wildcards stay open so later
        // components can take them too.
        std::set<CellCoord> covered;
        for (int32_t col = 0; col < cols; ++col) {
            for (int32_t row = 0; row < rows; ++row) {
                const int32_t kind = support::KindOfLetter(layout.At(col, row));
                if (kind == match3::WildcardKind || covered.count(CellCoord{col, row})) continue;
                std::set<CellCoord> component = Component(layout, CellCoord{col, row}, kind);
                for (const CellCoord& cell : component) {
                    if (support::KindOfLetter(layout.At(cell.col, cell.row)) == kind) covered.insert(cell);
                    // Each component appends its letter to all its cells in founding order, which
                    // gives a wildcard between kinds a string such as "RB".
                    expectedLinks[cell] += support::LetterOfKind(kind);
                }
                expected.emplace_back(kind, std::move(component));
            }
        }
        // A count mismatch ends the whole test, since the index loop below would read past the
        // shorter list.
        ASSERT_EQ(board->GetGroups().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const match3::Group& group = *board->GetGroups()[i];
            EXPECT_EQ(group.GetKind(), expected[i].first) << "group " << i;
            std::set<CellCoord> members;
            for (const auto& member : group.GetMembers()) {
                members.insert(member.first);
                // Every neighbour listed is a member and a 4-neighbour.
                for (uint32_t n = 0; n < member.second.count; ++n) {
                    const CellCoord& other = member.second.entries[n];
                    EXPECT_TRUE(group.IsMember(other));
                    // A neighbour differs by exactly one step in one coordinate.
                    EXPECT_EQ(std::abs(other.col - member.first.col) + std::abs(other.row - member.first.row), 1);
                }
            }
            EXPECT_EQ(members, expected[i].second) << "group " << i;
        }
        // Cells absent from expectedLinks read as an empty string, which a wildcard with no kind
        // beside it must match.
        for (int32_t col = 0; col < cols; ++col)
            for (int32_t row = 0; row < rows; ++row)
                EXPECT_EQ(LinkKinds(*board, CellCoord{col, row}), (expectedLinks[CellCoord{col, row}]))
                    << "links of " << col << "," << row;
    }
}

}  // namespace
