#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Play/board/Chip.h"

namespace support {

// A board written as rows of letters, the top row first; every row is one
// letter per column:
//   R B G Y   colour chips 1 to 4 (kinds 3 to 6)
//   *         a wildcard
//   b l c h   bonus chips (wildcards): bomb, lightning, chain bomb, chain lightning
//   0 to 9    a chip of that kind (1 is the wildcard)
struct AsciiBoard {
    std::vector<std::string> lines;

    uint32_t Cols() const { return lines.empty() ? 0u : static_cast<uint32_t>(lines[0].size()); }
    uint32_t Rows() const { return static_cast<uint32_t>(lines.size()); }
    char At(int32_t col, int32_t row) const {
        return lines[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }
};

inline int32_t KindOfLetter(char letter) {
    switch (letter) {
        case 'R':
            return 3;
        case 'B':
            return 4;
        case 'G':
            return 5;
        case 'Y':
            return 6;
        case '*':
        case 'b':
        case 'l':
        case 'c':
        case 'h':
            return match3::WildcardKind;
        default:
            break;
    }
    if (letter >= '0' && letter <= '9') return letter - '0';
    return -1;
}

// 1 to 4 for R, B, G, Y; 0 for every other letter.
inline int32_t ColourOfLetter(char letter) {
    const std::string colours = "RBGY";
    const std::size_t at = colours.find(letter);
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// 1 to 4 for b, l, c, h; 0 for every other letter.
inline int32_t BonusTypeOfLetter(char letter) {
    const std::string bonuses = "blch";
    const std::size_t at = bonuses.find(letter);
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

// The letter a kind is written with: its colour letter, '*' for the
// wildcard, else its digit.
inline char LetterOfKind(int32_t kind) {
    if (kind == match3::WildcardKind) return '*';
    if (kind >= 3 && kind <= 6) return "RBGY"[kind - 3];
    if (kind >= 0 && kind <= 9) return static_cast<char>('0' + kind);
    return '?';
}

// Fails the test on ragged rows or unknown letters.
inline AsciiBoard ParseBoard(std::vector<std::string> lines) {
    AsciiBoard board{std::move(lines)};
    for (std::size_t row = 0; row < board.lines.size(); ++row) {
        const std::string& line = board.lines[row];
        EXPECT_EQ(line.size(), board.lines[0].size()) << "row " << row << " is ragged: \"" << line << "\"";
        for (char letter : line) EXPECT_NE(KindOfLetter(letter), -1) << "unknown letter '" << letter << "'";
    }
    return board;
}

}  // namespace support
