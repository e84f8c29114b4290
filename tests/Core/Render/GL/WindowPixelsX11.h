#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace gltest {

// What the X server shows in the window, rows from the top, as 0xFFRRGGBB;
// nothing where the window is no X window.
std::vector<uint32_t> ReadX11Window(SDL_Window* handle, int width, int height);
// Resizes the X window as a window manager would, behind SDL's back: SDL
// hears of it only when it next reads its events.
void ResizeX11Window(SDL_Window* handle, int width, int height);

}  // namespace gltest
