/*
 * Draws the shared widget pictures for the screen builders and places them in a LayerFolder. Each
 * picture is drawn on a Surface inside a Canvas scope; a second surface then gets the soft shadow
 * from PaintShadow, with the shape painted over it at the same origin. The Add helpers move the
 * picture by the shadow margin, or by half its size, so the shape itself lands on the given
 * rectangle or centre. Adders that place several pictures stop at the first Add that returns
 * nonzero and return QN_FAIL, passing the caller's error string to every Add. Well and DimWell
 * share one painter and differ only in colours and shade.
 */
#include "tools/databuild/GuiKit.h"

#include <cmath>

namespace tools::gui {

using namespace draw;

Surface Shadowed(int width, int height, const Painter& paint) {
    Surface shape(width, height);
    {
        Canvas canvas(shape);
        paint(canvas, width / 2.0, height / 2.0);
    }
    Surface out(width, height);
    Canvas canvas(out);
    // The shadow goes down first and the shape is painted over it, so the shadow lies behind the
    // shape.
    PaintShadow(canvas, shape, 0, 0);
    cairo_set_source_surface(canvas, shape.Get(), 0, 0);
    cairo_paint(canvas);
    return out;
}

Surface Marker() { return Surface(2, 2); }

QNResultEnum AddCentred(LayerFolder& folder, const std::string& name, Surface image, int cx, int cy, std::string& error,
                        int opacity) {
    // For example, a 100 x 60 image centred on (300, 200) is added at (250, 170). With odd sizes,
    // integer division puts the extra pixel right of and below the centre.
    const int x = cx - image.Width() / 2, y = cy - image.Height() / 2;
    return folder.Add(name, std::move(image), x, y, error, opacity);
}

QNResultEnum AddTextPlace(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                          std::string& error) {
    return folder.Add(name, Surface(width, height), x, y, error);
}

Surface ShadowedBox(int width, int height, const BoxPainter& paint) {
    const int margin = ShadowMargin();
    // The picture grows by the margin on each side, and the box painter starts at (margin,
    // margin). The centre that Shadowed passes is ignored here.
    return Shadowed(width + 2 * margin, height + 2 * margin,
                    [&](cairo_t* cr, double, double) { paint(cr, margin, margin); });
}

QNResultEnum AddShadowed(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                         const BoxPainter& paint, std::string& error) {
    const int margin = ShadowMargin();
    // This shift by the margin undoes the padding from ShadowedBox, so the shape's own top-left
    // lands on (x, y).
    return folder.Add(name, ShadowedBox(width, height, paint), x - margin, y - margin, error);
}

QNResultEnum AddButton(LayerFolder& folder, const std::string& prefix, ButtonFaces faces, int x, int y,
                       std::string& error, const FaceNames& names) {
    const int margin = ShadowMargin();
    // All three faces share one position, which is shifted by the margin like AddShadowed. With
    // the default FaceNames, the prefix "play" gives "play/in", "play/ac" and "play/sh".
    if (folder.Add(prefix + "/" + names.in, std::move(faces.in), x - margin, y - margin, error)) return QN_FAIL;
    if (folder.Add(prefix + "/" + names.ac, std::move(faces.ac), x - margin, y - margin, error)) return QN_FAIL;
    return folder.Add(prefix + "/" + names.sh, std::move(faces.sh), x - margin, y - margin, error);
}

Surface RibbonTitle(int width, const Color& color) {
    const int margin = ShadowMargin();
    // The band runs from the top to the tails' drop (a quarter of the
    // height) above the bottom: its middle lies that much over the half.
    const double bandMiddle = (kRibbonHeight - kRibbonHeight * 0.24) / 2;
    // With kRibbonHeight 80, bandMiddle is (80 - 19.2) / 2 = 30.4, so top = floor(64 - 30.4) = 33.
    // The band's middle then sits near the picture's middle, 64.
    const double top = std::floor(kRibbonPictureHeight / 2.0 - bandMiddle);
    // The margin is added only to the width. The height stays kRibbonPictureHeight, and the shadow
    // has to fit in the picture's spare height.
    Surface ribbon(width + 2 * margin, kRibbonPictureHeight);
    {
        Canvas canvas(ribbon);
        Ribbon(canvas, ribbon.Width() / 2.0, top, width, kRibbonHeight, color);
    }
    Surface out(ribbon.Width(), ribbon.Height());
    Canvas canvas(out);
    PaintShadow(canvas, ribbon, 0, 0);
    cairo_set_source_surface(canvas, ribbon.Get(), 0, 0);
    cairo_paint(canvas);
    return out;
}

QNResultEnum AddRibbon(LayerFolder& folder, const std::string& name, int cx, int cy, int width, std::string& error) {
    Surface ribbon = RibbonTitle(width);
    // The ribbon is centred as a whole picture, and since its band is centred in it, the band's
    // middle lands on (cx, cy).
    const int x = cx - ribbon.Width() / 2, y = cy - ribbon.Height() / 2;
    return folder.Add(name, std::move(ribbon), x, y, error);
}

QNResultEnum AddPanel(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                      std::string& error) {
    // The lambda holds width and height by reference, which works only because AddShadowed runs it
    // before it returns.
    return AddShadowed(
        folder, name, x, y, width, height, [&](cairo_t* cr, double px, double py) { Panel(cr, px, py, width, height); },
        error);
}

QNResultEnum AddSlider(LayerFolder& folder, const std::string& prefix, int x, int y, int width, bool music,
                       std::string& error) {
    // For example, width 300 gives a groove at x + 60 that is 226 wide. The groove is 24 high and
    // starts 12 below y. The 60 pixels on the left hold the icon disc, and 14 stay clear on the
    // right.
    const int grooveX = x + 60, grooveW = width - 74, grooveH = 24, grooveY = y + (kSliderHeight - grooveH) / 2;
    Surface back(width, kSliderHeight);
    {
        Canvas canvas(back);
        cairo_t* cr = canvas;
        // The icon on a small teal disc.
        const double cx = 24, cy = kSliderHeight / 2.0;
        cairo_arc(cr, cx, cy, 21, 0, 2 * 3.14159265358979);
        cairo_pattern_t* disc = cairo_pattern_create_linear(0, cy - 21, 0, cy + 21);
        const Color top = Lighten(palette::kTeal, 0.3), bottom = Darken(palette::kTeal, 0.1);
        cairo_pattern_add_color_stop_rgb(disc, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(disc, 1, bottom.r, bottom.g, bottom.b);
        FillWithOutline(cr, disc, Darken(palette::kTeal, 0.5), kOutlineThin);
        cairo_pattern_destroy(disc);
        cairo_new_path(cr);
        if (music)
            SymbolNote(cr, cx, cy, 30);
        else
            SymbolSpeaker(cr, cx + 1, cy, 30);
        // The empty groove, sunk into the panel.
        RoundedRectPath(cr, grooveX - x, grooveY - y, grooveW, grooveH, grooveH / 2.0);
        // The back surface starts at (x, y), so the groove's screen coordinates are reduced by x
        // and y here and in the path above.
        cairo_pattern_t* groove = cairo_pattern_create_linear(0, grooveY - y, 0, grooveY - y + grooveH);
        cairo_pattern_add_color_stop_rgb(groove, 0, 0.42, 0.30, 0.19);
        cairo_pattern_add_color_stop_rgb(groove, 1, 0.62, 0.48, 0.33);
        cairo_set_source(cr, groove);
        cairo_fill(cr);
        cairo_pattern_destroy(groove);
    }
    if (folder.Add(prefix + "back", std::move(back), x, y, error)) return QN_FAIL;

    // The fill: a glossy teal band inside the groove.
    const int inset = 4, barX = grooveX + inset, barY = grooveY + inset, barW = grooveW - 2 * inset,
              barH = grooveH - 2 * inset;
    // The bar sits 4 pixels inside the groove on every side. A 226 x 24 groove gives a 218 x 16
    // bar, with its ends rounded by a radius of half its height.
    Surface bar(barW, barH);
    {
        Canvas canvas(bar);
        RoundedRectPath(canvas, 0, 0, barW, barH, barH / 2.0);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, barH);
        const Color top = Lighten(palette::kAccent, 0.45), bottom = Darken(palette::kAccent, 0.1);
        cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(canvas, fill);
        cairo_fill(canvas);
        cairo_pattern_destroy(fill);
    }
    if (folder.Add(prefix + "bar", std::move(bar), barX, barY, error)) return QN_FAIL;

    // The rim: a ring round the groove, clear inside.
    const int rim = 4;
    Surface frame(grooveW + 2 * rim, grooveH + 2 * rim);
    {
        Canvas canvas(frame);
        cairo_t* cr = canvas;
        RoundedRectPath(cr, 0.5, 0.5, frame.Width() - 1, frame.Height() - 1, frame.Height() / 2.0);
        RoundedRectPath(cr, rim, rim, grooveW, grooveH, grooveH / 2.0);
        // The two nested paths are filled with the even-odd rule, so only the ring between them is
        // painted and the groove stays clear.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 0, frame.Height());
        cairo_pattern_add_color_stop_rgb(metal, 0, 0.80, 0.62, 0.40);
        cairo_pattern_add_color_stop_rgb(metal, 1, 0.45, 0.29, 0.14);
        cairo_set_source(cr, metal);
        cairo_fill(cr);
        cairo_pattern_destroy(metal);
    }
    if (folder.Add(prefix + "frame", std::move(frame), grooveX - rim, grooveY - rim, error)) return QN_FAIL;

    // The knob: a round gem, at the right end of its way. Its picture is
    // tight round it (a short shadow only): the knob travels the bar less
    // half the picture's width at each end.
    const int side = 44;
    const double radius = 19;
    Surface gem(side, side);
    {
        Canvas canvas(gem);
        Gem(canvas, GemShape::kRound, palette::kAccent, side / 2.0 - 1, side / 2.0 - 1, radius);
    }
    Surface begunok(side, side);
    {
        Canvas canvas(begunok);
        PaintShadow(canvas, gem, 0, 0, ShadowStyle{1.5, 2.0, 1, 0.35});
        cairo_set_source_surface(canvas, gem.Get(), 0, 0);
        cairo_paint(canvas);
    }
    // The knob's right edge stops 2 pixels short of the bar's right end. For example, a bar at x =
    // 64 that is 218 wide puts the knob at 236. Vertically it is centred on the groove, one pixel
    // lower.
    return folder.Add(prefix + "begunok", std::move(begunok), barX + barW - side - 2,
                      grooveY + grooveH / 2 - side / 2 + 1, error);
}

namespace {

// A well of the colours: a fill from top to bottom inside the outline, and
// the upper rim's shade of the opacity.
void WellOf(cairo_t* cr, double x, double y, double width, double height, double radius, const Color& top,
            const Color& bottom, const Color& outline, double shade) {
    // The save and restore limit the clip and the line width to this call.
    cairo_save(cr);
    RoundedRectPath(cr, x + 1.5, y + 1.5, width - 3, height - 3, radius);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    FillWithOutline(cr, fill, outline, kOutlineThin);
    cairo_pattern_destroy(fill);
    // The clip keeps the shading stroke below inside the well's outline.
    cairo_clip(cr);
    // The upper rim shades the well: it lies below the panel.
    cairo_new_path(cr);
    // The ring is grown by 4 and moved down by 5. Its top edge falls just inside the well, and its
    // bottom edge falls outside. Under the clip, the 10-wide stroke therefore shades the upper rim
    // most and the lower rim not at all.
    RoundedRectPath(cr, x - 4, y - 4 + 5, width + 8, height + 8, radius + 4);
    cairo_set_line_width(cr, 10);
    cairo_set_source_rgba(cr, 0.3, 0.18, 0.06, shade);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void Well(cairo_t* cr, double x, double y, double width, double height, double radius) {
    WellOf(cr, x, y, width, height, radius, Darken(palette::kPanel, 0.14), Darken(palette::kPanel, 0.05),
           Lighten(palette::kPanelOutline, 0.25), 0.16);
}

void DimWell(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // The path is cleared before and after the call, so no path the caller left open joins the
    // well, and none is left behind.
    cairo_new_path(cr);
    WellOf(cr, x, y, width, height, radius, Mix(palette::kPanel, palette::kPanelOutline, 0.42),
           Mix(palette::kPanel, palette::kPanelOutline, 0.3), WithAlpha(palette::kPanelOutline, 0.6), 0.22);
    cairo_new_path(cr);
}

}  // namespace tools::gui
