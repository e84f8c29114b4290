/*
 * Cairo drawing helpers for the data builder's pictures: colour arithmetic, shape paths, an
 * outlined fill, a blur and drop shadow for ARGB32 surfaces, and finished motifs such as interface
 * symbols, a padlock, a twinkle, cut gems and a star. Every Symbol function finishes through
 * FillWithOutline or StrokeTwice; both lay a dark outline first and the symbol colour over it.
 * FillWithOutline leaves the path in place, so its callers clear it with cairo_new_path or, as Gem
 * does, reuse it as a clip. PaintShadow turns a shape's alpha into black, blurs it and paints it
 * offset; ShadowMargin gives the room that needs.
 */
#include "tools/databuild/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace tools::draw {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One box pass over a line of premultiplied pixels, one channel at a time;
// step is the distance between neighbours in words.
void BoxLine(uint32_t* line, int count, int step, int radius, std::vector<uint32_t>& scratch) {
    // The line is copied first, so the running sum reads the original pixels while the same line
    // is being overwritten in place.
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = line[i * step];
    // Each output is the rounded mean of the window around it. With radius 1 (window 3), the
    // channel values 0, 90, 0 give the middle pixel (90 + 1) / 3 = 30.
    const int window = 2 * radius + 1;
    for (int shift = 0; shift < 32; shift += 8) {
        int sum = 0;
        auto channel = [&](int i) -> int {
            // Pixels past either end count as zero, so edges fade towards transparent instead of
            // repeating the border colour.
            return (i < 0 || i >= count) ? 0 : static_cast<int>((scratch[i] >> shift) & 0xFF);
        };
        for (int i = -radius; i <= radius; ++i) sum += channel(i);
        for (int i = 0; i < count; ++i) {
            // Adding window / 2 rounds the division to nearest. The mean of bytes cannot exceed
            // 255, so the value fits back into its 8 bits.
            const uint32_t value = static_cast<uint32_t>((sum + window / 2) / window);
            uint32_t& out = line[i * step];
            out = (out & ~(0xFFu << shift)) | (value << shift);
            // The window slides one pixel by adding the entering pixel and dropping the leaving
            // one, so each pixel costs the same whatever the radius.
            sum += channel(i + radius + 1) - channel(i - radius);
        }
    }
}

// The path of a regular polygon with a vertex straight up (rotated by
// turn radians).
void PolygonPath(cairo_t* cr, double cx, double cy, double radius, int sides, double turn) {
    for (int i = 0; i < sides; ++i) {
        // Angles start at -pi/2, which is straight up because cairo's y axis grows downwards.
        const double angle = -kPi / 2 + turn + 2 * kPi * i / sides;
        const double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// Builds one closed sub-path for a gem of radius r. The square is a rounded square of half side
// 0.86r with corner radius 0.22r. The hexagon is turned pi/6, which puts vertices left and right
// and flat edges top and bottom. The diamond is 0.8r wide and r tall.
void GemPath(cairo_t* cr, GemShape shape, double cx, double cy, double r) {
    switch (shape) {
        case GemShape::kRound:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
            cairo_close_path(cr);
            break;
        case GemShape::kSquare:
            RoundedRectPath(cr, cx - r * 0.86, cy - r * 0.86, r * 1.72, r * 1.72, r * 0.22);
            break;
        case GemShape::kHexagon:
            PolygonPath(cr, cx, cy, r, 6, kPi / 6);
            break;
        case GemShape::kDiamond:
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r * 0.8, cy);
            cairo_line_to(cr, cx, cy + r);
            cairo_line_to(cr, cx - r * 0.8, cy);
            cairo_close_path(cr);
            break;
    }
}

// The outer vertices of a gem's outline, for the facet lines (none for the
// round gem, whose facets are spokes).
std::vector<std::pair<double, double>> GemCorners(GemShape shape, double cx, double cy, double r) {
    std::vector<std::pair<double, double>> corners;
    switch (shape) {
        case GemShape::kRound:
            // Eight points at 22.5 degrees plus multiples of 45 give the round gem its spokes.
            for (int i = 0; i < 8; ++i) {
                const double angle = 2 * kPi * i / 8 + kPi / 8;
                corners.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
            }
            break;
        case GemShape::kSquare: {
            // 0.80r lies inside the 0.86r rounded square, so the facet lines end near the corners'
            // curves.
            const double s = r * 0.80;
            corners = {{cx - s, cy - s}, {cx + s, cy - s}, {cx + s, cy + s}, {cx - s, cy + s}};
            break;
        }
        case GemShape::kHexagon:
            for (int i = 0; i < 6; ++i) {
                const double angle = -kPi / 2 + kPi / 6 + 2 * kPi * i / 6;
                corners.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
            }
            break;
        case GemShape::kDiamond:
            corners = {{cx, cy - r}, {cx + r * 0.8, cy}, {cx, cy + r}, {cx - r * 0.8, cy}};
            break;
    }
    return corners;
}

// The outline stroke is wider by 2 * outline, so outline pixels of dark show on each side of the
// symbol-coloured stroke. The final cairo_stroke clears the path.
void StrokeTwice(cairo_t* cr, double width, double outline) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetSource(cr, palette::kSymbolOutline);
    cairo_set_line_width(cr, width + 2 * outline);
    cairo_stroke_preserve(cr);
    SetSource(cr, palette::kSymbol);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}  // namespace

// A linear blend of each channel, alpha included: t = 0 gives a and t = 1 gives b, with no
// clamping. For example, r = 0.2 and 0.6 at t = 0.25 gives 0.3.
Color Mix(const Color& a, const Color& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white and black targets carry c's own alpha, so lightening and darkening never change
// opacity.
Color Lighten(const Color& c, double t) { return Mix(c, {1.0, 1.0, 1.0, c.a}, t); }

Color Darken(const Color& c, double t) { return Mix(c, {0.0, 0.0, 0.0, c.a}, t); }

Color WithAlpha(const Color& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

// The offset is rounded up, and three box passes of radius blur spread 3 * blur pixels, plus one
// spare pixel. For example, dx = 2, dy = -4.5 and blur = 3 give 5 + 9 + 1 = 15.
int ShadowMargin(const ShadowStyle& style) {
    return static_cast<int>(std::ceil(std::max(std::fabs(style.dx), std::fabs(style.dy)))) + 3 * style.blur + 1;
}

void SetSource(cairo_t* cr, const Color& color) { cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a); }

void RoundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Clamping to half the shorter side keeps opposite corner arcs from crossing; for a 20 x 10
    // box, a radius of 8 becomes 5.
    radius = std::min({radius, width / 2, height / 2});
    // A new sub-path keeps the first arc from being joined to the current point by a straight
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    // There are 2 * points vertices alternating outer and inner, each pi / points apart; vertex 0
    // is an outer tip pointing straight up.
    for (int i = 0; i < 2 * points; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        const double angle = -kPi / 2 + kPi * i / points;
        const double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void FillWithOutline(cairo_t* cr, const Color& fill, const Color& outline, double width) {
    // The colour is wrapped in a solid pattern so that both overloads share one body.
    cairo_pattern_t* pattern = cairo_pattern_create_rgba(fill.r, fill.g, fill.b, fill.a);
    FillWithOutline(cr, pattern, outline, width);
    cairo_pattern_destroy(pattern);
}

void FillWithOutline(cairo_t* cr, cairo_pattern_t* fill, const Color& outline, double width) {
    // The stroke is centred on the path; the fill on top hides its inner
    // half.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Only the outer half of the stroke stays visible once the fill covers it, so doubling makes
    // the visible outline exactly width wide.
    cairo_set_line_width(cr, 2 * width);
    SetSource(cr, outline);
    cairo_stroke_preserve(cr);
    cairo_set_source(cr, fill);
    // The path is kept for the caller, who must clear it or use it further, for example as a clip.
    cairo_fill_preserve(cr);
}

void Blur(Surface& surface, int radius) {
    // Zero or negative radii and empty surfaces are left untouched.
    if (radius <= 0 || surface.Empty()) return;
    unsigned char* data = surface.Data();
    // ARGB32 pixels are four bytes each, so the stride in bytes over 4 is the row length in 32-bit
    // words.
    const int stride = surface.Stride() / 4;
    const int width = surface.Width(), height = surface.Height();
    std::vector<uint32_t> scratch;
    // Three box passes in each direction approximate a Gaussian. Each pixel's influence reaches up
    // to 3 * radius away, which is the margin PaintShadow and ShadowMargin allow for.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            BoxLine(reinterpret_cast<uint32_t*>(data) + y * stride, width, 1, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            // Columns use the row stride as the step between neighbours; the same scratch vector
            // is reused for every line.
            BoxLine(reinterpret_cast<uint32_t*>(data) + x, height, stride, radius, scratch);
        }
    }
    // The pixels were written outside cairo, so cairo must be told before the surface is used as a
    // source.
    surface.MarkDirty();
}

void PaintShadow(cairo_t* cr, const Surface& shape, double x, double y, const ShadowStyle& style) {
    // There is no offset term here, because dx and dy are applied when painting. The shadow
    // surface grows by the blur's reach on every side: a 40 x 40 shape with blur 2 gets margin 7
    // and a 54 x 54 surface.
    const int margin = 3 * style.blur + 1;
    Surface shadow(shape.Width() + 2 * margin, shape.Height() + 2 * margin);
    {
        Canvas canvas(shadow);
        cairo_set_source_rgb(canvas, 0, 0, 0);
        // Painting black through the shape's alpha keeps only its silhouette, whatever its
        // colours.
        cairo_mask_surface(canvas, shape.Get(), margin, margin);
    }
    Blur(shadow, style.blur);
    cairo_save(cr);
    // Subtracting the margin lines the unblurred silhouette up with the shape drawn at (x, y); dx
    // and dy then shift it.
    cairo_set_source_surface(cr, shadow.Get(), x - margin + style.dx, y - margin + style.dy);
    cairo_paint_with_alpha(cr, style.opacity);
    cairo_restore(cr);
}

void SymbolCross(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    // For size 40, the diagonals reach 11.2 px from the centre and the stroke is 8 px wide before
    // the outline.
    const double d = size * 0.28;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    StrokeTwice(cr, size * 0.2, kOutlineThin + 0.5);
    cairo_restore(cr);
}

void SymbolCheck(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_move_to(cr, cx - size * 0.34, cy + size * 0.02);
    cairo_line_to(cr, cx - size * 0.1, cy + size * 0.26);
    cairo_line_to(cr, cx + size * 0.36, cy - size * 0.26);
    StrokeTwice(cr, size * 0.2, kOutlineThin + 0.5);
    cairo_restore(cr);
}

void SymbolArrow(cairo_t* cr, double cx, double cy, double size, bool left) {
    cairo_save(cr);
    // A negative s mirrors only the x coordinates: with left set, the tip is at cx - 0.38 * size,
    // and without it at cx + 0.38 * size.
    const double s = left ? size : -size;
    cairo_move_to(cr, cx - s * 0.38, cy);
    cairo_line_to(cr, cx - s * 0.02, cy - size * 0.34);
    cairo_line_to(cr, cx - s * 0.02, cy - size * 0.13);
    cairo_line_to(cr, cx + s * 0.36, cy - size * 0.13);
    cairo_line_to(cr, cx + s * 0.36, cy + size * 0.13);
    cairo_line_to(cr, cx - s * 0.02, cy + size * 0.13);
    cairo_line_to(cr, cx - s * 0.02, cy + size * 0.34);
    cairo_close_path(cr);
    FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin + 0.5);
    // Clears the path FillWithOutline left, so it does not leak into the caller's next drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void SymbolPlay(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    // For size 50, h = 33 and w = 29.04, so the tip is about 18 px right of cx and the base about
    // 11 px left of it.
    const double h = size * 0.66, w = h * 0.88;
    // The triangle's centroid sits a third from its base: shift it so it
    // looks centred.
    cairo_move_to(cr, cx - w * 0.38, cy - h / 2);
    cairo_line_to(cr, cx + w * 0.62, cy);
    cairo_line_to(cr, cx - w * 0.38, cy + h / 2);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin + 0.5);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void SymbolPlus(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double d = size * 0.3;
    cairo_move_to(cr, cx - d, cy);
    cairo_line_to(cr, cx + d, cy);
    cairo_move_to(cr, cx, cy - d);
    cairo_line_to(cr, cx, cy + d);
    StrokeTwice(cr, size * 0.2, kOutlineThin + 0.5);
    cairo_restore(cr);
}

void SymbolPause(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double d = size * 0.27, gap = size * 0.15;
    cairo_move_to(cr, cx - gap, cy - d);
    cairo_line_to(cr, cx - gap, cy + d);
    cairo_move_to(cr, cx + gap, cy - d);
    cairo_line_to(cr, cx + gap, cy + d);
    StrokeTwice(cr, size * 0.18, kOutlineThin + 0.5);
    cairo_restore(cr);
}

void SymbolRestart(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double r = size * 0.28, width = size * 0.15;
    // The arc sweeps 1.7 pi clockwise on screen, leaving a 0.3 pi gap at the upper right where the
    // head sits.
    const double from = -kPi * 0.35, to = kPi * 1.35;
    cairo_arc(cr, cx, cy, r, from, to);
    // Butt caps end the ring flat under the head, so a round cap does not poke out from beneath
    // it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    StrokeTwice(cr, width, kOutlineThin + 0.5);
    // The head at the arc's start, pointing along the turn.
    const double hx = cx + r * std::cos(from), hy = cy + r * std::sin(from);
    const double tx = -std::sin(from), ty = std::cos(from);  // direction of travel, reversed
    const double nx = std::cos(from), ny = std::sin(from);
    const double len = size * 0.2, half = size * 0.17;
    cairo_move_to(cr, hx - tx * len, hy - ty * len);
    // The head's base is set 2 px along t and reaches half = 0.17 * size to either side along the
    // radius, so it straddles the ring.
    cairo_line_to(cr, hx + nx * half + tx * 2, hy + ny * half + ty * 2);
    cairo_line_to(cr, hx - nx * half + tx * 2, hy - ny * half + ty * 2);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin + 0.5);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void SymbolHome(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double s = size;
    cairo_move_to(cr, cx, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.25, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.25, cy + s * 0.32);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.32);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.12);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.12);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.32);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.32);
    cairo_line_to(cr, cx - s * 0.25, cy - s * 0.02);
    cairo_line_to(cr, cx - s * 0.36, cy - s * 0.02);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin + 0.5);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void SymbolSpeaker(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double s = size;
    const double left = cx - s * 0.36;
    cairo_move_to(cr, left, cy - s * 0.12);
    cairo_line_to(cr, left + s * 0.16, cy - s * 0.12);
    cairo_line_to(cr, left + s * 0.36, cy - s * 0.3);
    cairo_line_to(cr, left + s * 0.36, cy + s * 0.3);
    cairo_line_to(cr, left + s * 0.16, cy + s * 0.12);
    cairo_line_to(cr, left, cy + s * 0.12);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin);
    cairo_new_path(cr);
    for (int i = 0; i < 2; ++i) {
        // The sound waves are two quarter arcs, from -45 to +45 degrees, of radii 0.16s and 0.31s
        // about a point just right of the cone. new_sub_path keeps the second arc from being
        // joined to the end of the first.
        const double r = s * (0.16 + 0.15 * i);
        cairo_new_sub_path(cr);
        cairo_arc(cr, left + s * 0.38, cy, r, -kPi / 4, kPi / 4);
    }
    StrokeTwice(cr, s * 0.08, kOutlineThin);
    cairo_restore(cr);
}

void SymbolNote(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double s = size;
    const double x1 = cx - s * 0.18, x2 = cx + s * 0.24, top1 = cy - s * 0.26, top2 = cy - s * 0.34;
    const double foot1 = cy + s * 0.2, foot2 = cy + s * 0.12;
    // Stems and the beam, then the heads over them.
    cairo_move_to(cr, x1, foot1);
    cairo_line_to(cr, x1, top1);
    cairo_line_to(cr, x2, top2);
    cairo_line_to(cr, x2, foot2);
    StrokeTwice(cr, s * 0.08, kOutlineThin);
    for (const auto& [x, y] : {std::pair<double, double>{x1, foot1}, {x2, foot2}}) {
        cairo_save(cr);
        // Each head is a unit circle under a rotated, scaled transform, which makes it a tilted
        // ellipse 0.26s by 0.19s.
        cairo_translate(cr, x - s * 0.09, y);
        cairo_rotate(cr, -0.4);
        cairo_scale(cr, s * 0.13, s * 0.095);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        // cairo stores the path in device space, so restoring before the fill keeps the ellipse
        // but stops the scale from squashing the outline's width.
        cairo_restore(cr);
        FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void SymbolPlayer(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    const double s = size;
    cairo_arc(cr, cx, cy - s * 0.14, s * 0.17, 0, 2 * kPi);
    FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.32, cy + s * 0.34);
    // The shoulders are a bezier hump from 0.34s below centre, closed along its flat bottom edge.
    cairo_curve_to(cr, cx - s * 0.32, cy + s * 0.02, cx + s * 0.32, cy + s * 0.02, cx + s * 0.32, cy + s * 0.34);
    cairo_close_path(cr);
    FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, kOutlineThin);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void Padlock(cairo_t* cr, double cx, double cy, double size, const Color& body) {
    cairo_save(cr);
    const double s = size;
    const double bodyTop = cy - s * 0.06, bodyW = s * 0.74, bodyH = s * 0.5;
    // The shackle, a steel arch behind the body.
    cairo_new_path(cr);
    cairo_arc(cr, cx, bodyTop, s * 0.23, kPi, 2 * kPi);
    cairo_line_to(cr, cx + s * 0.23, bodyTop + s * 0.05);
    cairo_move_to(cr, cx - s * 0.23, bodyTop);
    cairo_line_to(cr, cx - s * 0.23, bodyTop + s * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, s * 0.13 + 2 * kOutlineThin);
    SetSource(cr, Rgb(0x4A4F5C));
    // The dark stroke is wider by 2 * kOutlineThin, so it shows as an outline once the steel
    // stroke is drawn over it.
    cairo_stroke_preserve(cr);
    // A horizontal gradient: only the x coordinates matter, so the y values of 0 are arbitrary.
    cairo_pattern_t* steel = cairo_pattern_create_linear(cx - s * 0.3, 0, cx + s * 0.3, 0);
    cairo_pattern_add_color_stop_rgb(steel, 0, 0.93, 0.95, 0.98);
    cairo_pattern_add_color_stop_rgb(steel, 1, 0.62, 0.66, 0.72);
    cairo_set_line_width(cr, s * 0.13);
    cairo_set_source(cr, steel);
    cairo_stroke(cr);
    cairo_pattern_destroy(steel);
    // The body, lit from the top left.
    RoundedRectPath(cr, cx - bodyW / 2, bodyTop, bodyW, bodyH, std::max(3.0, s * 0.1));
    // The gradient runs from the body's top-left corner towards its lower middle, lighter at the
    // start.
    cairo_pattern_t* face = cairo_pattern_create_linear(cx - bodyW / 2, bodyTop, cx + bodyW / 4, bodyTop + bodyH);
    const Color light = Lighten(body, 0.45), deep = Darken(body, 0.15);
    cairo_pattern_add_color_stop_rgb(face, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(face, 0.5, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(face, 1, deep.r, deep.g, deep.b);
    FillWithOutline(cr, face, Darken(body, 0.5), kOutlineThin);
    cairo_pattern_destroy(face);
    cairo_new_path(cr);
    // The keyhole.
    const double ky = bodyTop + bodyH * 0.42;
    cairo_arc(cr, cx, ky, s * 0.065, 0, 2 * kPi);
    cairo_move_to(cr, cx - s * 0.035, ky);
    cairo_line_to(cr, cx + s * 0.035, ky);
    cairo_line_to(cr, cx + s * 0.05, ky + s * 0.15);
    cairo_line_to(cr, cx - s * 0.05, ky + s * 0.15);
    cairo_close_path(cr);
    SetSource(cr, Darken(body, 0.6));
    cairo_fill(cr);
    // A gloss band on the upper half.
    RoundedRectPath(cr, cx - bodyW / 2 + 4, bodyTop + 3, bodyW - 8, bodyH * 0.3, std::max(2.0, s * 0.06));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Twinkle(cairo_t* cr, double cx, double cy, double radius, const Color& color, double alpha) {
    cairo_save(cr);
    // A soft radial glow at 0.8 of the radius fades from 0.55 * alpha at the centre to nothing at
    // its rim.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius * 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 0, color.r, color.g, color.b, 0.55 * alpha);
    cairo_pattern_add_color_stop_rgba(glow, 1, color.r, color.g, color.b, 0);
    cairo_arc(cr, cx, cy, radius * 0.8, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // Four thin rays, long on the axes.
    const double r = radius, w = radius * 0.13;
    cairo_move_to(cr, cx, cy - r);
    // Each curve joins two ray tips through control points only w = 0.13r from the centre,
    // pinching the star into thin rays.
    cairo_curve_to(cr, cx + w * 0.3, cy - w, cx + w, cy - w * 0.3, cx + r, cy);
    cairo_curve_to(cr, cx + w, cy + w * 0.3, cx + w * 0.3, cy + w, cx, cy + r);
    cairo_curve_to(cr, cx - w * 0.3, cy + w, cx - w, cy + w * 0.3, cx - r, cy);
    cairo_curve_to(cr, cx - w, cy - w * 0.3, cx - w * 0.3, cy - w, cx, cy - r);
    cairo_close_path(cr);
    const Color bright = Lighten(color, 0.7);
    cairo_set_source_rgba(cr, bright.r, bright.g, bright.b, alpha);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 0.12, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Gem(cairo_t* cr, GemShape shape, const Color& color, double cx, double cy, double radius) {
    cairo_save(cr);
    const double outline = kOutlineThin;
    // The body is shrunk by the outline width, so the outline's visible outer half ends exactly at
    // radius.
    const double r = radius - outline;
    // Body: lit from the top left, deepening towards the rim.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.15);
    const Color light = Lighten(color, 0.45), deep = Darken(color, 0.3);
    cairo_pattern_add_color_stop_rgb(body, 0.0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(body, 0.5, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(body, 1.0, deep.r, deep.g, deep.b);
    GemPath(cr, shape, cx, cy, r);
    FillWithOutline(cr, body, Darken(color, 0.5), outline);
    cairo_pattern_destroy(body);
    // The body path is still present after FillWithOutline, so it becomes the clip that keeps the
    // facets, table and highlight inside the gem.
    cairo_clip(cr);

    // Facets: a table in the middle joined to the rim.
    const double table = 0.55;
    const auto corners = GemCorners(shape, cx, cy, r);
    cairo_set_line_width(cr, 1.2);
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto [ox, oy] = corners[i];
        // Each facet line runs from the table's corner, 0.55 of the way out, to the matching rim
        // corner.
        const double ix = cx + (ox - cx) * table, iy = cy + (oy - cy) * table;
        cairo_move_to(cr, ix, iy);
        cairo_line_to(cr, ox, oy);
        // Facets facing the light are lighter, the others darker.
        const double facing = -((ox - cx) + (oy - cy));
        SetSource(cr, facing > 0 ? WithAlpha(Lighten(color, 0.7), 0.55) : WithAlpha(Darken(color, 0.45), 0.45));
        cairo_stroke(cr);
    }
    // The table is the same shape at 0.55r, filled semi-opaque and then edged. The stroke uses the
    // 1.2 px width set above.
    GemPath(cr, shape, cx, cy, r * table);
    cairo_pattern_t* top = cairo_pattern_create_linear(cx - r, cy - r, cx + r * 0.6, cy + r * 0.6);
    const Color tableLight = Lighten(color, 0.55), tableDeep = Mix(color, Lighten(color, 0.15), 0.5);
    cairo_pattern_add_color_stop_rgba(top, 0.0, tableLight.r, tableLight.g, tableLight.b, 0.9);
    cairo_pattern_add_color_stop_rgba(top, 1.0, tableDeep.r, tableDeep.g, tableDeep.b, 0.9);
    cairo_set_source(cr, top);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(top);
    SetSource(cr, WithAlpha(Darken(color, 0.3), 0.35));
    cairo_stroke(cr);

    // The specular highlight, up-left.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.3, cy - r * 0.36);
    // The highlight is a unit circle scaled to 0.42r by 0.22r and tilted 45 degrees, so the white
    // spot lies along the lit shoulder.
    cairo_rotate(cr, -kPi / 4);
    cairo_scale(cr, r * 0.42, r * 0.22);
    cairo_pattern_t* spot = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(spot, 0.0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(spot, 1.0, 1, 1, 1, 0.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, spot);
    cairo_fill(cr);
    cairo_pattern_destroy(spot);
    cairo_restore(cr);
    // This second restore undoes the outer save, which also removes the clip set after the body.
    cairo_restore(cr);
}

void Star(cairo_t* cr, double cx, double cy, double radius) {
    const Color gold = palette::kYellow;
    const double outline = kOutlineThin;
    // The outline is taken off the tips so the star fits within radius; inner points sit at 0.48
    // of the outer ones.
    const double outer = radius - outline, inner = outer * 0.48;
    cairo_save(cr);
    StarPath(cr, cx, cy, outer, inner);
    FillWithOutline(cr, gold, Darken(Mix(gold, palette::kAccent, 0.5), 0.45), outline);
    cairo_new_path(cr);
    // Each point is two facets; the one turned to the light is brighter.
    for (int i = 0; i < 10; ++i) {
        // The ten triangles fan from the centre, each covering half a point between a tip and its
        // neighbouring valley, pi / 5 apart.
        const double a0 = -kPi / 2 + kPi * i / 5, a1 = -kPi / 2 + kPi * (i + 1) / 5;
        const double r0 = (i % 2 == 0) ? outer : inner, r1 = (i % 2 == 0) ? inner : outer;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r0 * std::cos(a0), cy + r0 * std::sin(a0));
        cairo_line_to(cr, cx + r1 * std::cos(a1), cy + r1 * std::sin(a1));
        cairo_close_path(cr);
        const double mid = (a0 + a1) / 2;
        // facing is -(cos + sin) of the triangle's mid-angle, whose largest value is sqrt 2. For a
        // mid-angle of -3 pi / 4 (up-left), cos = sin = -0.707, so facing is 1.414 and the lit
        // alpha reaches its full 0.55.
        const double facing = -(std::cos(mid) + std::sin(mid));
        SetSource(cr, facing > 0
                          ? WithAlpha(Lighten(gold, 0.6), 0.55 * facing / std::sqrt(2.0))
                          : WithAlpha(Darken(Mix(gold, palette::kAccent, 0.6), 0.2), 0.6 * -facing / std::sqrt(2.0)));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace tools::draw
