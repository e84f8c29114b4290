#include "Core/App/SDL/DisplayConnectionSDL.h"

#include <cstring>

#include "Core/App/SDL/WindowSDL.h"
#include "Core/Base/Strings.h"

namespace app {

std::wstring DescribeDisplayFailure(const char* display, const char* waylandDisplay, const char* driverAsked,
                                    const std::string& reason) {
    const std::wstring why = base::ToWide(reason, base::ENCODING_UTF8);
    const bool headless =
        driverAsked && (std::strcmp(driverAsked, "offscreen") == 0 || std::strcmp(driverAsked, "dummy") == 0);
    if (headless) return L"Video initialisation failed: " + why;
    const bool hasDisplay = display && *display;
    const char* named = hasDisplay ? display : waylandDisplay;
    if (!named || !*named) return WindowSDL::kNoDisplayText;
    return L"The display \"" + base::ToWide(named, base::ENCODING_UTF8) + L"\" (" +
           (hasDisplay ? L"DISPLAY" : L"WAYLAND_DISPLAY") + L") could not be opened: " + why;
}

}  // namespace app
