// "data/gui/upgrade": the upgrade shop. Its "tale" is the whole 1024 x 768
// plate (the shop takes it as its root, and a quarter of its width as the
// carousel's spacing): a panel with the title ribbon, the crystals' well
// and the carousel's strip with its middle window at x 413..611. Under the
// strip: the upgrade's title, its level as five dots on a plate with the
// plus button beside it, its description, its price and the page dots; the
// done button on the lower edge. Each upgrade has a small muted medallion
// and a large bright one.
#include <string>

#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/GameArt.h"
#include "tools/databuild/GuiKit.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

namespace {

using namespace draw;
using gui::AddButton;
using gui::AddTextPlace;

constexpr int kPanelX = 40, kPanelY = 44, kPanelW = 944, kPanelH = 672;
// The carousel's strip and its middle window.
constexpr int kStripX = 90, kStripY = 160, kStripW = 844, kStripH = 190;
constexpr int kWindowX = 413, kWindowW = 198;
constexpr int kLarge = 168, kSmall = 108;
constexpr int kCoinsX = 262, kCoinsY = 92, kCoinsW = 500, kCoinsH = 54;

Surface Tale() {
    Surface tale(1024, 768);
    Canvas canvas(tale);
    cairo_t* cr = canvas;
    Surface panel =
        gui::ShadowedBox(kPanelW, kPanelH, [&](cairo_t* c, double x, double y) { Panel(c, x, y, kPanelW, kPanelH); });
    const int margin = ShadowMargin();
    cairo_set_source_surface(cr, panel.Get(), kPanelX - margin, kPanelY - margin);
    cairo_paint(cr);
    // The crystals' well, the crystal at its left.
    gui::Well(cr, kCoinsX, kCoinsY, kCoinsW, kCoinsH, kCoinsH / 2.0);
    art::Crystal(cr, kCoinsX + 34, kCoinsY + kCoinsH / 2.0, 18);
    // The strip: a dark glass channel, the middle window framed in gold.
    RoundedRectPath(cr, kStripX, kStripY, kStripW, kStripH, kRadiusLarge);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, kStripY, 0, kStripY + kStripH);
    cairo_pattern_add_color_stop_rgb(glass, 0, 0.13, 0.17, 0.32);
    cairo_pattern_add_color_stop_rgb(glass, 0.5, 0.22, 0.28, 0.48);
    cairo_pattern_add_color_stop_rgb(glass, 1, 0.13, 0.17, 0.32);
    FillWithOutline(cr, glass, palette::kPanelOutline, kOutlineThick);
    cairo_pattern_destroy(glass);
    cairo_new_path(cr);
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(512, kStripY + kStripH / 2.0, 20, 512, kStripY + kStripH / 2.0, 110);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.5, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0.0);
    cairo_rectangle(cr, kWindowX, kStripY, kWindowW, kStripH);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    RoundedRectPath(cr, kWindowX, kStripY - 6, kWindowW, kStripH + 12, kRadiusLarge);
    cairo_set_line_width(cr, 5);
    SetSource(cr, Rgb(0xF2C14E));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetSource(cr, Darken(Rgb(0xF2C14E), 0.45));
    cairo_stroke(cr);
    // The title ribbon over the panel's top edge.
    Surface ribbon = gui::RibbonTitle(440);
    cairo_set_source_surface(cr, ribbon.Get(), 512 - ribbon.Width() / 2.0, kPanelY - ribbon.Height() / 2.0);
    cairo_paint(cr);
    return tale;
}

Surface Medallion(int kind, int side, bool active) {
    const int margin = ShadowMargin();
    return gui::Shadowed(side + 2 * margin, side + 2 * margin, [&](cairo_t* cr, double cx, double cy) {
        art::UpgradeMedallion(cr, kind, cx, cy, side / 2.0, active);
    });
}

}  // namespace

QNResultEnum BuildUpgrade(const std::string& data, std::string& error) {
    LayerFolder folder;
    if (folder.Add("tale", Tale(), 0, 0, error)) return QN_FAIL;
    if (AddTextPlace(folder, "menu_title", 332, kPanelY - 25, 360, 50, error)) return QN_FAIL;
    if (AddTextPlace(folder, "player_coins_txt", kCoinsX + 62, kCoinsY + 5, 270, kCoinsH - 10, error)) return QN_FAIL;
    if (AddTextPlace(folder, "player_coins", kCoinsX + 340, kCoinsY + 5, 140, kCoinsH - 10, error)) return QN_FAIL;

    // The carousel: its window and the medallions, all on the strip's
    // middle line.
    // The window is as high as a large icon with its shadow, on the strip's
    // middle line.
    const int middle = kStripY + kStripH / 2, windowH = 200;
    if (AddTextPlace(folder, "icons/slide_box", kStripX, middle - windowH / 2, kStripW, windowH, error)) return QN_FAIL;
    for (int kind = 0; kind < art::kUpgradeCount; ++kind) {
        const std::string name = art::kUpgradeNames[kind];
        if (gui::AddCentred(folder, "icons/inactive/" + name, Medallion(kind, kSmall, false), 512, middle, error))
            return QN_FAIL;
    }
    for (int kind = 0; kind < art::kUpgradeCount; ++kind) {
        const std::string name = art::kUpgradeNames[kind];
        // The shop puts the strip's window at the large icons' top and
        // centres every icon half a large icon below it: on the strip's
        // middle line.
        if (gui::AddCentred(folder, "icons/activ/" + name, Medallion(kind, kLarge, true), 512, middle, error))
            return QN_FAIL;
    }

    if (AddTextPlace(folder, "bonus_title_txt", 262, 360, 500, 44, error)) return QN_FAIL;
    // The level: five dots 29 apart on a plate, the plus beside it.
    const int dot = 22, dotsX = 410, dotsY = 420;
    const int plateX = dotsX - 10, plateW = 4 * 29 + dot + 20, plateH = 36, plateY = dotsY + dot / 2 - plateH / 2;
    Surface plate(plateW, plateH);
    {
        Canvas canvas(plate);
        RoundedRectPath(canvas, 1.5, 1.5, plateW - 3, plateH - 3, (plateH - 3) / 2.0);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, plateH);
        cairo_pattern_add_color_stop_rgb(fill, 0, 0.36, 0.22, 0.13);
        cairo_pattern_add_color_stop_rgb(fill, 1, 0.50, 0.32, 0.18);
        FillWithOutline(canvas, fill, palette::kPanelOutline, kOutlineThin);
        cairo_pattern_destroy(fill);
        for (int i = 0; i < 5; ++i) {
            cairo_new_path(canvas);
            cairo_arc(canvas, 10 + i * 29 + dot / 2.0, plateH / 2.0, 7, 0, 2 * 3.14159265358979);
            cairo_set_source_rgba(canvas, 0.15, 0.08, 0.03, 0.6);
            cairo_fill(canvas);
        }
    }
    if (folder.Add("level/level_back", std::move(plate), plateX, plateY, error)) return QN_FAIL;
    Surface full(dot, dot);
    {
        Canvas canvas(full);
        Gem(canvas, GemShape::kRound, palette::kGreen, dot / 2.0, dot / 2.0, dot / 2.0);
    }
    if (folder.Add("level/full", std::move(full), dotsX, dotsY, error)) return QN_FAIL;
    const gui::FaceNames plus{"plus_in", "plus_ac", "plus_sh"};
    if (AddButton(folder, "level", PillButton(52, 52, palette::kAccent, SymbolPlus), plateX + plateW + 14,
                  plateY + plateH / 2 - 26, error, plus))
        return QN_FAIL;

    // The description: what the level owned gives, then the next level on a
    // line of its own, across most of the panel.
    if (AddTextPlace(folder, "bonus_txt", 112, 466, 800, 84, error)) return QN_FAIL;
    // The price: its label, the crystal and the number. The label's place
    // is wide enough for the full upgrade's label on one line, centred where
    // the price label stands; at the top level the crystal and the number
    // are gone.
    const int labelCentre = 434, labelW = 180;
    if (AddTextPlace(folder, "bonus_price_txt", labelCentre - labelW / 2, 556, labelW, 56, error)) return QN_FAIL;
    const int crystal = 36;
    Surface price = gui::Shadowed(crystal + 2 * ShadowMargin(), crystal + 2 * ShadowMargin(),
                                  [&](cairo_t* cr, double cx, double cy) { art::Crystal(cr, cx, cy, crystal / 2.0); });
    if (gui::AddCentred(folder, "price_icon", std::move(price), 530, 584, error)) return QN_FAIL;
    if (AddTextPlace(folder, "bonus_cost", 554, 562, 130, 44, error)) return QN_FAIL;

    // The page dots, 40 apart: three empty, one lit over them, halfway
    // between the price row and the done button.
    const int page = 20;
    for (const char* name : {"pages/pages_back", "pages/pages_full"}) {
        const bool lit = std::string(name) == "pages/pages_full";
        Surface pageDot(page, page);
        {
            Canvas canvas(pageDot);
            if (lit) {
                Gem(canvas, GemShape::kRound, palette::kAccent, page / 2.0, page / 2.0, page / 2.0);
            } else {
                cairo_arc(canvas, page / 2.0, page / 2.0, page / 2.0 - 3, 0, 2 * 3.14159265358979);
                FillWithOutline(canvas, Darken(palette::kPanel, 0.2), Lighten(palette::kPanelOutline, 0.2), 1.5);
            }
        }
        if (folder.Add(name, std::move(pageDot), 512 - page / 2, 620, error)) return QN_FAIL;
    }

    // The done button stands on the panel's lower edge, raised so that it and
    // its shadow end above the main menu's copyright line under the shop.
    if (AddButton(folder, "done", PillButton(180, 68, palette::kAccent, SymbolCheck), 422, kPanelY + kPanelH - 54,
                  error))
        return QN_FAIL;
    return folder.Write(data + "/gui/upgrade", error);
}

}  // namespace tools
