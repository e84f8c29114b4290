/*
 * In debug builds with the environment variable set, checks the field on each Update call and
 * writes a text description of every cell to the named file. The write happens only when the board
 * becomes ready for a path, not on every ready call, because mWasReady holds the previous result
 * of IsReady. Describe builds the text; Update writes it to a ".part" file and renames that over
 * the target. In release builds mPath stays empty and Update returns at once.
 */
#include "Game/Play/field/BoardDump.h"

#include <cstdio>
#include <cstdlib>

#include "Game/Play/field/GameField.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/field/ZorvekChip.h"

const char* const BoardDump::kEnvironmentVariable = "QN_DEBUG_BOARD_FILE";

BoardDump::BoardDump() {
#ifndef NDEBUG
    const char* path = std::getenv(kEnvironmentVariable);
    if (path) mPath = path;
#endif
}

bool BoardDump::IsReady(const GameField& field) {
    ZorvekBoard* board = field.GetBoard();
    if (!board || field.GetState() != GameField::State::Playing || field.IsInputLocked() || field.IsEnding() ||
        field.IsEndPending())
        return false;
    if (board->IsBlocked() || board->IsFrozen() || board->IsAppearing() || !board->GetExecutions().empty() ||
        board->GetPathLength() > 0 || !board->GetShuffleWave().IsFinished())
        return false;
    for (int32_t col = 0; col < static_cast<int32_t>(board->GetCols()); ++col) {
        for (int32_t row = 0; row < static_cast<int32_t>(board->GetRows()); ++row) {
            const match3::Cell& cell = board->GetCell(match3::CellCoord{col, row});
            // A cell without a chip, or whose chip is still falling, means the board has not
            // settled.
            if (!cell.chip || cell.fallingColumn) return false;
        }
    }
    return true;
}

std::string BoardDump::Describe(ZorvekBoard& board, int level, unsigned serial) {
    std::string text = "board " + std::to_string(serial) + " " + std::to_string(level) + " " +
                       std::to_string(board.GetCols()) + " " + std::to_string(board.GetRows()) + "\n";
    // The transform is refreshed first, so each cell position below maps through the board's
    // current placement.
    board.UpdateWorldTransformUpward();
    char line[96];
    for (int32_t col = 0; col < static_cast<int32_t>(board.GetCols()); ++col) {
        for (int32_t row = 0; row < static_cast<int32_t>(board.GetRows()); ++row) {
            const match3::CellCoord coord{col, row};
            const ZorvekChip* chip = board.ChipAt(coord);
            math::Vector3 at{0.0f, 0.0f, 0.0f};
            board.GetWorldTransform().TransformPoint(board.GetCell(coord).position, at);
            // A chip of colour 3 at column 2, row 5 gives "2 5 3 X Y"; a bonus gives "*" there and
            // an empty cell gives "-".
            const std::string kind = !chip ? "-" : chip->IsBonus() ? "*" : std::to_string(chip->GetColour());
            std::snprintf(line, sizeof line, "%d %d %s %.1f %.1f\n", col, row, kind.c_str(), static_cast<double>(at.x),
                          static_cast<double>(at.y));
            text += line;
        }
    }
    return text;
}

void BoardDump::Update(const GameField& field) {
    if (mPath.empty()) return;
    const bool ready = IsReady(field);
    const bool settled = ready && !mWasReady;
    mWasReady = ready;
    if (!settled) return;
    // This counter is a function-local static shared by every BoardDump and never reset, which is
    // why serials keep rising across levels.
    static unsigned serial = 0;
    const std::string text = Describe(*field.GetBoard(), field.GetLevel(), ++serial);
    // Whole or not at all: the reader never sees half a board.
    const std::string temporary = mPath + ".part";
    // Binary mode writes each "\n" as it is, on platforms where text mode would translate it.
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // A dump that cannot take its place leaves the last whole one for the reader.
    if (std::fclose(file) == 0 && written) static_cast<void>(std::rename(temporary.c_str(), mPath.c_str()));
}
