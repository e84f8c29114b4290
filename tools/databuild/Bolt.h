#pragma once

#include <cairo.h>

#include <cstdint>

namespace tools::draw {

// A jagged lightning bolt from (x0, y0) to (x1, y1) in `steps` segments,
// each inner corner thrown sideways by up to half of `jitter` pixels: a soft
// blue glow, a bright core and a white thread, for additive drawing. The
// same seed gives the same bolt.
void Bolt(cairo_t* cr, double x0, double y0, double x1, double y1, int steps, double jitter, uint32_t seed,
          double scale = 1.0);

}  // namespace tools::draw
