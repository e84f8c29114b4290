/*
 * Draws a seeded, jagged lightning polyline from (x0, y0) to (x1, y1). It is drawn three times,
 * from a wide dim stroke to a thin bright one. Each pass restarts the generator from the same
 * seed, so the three strokes share the same corners. The inner points are spaced evenly along the
 * straight line and pushed sideways along its unit normal.
 */
#include "tools/databuild/Bolt.h"

#include <cmath>

namespace tools::draw {

void Bolt(cairo_t* cr, double x0, double y0, double x1, double y1, int steps, double jitter, uint32_t seed,
          double scale) {
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    // A zero length would divide by zero in the normal; fewer than one step draws nothing, and
    // cairo's state is left untouched.
    if (length <= 0.0 || steps < 1) return;
    const double nx = -dy / length, ny = dx / length;
    const struct {
        double width;
        double r, g, b, a;
    } strokes[] = {{18, 0.35, 0.55, 1.0, 0.2}, {8, 0.6, 0.8, 1.0, 0.5}, {3, 0.97, 0.99, 1.0, 1.0}};
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const auto& stroke : strokes) {
        // Reseeding per stroke makes the glow, the core and the thread follow one path; a shared
        // generator would make them drift apart.
        uint32_t s = seed;
        cairo_move_to(cr, x0, y0);
        for (int i = 1; i < steps; ++i) {
            s = s * 1664525u + 1013904223u;
            // The top 24 bits over 2^24 give a value in [0, 1), so the offset lies in [-jitter/2,
            // jitter/2). For example, s >> 8 = 12582912 gives 0.75, and the offset is 0.25 *
            // jitter.
            const double offset = (static_cast<double>(s >> 8) / 16777216.0 - 0.5) * jitter;
            const double t = static_cast<double>(i) / steps;
            cairo_line_to(cr, x0 + dx * t + nx * offset, y0 + dy * t + ny * offset);
        }
        cairo_line_to(cr, x1, y1);
        cairo_set_line_width(cr, stroke.width * scale);
        cairo_set_source_rgba(cr, stroke.r, stroke.g, stroke.b, stroke.a);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace tools::draw
