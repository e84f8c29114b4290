#pragma once

#include <string>
#include <vector>

namespace tools_test {

// A game folder (ending in "/") whose "data/" the builder wrote, once per
// test program; empty when the build failed (the reason is in error).
const std::string& BuiltGameFolder(std::string* error = nullptr);

// Every file under folder, relative to it with "/" between names, sorted.
std::vector<std::string> ListFiles(const std::string& folder);

}  // namespace tools_test
