// "data/gui/level_select": the level map. A large panel with the chapter's
// picture on top (the cluster's own landscape, as its levels' background
// shows it), the title ribbon and the star count under it, the grid of 20
// level buttons (7 columns, 3 rows) and the arrows either side, the menu and
// upgrades buttons along the bottom edge. The grid's area is the lock
// overlay's rectangle, and one sample level button stands at the place of
// the first: the map lays out the grid from the two.
#include <cmath>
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

// The panel reaches up to just below the screen's top: the map opens over
// the main menu, whose logo stands at the top, and none of it may peek out
// above the panel.
constexpr int kPanelX = 24, kPanelY = 4, kPanelW = 976, kPanelH = 696;
constexpr int kPictureX = 232, kPictureY = 40, kPictureW = 560, kPictureH = 172;
constexpr int kBandY = 214;  // the middle of the title band
// The grid's area, and the first button's face in it.
constexpr int kGridX = 112, kGridY = 262, kGridW = 800, kGridH = 380;
constexpr int kFace = 84;
// The map spaces the rows from the sample's picture (face and shadow)
// down to its stars' plate, so the picture's top stays inside the area.
constexpr int kFaceX = kGridX + 64 - kFace / 2, kFaceY = kGridY + 16;
constexpr Color kLevelFace = Rgb(0x2E9BC8);

// The chapter's picture: its landscape in a rounded frame.
Surface ChapterPicture(int cluster) {
    const Surface land = ClusterLandscape(cluster);
    const double scale = static_cast<double>(kPictureW) / land.Width();
    // The band that shows the horizon and the ground before it.
    const double top = land.Height() * scale - kPictureH - 6;
    return gui::ShadowedBox(kPictureW, kPictureH, [&](cairo_t* cr, double x, double y) {
        RoundedRectPath(cr, x, y, kPictureW, kPictureH, kRadiusMedium);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y - top);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, land.Get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        // Light from the top left over the glass of the frame.
        cairo_pattern_t* sheen = cairo_pattern_create_linear(x, y, x + kPictureW * 0.4, y + kPictureH);
        cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, sheen);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(sheen);
        cairo_restore(cr);
        cairo_set_line_width(cr, 2 * kOutlineThick);
        SetSource(cr, palette::kPanelOutline);
        cairo_stroke(cr);
    });
}

// The plate under a level button with three star sockets.
constexpr int kStarBackW = 92, kStarBackH = 30;
constexpr double kSmallStar = 12;
double StarX(int i) { return kStarBackW / 2.0 + (i - 1) * 27; }

Surface StarBack() {
    Surface plate(kStarBackW, kStarBackH);
    Canvas canvas(plate);
    RoundedRectPath(canvas, 1.5, 1.5, kStarBackW - 3, kStarBackH - 3, (kStarBackH - 3) / 2.0);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kStarBackH);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.36, 0.22, 0.13);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.50, 0.32, 0.18);
    FillWithOutline(canvas, fill, palette::kPanelOutline, kOutlineThin);
    cairo_pattern_destroy(fill);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(canvas);
        StarPath(canvas, StarX(i), kStarBackH / 2.0 + 0.5, kSmallStar - 1.5, (kSmallStar - 1.5) * 0.48);
        cairo_set_source_rgba(canvas, 0.22, 0.13, 0.07, 0.7);
        cairo_fill(canvas);
    }
    return plate;
}

QNResultEnum AddLevelButton(LayerFolder& folder, std::string& error) {
    const double radius = kRadiusLarge;
    ButtonFaces open = PillButton(kFace, kFace, kLevelFace, nullptr, radius);
    ButtonFaces locked = PillButton(kFace, kFace, palette::kDisabled, nullptr, radius);
    const int margin = ShadowMargin();
    const int x = kFaceX - margin, y = kFaceY - margin;
    if (folder.Add("level/in", std::move(open.in), x, y, error)) return QN_FAIL;
    if (folder.Add("level/ac", std::move(open.ac), x, y, error)) return QN_FAIL;
    if (folder.Add("level/sh", std::move(open.sh), x, y, error)) return QN_FAIL;
    if (folder.Add("level/locked", std::move(locked.in), x, y, error)) return QN_FAIL;
    // The padlock hangs on the face's upper right corner, above the
    // number's top, clear of two digits and of their outline.
    const int lock = 30;
    Surface padlock = gui::Shadowed(lock + 2 * margin, lock + 2 * margin, [&](cairo_t* cr, double cx, double cy) {
        Padlock(cr, cx, cy, lock, Rgb(0xE0A93A));
    });
    if (gui::AddCentred(folder, "level/lock", std::move(padlock), kFaceX + kFace - 6, kFaceY + 2, error))
        return QN_FAIL;
    // The stars' plate overlaps the face's lower edge.
    const int backX = kFaceX + (kFace - kStarBackW) / 2, backY = kFaceY + kFace - 12;
    if (folder.Add("level/star_back", StarBack(), backX, backY, error)) return QN_FAIL;
    for (int i = 0; i < 3; ++i) {
        const int side = static_cast<int>(2 * kSmallStar) + 2;
        Surface star(side, side);
        {
            Canvas canvas(star);
            Star(canvas, side / 2.0, side / 2.0, kSmallStar);
        }
        const int cx = backX + static_cast<int>(StarX(i)), cy = backY + kStarBackH / 2;
        if (gui::AddCentred(folder, "level/star" + std::to_string(i + 1), std::move(star), cx, cy, error))
            return QN_FAIL;
    }
    return QN_OK;
}

// The veil over a locked chapter's grid, with a large padlock over the
// text's place.
Surface LockVeil() {
    Surface veil(kGridW, kGridH);
    Canvas canvas(veil);
    cairo_t* cr = canvas;
    RoundedRectPath(cr, 1, 1, kGridW - 2, kGridH - 2, kRadiusLarge);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, 0, kGridH);
    cairo_pattern_add_color_stop_rgba(glass, 0, 0.12, 0.15, 0.28, 0.72);
    cairo_pattern_add_color_stop_rgba(glass, 1, 0.08, 0.10, 0.20, 0.80);
    FillWithOutline(cr, glass, Rgb(0x5A6488), kOutlineThin);
    cairo_pattern_destroy(glass);
    cairo_new_path(cr);
    const int lock = 120;
    Surface padlock = gui::Shadowed(lock + 2 * ShadowMargin(), lock + 2 * ShadowMargin(),
                                    [&](cairo_t* c, double cx, double cy) { Padlock(c, cx, cy, lock, Rgb(0xE0A93A)); });
    cairo_set_source_surface(cr, padlock.Get(), (kGridW - padlock.Width()) / 2.0, 40);
    cairo_paint(cr);
    return veil;
}

}  // namespace

QNResultEnum BuildLevelSelect(const std::string& data, std::string& error) {
    LayerFolder folder;
    if (gui::AddPanel(folder, "back", kPanelX, kPanelY, kPanelW, kPanelH, error)) return QN_FAIL;
    const int margin = ShadowMargin();
    for (int cluster = 1; cluster <= 8; ++cluster) {
        if (folder.Add("pictures/chapter_" + std::to_string(cluster), ChapterPicture(cluster), kPictureX - margin,
                       kPictureY - margin, error))
            return QN_FAIL;
    }
    if (gui::AddRibbon(folder, "title", 512, kBandY, 440, error)) return QN_FAIL;
    if (AddTextPlace(folder, "chapter_title", 352, kBandY - 23, 320, 44, error)) return QN_FAIL;
    const int starsX = 806, starsW = 166, starsH = 54;
    if (gui::AddShadowed(
            folder, "stars", starsX, kBandY - starsH / 2, starsW, starsH,
            [&](cairo_t* cr, double x, double y) {
                Panel(cr, x, y, starsW, starsH, kRadiusMedium, false);
                Star(cr, x + 30, y + starsH / 2.0, 20);
            },
            error))
        return QN_FAIL;
    if (AddTextPlace(folder, "1_60", starsX + 56, kBandY - 22, 104, 44, error)) return QN_FAIL;

    // The buttons along the lower edge carry their captions; the arrows
    // stand either side of the grid.
    const int bottom = kPanelY + kPanelH;
    if (AddButton(folder, "menu", PillButton(220, 64, palette::kTeal, nullptr), 190, bottom - 32, error))
        return QN_FAIL;
    if (AddButton(folder, "upgrades", PillButton(220, 64, palette::kAccent, nullptr), 614, bottom - 32, error))
        return QN_FAIL;
    const int arrow = 64, arrowY = kGridY + kGridH / 2 - arrow / 2;
    if (AddButton(
            folder, "arrow_left",
            PillButton(arrow, arrow, palette::kAccent,
                       [](cairo_t* cr, double cx, double cy, double size) { SymbolArrow(cr, cx, cy, size, true); }),
            (kPanelX + kGridX) / 2 - arrow / 2, arrowY, error))
        return QN_FAIL;
    if (AddButton(
            folder, "arrow_right",
            PillButton(arrow, arrow, palette::kAccent,
                       [](cairo_t* cr, double cx, double cy, double size) { SymbolArrow(cr, cx, cy, size, false); }),
            (kGridX + kGridW + kPanelX + kPanelW) / 2 - arrow / 2, arrowY, error))
        return QN_FAIL;

    if (folder.Add("lock_back", LockVeil(), kGridX, kGridY, error)) return QN_FAIL;
    if (AddTextPlace(folder, "unlock_txt", kGridX + 100, kGridY + 190, kGridW - 200, 120, error)) return QN_FAIL;
    if (AddLevelButton(folder, error)) return QN_FAIL;
    return folder.Write(data + "/gui/level_select", error);
}

}  // namespace tools
