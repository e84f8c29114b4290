#pragma once

#include <string>

// The tools number levels as docs/balance.md and the simulation report do:
// from 1, the game's label beside the number in what they print.
namespace tools {

// "level 6 (1-6)" for the level of 0-based index 5, as the game's log
// names it (LevelConfig::NumberAndLabel).
std::string LevelName(int index);

// Reads "FIRST-LAST", levels numbered from 1 with both ends in, as 0-based
// indices; false for anything else (a level below 1, FIRST after LAST, text
// around the numbers).
bool ParseLevelRange(const std::string& text, int& first, int& last);

}  // namespace tools
