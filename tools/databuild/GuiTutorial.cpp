// "data/gui/tutorial": the tutorial's panel with its ribbon, the plate of
// the step counter, the picture's frame and the back and next buttons; and
// the ten pictures, each showing the move its page explains with the
// board's own chips, bonus chips, figures and slot machine:
//   pic1  a path over three chips of one colour
//   pic2  a long path, its chips bursting as it is released
//   pic3  the quests, done and to do, and the moves running down
//   pic4  a path tracing a figure, which flies to its panel below
//   pic5  a full figure panel turning a chip into a bonus chip
//   pic6  a bonus chip in a path, setting off its lightning
//   pic7  chips filling the slot machine's cells of their colours
//   pic8  the reels spinning for time, luck, points and crystals
//   pic9  crystals buying an upgrade
//   pic10 the shop: drag the strip, press plus
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// A quest cell as the start dialog shows it, with a tick when done.
void QuestCellPicture(cairo_t* cr, double x, double y, const std::function<void(cairo_t*, double, double)>& icon,
                      double done) {
    const double w = 80, h = 110;
    RoundedRectPath(cr, x, y, w, h, kRadiusMedium);
    FillWithOutline(cr, Lighten(palette::kPanel, 0.3), Lighten(palette::kPanelOutline, 0.1), kOutlineThin);
    cairo_new_path(cr);
    icon(cr, x + w / 2, y + 40);
    // How much is done, as a bar.
    RoundedRectPath(cr, x + 10, y + 82, w - 20, 12, 6);
    SetSource(cr, Darken(palette::kPanel, 0.3));
    cairo_fill(cr);
    if (done > 0) {
        RoundedRectPath(cr, x + 10, y + 82, (w - 20) * done, 12, 6);
        SetSource(cr, palette::kGreen);
        cairo_fill(cr);
    }
    if (done >= 1) {
        cairo_arc(cr, x + w - 6, y + 8, 15, 0, 2 * kPi);
        FillWithOutline(cr, palette::kGreen, Darken(palette::kGreen, 0.45), kOutlineThin);
        cairo_new_path(cr);
        SymbolCheck(cr, x + w - 6, y + 8, 18);
    }
}

// A slot machine column: its back tinted with the colour and the fill
// risen to the share.
void SlotColumn(cairo_t* cr, double x, double y, double w, double h, int colour, double share) {
    const Color color = art::kChips[colour].color;
    RoundedRectPath(cr, x, y, w, h, kRadiusSmall);
    FillWithOutline(cr, Mix(Darken(palette::kPanel, 0.15), color, 0.15), Darken(color, 0.3), kOutlineThin);
    cairo_new_path(cr);
    const double fillH = (h - 8) * share;
    RoundedRectPath(cr, x + 4, y + h - 4 - fillH, w - 8, fillH, kRadiusSmall - 2);
    cairo_pattern_t* glass = cairo_pattern_create_linear(x, 0, x + w, 0);
    const Color light = Lighten(color, 0.35), dark = Darken(color, 0.1);
    cairo_pattern_add_color_stop_rgb(glass, 0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(glass, 0.35, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(glass, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
    art::Chip(cr, colour, x + w / 2, y + h + 20, 15);
}

// A chip in flight: faint copies behind it along its way.
void FlyingChip(cairo_t* cr, double x0, double y0, double x1, double y1, int colour) {
    for (int i = 1; i <= 3; ++i) {
        const double t = 1 - i * 0.18;
        cairo_push_group(cr);
        art::Chip(cr, colour, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 16 - i);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45 - i * 0.12);
    }
    art::Chip(cr, colour, x1, y1, 16);
}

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

Surface PathOfThree(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const Board b{70, 48, 52, 5, 3};
        DrawBoard(cr, b);
        const std::vector<std::vector<int>> grid = {{1, 0, 2, 3, 1}, {2, 0, 0, 1, 3}, {3, 1, 2, 3, 2}};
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
        std::vector<std::vector<int>> grid = {{1, 1, 0, 2, 3}, {3, 1, 2, 1, 0}, {2, 1, 1, 1, 2}};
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

Surface Quests(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        auto chip = [](cairo_t* c, double x, double y) { art::Chip(c, 0, x, y, 24); };
        auto line = [](cairo_t* c, double x, double y) {
            for (int j = 0; j < 4; ++j) Gem(c, GemShape::kSquare, Rgb(0x4FA3FF), x - 24 + j * 16, y, 8.5);
        };
        auto bomb = [](cairo_t* c, double x, double y) { art::BonusChip(c, art::BonusKind::kBomb, x, y, 24); };
        QuestCellPicture(cr, 40, 70, chip, 1.0);
        QuestCellPicture(cr, 132, 70, line, 0.5);
        QuestCellPicture(cr, 224, 70, bomb, 0.2);
        // The moves running down: the limit bar with its plate.
        const double bx = 330, by = 44, bw = 34, bh = 170;
        RoundedRectPath(cr, bx, by, bw, bh, bw / 2);
        FillWithOutline(cr, Rgb(0x2B3550), palette::kPanelOutline, kOutlineThick);
        cairo_new_path(cr);
        RoundedRectPath(cr, bx + 7, by + bh * 0.55, bw - 14, bh * 0.45 - 6, (bw - 14) / 2.0);
        SetSource(cr, Lighten(palette::kTeal, 0.25));
        cairo_fill(cr);
        PillFace(cr, bx - 12, by - 16, bw + 24, 34, palette::kAccent, false);
        art::Clock(cr, bx + bw / 2, by + 1, 14);
    });
}

Surface TraceFigure(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const Board b{62, 14, 46, 6, 3};
        DrawBoard(cr, b);
        const std::vector<std::vector<int>> grid = {{3, 1, 2, 0, 1, 2}, {3, 3, 3, 2, 0, 1}, {1, 2, 0, 1, 3, 0}};
        const std::vector<Cell> path = {{0, 0}, {0, 1}, {1, 1}, {2, 1}};
        // The figure's cells light up under the chips.
        for (const Cell& c : path) {
            RoundedRectPath(cr, b.x + c.first * b.cell + 2, b.y + c.second * b.cell + 2, b.cell - 4, b.cell - 4,
                            kRadiusSmall);
            FillWithOutline(cr, Rgb(0xFFD166, 0.75), Darken(Rgb(0xFFD166), 0.35), kOutlineThin);
            cairo_new_path(cr);
        }
        FillBoard(cr, b, grid);
        PathLine(cr, b, path);
        DrawPointer(cr, b.Cx(2) + 4, b.Cy(1) + 4);
        FigureSlot(cr, 236, 158, 130, 86, kFigureL, 4, palette::kTeal, 1, false);
        BigArrow(cr, 150, 170, 226, 206, 18);
    });
}

Surface FigureBonus(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        FigureSlot(cr, 30, 80, 140, 96, kFigureL, 4, palette::kTeal, 3, true);
        BigArrow(cr, 182, 128, 248, 128, -14);
        const Board b{262, 58, 46, 2, 3};
        DrawBoard(cr, b);
        PlainChip(cr, b.Cx(0), b.Cy(0), 19, 1);
        PlainChip(cr, b.Cx(1), b.Cy(0), 19, 2);
        PlainChip(cr, b.Cx(0), b.Cy(2), 19, 0);
        PlainChip(cr, b.Cx(1), b.Cy(2), 19, 3);
        PlainChip(cr, b.Cx(0), b.Cy(1), 19, 2);
        Selected(cr, b.Cx(1), b.Cy(1), 21);
        BonusChip(cr, b.Cx(1), b.Cy(1), 20, art::BonusKind::kChainLightning);
        Twinkle(cr, b.Cx(1) + 18, b.Cy(1) - 18, 14, Rgb(0xFFF2A8));
        Twinkle(cr, b.Cx(1) - 20, b.Cy(1) + 14, 9, Rgb(0xFFF2A8));
    });
}

Surface BonusInPath(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const Board b{70, 48, 52, 5, 3};
        DrawBoard(cr, b);
        std::vector<std::vector<int>> grid = {{1, 3, 2, 0, 1}, {2, 2, 2, -1, 0}, {3, 0, 1, 3, 1}};
        const std::vector<Cell> path = {{0, 1}, {1, 1}, {2, 1}, {3, 1}};
        for (const Cell& c : path) Selected(cr, b.Cx(c.first), b.Cy(c.second), b.cell * 0.42);
        FillBoard(cr, b, grid);
        BonusChip(cr, b.Cx(3), b.Cy(1), b.cell * 0.42, art::BonusKind::kLightning);
        PathLine(cr, b, path);
        // Its lightning runs along the row and the column.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        Bolt(cr, b.Cx(3), b.Cy(1), b.x + b.cols * b.cell + 4, b.Cy(1), 5, 12, 7, 1.2);
        Bolt(cr, b.Cx(3), b.Cy(1), b.x - 4, b.Cy(1), 8, 12, 5, 1.2);
        Bolt(cr, b.Cx(3), b.Cy(1), b.Cx(3), b.y - 8, 4, 12, 11, 1.2);
        Bolt(cr, b.Cx(3), b.Cy(1), b.Cx(3), b.y + b.rows * b.cell + 8, 4, 12, 13, 1.2);
        cairo_restore(cr);
        DrawPointer(cr, b.Cx(3) + 4, b.Cy(1) + 4);
    });
}

Surface FillSlots(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const double shares[4] = {0.8, 0.45, 0.6, 0.3};
        const int order[4] = {2, 3, 1, 0};  // green, yellow, blue, red, as the machine stands
        RoundedRectPath(cr, 162, 22, 4 * 44 + 3 * 8 + 20, 200, kRadiusMedium);
        FillWithOutline(cr, Rgb(0xFFF4DC, 0.85), palette::kPanelOutline, kOutlineThick);
        cairo_new_path(cr);
        for (int i = 0; i < 4; ++i) SlotColumn(cr, 172 + i * 52, 32, 44, 146, order[i], shares[i]);
        FlyingChip(cr, 40, 200, 96, 152, 2);
        FlyingChip(cr, 24, 120, 86, 100, 0);
        FlyingChip(cr, 50, 46, 112, 58, 1);
        BigArrow(cr, 112, 112, 156, 112, -10);
    });
}

Surface SpinReels(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const double x0 = 70, y0 = 40, w = 56, h = 170, gap = 10;
        RoundedRectPath(cr, x0 - 14, y0 - 14, 4 * w + 3 * gap + 28, h + 28, kRadiusLarge);
        FillWithOutline(cr, palette::kAccent, Darken(palette::kAccent, 0.5), kOutlineThick);
        cairo_new_path(cr);
        const std::function<void(cairo_t*, double, double)> prizes[4] = {
            [](cairo_t* c, double x, double y) { art::Clock(c, x, y, 20); },
            [](cairo_t* c, double x, double y) { art::Clover(c, x, y, 20); },
            [](cairo_t* c, double x, double y) { Star(c, x, y, 20); },
            [](cairo_t* c, double x, double y) { art::Crystal(c, x, y, 18); },
        };
        for (int i = 0; i < 4; ++i) {
            const double x = x0 + i * (w + gap);
            RoundedRectPath(cr, x, y0, w, h, kRadiusSmall);
            cairo_pattern_t* glass = cairo_pattern_create_linear(0, y0, 0, y0 + h);
            cairo_pattern_add_color_stop_rgb(glass, 0, 0.16, 0.14, 0.22);
            cairo_pattern_add_color_stop_rgb(glass, 0.5, 0.36, 0.33, 0.46);
            cairo_pattern_add_color_stop_rgb(glass, 1, 0.16, 0.14, 0.22);
            FillWithOutline(cr, glass, Rgb(0x3E2712), kOutlineThin);
            cairo_pattern_destroy(glass);
            cairo_new_path(cr);
            cairo_save(cr);
            RoundedRectPath(cr, x, y0, w, h, kRadiusSmall);
            cairo_clip(cr);
            prizes[i](cr, x + w / 2, y0 + h / 2);
            // The neighbours on the reel, blurred by the spin.
            for (int k : {-1, 1}) {
                cairo_push_group(cr);
                prizes[(i + 2 + k) % 4](cr, x + w / 2, y0 + h / 2 + k * 58);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, 0.35);
            }
            cairo_restore(cr);
        }
        // The win line across the middle.
        RoundedRectPath(cr, x0 - 6, y0 + h / 2 - 26, 4 * w + 3 * gap + 12, 52, kRadiusSmall);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, 1, 0.95, 0.6, 0.9);
        cairo_stroke(cr);
        Twinkle(cr, 348, 60, 16, Rgb(0xFFF2A8));
        Twinkle(cr, 330, 196, 11, Rgb(0xFFF2A8));
    });
}

Surface BuyUpgrade(const Surface& land) {
    return Picture(land, [](cairo_t* cr) {
        const double heap[][3] = {{70, 150, 20}, {104, 154, 22}, {86, 124, 20},
                                  {56, 176, 17}, {120, 180, 18}, {90, 184, 19}};
        for (const auto& c : heap) art::Crystal(cr, c[0], c[1], c[2]);
        BigArrow(cr, 142, 140, 196, 126, -16);
        art::UpgradeMedallion(cr, 3, 256, 100, 62, true);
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
    Surface (*const pictures[10])(const Surface&) = {PathOfThree, LongPath,  Quests,    TraceFigure, FigureBonus,
                                                     BonusInPath, FillSlots, SpinReels, BuyUpgrade,  ShopStrip};
    for (int i = 0; i < 10; ++i) {
        if (folder.Add("tutor/tutor_pics/pic" + std::to_string(i + 1), pictures[i](land), kPicX, kPicY, error))
            return QN_FAIL;
    }
    return folder.Write(data + "/gui/tutorial", error);
}

}  // namespace tools
