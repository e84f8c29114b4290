// "data/gui/cursor": the mouse pointer, a plain image whose top-left pixel
// is the hot spot.
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

QNResultEnum BuildCursor(const std::string& data, std::string& error) {
    using namespace draw;
    const ShadowStyle shadow{2.0, 3.0, 2, 0.35};
    // The outline reaches 2.5 px outside the path, so the tip at 2.5 puts
    // the outline's point on the hot spot.
    const double tip = kOutlineThin + 0.5;
    Surface arrow(40, 44);
    {
        Canvas canvas(arrow);
        cairo_translate(canvas, tip, tip);
        cairo_move_to(canvas, 0, 0);
        cairo_line_to(canvas, 0, 23);
        cairo_line_to(canvas, 5.8, 18);
        cairo_line_to(canvas, 9.8, 27);
        cairo_line_to(canvas, 13.6, 25.4);
        cairo_line_to(canvas, 9.7, 16.6);
        cairo_line_to(canvas, 17.2, 16.6);
        cairo_close_path(canvas);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 10, 26);
        const Color top = Lighten(palette::kAccent, 0.55), bottom = Darken(palette::kAccent, 0.05);
        cairo_pattern_add_color_stop_rgb(fill, 0.0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(fill, 1.0, bottom.r, bottom.g, bottom.b);
        FillWithOutline(canvas, fill, palette::kSymbolOutline, kOutlineThin + 0.5);
        cairo_pattern_destroy(fill);
        // A glint along the left edge, where the light falls.
        cairo_new_path(canvas);
        cairo_move_to(canvas, 2.2, 5.5);
        cairo_line_to(canvas, 2.2, 16.5);
        cairo_set_line_cap(canvas, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(canvas, 1.6);
        cairo_set_source_rgba(canvas, 1, 1, 1, 0.85);
        cairo_stroke(canvas);
    }
    Surface cursor(arrow.Width(), arrow.Height());
    {
        Canvas canvas(cursor);
        PaintShadow(canvas, arrow, 0, 0, shadow);
        cairo_set_source_surface(canvas, arrow.Get(), 0, 0);
        cairo_paint(canvas);
    }
    if (MakeFolder(data + "/gui", error)) return QN_FAIL;
    return cursor.WritePng(data + "/gui/cursor.png", error);
}

}  // namespace tools
