#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A scratch folder made once per process, the current folder from then on
// (the file manager reads relative to it), removed at exit. Targets whose
// parser reads through the file manager write each input into it. Paths
// given to such a target must therefore be absolute.
const std::string& ScratchFolder();

// Writes the bytes to the scratch folder's relative path, creating folders.
void WriteScratchFile(const std::string& path, const uint8_t* data, std::size_t size);

// Stops the run so the fuzzer keeps the input: a property that must hold for
// every input did not.
[[noreturn]] void PropertyFailed(const char* what);

}  // namespace fuzz
