// "data/gui/dialog": the common message box (a title, a text and up to
// three buttons: menu, back, next), centred in the 1024 x 768 design space.
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

QNResultEnum BuildDialog(const std::string& data, std::string& error) {
    using namespace draw;
    const int panelX = 222, panelY = 214, panelW = 580, panelH = 310;
    const int ribbonW = 470, ribbonH = 78, ribbonY = panelY - 42;
    const int margin = ShadowMargin();

    LayerFolder folder;

    // The frame: panel and title ribbon, each with its shadow.
    const int frameX = panelX - margin, frameY = ribbonY - margin;
    Surface frame(panelW + 2 * margin, panelY + panelH - ribbonY + 2 * margin);
    {
        Surface panel(frame.Width(), frame.Height());
        {
            Canvas canvas(panel);
            Panel(canvas, panelX - frameX, panelY - frameY, panelW, panelH);
        }
        Surface ribbon(frame.Width(), frame.Height());
        {
            Canvas canvas(ribbon);
            Ribbon(canvas, 512 - frameX, ribbonY - frameY, ribbonW, ribbonH, Rgb(0xD8483B));
        }
        Canvas canvas(frame);
        PaintShadow(canvas, panel, 0, 0);
        cairo_set_source_surface(canvas, panel.Get(), 0, 0);
        cairo_paint(canvas);
        PaintShadow(canvas, ribbon, 0, 0);
        cairo_set_source_surface(canvas, ribbon.Get(), 0, 0);
        cairo_paint(canvas);
    }
    if (folder.Add("title", std::move(frame), frameX, frameY, error)) return QN_FAIL;

    // Text places: only their rectangles matter; the game writes the title
    // (centred) and the message (wrapped) into them.
    if (folder.Add("defolt_menu/def_title", Surface(360, 48), 332, 180, error)) return QN_FAIL;
    if (folder.Add("defolt_menu/def_txt", Surface(500, 130), 262, 266, error)) return QN_FAIL;

    // Buttons straddle the panel's lower edge. The exit question shows menu
    // (stay) and next (quit), so those two sit symmetrically.
    struct Button {
        const char* name;
        int centreX;
        Color color;
        SymbolPainter symbol;
    };
    const int buttonW = 132, buttonH = 62, centreY = panelY + panelH - 8;
    const Button buttons[] = {
        {"menu", 342, palette::kTeal, SymbolCross},
        {"back", 512, palette::kTeal,
         [](cairo_t* cr, double cx, double cy, double size) { SymbolArrow(cr, cx, cy, size, true); }},
        {"next", 682, palette::kAccent, SymbolCheck},
    };
    for (const Button& button : buttons) {
        ButtonFaces faces = PillButton(buttonW, buttonH, button.color, button.symbol);
        const int x = button.centreX - buttonW / 2 - margin, y = centreY - buttonH / 2 - margin;
        const std::string path = std::string("buttons/") + button.name;
        if (folder.Add(path + "/in", std::move(faces.in), x, y, error)) return QN_FAIL;
        if (folder.Add(path + "/ac", std::move(faces.ac), x, y, error)) return QN_FAIL;
    }
    return folder.Write(data + "/gui/dialog", error);
}

}  // namespace tools
