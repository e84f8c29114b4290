// "data/gui/tutorial": the tutorial's panel with its ribbon, the plate of
// the step counter, the picture's frame and the back and next buttons; and
// the ten pictures, each showing what its lesson's level has, with the
// board's own chips, bonus chips and figure panel. Every lesson comes on a
// level of three chip colours played in moves, so no picture shows a
// fourth colour, a clock or the slot machine:
//   pic1  level 1: a path over three chips of one colour
//   pic2  level 1: a long path, its chips bursting as it is released
//   pic3  level 2: the quest of one colour filling, the moves on the bar
//   pic4  level 5: a path tracing an L-shape, which lights one square of
//         its panel; the panel's last square lit, the last chip of that
//         path becomes a chain lightning
//   pic5  level 6: a bonus chip taken into a path of any colour
//   pic6  level 6: the lightning set off, clearing the cross a new
//         player's lightning clears (the shop's first level), with chips
//         left beyond its ends
//   pic7  level 15: the quest to set off chain lightnings, and the full
//         L-shape panel that gives them
//   pic8  level 15: a chain lightning striking its cross, then a second on
//         a random chip
//   pic9  level 16: crystals buying the lightning upgrade
//   pic10 the shop: drag the strip, press plus
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Game/Play/hud/ShapePanel.h"
#include "tools/databuild/Bolt.h"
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

constexpr double kPi = 3.14159265358979323846;
// The panel stands as high as the shop's, its ribbon over the shop's, and
// reaches below the shop's done button, so that over the shop the tutorial
// covers the shop's title and buttons; its own buttons sit in its lower
// corners, clear of the shop's.
constexpr int kPanelX = 212, kPanelY = 44, kPanelW = 600, kPanelH = 716;
constexpr int kPicW = 400, kPicH = 250, kPicX = 312, kPicY = 150;

// --- The pictures' pieces ---------------------------------------------------

// A board of cells in a picture, its top-left cell's corner at (x, y).
struct Board {
    double x, y, cell;
    int cols, rows;
    double Cx(int c) const { return x + (c + 0.5) * cell; }
    double Cy(int r) const { return y + (r + 0.5) * cell; }
};

using Cell = std::pair<int, int>;  // column, row

void DrawBoard(cairo_t* cr, const Board& b) {
    RoundedRectPath(cr, b.x - 6, b.y - 6, b.cols * b.cell + 12, b.rows * b.cell + 12, kRadiusMedium);
    cairo_set_source_rgba(cr, 0.10, 0.14, 0.28, 0.55);
    cairo_fill(cr);
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            RoundedRectPath(cr, b.x + c * b.cell + 2, b.y + r * b.cell + 2, b.cell - 4, b.cell - 4, kRadiusSmall);
            cairo_set_source_rgba(cr, 1, 1, 1, (r + c) % 2 ? 0.10 : 0.16);
            cairo_fill(cr);
        }
    }
}

// A chip with the soft shadow it has on the board.
void DrawChip(cairo_t* cr, double cx, double cy, double radius,
              const std::function<void(cairo_t*, double, double, double)>& chip) {
    cairo_save(cr);
    cairo_translate(cr, cx + 2.5, cy + 3.5);
    cairo_scale(cr, radius, radius * 0.92);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* shadow =
        cairo_pattern_create_radial(cx + 2.5, cy + 3.5, radius * 0.6, cx + 2.5, cy + 3.5, radius * 1.05);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.32);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    chip(cr, cx, cy, radius);
}

void PlainChip(cairo_t* cr, double cx, double cy, double radius, int colour) {
    DrawChip(cr, cx, cy, radius, [colour](cairo_t* c, double x, double y, double r) { art::Chip(c, colour, x, y, r); });
}

void BonusChip(cairo_t* cr, double cx, double cy, double radius, art::BonusKind kind) {
    DrawChip(cr, cx, cy, radius,
             [kind](cairo_t* c, double x, double y, double r) { art::BonusChip(c, kind, x, y, r); });
}

// Fills the board with chips of the grid's colours (-1: none).
void FillBoard(cairo_t* cr, const Board& b, const std::vector<std::vector<int>>& colours) {
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.cols; ++c)
            if (colours[r][c] >= 0) PlainChip(cr, b.Cx(c), b.Cy(r), b.cell * 0.42, colours[r][c]);
}

// The glow of a selected chip, drawn under it.
void Selected(cairo_t* cr, double cx, double cy, double radius) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, radius * 0.7, cx, cy, radius * 1.35);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.4, 0);
    cairo_arc(cr, cx, cy, radius * 1.35, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// The path through cell centres: a warm glowing line with round joins.
void PathLine(cairo_t* cr, const Board& b, const std::vector<Cell>& cells) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (size_t i = 0; i < cells.size(); ++i) {
        const double x = b.Cx(cells[i].first), y = b.Cy(cells[i].second);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_set_line_width(cr, b.cell * 0.3);
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.45);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, b.cell * 0.1 + 2 * kOutlineThin);
    SetSource(cr, WithAlpha(palette::kSymbolOutline, 0.8));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, b.cell * 0.1);
    SetSource(cr, Lighten(palette::kAccent, 0.35));
    cairo_stroke(cr);
    // A bead on every chip of the path.
    for (const Cell& c : cells) {
        cairo_arc(cr, b.Cx(c.first), b.Cy(c.second), b.cell * 0.11, 0, 2 * kPi);
        FillWithOutline(cr, Lighten(palette::kAccent, 0.55), palette::kSymbolOutline, kOutlineThin);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

// The pointer, its tip at (x, y).
void DrawPointer(cairo_t* cr, double x, double y, double scale = 1.6) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // Its shadow, then the arrow.
    cairo_save(cr);
    cairo_translate(cr, 2.5, 3.5);
    art::PointerPath(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    art::Pointer(cr);
    cairo_restore(cr);
}

// A bold curved arrow from one point to another, bending to the side.
void BigArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double bend) {
    cairo_save(cr);
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    const double nx = -dy / length, ny = dx / length;
    const double mx = (x0 + x1) / 2 + nx * bend, my = (y0 + y1) / 2 + ny * bend;
    // The shaft stops short of the head.
    const double tx = x1 - mx, ty = y1 - my, tl = std::hypot(tx, ty);
    const double ux = tx / tl, uy = ty / tl;
    const double head = 22;
    const double sx = x1 - ux * head * 0.8, sy = y1 - uy * head * 0.8;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, sx, sy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 12 + 2 * kOutlineThin);
    SetSource(cr, palette::kSymbolOutline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 12);
    SetSource(cr, Lighten(palette::kAccent, 0.2));
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - ux * head - uy * head * 0.7, y1 - uy * head + ux * head * 0.7);
    cairo_line_to(cr, x1 - ux * head + uy * head * 0.7, y1 - uy * head - ux * head * 0.7);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillWithOutline(cr, Lighten(palette::kAccent, 0.2), palette::kSymbolOutline, kOutlineThin);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// A figure panel's slot with the four squares of a figure kind lit (count
// of them) and its meter's pips.
void FigureSlot(cairo_t* cr, double x, double y, double w, double h, const int (*cells)[2], int lit, const Color& tint,
                int pips, bool glow) {
    if (glow) {
        cairo_pattern_t* halo =
            cairo_pattern_create_radial(x + w / 2, y + h / 2, h * 0.3, x + w / 2, y + h / 2, w * 0.75);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.95, 0.6, 0.8);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.9, 0.5, 0);
        cairo_arc(cr, x + w / 2, y + h / 2, w * 0.75, 0, 2 * kPi);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    Panel(cr, x, y, w, h, kRadiusMedium, false);
    gui::Well(cr, x + 8, y + 8, w - 16, h - 16, kRadiusSmall);
    const double square = 26;
    const double gx = x + 22, gy = y + 18;
    for (int j = 0; j < 4; ++j) {
        const double cx = gx + cells[j][0] * (square + 2) + square / 2,
                     cy = gy + cells[j][1] * (square + 2) + square / 2;
        if (j < lit) {
            Gem(cr, GemShape::kSquare, tint, cx, cy, square / 2 + 1);
        } else {
            RoundedRectPath(cr, cx - square / 2 + 2, cy - square / 2 + 2, square - 4, square - 4, 4);
            cairo_set_source_rgba(cr, 0.5, 0.35, 0.2, 0.25);
            cairo_fill(cr);
        }
    }
    // The meter along the bottom.
    const double trackY = y + h - 28, trackX = x + 20, trackW = w - 40;
    RoundedRectPath(cr, trackX, trackY, trackW, 16, 8);
    SetSource(cr, Darken(palette::kPanel, 0.3));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        const double px = trackX + trackW * (i + 1) / 4.0;
        if (i < pips) {
            Gem(cr, GemShape::kRound, tint, px, trackY + 8, 7);
        } else {
            cairo_arc(cr, px, trackY + 8, 5, 0, 2 * kPi);
            SetSource(cr, Darken(palette::kPanel, 0.45));
            cairo_fill(cr);
        }
    }
}

constexpr int kFigureL[4][2] = {{0, 0}, {0, 1}, {1, 1}, {2, 1}};

// The picture's ground: the first chapter's meadow, calm behind the
// board, in a rounded frame.
Surface Picture(const Surface& land, const std::function<void(cairo_t*)>& paint) {
    Surface picture(kPicW, kPicH);
    Canvas canvas(picture);
    cairo_t* cr = canvas;
    RoundedRectPath(cr, 0, 0, kPicW, kPicH, kRadiusMedium);
    cairo_clip(cr);
    cairo_save(cr);
    const double scale = static_cast<double>(kPicH) / land.Height() * 1.15;
    cairo_translate(cr, -(land.Width() * scale - kPicW) / 2, -(land.Height() * scale - kPicH) * 0.6);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, land.Get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // A light veil keeps the ground calm.
    cairo_rectangle(cr, 0, 0, kPicW, kPicH);
    cairo_set_source_rgba(cr, 1, 0.98, 0.92, 0.25);
    cairo_fill(cr);
    paint(cr);
    cairo_reset_clip(cr);
    RoundedRectPath(cr, 1.5, 1.5, kPicW - 3, kPicH - 3, kRadiusMedium);
    cairo_set_line_width(cr, 3);
    SetSource(cr, palette::kPanelOutline);
    cairo_stroke(cr);
    return picture;
}

void Burst(cairo_t* cr, double cx, double cy, double radius) {
    Twinkle(cr, cx, cy, radius, Rgb(0xFFF2A8));
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 + 0.3;
        cairo_arc(cr, cx + std::cos(a) * radius * 0.9, cy + std::sin(a) * radius * 0.9, 2.5, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.9);
        cairo_fill(cr);
    }
}

// --- The ten pictures -------------------------------------------------------

// The lessons' levels have three chip colours: red, blue and green here
// (the game draws a level's colours at random), yellow where the level
// asks for yellow chips.
constexpr int kRed = 0, kBlue = 1, kGreen = 2, kYellow = 3;

Surface PathOfThree(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const Board b{70, 48, 52, 5, 3};
        DrawBoard(cr, b);
        const std::vector<std::vector<int>> grid = {{kBlue, kRed, kGreen, kBlue, kGreen},
                                                    {kGreen, kRed, kRed, kBlue, kBlue},
                                                    {kBlue, kGreen, kGreen, kRed, kGreen}};
        const std::vector<Cell> path = {{1, 0}, {1, 1}, {2, 1}};
        for (const Cell& c : path) Selected(cr, b.Cx(c.first), b.Cy(c.second), b.cell * 0.42);
        FillBoard(cr, b, grid);
        PathLine(cr, b, path);
        DrawPointer(cr, b.Cx(2) + 4, b.Cy(1) + 4);
    });
}

Surface LongPath(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const Board b{70, 48, 52, 5, 3};
        DrawBoard(cr, b);
        std::vector<std::vector<int>> grid = {{kBlue, kBlue, kRed, kGreen, kRed},
                                              {kGreen, kBlue, kGreen, kBlue, kRed},
                                              {kGreen, kBlue, kBlue, kBlue, kGreen}};
        const std::vector<Cell> path = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}};
        // Released: the first chips of the path burst, the rest glow.
        for (size_t i = 3; i < path.size(); ++i) Selected(cr, b.Cx(path[i].first), b.Cy(path[i].second), b.cell * 0.42);
        for (size_t i = 0; i < 3; ++i) grid[path[i].second][path[i].first] = -1;
        FillBoard(cr, b, grid);
        PathLine(cr, b, std::vector<Cell>(path.begin() + 3, path.end()));
        for (size_t i = 0; i < 3; ++i) Burst(cr, b.Cx(path[i].first), b.Cy(path[i].second), b.cell * 0.45);
        // Released: the pointer lifts away from the path's end.
        DrawPointer(cr, b.Cx(3) + 30, b.Cy(1) - 20);
    });
}

// The limit bar of a moves level with its plate, the moves left on it.
void MovesBar(cairo_t* cr, double x, double y, double w, double h, double plateY, const std::u32string& moves) {
    RoundedRectPath(cr, x, y, w, h, w / 2);
    FillWithOutline(cr, Rgb(0x2B3550), palette::kPanelOutline, kOutlineThick);
    cairo_new_path(cr);
    RoundedRectPath(cr, x + 7, plateY, w - 14, y + h - plateY - 6, (w - 14) / 2.0);
    SetSource(cr, Lighten(palette::kTeal, 0.25));
    cairo_fill(cr);
    PillFace(cr, x - 16, plateY - 17, w + 32, 34, palette::kAccent, false);
    std::string error;
    if (AppendCentredTextPath(cr, GameFontFace(), moves, 22, x + w / 2, plateY + 8, 1, error) == QN_OK) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, 3);
    }
    cairo_new_path(cr);
}

// A line of the quest panel as the level shows it: the icon in its round
// well and the count on its plate.
void PanelQuest(cairo_t* cr, double x, double y, const std::function<void(cairo_t*, double, double)>& icon,
                const std::u32string& count) {
    const double w = 200, h = 76;
    Panel(cr, x, y, w, h, kRadiusMedium, false);
    gui::DimWell(cr, x + 10, y + 9, 58, 58, 29);
    icon(cr, x + 39, y + 38);
    gui::DimWell(cr, x + 78, y + 16, w - 90, 44, kRadiusSmall);
    std::string error;
    if (AppendCentredTextPath(cr, GameFontFace(), count, 20, x + 78 + (w - 90) / 2, y + 45, 1, error) == QN_OK) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        FillWithOutline(cr, palette::kSymbol, palette::kSymbolOutline, 3);
    }
    cairo_new_path(cr);
}

Surface Quests(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        // The quest: red chips, some collected.
        auto chip = [](cairo_t* c, double x, double y) { art::Chip(c, kRed, x, y, 24); };
        PanelQuest(cr, 40, 40, chip, U"12/37");
        // A path of red chips sends its chips to the quest.
        const Board b{44, 176, 44, 4, 1};
        DrawBoard(cr, b);
        const std::vector<std::vector<int>> grid = {{kRed, kRed, kRed, kBlue}};
        const std::vector<Cell> path = {{0, 0}, {1, 0}, {2, 0}};
        for (const Cell& c : path) Selected(cr, b.Cx(c.first), b.Cy(c.second), b.cell * 0.42);
        FillBoard(cr, b, grid);
        PathLine(cr, b, path);
        BigArrow(cr, 196, 170, 176, 124, 14);
        // The moves counted down on the bar.
        MovesBar(cr, 316, 34, 34, 190, 120, U"29");
        BigArrow(cr, 276, 64, 276, 196, 0);
    });
}

// A cell of a board lit under its chip, as the board lights a figure's
// cells while the path traces it.
void LitCell(cairo_t* cr, const Board& b, const Cell& c) {
    RoundedRectPath(cr, b.x + c.first * b.cell + 2, b.y + c.second * b.cell + 2, b.cell - 4, b.cell - 4, kRadiusSmall);
    FillWithOutline(cr, Rgb(0xFFD166, 0.75), Darken(Rgb(0xFFD166), 0.35), kOutlineThin);
    cairo_new_path(cr);
}

// A small L-shape of four squares, its top left at (x, y): one more
// figure traced.
void SmallFigure(cairo_t* cr, double x, double y) {
    const double square = 8;
    for (const auto& c : kFigureL) {
        RoundedRectPath(cr, x + c[0] * (square + 1), y + c[1] * (square + 1), square, square, 2);
        FillWithOutline(cr, palette::kTeal, Darken(palette::kTeal, 0.4), 1);
        cairo_new_path(cr);
    }
}

// The lesson in four steps, clockwise: the path traces an L-shape; the L
// lights one square of its panel; more L-shapes light the rest, one each;
// the path that lit the last square leaves a chain lightning on its last
// chip.
Surface TraceFigure(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const LessonFigure lesson = TutorialFigure();
        const Board b{18, 16, 40, 4, 3};
        DrawBoard(cr, b);
        const std::vector<std::vector<int>> grid = {
            {kGreen, kBlue, kRed, kBlue}, {kGreen, kGreen, kGreen, kRed}, {kBlue, kRed, kBlue, kGreen}};
        for (const Cell& c : lesson.path) LitCell(cr, b, c);
        FillBoard(cr, b, grid);
        PathLine(cr, b, lesson.path);
        DrawPointer(cr, b.Cx(lesson.path.back().first) + 4, b.Cy(lesson.path.back().second) + 4);

        // The panel as the figure panel shows it: the L's outline, the
        // squares lit, and the chain lightning it gives beside them.
        const double panelX = 236, panelW = 150, panelH = 100;
        auto panel = [&](double y, int lit, bool full) {
            FigureSlot(cr, panelX, y, panelW, panelH, kFigureL, lit, palette::kTeal, 0, full);
            BonusChip(cr, panelX + panelW - 28, y + 34, 15, art::BonusKind(lesson.bonus - 1));
        };
        BigArrow(cr, 186, 70, 226, 52, -10);
        panel(6, lesson.litAfterPath, false);
        // The panel's other squares: an L-shape each.
        BigArrow(cr, 284, 108, 284, 142, 0);
        for (int i = 0; i < lesson.squares - lesson.litAfterPath; ++i) SmallFigure(cr, 300 + i * 30, 116);
        panel(144, lesson.litWhenFull, true);

        // The last L's path: its chips taken, its last one a chain lightning.
        BigArrow(cr, 228, 196, 166, 200, 10);
        const Board last{44, 170, 34, 3, 2};
        DrawBoard(cr, last);
        const Cell bonusAt = lesson.bonusPath.back();
        for (int r = 0; r < last.rows; ++r) {
            for (int c = 0; c < last.cols; ++c) {
                const Cell cell{c, r};
                const bool taken =
                    std::find(lesson.bonusPath.begin(), lesson.bonusPath.end(), cell) != lesson.bonusPath.end();
                if (!taken) PlainChip(cr, last.Cx(c), last.Cy(r), 14, (c + r) % 2 ? kRed : kBlue);
            }
        }
        PathLine(cr, last, lesson.bonusPath);
        for (const Cell& c : lesson.bonusPath)
            if (c != bonusAt) Burst(cr, last.Cx(c.first), last.Cy(c.second), last.cell * 0.45);
        Selected(cr, last.Cx(bonusAt.first), last.Cy(bonusAt.second), 15);
        BonusChip(cr, last.Cx(bonusAt.first), last.Cy(bonusAt.second), 15, art::BonusKind(lesson.bonus - 1));
        Twinkle(cr, last.Cx(bonusAt.first) + 14, last.Cy(bonusAt.second) - 14, 10, Rgb(0xFFF2A8));
    });
}

// A board of three colours with a lightning in its middle row.
const std::vector<std::vector<int>> kLightningGrid = {
    {kRed, kGreen, kBlue, kRed, kGreen}, {kBlue, kBlue, -1, kBlue, kBlue}, {kGreen, kRed, kGreen, kGreen, kRed}};

Surface BonusInPath(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const Board b{70, 48, 52, 5, 3};
        DrawBoard(cr, b);
        // Blue chips on either side of the lightning: the path takes it.
        const std::vector<Cell> path = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
        for (const Cell& c : path) Selected(cr, b.Cx(c.first), b.Cy(c.second), b.cell * 0.42);
        FillBoard(cr, b, kLightningGrid);
        BonusChip(cr, b.Cx(2), b.Cy(1), b.cell * 0.42, art::BonusKind::kLightning);
        PathLine(cr, b, path);
        DrawPointer(cr, b.Cx(4) + 4, b.Cy(1) + 4);
    });
}

// The bolts of a lightning's cross from a cell, each arm as far as its
// cells (right, down, left, up); an arm of none gets no bolt.
void Cross(cairo_t* cr, const Board& b, const Cell& at, const int (&arms)[4], uint32_t seed) {
    const double x = b.Cx(at.first), y = b.Cy(at.second);
    auto reach = [&](int arm) { return (arm + 0.4) * b.cell; };
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    if (arms[0] > 0) Bolt(cr, x, y, x + reach(arms[0]), y, 2 + arms[0], 10, seed, 1.1);
    if (arms[2] > 0) Bolt(cr, x, y, x - reach(arms[2]), y, 2 + arms[2], 10, seed + 2, 1.1);
    if (arms[3] > 0) Bolt(cr, x, y, x, y - reach(arms[3]), 2 + arms[3], 10, seed + 4, 1.1);
    if (arms[1] > 0) Bolt(cr, x, y, x, y + reach(arms[1]), 2 + arms[1], 10, seed + 6, 1.1);
    cairo_restore(cr);
}

void Cross(cairo_t* cr, const Board& b, const Cell& at, int arm, uint32_t seed) {
    const int arms[4] = {arm, arm, arm, arm};
    Cross(cr, b, at, arms, seed);
}

// The lesson's lightning board: the first picture's board in the middle of
// a larger one, so that chips stay beyond the ends of the cross.
constexpr int kLessonCols = 7, kLessonRows = 5;
const std::vector<std::vector<int>> kLessonGrid = {{kGreen, kRed, kBlue, kRed, kGreen, kBlue, kRed},
                                                   {kBlue, kRed, kGreen, kBlue, kRed, kGreen, kRed},
                                                   {kGreen, kBlue, kBlue, -1, kBlue, kBlue, kRed},
                                                   {kRed, kGreen, kRed, kGreen, kGreen, kRed, kBlue},
                                                   {kBlue, kGreen, kRed, kGreen, kBlue, kRed, kGreen}};

// The cell of a step of d cells from a cell along an arm (right, down,
// left, up).
Cell Step(const Cell& from, int arm, int d) {
    static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    return {from.first + dx[arm] * d, from.second + dy[arm] * d};
}

Surface LightningGoesOff(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const LessonLightning lightning = TutorialLightning();
        const Board b{53, 20, 42, lightning.cols, lightning.rows};
        const Cell at{lightning.col, lightning.row};
        DrawBoard(cr, b);
        // The cross it clears lights up under the chips; as on the board,
        // only its cells inside the board count.
        std::vector<Cell> cross = {at};
        for (int arm = 0; arm < 4; ++arm) {
            for (int d = 1; d <= lightning.arms[arm]; ++d) {
                const Cell c = Step(at, arm, d);
                if (c.first >= 0 && c.first < b.cols && c.second >= 0 && c.second < b.rows) cross.push_back(c);
            }
        }
        for (const Cell& c : cross) {
            RoundedRectPath(cr, b.x + c.first * b.cell + 2, b.y + c.second * b.cell + 2, b.cell - 4, b.cell - 4,
                            kRadiusSmall);
            FillWithOutline(cr, Rgb(0xFFD166, 0.75), Darken(Rgb(0xFFD166), 0.35), kOutlineThin);
            cairo_new_path(cr);
        }
        // Released: the path's chips (the first picture's row) are taken,
        // the cross's chips burst; the chips beyond its ends stay.
        std::vector<std::vector<int>> grid = kLessonGrid;
        std::vector<Cell> path;
        for (int c = at.first - 2; c <= at.first + 2; ++c) path.push_back({c, at.second});
        for (const Cell& c : path) grid[static_cast<std::size_t>(c.second)][static_cast<std::size_t>(c.first)] = -1;
        for (const Cell& c : cross) grid[static_cast<std::size_t>(c.second)][static_cast<std::size_t>(c.first)] = -1;
        FillBoard(cr, b, grid);
        Cross(cr, b, at, lightning.arms, 7);
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < b.cols; ++c)
                if (grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] < 0 && Cell{c, r} != at)
                    Burst(cr, b.Cx(c), b.Cy(r), b.cell * 0.45);
        BonusChip(cr, b.Cx(at.first), b.Cy(at.second), b.cell * 0.36, art::BonusKind::kLightning);
    });
}

Surface BonusQuest(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        // The quest: chain lightnings to set off, one done.
        auto chain = [](cairo_t* c, double x, double y) {
            art::BonusChip(c, art::BonusKind::kChainLightning, x, y, 24);
        };
        PanelQuest(cr, 100, 14, chain, U"1/4");
        // Where they come from: the L-shape's full panel.
        FigureSlot(cr, 28, 118, 128, 88, kFigureL, 4, palette::kTeal, 3, true);
        BigArrow(cr, 168, 162, 226, 162, -12);
        const Board b{240, 120, 42, 3, 2};
        DrawBoard(cr, b);
        PlainChip(cr, b.Cx(0), b.Cy(0), 17, kYellow);
        PlainChip(cr, b.Cx(1), b.Cy(0), 17, kRed);
        PlainChip(cr, b.Cx(2), b.Cy(0), 17, kBlue);
        PlainChip(cr, b.Cx(0), b.Cy(1), 17, kBlue);
        PlainChip(cr, b.Cx(2), b.Cy(1), 17, kYellow);
        Selected(cr, b.Cx(1), b.Cy(1), 19);
        BonusChip(cr, b.Cx(1), b.Cy(1), 18, art::BonusKind::kChainLightning);
        Twinkle(cr, b.Cx(1) + 16, b.Cy(1) - 16, 12, Rgb(0xFFF2A8));
    });
}

Surface ChainStrike(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const Board b{60, 26, 46, 6, 4};
        DrawBoard(cr, b);
        std::vector<std::vector<int>> grid = {{kYellow, kRed, kBlue, kYellow, kRed, kBlue},
                                              {kRed, -1, kYellow, kBlue, kBlue, kYellow},
                                              {kBlue, kYellow, kRed, kRed, -1, kRed},
                                              {kYellow, kBlue, kYellow, kBlue, kRed, kYellow}};
        // Its own cross first, then a second on a random chip.
        const std::vector<Cell> cleared = {{1, 0}, {1, 2}, {0, 1}, {2, 1}, {4, 1}, {4, 3}, {3, 2}, {5, 2}};
        for (const Cell& c : cleared) grid[static_cast<std::size_t>(c.second)][static_cast<std::size_t>(c.first)] = -1;
        FillBoard(cr, b, grid);
        cairo_save(cr);
        cairo_rectangle(cr, b.x - 6, b.y - 6, b.cols * b.cell + 12, b.rows * b.cell + 12);
        cairo_clip(cr);
        Cross(cr, b, {1, 1}, 1, 11);
        Cross(cr, b, {4, 2}, 1, 23);
        cairo_restore(cr);
        for (const Cell& c : cleared) Burst(cr, b.Cx(c.first), b.Cy(c.second), b.cell * 0.45);
        BonusChip(cr, b.Cx(1), b.Cy(1), b.cell * 0.36, art::BonusKind::kChainLightning);
        // The jump to the second strike.
        cairo_save(cr);
        const double dashes[] = {8.0, 6.0};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, b.Cx(1) + 10, b.Cy(1) - 14);
        cairo_curve_to(cr, b.Cx(2) + 20, b.y - 30, b.Cx(4) - 10, b.y - 10, b.Cx(4) - 4, b.Cy(2) - 18);
        cairo_set_source_rgba(cr, 1, 0.95, 0.6, 0.95);
        cairo_stroke(cr);
        cairo_restore(cr);
        Twinkle(cr, b.Cx(4), b.Cy(2), 16, Rgb(0xFFF2A8));
    });
}

Surface BuyUpgrade(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const double heap[][3] = {{70, 150, 20}, {104, 154, 22}, {86, 124, 20},
                                  {56, 176, 17}, {120, 180, 18}, {90, 184, 19}};
        for (const auto& c : heap) art::Crystal(cr, c[0], c[1], c[2]);
        BigArrow(cr, 142, 140, 196, 126, -16);
        // The lightning, which the level's quest sets off.
        art::UpgradeMedallion(cr, 1, 256, 100, 62, true);
        // The level reached: two of five dots, and the plus to buy the next.
        RoundedRectPath(cr, 176, 184, 142, 30, 15);
        FillWithOutline(cr, Rgb(0x5C3A20), palette::kPanelOutline, kOutlineThin);
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            if (i < 2) {
                Gem(cr, GemShape::kRound, palette::kGreen, 193 + i * 27, 199, 9);
            } else {
                cairo_arc(cr, 193 + i * 27, 199, 6, 0, 2 * kPi);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
                cairo_fill(cr);
            }
        }
        PillFace(cr, 324, 176, 46, 46, palette::kAccent, true);
        SymbolPlus(cr, 347, 198, 30);
        DrawPointer(cr, 350, 202);
    });
}

Surface ShopStrip(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        RoundedRectPath(cr, 20, 30, kPicW - 40, 150, kRadiusLarge);
        cairo_set_source_rgba(cr, 0.10, 0.14, 0.28, 0.5);
        cairo_fill(cr);
        art::UpgradeMedallion(cr, 0, 82, 105, 40, false);
        art::UpgradeMedallion(cr, 1, 318, 105, 40, false);
        art::UpgradeMedallion(cr, 6, 200, 105, 62, true);
        // Drag the strip either way.
        BigArrow(cr, 170, 214, 80, 214, 0);
        BigArrow(cr, 230, 214, 320, 214, 0);
        DrawPointer(cr, 196, 190);
    });
}

}  // namespace

LessonLightning TutorialLightning() {
    LessonLightning lightning;
    lightning.cols = kLessonCols;
    lightning.rows = kLessonRows;
    lightning.col = kLessonCols / 2;
    lightning.row = kLessonRows / 2;
    // As the board takes a cross: ring by ring of four, one cell further
    // each; what a ring leaves over goes in arms the board draws at random,
    // here in the board's order right, down, left, up.
    lightning.cells = std::atoi(UpgradeValues("lightning_val").at(0).c_str());
    for (int arm = 0; arm < 4; ++arm) lightning.arms[arm] = lightning.cells / 4 + (arm < lightning.cells % 4 ? 1 : 0);
    return lightning;
}

LessonFigure TutorialFigure() {
    LessonFigure lesson;
    // The L-shape of the panel's outline, traced from its top.
    for (const auto& c : kFigureL) lesson.path.push_back({c[0], c[1]});
    // One figure lights one square; the board's bonus comes with the last
    // of the panel's squares, on the last chip of that figure's path.
    lesson.squares = kFiguresPerBonus;
    lesson.litAfterPath = 1;
    lesson.litWhenFull = kFiguresPerBonus;
    lesson.bonusPath = lesson.path;
    // The L's bonus, the chain lightning, numbered from 1 in the art's order
    // of bonuses as the board numbers them.
    lesson.bonus = static_cast<int>(art::BonusKind::kChainLightning) + 1;
    return lesson;
}

QNResultEnum BuildTutorial(const std::string& data, std::string& error) {
    LayerFolder folder;
    const int margin = ShadowMargin();
    // The panel, its ribbon and the picture's frame, in one picture.
    const int top = kPanelY - gui::kRibbonPictureHeight / 2;
    Surface title(kPanelW + 2 * margin, kPanelY + kPanelH - top + 2 * margin);
    {
        Surface panel = gui::ShadowedBox(kPanelW, kPanelH, [&](cairo_t* cr, double x, double y) {
            Panel(cr, x, y, kPanelW, kPanelH);
            // The picture's sunken frame.
            gui::Well(cr, x + kPicX - kPanelX - 8, y + kPicY - kPanelY - 8, kPicW + 16, kPicH + 16);
        });
        Surface ribbon = gui::RibbonTitle(440);
        Canvas canvas(title);
        cairo_set_source_surface(canvas, panel.Get(), 0, kPanelY - top);
        cairo_paint(canvas);
        cairo_set_source_surface(canvas, ribbon.Get(), (title.Width() - ribbon.Width()) / 2.0, margin);
        cairo_paint(canvas);
    }
    if (folder.Add("title", std::move(title), kPanelX - margin, top - margin, error)) return QN_FAIL;
    // The lesson counter stands on the panel itself: the shop's page has no
    // counter, and a plate under it would show empty there.
    const int plateW = 200, plateH = 42, plateY = kPanelY + 48;
    if (folder.Add("tutor/levels_back", Surface(plateW, plateH), 512 - plateW / 2, plateY, error)) return QN_FAIL;
    if (AddTextPlace(folder, "tutor/tutor_title", 332, kPanelY - 25, 360, 50, error)) return QN_FAIL;
    if (AddTextPlace(folder, "tutor/step_1_10", 512 - plateW / 2 + 10, plateY + 2, plateW - 20, plateH - 4, error))
        return QN_FAIL;
    if (AddTextPlace(folder, "tutor/tutor_txt", kPanelX + 40, kPicY + kPicH + 16, kPanelW - 80, 138, error))
        return QN_FAIL;
    const int bottom = kPanelY + kPanelH;
    if (AddButton(
            folder, "buttons/back",
            PillButton(130, 64, palette::kTeal,
                       [](cairo_t* cr, double cx, double cy, double size) { SymbolArrow(cr, cx, cy, size, true); }),
            kPanelX + 28, bottom - 24 - 64, error))
        return QN_FAIL;
    if (AddButton(
            folder, "buttons/next",
            PillButton(150, 68, palette::kAccent,
                       [](cairo_t* cr, double cx, double cy, double size) { SymbolArrow(cr, cx, cy, size, false); }),
            kPanelX + kPanelW - 28 - 150, bottom - 22 - 68, error))
        return QN_FAIL;

    const Surface land = ClusterLandscape(1);
    Surface (*const pictures[10])(const Surface&) = {PathOfThree, LongPath,         Quests,     TraceFigure,
                                                     BonusInPath, LightningGoesOff, BonusQuest, ChainStrike,
                                                     BuyUpgrade,  ShopStrip};
    for (int i = 0; i < 10; ++i) {
        if (folder.Add("tutor/tutor_pics/pic" + std::to_string(i + 1), pictures[i](land), kPicX, kPicY, error))
            return QN_FAIL;
    }
    return folder.Write(data + "/gui/tutorial", error);
}

}  // namespace tools
