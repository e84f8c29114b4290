// The start-up logo list, read as the logo screen reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/Screens/app/SplashScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SplashScreen::Slots slots = SplashScreen::ReadLogoList(text);
    for (const std::string& name : slots) {
        // A name never keeps the line end or a separator.
        if (!name.empty() && (name.back() == '\n' || name.back() == '\r')) __builtin_trap();
        if (name.find(';') != std::string::npos || name.find(',') != std::string::npos) __builtin_trap();
    }
    return 0;
}
