/*
 * Makes the engine's thread the SDL one, keeping all of ThreadSDL's constructors.
 */
#pragma once

#include "Core/App/SDL/ThreadSDL.h"

namespace app {

class Thread : public ThreadSDL {
public:
    using ThreadSDL::ThreadSDL;
};

}  // namespace app
