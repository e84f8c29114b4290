// "data/sounds.ini", read by the game's sound table as at start-up.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Game/Play/data/SoundTable.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScratchFile("data/sounds.ini", data, size);
    SoundTable table;
    table.LoadConfig();
    // Every name comes from a line of its own.
    const std::size_t lines = static_cast<std::size_t>(std::count(data, data + size, '\n')) + 1;
    if (table.GetNameCount() > lines) fuzz::PropertyFailed("more names than lines");
    return 0;
}
