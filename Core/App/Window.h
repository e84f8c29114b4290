#pragma once

#include "Core/App/SDL/WindowSDL.h"

namespace app {

// The engine's main window; the game application's window derives from it.
class Window : public WindowSDL {
public:
    using WindowSDL::WindowSDL;

    // The outer size of the window.
    virtual int GetWidth() const { return GetWindowWidth(); }
    virtual int GetHeight() const { return GetWindowHeight(); }
};

}  // namespace app
