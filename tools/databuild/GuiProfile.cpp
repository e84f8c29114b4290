// "data/gui/profile": the players dialog. One panel with its title ribbon
// ("title") and, under it, one player box: the game draws the box four
// times, 120 lower each time, or once 215 lower for the first player, so
// the box stands at the top of the panel's inside and the panel reaches
// below the fourth. A box is a card: the player's name on its upper line,
// a star and the stars earned on its lower line, and on the right the
// OK button (which also answers "yes", moved onto
// "profiles/done/delete_but", its own place) and left of it the delete
// button (which also answers "no"): the delete that follows a confirmed
// name never comes up under the pointer that pressed OK.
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

constexpr int kPanelX = 192, kPanelY = 120, kPanelW = 640, kPanelH = 580;
constexpr int kBoxX = 212, kBoxY = 176, kBoxW = 600, kBoxH = 104;

enum class Card { kEmpty, kPlain, kCurrent };

// The box's three looks, all of one size: an empty slot (a faint dashed
// outline), a player's card and the current player's glowing card.
Surface BoxCard(Card look) {
    return gui::ShadowedBox(kBoxW, kBoxH, [&](cairo_t* cr, double x, double y) {
        if (look == Card::kPlain) {
            Panel(cr, x, y, kBoxW, kBoxH, kRadiusMedium, false);
            return;
        }
        if (look == Card::kCurrent) {
            RoundedRectPath(cr, x + 1.5, y + 1.5, kBoxW - 3, kBoxH - 3, kRadiusMedium);
            cairo_pattern_t* fill = cairo_pattern_create_linear(x, y, x + kBoxW * 0.3, y + kBoxH);
            const Color top = Lighten(palette::kAccent, 0.72), bottom = Lighten(palette::kAccent, 0.38);
            cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
            cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
            FillWithOutline(cr, fill, Darken(palette::kAccent, 0.35), kOutlineThick);
            cairo_pattern_destroy(fill);
            cairo_new_path(cr);
            RoundedRectPath(cr, x + 6, y + 6, kBoxW - 12, kBoxH - 12, kRadiusSmall);
            cairo_set_line_width(cr, 2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
            cairo_stroke(cr);
            return;
        }
        // The empty slot: the panel shows through a light veil.
        RoundedRectPath(cr, x + 2, y + 2, kBoxW - 4, kBoxH - 4, kRadiusMedium);
        SetSource(cr, WithAlpha(Darken(palette::kPanel, 0.1), 0.85));
        cairo_fill_preserve(cr);
        const double dashes[] = {10.0, 6.0};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_width(cr, 2.5);
        SetSource(cr, WithAlpha(palette::kPanelOutline, 0.7));
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    });
}

QNResultEnum AddBox(LayerFolder& folder, std::string& error) {
    const int margin = ShadowMargin(), x0 = kBoxX, y0 = kBoxY;
    if (folder.Add("profiles/profile2", BoxCard(Card::kEmpty), x0 - margin, y0 - margin, error)) return QN_FAIL;
    if (folder.Add("profiles/profile_ac", BoxCard(Card::kCurrent), x0 - margin, y0 - margin, error)) return QN_FAIL;
    if (folder.Add("profiles/profile1", BoxCard(Card::kPlain), x0 - margin, y0 - margin, error)) return QN_FAIL;
    const int star = 30;
    Surface icon = gui::Shadowed(star + 2 * margin, star + 2 * margin,
                                 [&](cairo_t* cr, double cx, double cy) { Star(cr, cx, cy, star / 2.0); });
    if (gui::AddCentred(folder, "profiles/stars", std::move(icon), x0 + 176, y0 + 82, error)) return QN_FAIL;

    // The name in the middle, the prompt over it while it is typed, the
    // stars under it; the question takes the upper line.
    if (AddTextPlace(folder, "profiles/player_name", x0 + 24, y0 + 28, 400, 44, error)) return QN_FAIL;
    if (AddTextPlace(folder, "profiles/empty", x0 + 100, y0 + 28, 400, 48, error)) return QN_FAIL;
    if (AddTextPlace(folder, "profiles/type_name", x0 + 14, y0 + 9, 476, 28, error)) return QN_FAIL;
    if (AddTextPlace(folder, "profiles/delete_profile", x0 + 24, y0 + 10, 400, 44, error)) return QN_FAIL;
    if (AddTextPlace(folder, "profiles/123_160", x0 + 196, y0 + 66, 130, 32, error)) return QN_FAIL;

    const int buttonW = 64, buttonH = 56, buttonY = y0 + (kBoxH - buttonH) / 2;
    if (AddButton(folder, "profiles/done", PillButton(buttonW, buttonH, palette::kGreen, SymbolCheck), x0 + 516,
                  buttonY, error))
        return QN_FAIL;
    if (AddTextPlace(folder, "profiles/done/delete_but", x0 + 516, buttonY, buttonW, buttonH, error)) return QN_FAIL;
    return AddButton(folder, "profiles/del", PillButton(buttonW, buttonH, palette::kRed, SymbolCross), x0 + 436,
                     buttonY, error);
}

}  // namespace

QNResultEnum BuildProfile(const std::string& data, std::string& error) {
    LayerFolder folder;
    // The panel and its ribbon, in one picture.
    const int margin = ShadowMargin();
    const int top = kPanelY - gui::kRibbonPictureHeight / 2;
    Surface title(kPanelW + 2 * margin, kPanelY + kPanelH + margin - top + margin);
    {
        Surface panel = gui::ShadowedBox(kPanelW, kPanelH, [&](cairo_t* cr, double x, double y) {
            // A plain face: an empty player's box is see-through, so
            // anything drawn under it would show in it.
            Panel(cr, x, y, kPanelW, kPanelH);
        });
        Surface ribbon = gui::RibbonTitle(440);
        Canvas canvas(title);
        cairo_set_source_surface(canvas, panel.Get(), 0, kPanelY - top);
        cairo_paint(canvas);
        cairo_set_source_surface(canvas, ribbon.Get(), (title.Width() - ribbon.Width()) / 2.0, margin);
        cairo_paint(canvas);
    }
    if (folder.Add("title", std::move(title), kPanelX - margin, top - margin, error)) return QN_FAIL;
    if (AddTextPlace(folder, "profile_title", 332, kPanelY - 25, 360, 50, error)) return QN_FAIL;
    if (AddBox(folder, error)) return QN_FAIL;
    // The tick, the dialog's main action and the only button of the first
    // player's dialog, stands in the middle of the lower edge; the menu
    // button, shown only beside it when players are edited, at its left.
    const int bottom = kPanelY + kPanelH, nextW = 150;
    if (AddButton(folder, "buttons/menu", PillButton(120, 64, palette::kTeal, SymbolHome), kPanelX + 40, bottom - 32,
                  error))
        return QN_FAIL;
    if (AddButton(folder, "buttons/next", PillButton(nextW, 68, palette::kAccent, SymbolCheck), 512 - nextW / 2,
                  bottom - 34, error))
        return QN_FAIL;
    return folder.Write(data + "/gui/profile", error);
}

}  // namespace tools
