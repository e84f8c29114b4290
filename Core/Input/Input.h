#pragma once

#include "Core/Input/SDL/InputSDL.h"

namespace input {

// The engine's input handler: button and key states, and delivery of the
// window's mouse and key events to a listener in design coordinates.
class Input : public InputSDL {
public:
    using InputSDL::InputSDL;
};

}  // namespace input
