// "data/gui/cursor": the mouse pointer, a plain image whose top-left pixel
// is the hot spot.
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/GameArt.h"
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
        art::Pointer(canvas);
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
