// The board file a debug build writes for a player outside the process.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Play/field/BoardDump.h"
#include "support/GameFieldFixture.h"
#include "support/TempFolder.h"

namespace fieldtest {
namespace {

// The board file as a test outside the process reads it.
struct BoardFile {
    unsigned serial = 0;
    int level = -1;
    int cols = 0;
    int rows = 0;
    std::map<CellCoord, std::string> kinds;
    std::map<CellCoord, input::Point> centres;

    static BoardFile Parse(const std::string& text) {
        BoardFile file;
        std::istringstream in(text);
        std::string word;
        if (!(in >> word) || word != "board") return file;
        in >> file.serial >> file.level >> file.cols >> file.rows;
        CellCoord cell{0, 0};
        std::string kind;
        float x = 0.0f;
        float y = 0.0f;
        while (in >> cell.col >> cell.row >> kind >> x >> y) {
            file.kinds[cell] = kind;
            file.centres[cell] = input::Point{x, y};
        }
        return file;
    }
};

// A player outside the process sees only the board file: its kinds choose
// the move and its centres are where the pointer goes. That alone wins the
// first level; the file is new once per settled board, never while the
// board rests or a path is being dragged, and says what the board holds.
TEST_F(GameFieldTest, TheBoardFileAloneIsEnoughToWinTheFirstLevel) {
    support::TempFolder folder;
    const std::string path = folder.Path() + "board.txt";
    support::ScopedEnv variable(BoardDump::kEnvironmentVariable, path.c_str());
    ASSERT_NO_FATAL_FAILURE(Open(0));
    // Off the origin, so that the board's own coordinates are not the
    // screen's.
    screen->GetRootLayer()->SetPosition(math::Vector3{37.0f, 11.0f, 0.0f});
#ifdef NDEBUG
    for (int i = 0; i < 600; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_TRUE(support::ReadFileBytes(path).empty()) << "a release build writes no board";
#else
    unsigned last = 0;
    int moves = 0;
    for (int frame = 0; frame < 30 * 900 && Field().GetState() != GameField::State::Summary; ++frame) {
        ASSERT_NO_FATAL_FAILURE(Frame());
        const BoardFile file = BoardFile::Parse(support::ReadFileBytes(path));
        if (file.serial == last) continue;
        SCOPED_TRACE("board " + std::to_string(file.serial));
        ASSERT_EQ(file.serial, last + 1);
        last = file.serial;
        ASSERT_TRUE(BoardDump::IsReady(Field()));
        EXPECT_EQ(file.level, 0);
        ASSERT_EQ(file.cols, static_cast<int>(Board().GetCols()));
        ASSERT_EQ(file.rows, static_cast<int>(Board().GetRows()));
        ASSERT_EQ(file.kinds.size(), static_cast<std::size_t>(file.cols * file.rows));
        for (const auto& [cell, kind] : file.kinds) {
            const ZorvekChip* chip = Board().ChipAt(cell);
            ASSERT_TRUE(chip);
            EXPECT_EQ(kind, chip->IsBonus() ? std::string("*") : std::to_string(chip->GetColour()))
                << cell.col << "," << cell.row;
        }
        for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(Frame());
        EXPECT_EQ(BoardFile::Parse(support::ReadFileBytes(path)).serial, last) << "rewritten while resting";

        // The longest chain of one kind, from the file alone.
        std::vector<CellCoord> best;
        std::map<std::string, std::set<CellCoord>> byKind;
        for (const auto& [cell, kind] : file.kinds)
            if (kind != "*") byKind[kind].insert(cell);
        for (const auto& [kind, members] : byKind) {
            int budget = 4000;
            for (const CellCoord& start : members) {
                std::vector<CellCoord> chain{start};
                std::set<CellCoord> used{start};
                support::SearchPath(members, chain, used, best, budget);
            }
        }
        ASSERT_GE(best.size(), 3u);
        ASSERT_EQ(manager.OnMouseMove(file.centres.at(best.front())), QN_OK);
        ASSERT_EQ(manager.OnMouseDown(file.centres.at(best.front()), 1), QN_OK);
        for (std::size_t i = 1; i < best.size(); ++i) {
            ASSERT_EQ(manager.OnMouseDrag(file.centres.at(best[i])), QN_OK);
            ASSERT_NO_FATAL_FAILURE(Frame());
        }
        EXPECT_EQ(Board().GetPathLength(), best.size()) << "the file's centres are the cells'";
        EXPECT_EQ(BoardFile::Parse(support::ReadFileBytes(path)).serial, last) << "rewritten during the drag";
        ASSERT_EQ(manager.OnMouseUp(file.centres.at(best.back()), 1), QN_OK);
        ++moves;
    }
    ASSERT_EQ(Field().GetState(), GameField::State::Summary) << "after " << moves << " moves";
    EXPECT_TRUE(links.lastResult.IsWon());
#endif
}

}  // namespace
}  // namespace fieldtest
