// "data/gui/options" and "data/gui/ingame_menu": the two dialogs with the
// volume sliders. The options show a sound section (the sound and music
// sliders) and a display section (the window and full-screen switches, a
// radio pair) in wells of their panel; the in-game menu shows resume,
// restart and main menu under a pause medallion, and the two sliders.
#include <string>

#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/GuiKit.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

namespace {

using namespace draw;
using gui::AddButton;
using gui::AddTextPlace;

// Builds two layered GUI pictures by filling a LayerFolder with named layers at screen positions
// and writing each folder under the data path. Shadowed pictures are larger than their faces by
// ShadowMargin on every side, so they are placed at the face position minus that margin. Each
// builder stops at the first call that returns non-zero and returns QN_FAIL, leaving error as the
// callee set it. BuildOptions writes the options picture first and builds the in-game menu only if
// that succeeded.
constexpr double kPi = 3.14159265358979323846;

// A switch's four pictures: unselected, hover, selected, and the shadow.
// A lamp at its left tells them apart besides their colour: dark when
// unselected, lit with a tick when selected.
QNResultEnum AddSwitch(LayerFolder& folder, const std::string& prefix, int x, int y, std::string& error) {
    const int width = 236, height = 70;
    // The unselected and hover pictures and the shadow come from the teal faces; the selected
    // picture is the accent face's idle picture.
    ButtonFaces off = PillButton(width, height, palette::kTeal, nullptr);
    ButtonFaces on = PillButton(width, height, palette::kAccent, nullptr);
    const int margin = ShadowMargin();
    auto lamp = [&](Surface& face, bool lit) {
        Canvas canvas(face);
        // The lamp's centre sits 27 px inside the face's left edge, past the shadow margin, and 1
        // px above the middle; with height 70 that gives cy = margin + 34.
        const double cx = margin + 27, cy = margin + height / 2.0 - 1;
        cairo_arc(canvas, cx, cy, 11.5, 0, 2 * kPi);
        if (lit) {
            FillWithOutline(canvas, palette::kGreen, Darken(palette::kGreen, 0.5), kOutlineThin);
            // A fresh path is started so the tick is drawn on its own and not together with the
            // circle.
            cairo_new_path(canvas);
            SymbolCheck(canvas, cx, cy, 18);
        } else {
            FillWithOutline(canvas, Darken(palette::kTeal, 0.45), Darken(palette::kTeal, 0.6), kOutlineThin);
            cairo_new_path(canvas);
        }
    };
    lamp(off.in, false);
    lamp(off.ac, false);
    lamp(on.in, true);
    // All four pictures share one offset, shifted back by the margin so that each face's top-left
    // corner lands on (x, y).
    const int fx = x - margin, fy = y - margin;
    if (folder.Add(prefix + "/nonsel", std::move(off.in), fx, fy, error)) return QN_FAIL;
    if (folder.Add(prefix + "/ac", std::move(off.ac), fx, fy, error)) return QN_FAIL;
    if (folder.Add(prefix + "/in", std::move(on.in), fx, fy, error)) return QN_FAIL;
    return folder.Add(prefix + "/sh", std::move(off.sh), fx, fy, error);
}

// A panel with its title ribbon in one picture; the ribbon's band on the
// panel's top edge.
Surface PanelWithRibbon(int width, int height, int ribbonWidth) {
    // The panel is drawn top pixels lower than the ribbon, so the ribbon picture's lower half
    // overlaps the panel's top edge; the frame is taller by that amount.
    const int margin = ShadowMargin(), top = gui::kRibbonPictureHeight / 2;
    Surface frame(width + 2 * margin, height + top + 2 * margin);
    Surface panel =
        gui::ShadowedBox(width, height, [&](cairo_t* cr, double x, double y) { Panel(cr, x, y, width, height); });
    Surface ribbon = gui::RibbonTitle(ribbonWidth);
    Canvas canvas(frame);
    cairo_set_source_surface(canvas, panel.Get(), 0, top);
    cairo_paint(canvas);
    // The ribbon is centred horizontally and starts margin pixels down, so its shadow fits inside
    // the frame.
    cairo_set_source_surface(canvas, ribbon.Get(), (frame.Width() - ribbon.Width()) / 2.0, margin);
    cairo_paint(canvas);
    return frame;
}

QNResultEnum BuildOptionsPicture(const std::string& data, std::string& error) {
    const int panelX = 232, panelY = 140, panelW = 560, panelH = 476;
    const int margin = ShadowMargin();
    LayerFolder folder;
    // Inside the frame the panel face starts at top + margin, so this offset puts the face at
    // (panelX, panelY).
    if (folder.Add("title", PanelWithRibbon(panelW, panelH, 420), panelX - margin,
                   panelY - gui::kRibbonPictureHeight / 2 - margin, error))
        return QN_FAIL;
    const int wellX = 262, wellW = 500;
    auto well = [&](const std::string& name, int y, int height) {
        // Wells have no shadow margin, so they are placed directly at (wellX, y).
        Surface surface(wellW, height);
        {
            // The canvas is closed by this scope before the surface is moved into the folder.
            Canvas canvas(surface);
            gui::Well(canvas, 0, 0, wellW, height);
        }
        return folder.Add(name, std::move(surface), wellX, y, error);
    };
    // The wells span y 194 to 390 and 404 to 580, behind the sound title at 202 and the window
    // title at 414.
    if (well("main_options/quests_2", 194, 196)) return QN_FAIL;
    if (well("main_options/quests_4", 404, 176)) return QN_FAIL;
    if (AddTextPlace(folder, "main_options/options_title", 352, panelY - 25, 320, 50, error)) return QN_FAIL;
    if (AddTextPlace(folder, "main_options/sound_music", 302, 202, 420, 42, error)) return QN_FAIL;
    if (AddTextPlace(folder, "main_options/window_type", 302, 414, 420, 42, error)) return QN_FAIL;
    if (gui::AddSlider(folder, "main_options/sound/sound_", 292, 254, 440, false, error)) return QN_FAIL;
    if (gui::AddSlider(folder, "main_options/music/music_", 292, 318, 440, true, error)) return QN_FAIL;
    if (AddSwitch(folder, "main_options/window", 271, 474, error)) return QN_FAIL;
    if (AddSwitch(folder, "main_options/fullscreen", 517, 474, error)) return QN_FAIL;
    // The x of 437 plus half the 150 width gives 512, the panel's centre (232 + 560 / 2).
    if (AddButton(
            folder, "buttons/menu",
            PillButton(150, 64, palette::kTeal,
                       [](cairo_t* cr, double cx, double cy, double size) { SymbolArrow(cr, cx, cy, size, true); }),
            437, panelY + panelH - 32, error))
        return QN_FAIL;
    return folder.Write(data + "/gui/options", error);
}

QNResultEnum BuildIngameMenuPicture(const std::string& data, std::string& error) {
    const int panelX = 312, panelY = 140, panelW = 400, panelH = 480;
    const int margin = ShadowMargin();
    LayerFolder folder;
    // The frame: the panel and a pause medallion on its top edge.
    Surface frame(panelW + 2 * margin, panelH + 60 + 2 * margin);
    {
        Surface panel = gui::ShadowedBox(panelW, panelH, [&](cairo_t* cr, double x, double y) {
            Panel(cr, x, y, panelW, panelH);
            // The well is drawn into the panel face itself, from y 300 to 450 of the panel's 480.
            // On screen that is 440 to 590, behind the sliders at 462 and 522.
            gui::Well(cr, x + 30, y + 300, panelW - 60, 150);
        });
        const int disc = 96;
        Surface medallion = gui::Shadowed(disc + 2 * margin, disc + 2 * margin, [&](cairo_t* cr, double cx, double cy) {
            // The outer ring has radius 46 (96 / 2 - 2), with a gradient from light gold at the
            // top-left to dark gold at the bottom-right.
            cairo_arc(cr, cx, cy, disc / 2.0 - 2, 0, 2 * kPi);
            cairo_pattern_t* ring =
                cairo_pattern_create_linear(cx - disc / 2.0, cy - disc / 2.0, cx + disc / 2.0, cy + disc / 2.0);
            cairo_pattern_add_color_stop_rgb(ring, 0, 1.0, 0.88, 0.55);
            cairo_pattern_add_color_stop_rgb(ring, 1, 0.72, 0.50, 0.16);
            FillWithOutline(cr, ring, Rgb(0x6B4410), kOutlineThin);
            // The pattern is released only after FillWithOutline has used it.
            cairo_pattern_destroy(ring);
            cairo_new_path(cr);
            // The inner face has radius 38, which leaves an 8 px gold ring around it.
            cairo_arc(cr, cx, cy, disc / 2.0 - 10, 0, 2 * kPi);
            cairo_pattern_t* face = cairo_pattern_create_linear(0, cy - disc / 2.0, 0, cy + disc / 2.0);
            const Color top = Lighten(palette::kTeal, 0.3), bottom = Darken(palette::kTeal, 0.2);
            cairo_pattern_add_color_stop_rgb(face, 0, top.r, top.g, top.b);
            cairo_pattern_add_color_stop_rgb(face, 1, bottom.r, bottom.g, bottom.b);
            cairo_set_source(cr, face);
            cairo_fill(cr);
            cairo_pattern_destroy(face);
            SymbolPause(cr, cx, cy, disc * 0.55);
        });
        Canvas canvas(frame);
        cairo_set_source_surface(canvas, panel.Get(), 0, 60);
        cairo_paint(canvas);
        cairo_set_source_surface(canvas, medallion.Get(), (frame.Width() - medallion.Width()) / 2.0,
                                 60 + margin - disc / 2.0 - margin);
        cairo_paint(canvas);
    }
    if (folder.Add("ingame_menu/ingame_frame", std::move(frame), panelX - margin, panelY - 60 - margin, error))
        return QN_FAIL;
    // buttonX = 362, which centres the 300 px buttons on 512, the panel's middle (312 + 400 / 2).
    const int buttonW = 300, buttonH = 64, buttonX = 512 - buttonW / 2;
    // The three buttons stand 80 px apart (206, 286 and 366), so each 64 px button has a 16 px gap
    // below it.
    if (AddButton(folder, "ingame_menu/resume", PillButton(buttonW, buttonH, palette::kAccent, nullptr), buttonX, 206,
                  error))
        return QN_FAIL;
    if (AddButton(folder, "ingame_menu/restart", PillButton(buttonW, buttonH, palette::kTeal, nullptr), buttonX, 286,
                  error))
        return QN_FAIL;
    if (AddButton(folder, "ingame_menu/main_menu", PillButton(buttonW, buttonH, palette::kTeal, nullptr), buttonX, 366,
                  error))
        return QN_FAIL;
    if (gui::AddSlider(folder, "ingame_menu/sound/sound_", 362, 462, 300, false, error)) return QN_FAIL;
    if (gui::AddSlider(folder, "ingame_menu/music/music_", 362, 522, 300, true, error)) return QN_FAIL;
    return folder.Write(data + "/gui/ingame_menu", error);
}

}  // namespace

QNResultEnum BuildOptions(const std::string& data, std::string& error) {
    // The options picture is built first; if it fails, the in-game menu is not built and its error
    // is returned.
    if (BuildOptionsPicture(data, error)) return QN_FAIL;
    return BuildIngameMenuPicture(data, error);
}

}  // namespace tools
