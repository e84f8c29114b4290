/*
 * Reads back and resizes the X11 window behind an SDL window, getting the Xlib display and window
 * from SDL's window-manager info. Both functions do nothing when the handle is null, when SDL
 * cannot report the info, or when the window is not an X11 one.
 */
#include "WindowPixelsX11.h"

// Xlib's macros (None, Bool, Status) stay in this file.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gltest {

std::vector<uint32_t> ReadX11Window(SDL_Window* handle, int width, int height) {
    std::vector<uint32_t> argb;
    SDL_SysWMinfo info;
    // SDL_VERSION must fill info.version before SDL_GetWindowWMInfo reads it.
    SDL_VERSION(&info.version);
    if (!handle || !SDL_GetWindowWMInfo(handle, &info) || info.subsystem != SDL_SYSWM_X11) return argb;
    // Takes the area from the window's top-left corner at the size asked for, with all planes in Z
    // format.
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return argb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            argb.push_back(0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu));
    // The XImage is freed before returning; the copied vector needs nothing from it.
    XDestroyImage(image);
    return argb;
}

void ResizeX11Window(SDL_Window* handle, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!handle || !SDL_GetWindowWMInfo(handle, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XResizeWindow(info.info.x11.display, info.info.x11.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    // XSync with False waits until the server has handled the resize without dropping queued
    // events, so SDL still finds the change when it next reads its events.
    XSync(info.info.x11.display, False);
}

}  // namespace gltest
