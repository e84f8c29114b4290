/*
 * Lists the displays SDL knows, with each one's bounds and work area. The video part is started
 * just for the reading and released after it. The first display at the origin is marked primary;
 * if none is there, the first one listed is.
 */
#include <SDL.h>

#include "Core/App/Displays.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

namespace app {

// A display that cannot be read ends the list with a failure, and the displays read before it stay
// in out.
QNResultEnum EnumerateDisplays(std::vector<DisplayInfo>& out) {
    out.clear();
    // Counted by SDL: the window's own start of the video part keeps it up.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        QN_LOG_ERROR(L"Displays cannot be read: %s\n") % base::ToWide(SDL_GetError(), base::ENCODING_UTF8);
        return QN_FAIL;
    }
    QNResultEnum result = QN_OK;
    const int count = SDL_GetNumVideoDisplays();
    bool primaryFound = false;
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{}, work{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0) {
            QN_LOG_ERROR(L"Display %d cannot be read: %s\n") % i % base::ToWide(SDL_GetError(), base::ENCODING_UTF8);
            result = QN_FAIL;
            break;
        }
        // Without a work area the whole display serves.
        if (SDL_GetDisplayUsableBounds(i, &work) != 0) work = bounds;
        DisplayInfo d;
        d.x = bounds.x;
        d.y = bounds.y;
        d.width = bounds.w;
        d.height = bounds.h;
        d.workX = work.x;
        d.workY = work.y;
        d.workWidth = work.w;
        d.workHeight = work.h;
        // Only one display is primary: if two (mirrored, say) both start at (0,0), the second
        // stays false.
        d.primary = !primaryFound && bounds.x == 0 && bounds.y == 0;
        primaryFound = primaryFound || d.primary;
        out.push_back(d);
    }
    // A negative count from SDL means failure; the loop then runs no turn and the list stays
    // empty.
    if (count < 0) result = QN_FAIL;
    if (!primaryFound && !out.empty()) out.front().primary = true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

}  // namespace app
