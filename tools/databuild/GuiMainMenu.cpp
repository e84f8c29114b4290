// "data/gui/main_menu": the board the game opens on. A meadow at the
// golden hour seen through two trees, drawn 1366 wide (x from -171) so a
// wide screen shows no edge: the sky, the hills, the bushes, two beams of
// light from the sun in the top left and the trees, back to front; the logo
// with its twinkles; and the column of buttons with the player's name plate.
// The game lays the particle effects (clouds, light, fireflies) between
// these layers and writes every caption and the name itself.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/FontBuilder.h"
#include "tools/databuild/GameArt.h"
#include "tools/databuild/GuiKit.h"
#include "tools/databuild/LayerFolder.h"
#include "tools/databuild/Synth.h"

namespace tools {

namespace {

using namespace draw;

constexpr double kPi = 3.14159265358979323846;
// The wide backdrop: 1366 wide, its left edge at x = -171.
constexpr int kWide = 1366;
constexpr int kLeft = -171;
// The sun, in the backdrop's own pixels (x + 171).
constexpr double kSunX = 250, kSunY = 110;

void LinearFill(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& a, const Color& b) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
}

// A range of hills whose crest follows two waves, filled down to the
// bottom, lighter along the crest where the low sun catches it.
void Hills(cairo_t* cr, double top, double amplitude, double waves, double phase, const Color& color, int height) {
    cairo_move_to(cr, 0, height);
    // The last step ends on the right edge itself: 1366 is no multiple of 6.
    for (int x = 0;; x = std::min(x + 6, kWide)) {
        const double t = static_cast<double>(x) / kWide * 2 * kPi;
        const double y =
            top - amplitude * (0.65 * std::sin(t * waves + phase) + 0.35 * std::sin(t * waves * 2.2 + 1.3 * phase));
        cairo_line_to(cr, x, y);
        if (x == kWide) break;
    }
    cairo_line_to(cr, kWide, height);
    cairo_close_path(cr);
    LinearFill(cr, 0, top - amplitude, 0, top + 140, Lighten(color, 0.22), color);
    cairo_new_path(cr);
}

// A soft white cloud of overlapping puffs, darker underneath.
void Cloud(cairo_t* cr, double cx, double cy, double scale) {
    const double puffs[][3] = {{-60, 8, 26}, {-28, -8, 34}, {10, -16, 40}, {48, -4, 32}, {78, 10, 22}, {0, 12, 30}};
    cairo_new_path(cr);
    for (const auto& p : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + p[0] * scale, cy + p[1] * scale, p[2] * scale, 0, 2 * kPi);
    }
    LinearFill(cr, 0, cy - 50 * scale, 0, cy + 40 * scale, Rgb(0xFFFFFF, 0.92), Rgb(0xE4ECF6, 0.85));
    cairo_new_path(cr);
}

Surface Sky() {
    Surface sky(kWide, 768);
    Canvas canvas(sky);
    cairo_t* cr = canvas;
    cairo_rectangle(cr, 0, 0, kWide, 768);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, 520);
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, 0.26, 0.55, 0.84);
    cairo_pattern_add_color_stop_rgb(gradient, 0.55, 0.58, 0.80, 0.93);
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, 0.99, 0.90, 0.72);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    // The sun's warm glow from the top left.
    cairo_pattern_t* glow = cairo_pattern_create_radial(kSunX, kSunY, 10, kSunX, kSunY, 620);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.97, 0.82, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 0.12, 1.0, 0.93, 0.70, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.90, 0.70, 0.0);
    cairo_rectangle(cr, 0, 0, kWide, 768);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_pattern_t* disc = cairo_pattern_create_radial(kSunX, kSunY, 40, kSunX, kSunY, 50);
    cairo_pattern_add_color_stop_rgba(disc, 0, 1.0, 0.98, 0.88, 1.0);
    cairo_pattern_add_color_stop_rgba(disc, 1, 1.0, 0.98, 0.88, 0.0);
    cairo_arc(cr, kSunX, kSunY, 50, 0, 2 * kPi);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    Cloud(cr, 560, 120, 1.1);
    Cloud(cr, 1010, 80, 0.8);
    Cloud(cr, 1260, 190, 1.0);
    Cloud(cr, 90, 260, 0.7);
    // Far mountains, pale with the distance.
    cairo_move_to(cr, 0, 520);
    const double peaks[][2] = {{0, 430},   {120, 360}, {230, 410}, {360, 330},  {480, 400},  {600, 350},
                               {720, 420}, {850, 340}, {980, 395}, {1100, 320}, {1230, 390}, {1366, 350}};
    for (const auto& p : peaks) cairo_line_to(cr, p[0], p[1]);
    cairo_line_to(cr, kWide, 520);
    cairo_close_path(cr);
    LinearFill(cr, 0, 320, 0, 520, Rgb(0x9DB8DA), Rgb(0xC9D6E6));
    cairo_new_path(cr);
    // Snow on the peaks, lit on their left flanks.
    for (size_t i = 1; i + 1 < sizeof(peaks) / sizeof(peaks[0]); ++i) {
        const double x = peaks[i][0], y = peaks[i][1];
        if (y > 370) continue;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 26, y + 24);
        cairo_line_to(cr, x + 8, y + 18);
        cairo_line_to(cr, x - 6, y + 28);
        cairo_line_to(cr, x - 24, y + 22);
        cairo_close_path(cr);
        SetSource(cr, Rgb(0xF4F8FC, 0.9));
        cairo_fill(cr);
    }
    return sky;
}

// The near hills and meadow, from y = 400 of the screen down.
constexpr int kGroundTop = 400;

Surface Ground() {
    const int height = 768 - kGroundTop;
    Surface ground(kWide, height);
    Canvas canvas(ground);
    cairo_t* cr = canvas;
    Hills(cr, 60, 22, 1.5, 0.6, Rgb(0x9CCF84), height);
    Hills(cr, 120, 26, 2.2, 2.1, Rgb(0x7DBE66), height);
    Hills(cr, 200, 20, 1.2, 4.0, Rgb(0x62A955), height);
    // A path winding from the front into the hills.
    cairo_move_to(cr, 600, height);
    cairo_curve_to(cr, 660, 300, 560, 260, 700, 180);
    cairo_line_to(cr, 716, 182);
    cairo_curve_to(cr, 610, 262, 740, 300, 790, height);
    cairo_close_path(cr);
    LinearFill(cr, 0, 180, 0, height, Rgb(0xE9D6A8, 0.85), Rgb(0xD8BC86));
    cairo_new_path(cr);
    // Flowers dotted over the meadow.
    synth::Noise noise(77);
    const Color petals[] = {Rgb(0xFFFFFF), Rgb(0xFFD84A), Rgb(0xF28AB0), Rgb(0xB9A2F0)};
    for (int i = 0; i < 160; ++i) {
        const double x = (noise.Next() + 1) / 2 * kWide, y = 150 + (noise.Next() + 1) / 2 * (height - 150);
        const double r = 1.5 + (y - 150) / height * 3.0;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        SetSource(cr, WithAlpha(petals[i % 4], 0.85));
        cairo_fill(cr);
    }
    return ground;
}

// Round bushes along the bottom, lit from the upper left.
constexpr int kBushesTop = 600;

void Bush(cairo_t* cr, double cx, double cy, double r, const Color& color) {
    const double blobs[][3] = {
        {-0.7, 0.25, 0.6}, {-0.25, -0.15, 0.75}, {0.35, -0.05, 0.7}, {0.8, 0.3, 0.55}, {0, 0.35, 0.7}};
    cairo_new_path(cr);
    for (const auto& b : blobs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + b[0] * r, cy + b[1] * r, b[2] * r, 0, 2 * kPi);
    }
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - r * 0.5, cy - r * 0.7, r * 0.1, cx, cy, r * 1.5);
    const Color light = Lighten(color, 0.3), deep = Darken(color, 0.25);
    cairo_pattern_add_color_stop_rgb(fill, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

Surface Bushes() {
    const int height = 768 - kBushesTop;
    Surface bushes(kWide, height);
    Canvas canvas(bushes);
    synth::Noise noise(31);
    for (int i = 0; i < 14; ++i) {
        const double x = i * 104.0 + noise.Next() * 30, r = 52 + noise.Next() * 14;
        Bush(canvas, x, height - 20 + noise.Next() * 10, r, i % 2 ? Rgb(0x3F8F4A) : Rgb(0x4C9C50));
    }
    return bushes;
}

// A beam of the low sun falling from the top left across the scene.
Surface LightBeam(double angle, double width, double alpha) {
    Surface beam(kWide, 768);
    Canvas canvas(beam);
    cairo_t* cr = canvas;
    cairo_translate(cr, kSunX, kSunY);
    cairo_rotate(cr, angle);
    // Nested wedges of faint light: a beam with soft edges.
    const int layers = 6;
    for (int i = 0; i < layers; ++i) {
        const double w = width * (0.35 + 0.65 * (i + 1) / layers);
        cairo_move_to(cr, 0, -w * 0.08);
        cairo_line_to(cr, 1100, -w);
        cairo_line_to(cr, 1100, w);
        cairo_line_to(cr, 0, w * 0.08);
        cairo_close_path(cr);
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 1000, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, 1, 0.97, 0.85, alpha / layers);
        cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.97, 0.85, 0);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    }
    return beam;
}

void Tree(cairo_t* cr, double trunkX, double groundY, double scale, bool leansRight) {
    const double s = scale, lean = leansRight ? 1 : -1;
    // The trunk, lit on its left.
    cairo_move_to(cr, trunkX - 34 * s, groundY);
    cairo_curve_to(cr, trunkX - 20 * s, groundY - 150 * s, trunkX - 24 * s, groundY - 260 * s,
                   trunkX + lean * 10 * s - 16 * s, groundY - 380 * s);
    cairo_line_to(cr, trunkX + lean * 10 * s + 16 * s, groundY - 380 * s);
    cairo_curve_to(cr, trunkX + 24 * s, groundY - 260 * s, trunkX + 20 * s, groundY - 150 * s, trunkX + 38 * s,
                   groundY);
    cairo_close_path(cr);
    cairo_pattern_t* bark = cairo_pattern_create_linear(trunkX - 34 * s, 0, trunkX + 38 * s, 0);
    cairo_pattern_add_color_stop_rgb(bark, 0, 0.62, 0.44, 0.28);
    cairo_pattern_add_color_stop_rgb(bark, 1, 0.36, 0.23, 0.13);
    cairo_set_source(cr, bark);
    cairo_fill(cr);
    cairo_pattern_destroy(bark);
    // The crown: clusters of leaves, each lit from the top left.
    // The topmost clusters run on past the top of the screen, in the
    // corners of the widest screen, clear of the sun.
    const double crown[][3] = {{-150, -400, 120}, {-40, -470, 140}, {100, -420, 125},
                               {-110, -300, 110}, {40, -330, 130},  {170, -320, 95},
                               {-30, -560, 105},  {-190, -330, 80}, {-60, -600, 100}};
    for (const auto& c : crown) {
        const double cx = trunkX + lean * c[0] * s, cy = groundY + c[1] * s, r = c[2] * s;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_pattern_t* fill = cairo_pattern_create_radial(cx - r * 0.45, cy - r * 0.5, r * 0.1, cx, cy, r * 1.1);
        cairo_pattern_add_color_stop_rgb(fill, 0, 0.55, 0.80, 0.42);
        cairo_pattern_add_color_stop_rgb(fill, 0.6, 0.29, 0.58, 0.30);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.18, 0.42, 0.24);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        // A darker rim on the shaded side, so the clusters stand apart.
        cairo_pattern_t* rim = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
        cairo_pattern_add_color_stop_rgba(rim, 0.45, 0.10, 0.28, 0.14, 0.0);
        cairo_pattern_add_color_stop_rgba(rim, 1, 0.10, 0.28, 0.14, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_set_source(cr, rim);
        cairo_stroke(cr);
        cairo_pattern_destroy(rim);
        // Leaves catching the light in the upper left of the cluster.
        for (int k = 0; k < 5; ++k) {
            const double a = -2.2 + k * 0.35, d = r * (0.55 + 0.08 * (k % 2));
            cairo_arc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.12, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.75, 0.92, 0.55, 0.35);
            cairo_fill(cr);
        }
    }
}

// The trees' picture covers the screen's full height, so the crowns run on
// past its top edge instead of ending in a straight line below it.
constexpr int kTreesTop = 0;

// One of the two trees, the left or the right one, where it stands on the
// screen-wide picture. The crowns stay hundreds of pixels apart, so each
// tree is a picture of its own and the clear middle is not kept at all.
Surface TreePicture(bool left) {
    Surface trees(kWide, 768 - kTreesTop);
    Canvas canvas(trees);
    const double ground = 768 - kTreesTop - 40;
    if (left) {
        Tree(canvas, 60, ground, 1.1, true);
    } else {
        Tree(canvas, kWide - 70, ground, 1.15, false);
    }
    return trees;
}

// The logo: the game's name in golden letters along a gentle arch, across
// the top of the menu, clear of the title ribbons of the dialogs that open
// over it (the players, a level's start, the options).
constexpr int kLogoW = 560, kLogoH = 96, kLogoX = 512 - kLogoW / 2, kLogoY = 0;

QNResultEnum Logo(Surface& logo, std::string& error) {
    const std::u32string name = U"Quenzar";
    const double em = 66, baseline = 70, lift = 8;
    // The letters' outlines, each turned along the arch.
    Surface letters(kLogoW, kLogoH);
    {
        Canvas canvas(letters);
        cairo_t* cr = canvas;
        double total = 0;
        for (char32_t c : name) {
            double advance = 0;
            if (AppendTextPath(cr, GameFontFace(), std::u32string(1, c), em, 0, 0, advance, error)) return QN_FAIL;
            cairo_new_path(cr);
            total += advance - 2;
        }
        double pen = (kLogoW - total) / 2;
        cairo_new_path(cr);
        for (char32_t c : name) {
            double advance = 0;
            const double mid = (pen - kLogoW / 2.0) / (kLogoW / 2.0);
            cairo_save(cr);
            cairo_translate(cr, pen, baseline - lift * (1 - mid * mid));
            cairo_rotate(cr, mid * 0.12);
            if (AppendTextPath(cr, GameFontFace(), std::u32string(1, c), em, 0, 0, advance, error)) return QN_FAIL;
            cairo_restore(cr);
            pen += advance - 2;
        }
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_pattern_t* gold = cairo_pattern_create_linear(0, baseline - 0.82 * em, 0, baseline);
        cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.96, 0.62);
        cairo_pattern_add_color_stop_rgb(gold, 0.5, 1.0, 0.80, 0.24);
        cairo_pattern_add_color_stop_rgb(gold, 1, 0.96, 0.52, 0.10);
        // A thick brown rim, then the golden face.
        cairo_set_line_width(cr, 10);
        SetSource(cr, Rgb(0x5C3210));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4);
        SetSource(cr, Rgb(0xFFF4D0));
        cairo_stroke_preserve(cr);
        cairo_set_source(cr, gold);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(gold);
        // Gloss over the upper half of the letters.
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, kLogoW, baseline - 0.55 * em);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
        cairo_reset_clip(cr);
        // Two of the board's chips at each end of the name, the arch's ends.
        for (int i = 0; i < 4; ++i) {
            const double side = i < 2 ? -1 : 1, step = i < 2 ? 2 - i : i - 1;
            const double cx = kLogoW / 2.0 + side * (total / 2 + 2 + step * 34), cy = baseline - 0.3 * em + step * 3;
            art::Chip(cr, i, cx, cy, 15);
        }
    }
    logo = Surface(kLogoW, kLogoH);
    Canvas canvas(logo);
    PaintShadow(canvas, letters, 0, 0, ShadowStyle{4.0, 6.0, 3, 0.35});
    cairo_set_source_surface(canvas, letters.Get(), 0, 0);
    cairo_paint(canvas);
    return QN_OK;
}

// Twinkles over the logo; the game lays the two pictures over it one
// after the other.
Surface Spell(const double (*points)[3], int count, const Color& color) {
    Surface spell(kLogoW, kLogoH);
    Canvas canvas(spell);
    for (int i = 0; i < count; ++i) Twinkle(canvas, points[i][0], points[i][1], points[i][2], color);
    return spell;
}

}  // namespace

QNResultEnum BuildMainMenu(const std::string& data, std::string& error) {
    LayerFolder folder;
    if (folder.Add("back/back", Sky(), kLeft, 0, error)) return QN_FAIL;
    if (folder.Add("back/ground", Ground(), kLeft, kGroundTop, error)) return QN_FAIL;
    if (folder.Add("middle/bushes", Bushes(), kLeft, kBushesTop, error)) return QN_FAIL;
    // The beams cover a few percent of the screen: only what shows is read.
    if (folder.AddVisiblePart("middle/light1", LightBeam(0.42, 70, 0.22), kLeft, 0, error)) return QN_FAIL;
    if (folder.AddVisiblePart("middle/light2", LightBeam(0.62, 46, 0.16), kLeft, 0, error)) return QN_FAIL;
    // The trees stand at the sides: each is read as the part that shows, two
    // entries where one would do. One entry would span the widest screen
    // (1366 x 728, 4 MB, where the two hold 2 MB), its clear middle blended
    // over the whole menu every frame.
    if (folder.AddVisiblePart("middle/trees1", TreePicture(true), kLeft, kTreesTop, error)) return QN_FAIL;
    if (folder.AddVisiblePart("middle/trees2", TreePicture(false), kLeft, kTreesTop, error)) return QN_FAIL;
    // The game reads these while it starts, before the menu's first frame:
    // uncompressed, they cost it no decoding.
    for (const char* name : {"back/back", "back/ground", "middle/bushes", "middle/light1", "middle/light2",
                             "middle/trees1", "middle/trees2"})
        folder.StoreUncompressed(name);

    // The buttons: play, the name plate with the players button beside it,
    // options and exit, one column down the middle, centred on the screen
    // under the logo.
    using gui::AddButton;
    if (AddButton(folder, "buttons/play", PillButton(320, 92, palette::kAccent, nullptr), 352, 212, error))
        return QN_FAIL;
    // The plate holds a name of ten wide letters.
    const int rowY = 328, rowH = 50, plateX = 296, plateW = 290;
    if (gui::AddShadowed(
            folder, "buttons/name", plateX, rowY, plateW, rowH,
            [&](cairo_t* cr, double x, double y) {
                Panel(cr, x, y, plateW, rowH, kRadiusMedium, false);
                SymbolPlayer(cr, x + 26, y + rowH / 2.0, 30);
            },
            error))
        return QN_FAIL;
    if (gui::AddTextPlace(folder, "buttons/player_name", plateX + 46, rowY + 6, plateW - 56, rowH - 12, error))
        return QN_FAIL;
    if (AddButton(folder, "buttons/profile", PillButton(132, rowH, palette::kTeal, nullptr), plateX + plateW + 10, rowY,
                  error))
        return QN_FAIL;
    if (AddButton(folder, "buttons/options", PillButton(280, 68, palette::kTeal, nullptr), 372, 404, error))
        return QN_FAIL;
    if (AddButton(folder, "buttons/exit", PillButton(280, 68, palette::kTeal, nullptr), 372, 488, error))
        return QN_FAIL;

    Surface logo;
    if (Logo(logo, error)) return QN_FAIL;
    if (folder.Add("logo", std::move(logo), kLogoX, kLogoY, error)) return QN_FAIL;
    // The twinkles' tips stay below the level map's top edge, which covers
    // the logo when the map opens over the menu.
    const double first[][3] = {{70, 34, 16}, {372, 20, 12}, {252, 70, 8}};
    const double second[][3] = {{150, 62, 10}, {470, 30, 14}, {214, 16, 9}};
    if (folder.Add("spell_1", Spell(first, 3, Rgb(0xFFF2A8)), kLogoX, kLogoY, error)) return QN_FAIL;
    if (folder.Add("spell_2", Spell(second, 3, Rgb(0xBDE8FF)), kLogoX, kLogoY, error)) return QN_FAIL;
    return folder.Write(data + "/gui/main_menu", error);
}

}  // namespace tools
