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
// around the numbers), with why in error, to follow the option's name:
// "takes FIRST-LAST, ..." or "5-3 is reversed: ...".
bool ParseLevelRange(const std::string& text, int& first, int& last, std::string& error);

// Empty when a range given with option ends inside a table of levelCount
// levels; else why not, naming the level by its number alone, since past the
// table it has no cluster or place: "--levels goes to level 170; the data
// set has 160 levels".
std::string LevelsPastTheTable(const std::string& option, int last, int levelCount);

}  // namespace tools
