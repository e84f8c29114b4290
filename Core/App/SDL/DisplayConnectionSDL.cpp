#include "Core/App/SDL/DisplayConnectionSDL.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstring>

#include "Core/App/SDL/WindowSDL.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

namespace app {

namespace {

std::atomic<bool> gLost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
bool gWatching = false;

// Xlib's handlers, declared here rather than taken from its headers: the
// exit handler's setter only exists from libX11 1.7 on and is looked up
// when the window opens.
using IOErrorHandler = int (*)(Display*);
using IOErrorExitHandler = void (*)(Display*, void*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
using SetIOErrorExitHandler = void (*)(Display*, IOErrorExitHandler, void*);
using EventsQueued = int (*)(Display*, int);
constexpr int kQueuedAfterReading = 1;

EventsQueued gEventsQueued = nullptr;

// Looked up once, the first time a size is asked: the foundation does not
// link Xlib, SDL loads it for its driver.
decltype(&XGetGeometry) LookUpGetGeometry() {
    void* xlib = SDL_LoadObject("libX11.so.6");
    return xlib ? reinterpret_cast<decltype(&XGetGeometry)>(SDL_LoadFunction(xlib, "XGetGeometry")) : nullptr;
}

// Called first for any broken connection. The default prints and exits.
int OnConnectionBroken(Display*) {
    gLost = true;
    return 0;
}

// Called next for the watched connection. The default exits; returning
// leaves the connection marked dead, and Xlib's calls on it return at once.
void OnConnectionBrokenExit(Display*, void*) { gLost = true; }
#endif

}  // namespace

void WatchDisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gWatching || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
    // SDL loaded Xlib for its driver; this takes one more reference to the
    // same library, kept for the process's life.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return;
    auto setHandler = reinterpret_cast<SetIOErrorHandler>(SDL_LoadFunction(xlib, "XSetIOErrorHandler"));
    auto setExitHandler = reinterpret_cast<SetIOErrorExitHandler>(SDL_LoadFunction(xlib, "XSetIOErrorExitHandler"));
    if (!setHandler || !setExitHandler) {
        // An older Xlib always ends the process after the handler.
        QN_LOG(L"This Xlib ends the program itself when the display goes away\n").SetStyle(base::LogStyle::Default());
        return;
    }
    setHandler(OnConnectionBroken);
    setExitHandler(info.info.x11.display, OnConnectionBrokenExit, nullptr);
    gWatching = true;
    gEventsQueued = reinterpret_cast<EventsQueued>(SDL_LoadFunction(xlib, "XEventsQueued"));
#else
    (void)window;
#endif
}

bool IsDisplayConnectionLost() { return gLost; }

bool CheckDisplayConnectionLost(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gLost || !gEventsQueued || !window) return gLost;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A read that finds the server's end closed calls the handlers above.
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        gEventsQueued(info.info.x11.display, kQueuedAfterReading);
#else
    (void)window;
#endif
    return gLost;
}

bool ReadServerWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gLost || !window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    static const decltype(&XGetGeometry) getGeometry = LookUpGetGeometry();
    if (!getGeometry) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) || gLost)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

void SetDisplayConnectionLost(bool lost) { gLost = lost; }

bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::wstring DescribeDisplayFailure(const char* display, const char* waylandDisplay, const char* driverAsked,
                                    const std::string& reason) {
    const std::wstring why = base::ToWide(reason, base::ENCODING_UTF8);
    if (IsHeadlessDriver(driverAsked)) return L"Video initialisation failed: " + why;
    const bool hasDisplay = display && *display;
    const char* named = hasDisplay ? display : waylandDisplay;
    if (!named || !*named) return WindowSDL::kNoDisplayText;
    return L"The display \"" + base::ToWide(named, base::ENCODING_UTF8) + L"\" (" +
           (hasDisplay ? L"DISPLAY" : L"WAYLAND_DISPLAY") + L") could not be opened: " + why;
}

}  // namespace app
