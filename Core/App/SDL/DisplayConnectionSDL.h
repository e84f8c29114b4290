#pragma once

#include <string>

namespace app {

// The texts the player reads when no window system answered at the start:
// none named at all, or the one named (by DISPLAY, else WAYLAND_DISPLAY)
// could not be opened, with SDL's reason. A headless driver asked for by
// name fails for reasons of its own, said as they are.
std::wstring DescribeDisplayFailure(const char* display, const char* waylandDisplay, const char* driverAsked,
                                    const std::string& reason);

}  // namespace app
