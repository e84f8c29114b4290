/*
 * Draws the game's recurring items with cairo, each around a centre and a radius or scale so the
 * same picture can appear at any size. Most shapes build a path and pass it to FillWithOutline, or
 * stroke it twice (dark and wide, then light and narrow) to get an outlined line. The symbols
 * nest: BonusChip paints a round Gem plate and then a bomb or bolt, adding chain links for the
 * chained kinds. UpgradeMedallion draws its ring and disc and then one of those symbols, Clock,
 * SlotMachine or Clover, inside. Several functions begin a step with cairo_new_path so that any
 * path left over is not filled again.
 */
#include "tools/databuild/GameArt.h"

#include <cmath>

namespace tools::art {

using namespace draw;

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr Color kBonusPlate = Rgb(0x7B4FD0);
constexpr Color kBombBody = Rgb(0x2E3448);
constexpr Color kBolt = Rgb(0xFFE45C);

}  // namespace

// colour indexes kChips directly, so it must be 0 to 3.
void Chip(cairo_t* cr, int colour, double cx, double cy, double radius) {
    Gem(cr, kChips[colour].shape, kChips[colour].color, cx, cy, radius);
}

// The ball takes 0.56 r and sits left of and below the centre so the fuse and spark fit up and to
// the right; for r = 40 the ball is 22.4 around (cx - 2.4, cy + 4).
void BombSymbol(cairo_t* cr, double cx, double cy, double r) {
    const double ball = r * 0.56;
    const double bx = cx - r * 0.06, by = cy + r * 0.1;
    // Fuse, then the spark at its end.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, bx + ball * 0.55, by - ball * 0.75);
    cairo_curve_to(cr, bx + ball * 0.9, by - ball * 1.25, bx + ball * 1.25, by - ball * 1.05, bx + ball * 1.2,
                   by - ball * 1.45);
    cairo_set_line_width(cr, 4.5);
    SetSource(cr, Rgb(0x5A3A1A));
    // Preserving the path lets the same fuse curve be stroked again, narrower and lighter, over
    // the dark one.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    SetSource(cr, Rgb(0xC8A070));
    cairo_stroke(cr);
    // The spark sits exactly at the end point of the fuse curve.
    const double sx = bx + ball * 1.2, sy = by - ball * 1.45;
    StarPath(cr, sx, sy, r * 0.2, r * 0.08, 6);
    FillWithOutline(cr, palette::kAccent, Darken(palette::kAccent, 0.4), 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, sx, sy, r * 0.06, 0, 2 * kPi);
    SetSource(cr, Rgb(0xFFFBE0));
    cairo_fill(cr);
    // The cap the fuse comes out of.
    cairo_save(cr);
    cairo_translate(cr, bx + ball * 0.55, by - ball * 0.72);
    cairo_rotate(cr, kPi / 4);
    RoundedRectPath(cr, -ball * 0.25, -ball * 0.18, ball * 0.5, ball * 0.36, 3);
    FillWithOutline(cr, Rgb(0x8C94A8), Darken(kBombBody, 0.2), 1.5);
    cairo_restore(cr);
    // The ball, lit from the top left.
    cairo_new_path(cr);
    cairo_arc(cr, bx, by, ball, 0, 2 * kPi);
    // The gradient starts in a small circle up and to the left of the ball's centre, which places
    // the lit spot there.
    cairo_pattern_t* body = cairo_pattern_create_radial(bx - ball * 0.4, by - ball * 0.45, ball * 0.1, bx, by, ball);
    const Color light = Lighten(kBombBody, 0.35);
    cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(body, 1, kBombBody.r, kBombBody.g, kBombBody.b);
    FillWithOutline(cr, body, Darken(kBombBody, 0.5), 2.0);
    cairo_pattern_destroy(body);
    cairo_new_path(cr);
    // A small white highlight on the lit side.
    cairo_arc(cr, bx - ball * 0.38, by - ball * 0.4, ball * 0.2, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
}

void BoltSymbol(cairo_t* cr, double cx, double cy, double r) {
    // The bolt's seven points span from 0.78 s above to 0.8 s below the centre, with s = 0.9 r.
    const double s = r * 0.9;
    cairo_move_to(cr, cx + s * 0.12, cy - s * 0.78);
    cairo_line_to(cr, cx - s * 0.42, cy + s * 0.1);
    cairo_line_to(cr, cx - s * 0.02, cy + s * 0.1);
    cairo_line_to(cr, cx - s * 0.16, cy + s * 0.8);
    cairo_line_to(cr, cx + s * 0.44, cy - s * 0.14);
    cairo_line_to(cr, cx + s * 0.04, cy - s * 0.14);
    cairo_line_to(cr, cx + s * 0.26, cy - s * 0.78);
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(cx - s * 0.4, cy - s * 0.8, cx + s * 0.4, cy + s * 0.8);
    const Color light = Lighten(kBolt, 0.6), deep = Mix(kBolt, palette::kAccent, 0.5);
    cairo_pattern_add_color_stop_rgb(fill, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, deep.r, deep.g, deep.b);
    FillWithOutline(cr, fill, Rgb(0x6A3A10), 2.0);
    cairo_pattern_destroy(fill);
    // Leaves no path behind for the caller.
    cairo_new_path(cr);
}

void ChainSymbol(cairo_t* cr, double cx, double cy, double r) {
    const double lx = cx + r * 0.42, ly = cy + r * 0.42;
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        // The two links sit 0.14 r either way along the diagonal from (0.42 r, 0.42 r), one tilted
        // +45 and one -45 degrees, so they cross.
        cairo_translate(cr, lx + (i == 0 ? -r * 0.14 : r * 0.14), ly + (i == 0 ? -r * 0.14 : r * 0.14));
        cairo_rotate(cr, i == 0 ? kPi / 4 : -kPi / 4);
        // A corner radius of half the height rounds each end into a semicircle.
        RoundedRectPath(cr, -r * 0.24, -r * 0.13, r * 0.48, r * 0.26, r * 0.13);
        // The path is built in the rotated frame but stroked after the restore, so cairo applies
        // the line widths unrotated and unscaled.
        cairo_restore(cr);
        cairo_set_line_width(cr, 5.0);
        SetSource(cr, Rgb(0x4A4F5C));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 2.6);
        SetSource(cr, Rgb(0xD8DDE6));
        cairo_stroke(cr);
    }
}

void BonusChip(cairo_t* cr, BonusKind kind, double cx, double cy, double r) {
    Gem(cr, GemShape::kRound, kBonusPlate, cx, cy, r);
    // bomb and chain together select the symbol: kBomb is a bomb, kLightning is a bolt, kChainBomb
    // is a bomb with links, and kChainLightning is a bolt with links.
    const bool bomb = kind == BonusKind::kBomb || kind == BonusKind::kChainBomb;
    const bool chain = kind == BonusKind::kChainBomb || kind == BonusKind::kChainLightning;
    // Chained symbols move up and left by 0.08 r to clear the links in the lower right; for r = 30
    // that is 2.4 pixels.
    const double offset = chain ? -r * 0.08 : 0.0;
    if (bomb)
        BombSymbol(cr, cx + offset, cy + offset, r);
    else
        BoltSymbol(cr, cx + offset, cy + offset, r);
    if (chain) ChainSymbol(cr, cx, cy, r);
}

void Crystal(cairo_t* cr, double cx, double cy, double radius) {
    Gem(cr, GemShape::kDiamond, kCrystal, cx, cy, radius);
}

void Clock(cairo_t* cr, double cx, double cy, double radius) {
    // A radius 3 smaller than the circle leaves room for the 2.5-pixel outline.
    cairo_arc(cr, cx, cy, radius - 3, 0, 2 * kPi);
    FillWithOutline(cr, Rgb(0xFFFDF6), Rgb(0x2F7FE0), 2.5);
    // The round line cap stays set on the context after this returns.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - (radius - 8));
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + (radius - 10), cy);
    cairo_set_line_width(cr, 2.5);
    SetSource(cr, Rgb(0x3E2712));
    cairo_stroke(cr);
}

void Clover(cairo_t* cr, double cx, double cy, double radius) {
    const double r = radius * 0.36;
    for (int i = 0; i < 4; ++i) {
        // Four leaves lie on the diagonals at 0.36 R from the centre with radius 0.36 R, so they
        // overlap at the middle and reach 0.72 R out. Each is filled on its own, so later leaves
        // draw over earlier ones.
        const double a = i * kPi / 2 + kPi / 4;
        cairo_new_path(cr);
        cairo_arc(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, r, 0, 2 * kPi);
        FillWithOutline(cr, palette::kGreen, Darken(palette::kGreen, 0.45), 1.5);
    }
}

void SlotMachine(cairo_t* cr, double cx, double cy, double s) {
    RoundedRectPath(cr, cx - 24 * s, cy - 20 * s, 48 * s, 40 * s, kRadiusSmall * s);
    FillWithOutline(cr, palette::kAccent, Darken(palette::kAccent, 0.5), kOutlineThin);
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        // The reels start at x = -20 and step 14, with a width of 12, so they end at x = 20 inside
        // the 48-wide cabinet. The gems sit at the reel centres, -14, 0 and 14, showing chips 0 to
        // 2.
        RoundedRectPath(cr, cx - 20 * s + k * 14 * s, cy - 14 * s, 12 * s, 28 * s, 3 * s);
        FillWithOutline(cr, palette::kPanel, Darken(palette::kAccent, 0.5), 1.0);
        Gem(cr, kChips[k].shape, kChips[k].color, cx - 14 * s + k * 14 * s, cy, 5 * s);
    }
}

void UpgradeMedallion(cairo_t* cr, int kind, double cx, double cy, double radius, bool active) {
    // The whole medallion is drawn between a save and a restore, so the caller's source, line
    // width and cap come back unchanged.
    cairo_save(cr);
    const double r = radius;
    // The metal ring, lit from the top left.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r - 2, 0, 2 * kPi);
    cairo_pattern_t* ring = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    const Color metal = active ? Rgb(0xF2C14E) : Rgb(0xB8C0CC);
    const Color light = Lighten(metal, 0.55), deep = Darken(metal, 0.35);
    cairo_pattern_add_color_stop_rgb(ring, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(ring, 0.5, metal.r, metal.g, metal.b);
    cairo_pattern_add_color_stop_rgb(ring, 1, deep.r, deep.g, deep.b);
    FillWithOutline(cr, ring, Darken(metal, 0.55), kOutlineThin);
    cairo_pattern_destroy(ring);
    // The disc inside, deep and calm so the symbol stands out.
    cairo_new_path(cr);
    // For r = 50 the ring has radius 48, the disc 41, and the symbol radius below is 0.78 x 41,
    // about 32.
    const double inner = r * 0.82;
    cairo_arc(cr, cx, cy, inner, 0, 2 * kPi);
    cairo_pattern_t* disc =
        cairo_pattern_create_radial(cx - inner * 0.35, cy - inner * 0.4, inner * 0.1, cx, cy, inner);
    const Color base = active ? Rgb(0x2E6FD0) : Rgb(0x56627A);
    const Color top = Lighten(base, 0.35), bottom = Darken(base, 0.3);
    cairo_pattern_add_color_stop_rgb(disc, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(disc, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, disc);
    // The disc's path is kept so its edge can be stroked in the darkened metal colour.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(disc);
    SetSource(cr, Darken(metal, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (active) {
        // Soft rays behind the symbol.
        for (int i = 0; i < 12; ++i) {
            const double a = i * kPi / 6;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, inner * 0.95, a - 0.1, a + 0.1);
            cairo_close_path(cr);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_fill(cr);
    }
    const double s = inner * 0.78;
    switch (kind) {
        case 0:
            Clock(cr, cx, cy, s);
            break;
        case 1:
            BonusChip(cr, BonusKind::kLightning, cx, cy, s);
            break;
        case 2:
            BonusChip(cr, BonusKind::kChainLightning, cx, cy, s);
            break;
        case 3:
            BonusChip(cr, BonusKind::kBomb, cx, cy, s);
            break;
        case 4:
            BonusChip(cr, BonusKind::kChainBomb, cx, cy, s);
            break;
        case 5:
            // The cabinet is 48 wide at scale 1, so a scale of s / 26 makes it 48 s / 26, just
            // under the symbol's 2 s diameter.
            SlotMachine(cr, cx, cy, s / 26);
            break;
        // Kind 6 and any value outside 0 to 5 draw the clover.
        default:
            Clover(cr, cx, cy, s);
            break;
    }
    // The wash comes after the symbol so that it greys the symbol too, not only the disc.
    if (!active) {
        // Muted: a grey wash over the symbol.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, inner, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.45, 0.48, 0.55, 0.35);
        cairo_fill(cr);
    }
    // A gloss over the upper left of the whole medallion.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.3, cy - r * 0.42);
    cairo_rotate(cr, -kPi / 5);
    // Scaling a unit circle gives an ellipse of 0.5 r by 0.22 r; the path keeps that shape after
    // the restore because cairo stores paths in device space.
    cairo_scale(cr, r * 0.5, r * 0.22);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    // The gloss fades from 45 % white at 0.7 r above the centre to clear at 0.1 r above it.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(cx, cy - r * 0.7, cx, cy - r * 0.1);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
}

void PointerPath(cairo_t* cr) {
    // The tip is at the origin and the straight left edge runs down to y = 23; the whole shape
    // spans 0 to 17.2 across and 0 to 27 down.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 23);
    cairo_line_to(cr, 5.8, 18);
    cairo_line_to(cr, 9.8, 27);
    cairo_line_to(cr, 13.6, 25.4);
    cairo_line_to(cr, 9.7, 16.6);
    cairo_line_to(cr, 17.2, 16.6);
    cairo_close_path(cr);
}

void Pointer(cairo_t* cr) {
    PointerPath(cr);
    // The gradient runs along the arrow's length, from light at the tip to the accent colour at
    // the tail.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 10, 26);
    const Color top = Lighten(palette::kAccent, 0.55), bottom = Darken(palette::kAccent, 0.05);
    cairo_pattern_add_color_stop_rgb(fill, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1.0, bottom.r, bottom.g, bottom.b);
    FillWithOutline(cr, fill, palette::kSymbolOutline, kOutlineThin + 0.5);
    cairo_pattern_destroy(fill);
    // A glint along the left edge, where the light falls.
    cairo_new_path(cr);
    cairo_move_to(cr, 2.2, 5.5);
    cairo_line_to(cr, 2.2, 16.5);
    // This leaves the round line cap set on the context.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_stroke(cr);
}

}  // namespace tools::art
