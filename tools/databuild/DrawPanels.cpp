/*
 * Draws the interface's plates with cairo: framed panels, title ribbons, raised pill or tile
 * faces, and PillButton, which renders one face into a button's rest, active and shadow pictures.
 * Each shape first shrinks its rectangle by its outline width, because FillWithOutline strokes
 * only outside the fill, so the finished shape ends on the rectangle it was given. Panel, Ribbon
 * and PillFace wrap their drawing in cairo_save and cairo_restore and clear the kept path after
 * each outlined fill, so no state or path is left on the caller's context.
 */
#include "tools/databuild/Draw.h"

#include <algorithm>

namespace tools::draw {

// The interface's plates: panels, ribbons and button faces.

void Panel(cairo_t* cr, double x, double y, double width, double height, double radius, bool border) {
    // The radius shrinks along with the rectangle so the outline's outer curve keeps the requested
    // radius; the default 24 leaves the fill with 21.
    const double outline = kOutlineThick;
    x += outline;
    y += outline;
    width -= 2 * outline;
    height -= 2 * outline;
    radius -= outline;

    cairo_save(cr);
    // The axis slants toward the bottom and only a third of the way across, so the lightest part
    // sits top-left, under the light.
    cairo_pattern_t* face = cairo_pattern_create_linear(x, y, x + width * 0.35, y + height);
    const Color top = Lighten(palette::kPanel, 0.55);
    const Color bottom = Darken(Mix(palette::kPanel, Rgb(0xF3D9A4), 0.6), 0.02);
    cairo_pattern_add_color_stop_rgb(face, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(face, 0.45, palette::kPanel.r, palette::kPanel.g, palette::kPanel.b);
    cairo_pattern_add_color_stop_rgb(face, 1.0, bottom.r, bottom.g, bottom.b);
    RoundedRectPath(cr, x, y, width, height, radius);
    FillWithOutline(cr, face, palette::kPanelOutline, outline);
    cairo_pattern_destroy(face);
    // FillWithOutline keeps the path; if it were left in place, the rim stroke below would trace
    // it again.
    cairo_new_path(cr);

    // Light catches the inner top-left edge; the bottom-right edge lies in
    // the panel's own shade.
    const double inset = 2.5;
    cairo_pattern_t* rim = cairo_pattern_create_linear(x, y, x + width * 0.25, y + height);
    cairo_pattern_add_color_stop_rgba(rim, 0.0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(rim, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(rim, 0.75, 0.54, 0.35, 0.17, 0.0);
    cairo_pattern_add_color_stop_rgba(rim, 1.0, 0.54, 0.35, 0.17, 0.35);
    // The 3 px stroke is centred 2.5 px inside the fill, so it covers 1 to 4 px in, next to the
    // outline. White fades out by halfway along the axis, and a brown shade fades in over the last
    // quarter.
    RoundedRectPath(cr, x + inset, y + inset, width - 2 * inset, height - 2 * inset, radius - inset);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);

    // A fine inner border, as on printed cards.
    if (border) {
        const double line = 12.0;
        // The radius never drops below kRadiusSmall: the default's 21 gives 9, while a panel of
        // radius 16 gives 13 - 12 = 1, which is raised to 8.
        RoundedRectPath(cr, x + line, y + line, width - 2 * line, height - 2 * line,
                        std::max(kRadiusSmall, radius - line));
        SetSource(cr, WithAlpha(palette::kPanelOutline, 0.28));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Ribbon(cairo_t* cr, double cx, double y, double width, double height, const Color& color) {
    // Every size follows the height. For width 200 and height 50, the tails reach 30 px out and
    // hang 12 px lower. The band spans y + 2.5 to y + 35.5 and the tails y + 14.5 to y + 47.5.
    // Each notch cuts 12.6 px in.
    const double outline = kOutlineThin + 0.5;
    const double tail = height * 0.6;   // how far each tail reaches out
    const double drop = height * 0.24;  // how much lower the tails hang
    const double left = cx - width / 2 + outline, right = cx + width / 2 - outline;
    const double bandLeft = left + tail, bandRight = right - tail;
    const double bandTop = y + outline, bandBottom = y + height - drop - outline;
    const double tailTop = bandTop + drop, tailBottom = y + height - outline;
    const double notch = tail * 0.42;
    const Color rim = Darken(color, 0.45);

    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Tails, behind the band.
    for (int side = 0; side < 2; ++side) {
        // The tails are drawn first so the band covers their inner ends. s is -1 on the left, so
        // outer - s * notch moves the notch point toward the centre on both sides.
        const double s = side == 0 ? -1.0 : 1.0;
        const double outer = side == 0 ? left : right;
        const double inner = side == 0 ? bandLeft + tail * 0.45 : bandRight - tail * 0.45;
        cairo_move_to(cr, inner, tailTop);
        cairo_line_to(cr, outer, tailTop);
        cairo_line_to(cr, outer - s * notch, (tailTop + tailBottom) / 2);
        cairo_line_to(cr, outer, tailBottom);
        cairo_line_to(cr, inner, tailBottom);
        cairo_close_path(cr);
        FillWithOutline(cr, Darken(color, 0.18), rim, outline);
        cairo_new_path(cr);
        // The fold where the band turns back into the tail.
        const double edge = side == 0 ? bandLeft : bandRight;
        // The fold is a triangle below the band's end, darker than the tail so it reads as the
        // ribbon's back.
        cairo_move_to(cr, edge, bandBottom);
        cairo_line_to(cr, inner, bandBottom);
        cairo_line_to(cr, inner, tailBottom);
        cairo_close_path(cr);
        FillWithOutline(cr, Darken(color, 0.42), rim, outline);
        cairo_new_path(cr);
    }
    // The band.
    cairo_pattern_t* face = cairo_pattern_create_linear(0, bandTop, 0, bandBottom);
    const Color top = Lighten(color, 0.3), bottom = Darken(color, 0.08);
    cairo_pattern_add_color_stop_rgb(face, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(face, 0.55, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(face, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_move_to(cr, bandLeft, bandTop);
    cairo_curve_to(cr, cx - width * 0.2, bandTop - height * 0.06, cx + width * 0.2, bandTop - height * 0.06, bandRight,
                   bandTop);
    cairo_line_to(cr, bandRight, bandBottom);
    cairo_curve_to(cr, cx + width * 0.2, bandBottom - height * 0.06, cx - width * 0.2, bandBottom - height * 0.06,
                   bandLeft, bandBottom);
    cairo_close_path(cr);
    FillWithOutline(cr, face, rim, outline);
    cairo_pattern_destroy(face);
    cairo_new_path(cr);
    // A stitched seam along each edge.
    const double seam = height * 0.14;
    const double dashes[] = {5.0, 4.0};
    // Both seams are added to one path and stroked once; cairo_restore clears the dash afterwards.
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_line_width(cr, 1.5);
    SetSource(cr, WithAlpha(Lighten(color, 0.6), 0.75));
    for (double edgeY : {bandTop + seam, bandBottom - seam}) {
        cairo_move_to(cr, bandLeft + seam, edgeY);
        cairo_curve_to(cr, cx - width * 0.2, edgeY - height * 0.06, cx + width * 0.2, edgeY - height * 0.06,
                       bandRight - seam, edgeY);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void PillFace(cairo_t* cr, double x, double y, double width, double height, const Color& color, bool active,
              double cornerRadius) {
    const double outline = kOutlineThick;
    x += outline;
    y += outline;
    width -= 2 * outline;
    height -= 2 * outline;
    // A negative radius, the default, gives a pill: half the inner height, so the ends are
    // semicircles.
    const double radius = cornerRadius < 0 ? height / 2 : cornerRadius - outline;
    // The rim is darkened from the unbrightened colour, so both states share one outline.
    const Color base = active ? Lighten(color, 0.18) : color;

    cairo_save(cr);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, y, 0, y + height);
    const Color top = Lighten(base, 0.38), bottom = Darken(base, 0.14);
    cairo_pattern_add_color_stop_rgb(face, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(face, 0.5, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(face, 1.0, bottom.r, bottom.g, bottom.b);
    RoundedRectPath(cr, x, y, width, height, radius);
    FillWithOutline(cr, face, Darken(color, 0.5), outline);
    cairo_pattern_destroy(face);
    cairo_new_path(cr);

    // The lower lip: a darker band that makes the face read as raised.
    cairo_save(cr);
    RoundedRectPath(cr, x, y, width, height, radius);
    cairo_clip(cr);
    RoundedRectPath(cr, x - 2, y - height * 0.12 - 2, width + 4, height + 4, radius);
    SetSource(cr, WithAlpha(Darken(color, 0.35), 0.55));
    cairo_set_line_width(cr, height * 0.12 + 2);
    cairo_stroke(cr);
    cairo_restore(cr);

    // Gloss over the upper half.
    const double inset = std::max(4.0, height * 0.12);
    const double glossHeight = height * 0.42;
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y + 2, 0, y + 2 + glossHeight);
    cairo_pattern_add_color_stop_rgba(gloss, 0.0, 1, 1, 1, active ? 0.75 : 0.6);
    cairo_pattern_add_color_stop_rgba(gloss, 1.0, 1, 1, 1, 0.08);
    // The corner radius is capped at half the gloss height, so on a pill the gloss gets rounded
    // ends that fit its own height.
    RoundedRectPath(cr, x + inset, y + 2.5, width - 2 * inset, glossHeight, std::min(glossHeight / 2, radius));
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
}

ButtonFaces PillButton(int width, int height, const Color& color, const SymbolPainter& symbol, double radius) {
    // All three pictures are the face plus ShadowMargin() on each side, so the blur and offset
    // fit, and the pictures line up when drawn at one position.
    const int margin = ShadowMargin();
    ButtonFaces faces{Surface(width + 2 * margin, height + 2 * margin),
                      Surface(width + 2 * margin, height + 2 * margin),
                      Surface(width + 2 * margin, height + 2 * margin)};
    for (bool active : {false, true}) {
        Canvas canvas(active ? faces.ac : faces.in);
        PillFace(canvas, margin, margin, width, height, color, active, radius);
        // The symbol's square is 60 % of the height, 48 px for 80, centred a pixel above the
        // middle.
        if (symbol) symbol(canvas, margin + width / 2.0, margin + height / 2.0 - 1.0, height * 0.6);
    }
    Canvas canvas(faces.sh);
    // The shadow is made from the rest face's alpha. PaintShadow applies the style's offset
    // itself, so the shadow is painted at the origin.
    PaintShadow(canvas, faces.in, 0, 0);
    return faces;
}

}  // namespace tools::draw
