#pragma once

#include "Core/Input/InputListener.h"

namespace input {

// Maps pointer positions from the window's client pixels into the game's
// design space; the game application implements it.
class CoordConverter {
public:
    virtual ~CoordConverter() = default;

    virtual Point ToGame(const Point& client) = 0;
    // Turns a point for a rotated screen (orientation 1 or 3); others keep it.
    virtual Point ApplyOrientation(const Point& point, int orientation) = 0;
};

}  // namespace input
