#pragma once

namespace animation {

// Easing curves for tweens over [0, 1]; an argument at most 0 gives 0, at
// least 1 gives 1.
float EaseOutSine(float x);
float EaseInSine(float x);
float EaseInOutSine(float x);

}  // namespace animation
