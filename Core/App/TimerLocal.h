/*
 * The local timer is the SDL one, adding nothing to TimerLocalSDL.
 */
#pragma once

#include "Core/App/SDL/TimerLocalSDL.h"

namespace app {

class TimerLocal : public TimerLocalSDL {};

}  // namespace app
