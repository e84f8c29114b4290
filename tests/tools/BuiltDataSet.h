#pragma once

#include <string>
#include <vector>

namespace tools_test {

// A game folder (ending in "/") holding the data set ("data/" and "logo/"),
// once per test program: a copy of the one the build wrote beside the game,
// or, without it, one the builder writes here; empty when the build failed
// (the reason is in error).
const std::string& BuiltGameFolder(std::string* error = nullptr);

// Every file under folder, relative to it with "/" between names, sorted.
std::vector<std::string> ListFiles(const std::string& folder);

}  // namespace tools_test
