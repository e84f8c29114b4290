#pragma once

#include <string>

class GameField;
class ZorvekBoard;

// Debug builds only: while QN_DEBUG_BOARD_FILE names a file, every board
// that has settled and takes a path is written there whole, so that a test
// driving the game from outside the process can choose its moves. Release
// builds never write it.
class BoardDump {
public:
    static const char* const kEnvironmentVariable;

    // Reads the variable (debug builds).
    BoardDump();

    // Writes the board once each time it becomes ready for a path; the
    // serial number runs on over levels and restarts.
    void Update(const GameField& field);

    // Whether the board takes a path now: the level is played, nothing
    // moves and every cell holds its chip.
    static bool IsReady(const GameField& field);
    // "board SERIAL LEVEL COLS ROWS", then one line per cell, column after
    // column: "COL ROW KIND X Y", the chip's path kind (each colour its
    // own, bonus chips "*") and its centre in the game's coordinates.
    static std::string Describe(ZorvekBoard& board, int level, unsigned serial);

private:
    std::string mPath;
    bool mWasReady = false;
};
