// "logo/": the start-up logos and the copyright line, beside "data/". The
// game reads them as plain files from its folder and never from the pack,
// so they stay outside the data folder that packing takes.
#include <cmath>
#include <string>

#include "tools/databuild/DataFile.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

namespace {

using namespace draw;

constexpr double kPi = 3.14159265358979323846;
// Full-screen pictures of the design screen.
constexpr int kLogoWidth = 1024;
constexpr int kLogoHeight = 768;
constexpr const char* kStudioLogo = "velquor.png";
constexpr const char* kGameLogo = "quenzar.png";

// The studio's name, as the game's per-user folder spells it.
constexpr char32_t kStudio[] = U"VELQUOR";
constexpr char32_t kTitle[] = U"Quenzar";

// A calm vertical gradient with a soft glow behind the middle, so the
// emblem stands out without a hard edge.
void Backdrop(cairo_t* cr, const Color& top, const Color& bottom, const Color& glow, double glowY) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kLogoHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_pattern_t* halo = cairo_pattern_create_radial(kLogoWidth / 2.0, glowY, 0, kLogoWidth / 2.0, glowY, 430);
    cairo_pattern_add_color_stop_rgba(halo, 0.0, glow.r, glow.g, glow.b, glow.a);
    cairo_pattern_add_color_stop_rgba(halo, 1.0, glow.r, glow.g, glow.b, 0.0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
}

// Text as the game's titles look: a light (or given) gradient fill, a
// darker outline and a soft shadow down-right.
QNResultEnum Title(cairo_t* cr, const std::u32string& text, double em, double cx, double baseline, double spacing,
                   const Color& top, const Color& bottom, const Color& outline, double outlineWidth,
                   std::string& error) {
    const std::string face = GameFontSpecs().front().facePath;
    Surface shape(kLogoWidth, kLogoHeight);
    {
        Canvas canvas(shape);
        if (AppendCentredTextPath(canvas, face, text, em, cx, baseline, spacing, error)) return QN_FAIL;
        FillWithOutline(canvas, Rgb(0x000000), Rgb(0x000000), outlineWidth);
    }
    PaintShadow(cr, shape, 0, 0, ShadowStyle{4.0, 6.0, 4, 0.35});
    cairo_new_path(cr);
    if (AppendCentredTextPath(cr, face, text, em, cx, baseline, spacing, error)) return QN_FAIL;
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, baseline - em * 0.75, 0, baseline);
    cairo_pattern_add_color_stop_rgb(fill, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1.0, bottom.r, bottom.g, bottom.b);
    FillWithOutline(cr, fill, outline, outlineWidth);
    cairo_pattern_destroy(fill);
    // Gloss on the upper half of the letters, as on the buttons.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, baseline - em * 0.75, 0, baseline - em * 0.35);
    cairo_pattern_add_color_stop_rgba(gloss, 0.0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 1.0, 1, 1, 1, 0.0);
    cairo_rectangle(cr, 0, baseline - em, kLogoWidth, em * 0.65);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    cairo_new_path(cr);
    return QN_OK;
}

// The studio: a teal gem on a night-blue ground, its name in spaced capitals
// under it.
QNResultEnum StudioLogo(const std::string& path, std::string& error) {
    Surface logo(kLogoWidth, kLogoHeight);
    {
        Canvas canvas(logo);
        cairo_t* cr = canvas;
        Backdrop(cr, Rgb(0x1C2B3F), Rgb(0x0C131D), Rgb(0x1FB5A8, 0.22), 300);
        Surface gem(kLogoWidth, kLogoHeight);
        {
            Canvas gemCanvas(gem);
            Gem(gemCanvas, GemShape::kHexagon, palette::kTeal, kLogoWidth / 2.0, 300, 120);
        }
        PaintShadow(cr, gem, 0, 0, ShadowStyle{6.0, 9.0, 6, 0.4});
        cairo_set_source_surface(cr, gem.Get(), 0, 0);
        cairo_paint(cr);
        if (Title(cr, kStudio, 76, kLogoWidth / 2.0, 548, 14, Rgb(0xFFFFFF), Rgb(0xDDF3EF), Rgb(0x0F4F4A), 3.0, error))
            return QN_FAIL;
        // A thin rule under the name, fading out at both ends.
        cairo_pattern_t* rule = cairo_pattern_create_linear(312, 0, 712, 0);
        cairo_pattern_add_color_stop_rgba(rule, 0.0, 0.12, 0.71, 0.66, 0.0);
        cairo_pattern_add_color_stop_rgba(rule, 0.5, 0.12, 0.71, 0.66, 0.9);
        cairo_pattern_add_color_stop_rgba(rule, 1.0, 0.12, 0.71, 0.66, 0.0);
        cairo_rectangle(cr, 312, 582, 400, 3);
        cairo_set_source(cr, rule);
        cairo_fill(cr);
        cairo_pattern_destroy(rule);
    }
    return logo.WritePng(path, error);
}

// The game: its name in warm gold over a soft evening sky, the four chip
// gems in an arc above it and a few sparkles.
QNResultEnum GameLogo(const std::string& path, std::string& error) {
    Surface logo(kLogoWidth, kLogoHeight);
    {
        Canvas canvas(logo);
        cairo_t* cr = canvas;
        Backdrop(cr, Rgb(0x2A3F73), Rgb(0x6E4C7E), Rgb(0xFFD27A, 0.28), 430);

        Surface gems(kLogoWidth, kLogoHeight);
        {
            Canvas gemCanvas(gems);
            const struct {
                GemShape shape;
                Color colour;
            } chips[] = {{GemShape::kRound, palette::kRed},
                         {GemShape::kSquare, palette::kBlue},
                         {GemShape::kHexagon, palette::kGreen},
                         {GemShape::kDiamond, palette::kYellow}};
            // A gentle arc over the title, the middle two higher.
            const double xs[] = {-168, -56, 56, 168}, ys[] = {302, 272, 272, 302};
            for (int i = 0; i < 4; ++i)
                Gem(gemCanvas, chips[i].shape, chips[i].colour, kLogoWidth / 2.0 + xs[i], ys[i], 48);
        }
        PaintShadow(cr, gems, 0, 0, ShadowStyle{5.0, 7.0, 4, 0.35});
        cairo_set_source_surface(cr, gems.Get(), 0, 0);
        cairo_paint(cr);

        if (Title(cr, kTitle, 150, kLogoWidth / 2.0, 510, 2, Rgb(0xFFF1B8), palette::kAccent, Rgb(0x6B3A12), 5.0,
                  error))
            return QN_FAIL;

        // Sparkles: four-pointed glints around the title.
        const struct {
            double x, y, r;
        } glints[] = {{228, 340, 16}, {812, 310, 22}, {790, 560, 13}, {236, 570, 11}, {512, 200, 12}};
        for (const auto& glint : glints) {
            cairo_pattern_t* glow = cairo_pattern_create_radial(glint.x, glint.y, 0, glint.x, glint.y, glint.r * 1.6);
            cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 0.7);
            cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0.0);
            cairo_arc(cr, glint.x, glint.y, glint.r * 1.6, 0, 2 * kPi);
            cairo_set_source(cr, glow);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
            StarPath(cr, glint.x, glint.y, glint.r, glint.r * 0.18, 4);
            cairo_set_source_rgba(cr, 1, 0.98, 0.9, 0.95);
            cairo_fill(cr);
        }
    }
    return logo.WritePng(path, error);
}

}  // namespace

QNResultEnum BuildLogos(const std::string& logo, std::string& error) {
    if (MakeFolder(logo, error)) return QN_FAIL;
    if (StudioLogo(logo + "/" + kStudioLogo, error)) return QN_FAIL;
    if (GameLogo(logo + "/" + kGameLogo, error)) return QN_FAIL;
    // One label, then the pictures in the order they are shown.
    const std::string list = std::string("LogoList; ") + kStudioLogo + ", " + kGameLogo + "\n";
    if (WriteDataFile(logo + "/logo.ini", list, error)) return QN_FAIL;
    return WriteDataFile(logo + "/copyright.txt", "Copyright (c) 2025 Velquor. All rights reserved.\n", error);
}

}  // namespace tools
