// "data/gui/start_end": the level's start dialog ("start/...") and its
// summary ("end/..."), which share the panel ("back") and the title ribbon
// ("title"). The start shows the description on a plate and the quests in a
// well below it; the summary shows three stars, the quests done, the score
// and the crystals earned. The quest cells are 80 wide so the icons of
// "data/gui/quest_icons" stand centred in them; the dialogs slide the cells
// sideways over the quests' well, so the well of the summary spans the same
// x as the start's.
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

constexpr int kPanelX = 182, kPanelY = 130, kPanelW = 660, kPanelH = 510;
constexpr int kTitleY = 122;  // the middle of the title band
// Wells span the panel's inside; the quests' well is the start's x range.
constexpr int kWellX = 222, kWellW = 580;
constexpr int kCellW = 80, kCellH = 120;
constexpr int kButtonsY = kPanelY + kPanelH;  // buttons straddle the lower edge

// A quest cell: a sunken tile, the icon in its upper part and the count in
// its lower part (the game writes it at three quarters of the height). The
// summary's cells are taller, so the done sign in their lower right corner
// stays clear of the count.
constexpr int kEndCellH = 140;

Surface QuestCell(int height) {
    Surface cell(kCellW, height);
    Canvas canvas(cell);
    cairo_t* cr = canvas;
    RoundedRectPath(cr, 1.5, 1.5, kCellW - 3, height - 3, kRadiusMedium);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, height);
    const Color top = Lighten(palette::kPanel, 0.5), bottom = Darken(palette::kPanel, 0.08);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    FillWithOutline(cr, fill, Lighten(palette::kPanelOutline, 0.1), kOutlineThin);
    cairo_pattern_destroy(fill);
    cairo_new_path(cr);
    // A darker field where the count stands.
    RoundedRectPath(cr, 8, height * 0.75 - 18, kCellW - 16, 36, kRadiusSmall);
    SetSource(cr, WithAlpha(palette::kPanelOutline, 0.16));
    cairo_fill(cr);
    return cell;
}

// A star's socket and the gold star over it, in pictures of one size.
void StarPair(Surface& socket, Surface& star, double radius) {
    const int margin = ShadowMargin();
    const int side = static_cast<int>(2 * radius) + 2 * margin;
    socket = Surface(side, side);
    {
        Canvas canvas(socket);
        const double c = side / 2.0;
        StarPath(canvas, c, c + 1, radius - 1, (radius - 1) * 0.48);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, c - radius, 0, c + radius);
        cairo_pattern_add_color_stop_rgba(fill, 0, 0.45, 0.33, 0.22, 0.55);
        cairo_pattern_add_color_stop_rgba(fill, 1, 0.62, 0.48, 0.33, 0.40);
        cairo_set_line_join(canvas, CAIRO_LINE_JOIN_ROUND);
        FillWithOutline(canvas, fill, WithAlpha(Lighten(palette::kPanel, 0.6), 0.9), 1.5);
        cairo_pattern_destroy(fill);
    }
    star = gui::Shadowed(side, side, [&](cairo_t* cr, double cx, double cy) { Star(cr, cx, cy, radius); });
}

// The done sign on a finished quest's cell: a green badge with a tick, in
// a picture tight round it, since the game puts the picture's corner on
// the cell's corner.
Surface DoneSign() {
    const int side = 26;
    Surface badge(side + 2, side + 2);
    {
        Canvas canvas(badge);
        const double c = side / 2.0;
        cairo_arc(canvas, c, c, c - 1.5, 0, 2 * 3.14159265358979);
        FillWithOutline(canvas, palette::kGreen, Darken(palette::kGreen, 0.45), kOutlineThin);
        cairo_new_path(canvas);
        SymbolCheck(canvas, c, c, side * 0.62);
    }
    Surface sign(side + 2, side + 2);
    Canvas canvas(sign);
    PaintShadow(canvas, badge, 0, 0, ShadowStyle{1.0, 1.5, 1, 0.35});
    cairo_set_source_surface(canvas, badge.Get(), 0, 0);
    cairo_paint(canvas);
    return sign;
}

QNResultEnum AddStart(LayerFolder& folder, std::string& error) {
    // The description's plate and its text's place.
    const int taleY = 184, taleH = 150;
    if (gui::AddShadowed(
            folder, "start/tale", kWellX, taleY, kWellW, taleH,
            [&](cairo_t* cr, double x, double y) { Panel(cr, x, y, kWellW, taleH, kRadiusMedium, false); }, error))
        return QN_FAIL;
    if (AddTextPlace(folder, "start/level_txt", kWellX + 20, taleY + 8, kWellW - 40, taleH - 16, error)) return QN_FAIL;

    // The quests' well with its heading and a cell.
    const int questsY = 346, questsH = 210;
    Surface quests(kWellW, questsH);
    {
        Canvas canvas(quests);
        gui::Well(canvas, 0, 0, kWellW, questsH);
    }
    if (folder.Add("start/quests", std::move(quests), kWellX, questsY, error)) return QN_FAIL;
    if (AddTextPlace(folder, "start/level_quest", 362, questsY + 6, 300, 42, error)) return QN_FAIL;
    if (folder.Add("start/cell", QuestCell(kCellH), kWellX + (kWellW - kCellW) / 2, questsY + 56, error))
        return QN_FAIL;

    // Menu (back to the map), start and upgrades, the last with its caption.
    if (AddButton(folder, "start/menu", PillButton(120, 64, palette::kTeal, SymbolHome), 240, kButtonsY - 32, error))
        return QN_FAIL;
    if (AddButton(folder, "start/done", PillButton(180, 76, palette::kAccent, SymbolPlay), 422, kButtonsY - 38, error))
        return QN_FAIL;
    const int upX = 624, upW = 200, upH = 64;
    if (AddButton(folder, "start/upgrades", PillButton(upW, upH, palette::kTeal, nullptr), upX, kButtonsY - 32, error))
        return QN_FAIL;
    return AddTextPlace(folder, "start/upgrades", upX + 12, kButtonsY - 32 + 8, upW - 24, upH - 16, error);
}

QNResultEnum AddEnd(LayerFolder& folder, std::string& error) {
    // Three stars on their plate, the middle one larger and higher.
    const int starsX = 322, starsY = 178, starsW = 380, starsH = 112;
    if (gui::AddShadowed(
            folder, "end/stars", starsX, starsY, starsW, starsH,
            [&](cairo_t* cr, double x, double y) {
                RoundedRectPath(cr, x + 1.5, y + 1.5, starsW - 3, starsH - 3, kRadiusLarge);
                cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + starsH);
                cairo_pattern_add_color_stop_rgb(fill, 0, 0.36, 0.22, 0.13);
                cairo_pattern_add_color_stop_rgb(fill, 1, 0.50, 0.32, 0.18);
                FillWithOutline(cr, fill, palette::kPanelOutline, kOutlineThin);
                cairo_pattern_destroy(fill);
            },
            error))
        return QN_FAIL;
    const struct {
        int cx, cy;
        double radius;
    } stars[3] = {{412, 240, 38}, {512, 230, 48}, {612, 240, 38}};
    for (int i = 0; i < 3; ++i) {
        Surface socket, star;
        StarPair(socket, star, stars[i].radius);
        const std::string prefix = "end/star" + std::to_string(i + 1) + "/";
        const int x = stars[i].cx - socket.Width() / 2, y = stars[i].cy - socket.Height() / 2;
        if (folder.Add(prefix + "in", std::move(socket), x, y, error)) return QN_FAIL;
        if (folder.Add(prefix + "ac", std::move(star), x, y, error)) return QN_FAIL;
    }

    // The quests done, in a well as wide as the start's.
    const int goalsY = 298, goalsH = 202;
    Surface goals(kWellW, goalsH);
    {
        Canvas canvas(goals);
        gui::Well(canvas, 0, 0, kWellW, goalsH);
    }
    if (folder.Add("end/goals", std::move(goals), kWellX, goalsY, error)) return QN_FAIL;
    if (AddTextPlace(folder, "end/quests_competed", 342, goalsY + 4, 340, 38, error)) return QN_FAIL;
    const int cellX = kWellX + (kWellW - kCellW) / 2, cellY = goalsY + 46;
    if (folder.Add("end/cells", QuestCell(kEndCellH), cellX, cellY, error)) return QN_FAIL;
    Surface sign = DoneSign();
    const int signX = cellX + kCellW - sign.Width(), signY = cellY + kEndCellH - sign.Height();
    if (folder.Add("end/complete", std::move(sign), signX, signY, error)) return QN_FAIL;

    // The score and the crystals earned, side by side.
    const int rowY = 516, rowH = 54, plateW = 284;
    const int scoreX = kWellX, gemsX = kWellX + kWellW - plateW;
    if (gui::AddShadowed(
            folder, "end/score", scoreX, rowY, plateW, rowH,
            [&](cairo_t* cr, double x, double y) {
                gui::Well(cr, x, y, plateW, rowH, kRadiusMedium);
                Star(cr, x + 28, y + rowH / 2.0, 20);
            },
            error))
        return QN_FAIL;
    if (AddTextPlace(folder, "end/score_txt", scoreX + 52, rowY + 6, 96, rowH - 12, error)) return QN_FAIL;
    if (AddTextPlace(folder, "end/score_count", scoreX + 158, rowY + 6, plateW - 168, rowH - 12, error)) return QN_FAIL;
    if (gui::AddShadowed(
            folder, "end/gems", gemsX, rowY, plateW, rowH,
            [&](cairo_t* cr, double x, double y) {
                gui::Well(cr, x, y, plateW, rowH, kRadiusMedium);
                art::Crystal(cr, x + 28, y + rowH / 2.0, 18);
            },
            error))
        return QN_FAIL;
    if (AddTextPlace(folder, "end/gems_txt", gemsX + 50, rowY + 6, 140, rowH - 12, error)) return QN_FAIL;
    if (AddTextPlace(folder, "end/gems_count", gemsX + 198, rowY + 6, plateW - 208, rowH - 12, error)) return QN_FAIL;

    // Menu, next and restart, each pair around the panel's middle: a lost
    // level shows no next button, and its two still stand centred.
    const gui::FaceNames menu{"menu_in", "menu_ac", "menu_sh"}, restart{"restart_in", "restart_ac", "restart_sh"},
        next{"next_in", "next_ac", "next_sh"};
    constexpr int kSideW = 120, kNextW = 150, kGap = 47;
    constexpr int kNextX = kPanelX + (kPanelW - kNextW) / 2;
    if (AddButton(folder, "end/menu", PillButton(kSideW, 64, palette::kTeal, SymbolHome), kNextX - kGap - kSideW,
                  kButtonsY - 32, error, menu))
        return QN_FAIL;
    if (AddButton(folder, "end/restart", PillButton(kSideW, 64, palette::kTeal, SymbolRestart), kNextX + kNextW + kGap,
                  kButtonsY - 32, error, restart))
        return QN_FAIL;
    return AddButton(folder, "end/next", PillButton(kNextW, 72, palette::kAccent, SymbolPlay), kNextX, kButtonsY - 36,
                     error, next);
}

}  // namespace

QNResultEnum BuildStartEnd(const std::string& data, std::string& error) {
    LayerFolder folder;
    if (gui::AddPanel(folder, "back", kPanelX, kPanelY, kPanelW, kPanelH, error)) return QN_FAIL;
    if (gui::AddRibbon(folder, "title", 512, kTitleY, 480, error)) return QN_FAIL;
    if (AddTextPlace(folder, "start/title_txt", 332, kTitleY - 25, 360, 50, error)) return QN_FAIL;
    if (AddStart(folder, error)) return QN_FAIL;
    if (AddEnd(folder, error)) return QN_FAIL;
    return folder.Write(data + "/gui/start_end", error);
}

}  // namespace tools
