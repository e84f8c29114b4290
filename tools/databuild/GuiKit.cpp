#include "tools/databuild/GuiKit.h"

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
    PaintShadow(canvas, shape, 0, 0);
    cairo_set_source_surface(canvas, shape.Get(), 0, 0);
    cairo_paint(canvas);
    return out;
}

Surface Marker() { return Surface(2, 2); }

QNResultEnum AddCentred(LayerFolder& folder, const std::string& name, Surface image, int cx, int cy,
                        std::string& error, int opacity) {
    const int x = cx - image.Width() / 2, y = cy - image.Height() / 2;
    return folder.Add(name, std::move(image), x, y, error, opacity);
}

QNResultEnum AddTextPlace(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                          std::string& error) {
    return folder.Add(name, Surface(width, height), x, y, error);
}

Surface ShadowedBox(int width, int height, const BoxPainter& paint) {
    const int margin = ShadowMargin();
    return Shadowed(width + 2 * margin, height + 2 * margin,
                    [&](cairo_t* cr, double, double) { paint(cr, margin, margin); });
}

QNResultEnum AddShadowed(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                         const BoxPainter& paint, std::string& error) {
    const int margin = ShadowMargin();
    return folder.Add(name, ShadowedBox(width, height, paint), x - margin, y - margin, error);
}

QNResultEnum AddButton(LayerFolder& folder, const std::string& prefix, ButtonFaces faces, int x, int y,
                       std::string& error, const FaceNames& names) {
    const int margin = ShadowMargin();
    if (folder.Add(prefix + "/" + names.in, std::move(faces.in), x - margin, y - margin, error)) return QN_FAIL;
    if (folder.Add(prefix + "/" + names.ac, std::move(faces.ac), x - margin, y - margin, error)) return QN_FAIL;
    return folder.Add(prefix + "/" + names.sh, std::move(faces.sh), x - margin, y - margin, error);
}

void Well(cairo_t* cr, double x, double y, double width, double height, double radius) {
    cairo_save(cr);
    RoundedRectPath(cr, x + 1.5, y + 1.5, width - 3, height - 3, radius);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + height);
    const Color top = Darken(palette::kPanel, 0.14), bottom = Darken(palette::kPanel, 0.05);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    FillWithOutline(cr, fill, Lighten(palette::kPanelOutline, 0.25), kOutlineThin);
    cairo_pattern_destroy(fill);
    cairo_clip(cr);
    // The upper rim shades the well: it lies below the panel.
    cairo_new_path(cr);
    RoundedRectPath(cr, x - 4, y - 4 + 5, width + 8, height + 8, radius + 4);
    cairo_set_line_width(cr, 10);
    cairo_set_source_rgba(cr, 0.3, 0.18, 0.06, 0.16);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace tools::gui
