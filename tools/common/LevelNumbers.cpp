/*
 * Turns level numbers between the 1-based form people type and the 0-based indices tools hold.
 * ParseLevelRange reads "FIRST-LAST" into indices, LevelName prints an index, and
 * LevelsPastTheTable reports an index range beyond the data set.
 */
#include "tools/common/LevelNumbers.h"

#include <cctype>
#include <cstdlib>

#include "Core/Base/Strings.h"
#include "Game/Play/data/LevelConfig.h"

namespace tools {

namespace {

// A number of digits only, from 1 up, at text[at]; at moves past it.
bool ReadNumber(const std::string& text, std::size_t& at, int& value) {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    // Nine digits at most keeps atoi within int; no digits, or a value of 0, fails.
    if (at == from || at - from > 9) return false;
    value = std::atoi(text.substr(from, at - from).c_str());
    return value >= 1;
}

}  // namespace

std::string LevelName(int index) {
    return "level " + base::ToNarrow(LevelConfig::NumberAndLabel(index), base::ENCODING_UTF8);
}

bool ParseLevelRange(const std::string& text, int& first, int& last, std::string& error) {
    error.clear();
    std::size_t at = 0;
    int from = 0, to = 0;
    // The size check guards text[at++], and the final at == text.size() refuses trailing
    // characters.
    const bool read = ReadNumber(text, at, from) && at < text.size() && text[at++] == '-' && ReadNumber(text, at, to) &&
                      at == text.size();
    if (!read) {
        error = "takes FIRST-LAST, levels numbered from 1, not \"" + text + "\"";
        return false;
    }
    if (from > to) {
        error =
            text + " is reversed: give the lower level first (" + std::to_string(to) + "-" + std::to_string(from) + ")";
        return false;
    }
    // For example, "3-7" yields first 2 and last 6.
    first = from - 1;
    last = to - 1;
    return true;
}

std::string LevelsPastTheTable(const std::string& option, int last, int levelCount) {
    // last is 0-based, so last == levelCount is already past; an empty string means the range
    // fits.
    if (last < levelCount) return "";
    // Counted in a wider type, as the game's log counts them.
    return option + " goes to level " + std::to_string(static_cast<long long>(last) + 1) + "; the data set has " +
           std::to_string(levelCount) + " levels";
}

}  // namespace tools
