#include "Core/App/SDL/TimerLocalSDL.h"

#include <SDL.h>

namespace app {

void TimerLocalSDL::Start() {
    mFrequency = ReadFrequency();
    if (mFrequency == 0) mFrequency = 1;
    mLast = ReadCounter();
}

void TimerLocalSDL::Tick() {
    const uint64_t now = ReadCounter();
    // Unsigned difference: a counter that wraps still gives the elapsed ticks.
    mDt = static_cast<float>(static_cast<double>(now - mLast) / static_cast<double>(mFrequency));
    mLast = now;
}

uint64_t TimerLocalSDL::ReadFrequency() const { return SDL_GetPerformanceFrequency(); }

uint64_t TimerLocalSDL::ReadCounter() const { return SDL_GetPerformanceCounter(); }

}  // namespace app
