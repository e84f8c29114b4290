// "data/gui/interface", the board's pictures: the chips with their centre
// markers, the bonus chips, the path arrow, the figure cells, the figure
// panel along the bottom (frame, slot backgrounds, squares, meters and
// icons) and the HUD (score, quests, limit bar); "data/gui/quest_icons";
// and "data/fx/lightning", the path's lightning strip.
//
// The board is 8 x 8 cells of 64 px, with room on screen for the ring of one
// cell round it where a drag may go; "field/chips/l_t" and "field/chips/r_b"
// stand on the centres of its first and last cell. Each chip's centre entry
// marks the pixel of its picture that lands on the cell's centre.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tools/databuild/Bolt.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/GameArt.h"
#include "tools/databuild/GuiKit.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

namespace {

using namespace draw;
using namespace art;
using gui::AddCentred;
using gui::Marker;
using gui::Painter;
using gui::Shadowed;

constexpr double kPi = 3.14159265358979323846;
constexpr int kCell = 64;
constexpr int kFirstX = 352;
constexpr int kFirstY = 100;
constexpr int kCols = 8;
constexpr int kRows = 8;
constexpr double kChipRadius = 29.0;

QNResultEnum AddChips(LayerFolder& folder, std::string& error) {
    const int side = static_cast<int>(2 * kChipRadius) + 2 * ShadowMargin();
    struct Chip {
        const char* name;
        const char* centre;
        GemShape shape;
        Color color;
    };
    const Chip chips[] = {
        {"field/chips/red_chip", "field/chips/red_c", GemShape::kRound, palette::kRed},
        {"field/chips/blue_chip", "field/chips/blue_c", GemShape::kSquare, palette::kBlue},
        {"field/chips/green_chip", "field/chips/green_c", GemShape::kHexagon, palette::kGreen},
        {"field/chips/yellow_chip", "field/chips/yellow_c", GemShape::kDiamond, palette::kYellow},
    };
    int col = 0;
    for (const Chip& chip : chips) {
        const int cx = kFirstX + col * kCell, cy = kFirstY;
        Surface image = Shadowed(
            side, side, [&](cairo_t* cr, double x, double y) { Gem(cr, chip.shape, chip.color, x, y, kChipRadius); });
        if (AddCentred(folder, chip.name, std::move(image), cx, cy, error)) return QN_FAIL;
        if (folder.Add(chip.centre, Marker(), cx, cy, error)) return QN_FAIL;
        ++col;
    }
    struct Bonus {
        const char* name;
        const char* centre;
        BonusKind kind;
    };
    const Bonus bonuses[] = {
        {"field/bomb", "field/bomb_c", BonusKind::kBomb},
        {"field/lightning", "field/lightning_c", BonusKind::kLightning},
        {"field/chain_bomb", "field/chain_bomb_c", BonusKind::kChainBomb},
        {"field/chain_light", "field/chain_light_c", BonusKind::kChainLightning},
    };
    for (const Bonus& bonus : bonuses) {
        const int cx = kFirstX + col * kCell, cy = kFirstY;
        Surface image = Shadowed(
            side, side, [&](cairo_t* cr, double x, double y) { BonusChip(cr, bonus.kind, x, y, kChipRadius); });
        if (AddCentred(folder, bonus.name, std::move(image), cx, cy, error)) return QN_FAIL;
        if (folder.Add(bonus.centre, Marker(), cx, cy, error)) return QN_FAIL;
        ++col;
    }
    // The centres of the first and the last cell give the board's origin
    // and cell size.
    if (folder.Add("field/chips/l_t", Marker(), kFirstX, kFirstY, error)) return QN_FAIL;
    return folder.Add("field/chips/r_b", Marker(), kFirstX + (kCols - 1) * kCell, kFirstY + (kRows - 1) * kCell, error);
}

QNResultEnum AddBoardMarks(LayerFolder& folder, std::string& error) {
    // The path arrow points down, drawn over the chips between two cells.
    Surface arrow = Shadowed(26 + 2 * ShadowMargin(), 30 + 2 * ShadowMargin(), [](cairo_t* cr, double cx, double cy) {
        cairo_move_to(cr, cx - 11, cy - 13);
        cairo_line_to(cr, cx, cy - 3);
        cairo_line_to(cr, cx + 11, cy - 13);
        cairo_line_to(cr, cx + 11, cy - 1);
        cairo_line_to(cr, cx, cy + 13);
        cairo_line_to(cr, cx - 11, cy - 1);
        cairo_close_path(cr);
        cairo_pattern_t* fill = cairo_pattern_create_linear(cx, cy - 13, cx, cy + 13);
        const Color top = Lighten(palette::kAccent, 0.6), bottom = palette::kAccent;
        cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
        FillWithOutline(cr, fill, palette::kSymbolOutline, kOutlineThin);
        cairo_pattern_destroy(fill);
    });
    if (AddCentred(folder, "field/arrow/arrow", std::move(arrow), kFirstX + kCell / 2, kFirstY + kCell, error))
        return QN_FAIL;

    // The figure cells: soft rounded tiles under the chips of a figure the
    // path makes; three tints so neighbouring figures tell apart.
    const Color tints[] = {Rgb(0xFFD166), Rgb(0x5FE0D2), Rgb(0xFF8FB8)};
    for (int i = 0; i < 3; ++i) {
        Surface cell(kCell, kCell);
        {
            Canvas canvas(cell);
            RoundedRectPath(canvas, 3, 3, kCell - 6, kCell - 6, kRadiusSmall);
            cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, kCell, kCell);
            const Color light = WithAlpha(Lighten(tints[i], 0.4), 0.75), deep = WithAlpha(tints[i], 0.55);
            cairo_pattern_add_color_stop_rgba(fill, 0, light.r, light.g, light.b, light.a);
            cairo_pattern_add_color_stop_rgba(fill, 1, deep.r, deep.g, deep.b, deep.a);
            FillWithOutline(canvas, fill, WithAlpha(Darken(tints[i], 0.35), 0.9), kOutlineThin);
            cairo_pattern_destroy(fill);
        }
        const std::string name = "field/figure_chees_" + std::to_string(i + 1);
        if (AddCentred(folder, name, std::move(cell), kFirstX + i * kCell, kFirstY + 2 * kCell, error)) return QN_FAIL;
    }
    return QN_OK;
}

// The four cells of each figure kind on a 4 x 2 grid: g, line, z, block.
constexpr int kFigureCells[4][4][2] = {
    {{0, 0}, {0, 1}, {1, 1}, {2, 1}},
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
    {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
};
constexpr BonusKind kFigureBonus[4] = {BonusKind::kChainLightning, BonusKind::kLightning, BonusKind::kChainBomb,
                                       BonusKind::kBomb};
const char* const kFigureIcon[4] = {"chain_light", "lightning", "chain_bomb", "bomb"};
// Each kind's tint, none of them a chip's colour: the line's four squares
// in a row would read as blue chips in blue.
constexpr Color kFigureColor[4] = {palette::kTeal, Rgb(0xF2629F), Rgb(0xB57BFF), palette::kAccent};

// The figure panel along the bottom. The frame is drawn over everything
// else of the panel, so it is only a rim; the panel's face, with the four
// sunken slots, is the first picture drawn: kind 1's meter track. Every
// slot is a quiet, dim well, so one the level does not use reads as resting.
// A slot's background, shown only for the level's kinds, lights the well:
// parchment with a ring in the kind's tint, the figure's outline and the
// meter's track. It is drawn over the meters and the icon's glow but under
// the squares and icons, so it leaves holes where the pips and the glow
// show through.
constexpr int kFrameX = 112, kFrameY = 598, kFrameW = 800, kFrameH = 150, kFrameRim = 9;
constexpr int kSlotW = 180, kSlotH = 126, kSlotGap = 12;
constexpr int kTrackW = 150, kTrackH = 22, kPipR = 7;

int SlotX(int k) { return kFrameX + 16 + (k - 1) * (kSlotW + kSlotGap); }
int SlotY() { return kFrameY + 12; }
int TrackX(int k) { return SlotX(k) + (kSlotW - kTrackW) / 2; }
int TrackY() { return SlotY() + kSlotH - 32; }
int PipX(int k, int i) { return TrackX(k) + 30 + i * 45; }

// A meter's track with its three sockets, its top left at (x, y); the
// sockets are cut out, for the pips drawn under it to show through.
void MeterTrack(cairo_t* cr, double x, double y) {
    cairo_new_path(cr);
    RoundedRectPath(cr, x + 1, y + 1, kTrackW - 2, kTrackH - 2, (kTrackH - 2) / 2.0);
    FillWithOutline(cr, Darken(palette::kPanel, 0.28), Lighten(palette::kPanelOutline, 0.15), 1.5);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x + 30 + i * 45, y + kTrackH / 2.0, kPipR + 1.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

QNResultEnum AddFigurePanel(LayerFolder& folder, std::string& error) {
    const int margin = ShadowMargin();
    const int faceX = kFrameX - margin, faceY = kFrameY - margin;
    Surface face = Shadowed(kFrameW + 2 * margin, kFrameH + 2 * margin, [&](cairo_t* cr, double, double) {
        Panel(cr, margin, margin, kFrameW, kFrameH, kRadiusLarge, false);
        for (int k = 1; k <= 4; ++k) gui::DimWell(cr, SlotX(k) - faceX, SlotY() - faceY, kSlotW, kSlotH, kRadiusMedium);
    });
    if (folder.Add("tetris_bonuses/1/1_1", std::move(face), faceX, faceY, error)) return QN_FAIL;

    Surface rim(kFrameW + 2 * margin, kFrameH + 2 * margin);
    {
        Canvas canvas(rim);
        Panel(canvas, margin, margin, kFrameW, kFrameH, kRadiusLarge, false);
        cairo_new_path(canvas);
        RoundedRectPath(canvas, margin + kFrameRim, margin + kFrameRim, kFrameW - 2 * kFrameRim,
                        kFrameH - 2 * kFrameRim, kRadiusLarge - kFrameRim);
        cairo_save(canvas);
        cairo_set_operator(canvas, CAIRO_OPERATOR_CLEAR);
        cairo_fill_preserve(canvas);
        cairo_restore(canvas);
        // The rim's inner edge, shaded like the outer one.
        SetSource(canvas, WithAlpha(palette::kPanelOutline, 0.55));
        cairo_set_line_width(canvas, 1.5);
        cairo_stroke(canvas);
    }
    if (folder.Add("frame/frame_bottom", std::move(rim), faceX, faceY, error)) return QN_FAIL;

    for (int k = 1; k <= 4; ++k) {
        const int slotX = SlotX(k), slotY = SlotY();
        const std::string figure = "tetris_bonuses/figure_" + std::to_string(k) + "/";
        const Color tint = kFigureColor[k - 1];
        const int square = 24, squareGap = 2;
        const int gridX = slotX + 14, gridY = slotY + 18;

        // The slot of a kind the level has: the well lit, a ring in its tint,
        // the figure's outline, which the squares fill as figures arrive, and
        // the meter's track; a soft round hole round the icon lets its glow
        // through.
        const int iconX = slotX + kSlotW - 42, iconY = slotY + 48;
        Surface active(kSlotW, kSlotH);
        {
            Canvas canvas(active);
            RoundedRectPath(canvas, 2.5, 2.5, kSlotW - 5, kSlotH - 5, kRadiusMedium - 1);
            cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kSlotH);
            const Color top = Lighten(palette::kPanel, 0.5), bottom = palette::kPanel;
            cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
            cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
            cairo_set_source(canvas, fill);
            cairo_fill(canvas);
            cairo_pattern_destroy(fill);
            cairo_save(canvas);
            cairo_set_operator(canvas, CAIRO_OPERATOR_DEST_OUT);
            cairo_pattern_t* hole =
                cairo_pattern_create_radial(iconX - slotX, iconY - slotY, 30, iconX - slotX, iconY - slotY, 36);
            cairo_pattern_add_color_stop_rgba(hole, 0, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(hole, 1, 0, 0, 0, 0);
            cairo_set_source(canvas, hole);
            cairo_paint(canvas);
            cairo_pattern_destroy(hole);
            cairo_restore(canvas);
            RoundedRectPath(canvas, 2.5, 2.5, kSlotW - 5, kSlotH - 5, kRadiusMedium - 1);
            SetSource(canvas, WithAlpha(tint, 0.9));
            cairo_set_line_width(canvas, 3);
            cairo_stroke_preserve(canvas);
            cairo_save(canvas);
            cairo_clip(canvas);
            RoundedRectPath(canvas, 2.5, 2.5, kSlotW - 5, kSlotH - 5, kRadiusMedium - 1);
            SetSource(canvas, WithAlpha(Lighten(tint, 0.3), 0.25));
            cairo_set_line_width(canvas, 12);
            cairo_stroke(canvas);
            cairo_restore(canvas);
            for (int j = 0; j < 4; ++j) {
                const double x = gridX - slotX + kFigureCells[k - 1][j][0] * (square + squareGap);
                const double y = gridY - slotY + kFigureCells[k - 1][j][1] * (square + squareGap);
                cairo_new_path(canvas);
                RoundedRectPath(canvas, x + 1.5, y + 1.5, square - 3, square - 3, 5);
                FillWithOutline(canvas, WithAlpha(Lighten(tint, 0.75), 0.55), WithAlpha(Darken(tint, 0.2), 0.7), 1.0);
            }
            MeterTrack(canvas, TrackX(k) - slotX, TrackY() - slotY);
        }
        if (folder.Add(figure + "teris_empty", std::move(active), slotX, slotY, error)) return QN_FAIL;

        // The figure's squares, lit one by one as figures arrive.
        for (int j = 0; j < 4; ++j) {
            Surface lit = Shadowed(square + 2 * margin, square + 2 * margin, [&](cairo_t* cr, double cx, double cy) {
                Gem(cr, GemShape::kSquare, tint, cx, cy, square / 2.0 + 1);
            });
            const int col = kFigureCells[k - 1][j][0], row = kFigureCells[k - 1][j][1];
            const int cx = gridX + col * (square + squareGap) + square / 2;
            const int cy = gridY + row * (square + squareGap) + square / 2;
            const std::string name = figure + "figure_" + std::to_string(k) + "_" + std::to_string(j + 1);
            if (AddCentred(folder, name, std::move(lit), cx, cy, error)) return QN_FAIL;
        }

        // The bonus the kind awards.
        const int iconSide = 52 + 2 * margin;
        Surface icon = Shadowed(iconSide, iconSide, [&](cairo_t* cr, double cx, double cy) {
            BonusChip(cr, kFigureBonus[k - 1], cx, cy, 26);
        });
        if (AddCentred(folder, figure + kFigureIcon[k - 1], std::move(icon), iconX, iconY, error)) return QN_FAIL;

        // The meter: the track is the lit slot's, so tile 1 (kind 1's is the
        // panel's face) marks only its place; a lit pip per figure counted
        // (tiles 2 to 4) and a glow round the icon that grows with the
        // progress (tile 5).
        const std::string tiles = "tetris_bonuses/" + std::to_string(k) + "/" + std::to_string(k) + "_";
        const int trackX = TrackX(k), trackY = TrackY(), pipR = kPipR, trackH = kTrackH;
        auto pipX = [&](int i) { return PipX(k, i); };
        if (k > 1 && folder.Add(tiles + "1", Marker(), trackX, trackY, error)) return QN_FAIL;
        for (int i = 0; i < 3; ++i) {
            Surface pip(2 * pipR + 4, 2 * pipR + 4);
            {
                Canvas canvas(pip);
                Gem(canvas, GemShape::kRound, tint, pipR + 2, pipR + 2, pipR + 1);
            }
            const std::string name = tiles + std::to_string(i + 2);
            if (AddCentred(folder, name, std::move(pip), pipX(i), trackY + trackH / 2, error)) return QN_FAIL;
        }
        const int glowSide = 88;
        Surface glow(glowSide, glowSide);
        {
            Canvas canvas(glow);
            const double c = glowSide / 2.0;
            cairo_pattern_t* halo = cairo_pattern_create_radial(c, c, 18, c, c, c);
            const Color light = Lighten(tint, 0.5);
            cairo_pattern_add_color_stop_rgba(halo, 0, light.r, light.g, light.b, 0.9);
            cairo_pattern_add_color_stop_rgba(halo, 1, light.r, light.g, light.b, 0.0);
            cairo_arc(canvas, c, c, c, 0, 2 * kPi);
            cairo_set_source(canvas, halo);
            cairo_fill(canvas);
            cairo_pattern_destroy(halo);
        }
        if (AddCentred(folder, tiles + "5", std::move(glow), iconX, iconY, error)) return QN_FAIL;
    }
    return QN_OK;
}

// The HUD left and right of the board: the score panel and the quest panel
// on the left above the slot machine, the limit bar on the right.
// The quest panel is a board of three rows: a round socket for the quest's
// icon and a well for its count, quiet dim wells until a quest fills them,
// so a level of one or two quests leaves only marked places empty.
constexpr int kQuestX = 20, kQuestY = 110, kQuestW = 270, kQuestPitch = 64, kQuestTop = 40;
constexpr int kQuestH = 2 * kQuestTop + 2 * kQuestPitch;
constexpr int kQuestIconX = kQuestX + 56, kQuestCountX = kQuestX + 108, kQuestCountW = 144;
int QuestY(int i) { return kQuestY + kQuestTop + (i - 1) * kQuestPitch; }
constexpr int kBarX = 872, kBarY = 96, kBarW = 56, kBarH = 470;

QNResultEnum AddHud(LayerFolder& folder, std::string& error) {
    const int margin = ShadowMargin();
    auto panel = [&](const std::string& name, int x, int y, int w, int h, double radius) {
        Surface surface = Shadowed(w + 2 * margin, h + 2 * margin,
                                   [&](cairo_t* cr, double, double) { Panel(cr, margin, margin, w, h, radius); });
        return folder.Add(name, std::move(surface), x - margin, y - margin, error);
    };
    // A sunken well where a number stands.
    auto well = [&](const std::string& name, int x, int y, int w, int h) {
        Surface surface(w, h);
        {
            Canvas canvas(surface);
            RoundedRectPath(canvas, 1.5, 1.5, w - 3, h - 3, kRadiusSmall);
            FillWithOutline(canvas, Darken(palette::kPanel, 0.12), Lighten(palette::kPanelOutline, 0.3), 1.5);
        }
        return folder.Add(name, std::move(surface), x, y, error);
    };

    if (panel("time_score/score_back", 20, 16, 270, 80, kRadiusMedium)) return QN_FAIL;
    if (well("time_score/score", 40, 34, 230, 44)) return QN_FAIL;

    Surface quests = Shadowed(kQuestW + 2 * margin, kQuestH + 2 * margin, [&](cairo_t* cr, double, double) {
        Panel(cr, margin, margin, kQuestW, kQuestH, kRadiusLarge);
        for (int i = 1; i <= 3; ++i) {
            const double cy = QuestY(i) - kQuestY + margin;
            gui::DimWell(cr, kQuestIconX - kQuestX + margin - 29, cy - 29, 58, 58, 29);
            gui::DimWell(cr, kQuestCountX - kQuestX + margin, cy - 22, kQuestCountW, 44, kRadiusSmall);
        }
    });
    if (folder.Add("quests/quests_back", std::move(quests), kQuestX - margin, kQuestY - margin, error)) return QN_FAIL;
    for (int i = 1; i <= 3; ++i) {
        const std::string prefix = "quests/quest" + std::to_string(i) + "/";
        const int cy = QuestY(i);
        // The tick: a green badge with a light check.
        const int tick = 36;
        Surface galka = Shadowed(tick + 2 * margin, tick + 2 * margin, [&](cairo_t* cr, double cx, double cy2) {
            cairo_arc(cr, cx, cy2, tick / 2.0 - 1, 0, 2 * kPi);
            FillWithOutline(cr, palette::kGreen, Darken(palette::kGreen, 0.45), kOutlineThin);
            cairo_new_path(cr);
            SymbolCheck(cr, cx, cy2, tick * 0.62);
        });
        if (AddCentred(folder, prefix + "galka", std::move(galka), kQuestIconX, cy, error)) return QN_FAIL;
        // Only its centre places the count: the panel draws the well.
        if (gui::AddTextPlace(folder, prefix + "90_90", kQuestCountX, cy - 22, kQuestCountW, 44, error)) return QN_FAIL;
    }

    // The bar: a dark track, the light strip inside it, the plate with the
    // count and a cap over the top.
    Surface track(kBarW, kBarH);
    {
        Canvas canvas(track);
        RoundedRectPath(canvas, 1.5, 1.5, kBarW - 3, kBarH - 3, (kBarW - 3) / 2.0);
        FillWithOutline(canvas, Rgb(0x2B3550), palette::kPanelOutline, kOutlineThick);
    }
    if (folder.Add("timer/timer_back", std::move(track), kBarX, kBarY, error)) return QN_FAIL;
    const int stripW = kBarW - 20;
    Surface strip(stripW, kBarH);
    {
        Canvas canvas(strip);
        RoundedRectPath(canvas, 0, 0, stripW, kBarH, stripW / 2.0);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, stripW, 0);
        const Color light = Lighten(palette::kTeal, 0.35);
        cairo_pattern_add_color_stop_rgba(fill, 0, palette::kTeal.r, palette::kTeal.g, palette::kTeal.b, 0.85);
        cairo_pattern_add_color_stop_rgba(fill, 0.5, light.r, light.g, light.b, 1.0);
        cairo_pattern_add_color_stop_rgba(fill, 1, palette::kTeal.r, palette::kTeal.g, palette::kTeal.b, 0.85);
        cairo_set_source(canvas, fill);
        cairo_fill(canvas);
        cairo_pattern_destroy(fill);
    }
    if (folder.Add("timer/timer_effect", std::move(strip), kBarX + 10, kBarY, error)) return QN_FAIL;
    const int plateW = 84, plateH = 48;
    Surface plate = Shadowed(plateW + 2 * margin, plateH + 2 * margin, [&](cairo_t* cr, double, double) {
        PillFace(cr, margin, margin, plateW, plateH, palette::kAccent, false);
    });
    if (folder.Add("timer/timer_count", std::move(plate), kBarX + kBarW / 2 - plateW / 2 - margin, kBarY - margin,
                   error)) {
        return QN_FAIL;
    }
    // The cap closes the bar's top above the plate: a dome of the track's
    // colours with a gold band and a small gem, drawn over the rest.
    const int capW = kBarW + 14, capH = 24;
    Surface cap = Shadowed(capW + 2 * margin, capH + 2 * margin, [&](cairo_t* cr, double cx, double) {
        const double left = margin, top = margin, bottom = margin + capH;
        cairo_move_to(cr, left, bottom);
        cairo_curve_to(cr, left, top + 2, left + capW * 0.2, top, cx, top);
        cairo_curve_to(cr, left + capW * 0.8, top, left + capW, top + 2, left + capW, bottom);
        cairo_close_path(cr);
        cairo_pattern_t* dome = cairo_pattern_create_linear(left, top, left + capW * 0.6, bottom);
        const Color light = Lighten(Rgb(0x2B3550), 0.35), deep = Rgb(0x2B3550);
        cairo_pattern_add_color_stop_rgb(dome, 0, light.r, light.g, light.b);
        cairo_pattern_add_color_stop_rgb(dome, 1, deep.r, deep.g, deep.b);
        FillWithOutline(cr, dome, palette::kPanelOutline, kOutlineThin);
        cairo_pattern_destroy(dome);
        cairo_new_path(cr);
        RoundedRectPath(cr, left - 1, bottom - 6, capW + 2, 7, 3);
        FillWithOutline(cr, palette::kYellow, palette::kPanelOutline, 1.5);
        cairo_new_path(cr);
        Gem(cr, GemShape::kDiamond, palette::kTeal, cx, top + 9, 6);
    });
    return folder.Add("frame/frame__up", std::move(cap), kBarX + kBarW / 2 - capW / 2 - margin,
                      kBarY - capH + 2 - margin, error);
}

// A figure kind's quest icon: one piece, its cells joined on a dark rim,
// never separate square gems, which a blue chip is; scaled so the widest
// (the line) stays inside the icon's round well.
Painter FigurePiece(int k, const Color& color, double width) {
    return [k, color, width](cairo_t* cr, double cx, double cy) {
        int cols = 0, rows = 0;
        for (int j = 0; j < 4; ++j) {
            cols = std::max(cols, kFigureCells[k][j][0] + 1);
            rows = std::max(rows, kFigureCells[k][j][1] + 1);
        }
        const double square = std::min(15.0, width / cols);
        const double left = cx - cols * square / 2, top = cy - rows * square / 2;
        for (int j = 0; j < 4; ++j) {
            RoundedRectPath(cr, left + kFigureCells[k][j][0] * square - 2, top + kFigureCells[k][j][1] * square - 2,
                            square + 4, square + 4, 4);
            SetSource(cr, Darken(color, 0.45));
            cairo_fill(cr);
        }
        for (int j = 0; j < 4; ++j) {
            const double x = left + kFigureCells[k][j][0] * square, y = top + kFigureCells[k][j][1] * square;
            RoundedRectPath(cr, x + 0.5, y + 0.5, square - 1, square - 1, 3);
            cairo_pattern_t* face = cairo_pattern_create_linear(x, y, x + square, y + square);
            const Color light = Lighten(color, 0.45), deep = Darken(color, 0.1);
            cairo_pattern_add_color_stop_rgb(face, 0, light.r, light.g, light.b);
            cairo_pattern_add_color_stop_rgb(face, 1, deep.r, deep.g, deep.b);
            cairo_set_source(cr, face);
            cairo_fill(cr);
            cairo_pattern_destroy(face);
        }
    };
}

// "data/gui/quest_icons": one icon per quest kind, each where it stands in
// a quest cell of the start and summary dialogs.
QNResultEnum BuildQuestIcons(const std::string& data, std::string& error) {
    const int margin = ShadowMargin();
    const int side = 56;
    const int at = 12;  // the icon's place in a cell
    LayerFolder folder;
    auto add = [&](const std::string& name, const Painter& paint) {
        Surface icon = Shadowed(side + 2 * margin, side + 2 * margin, paint);
        return folder.Add("quest_icon/" + name, std::move(icon), at - margin, at - margin, error);
    };
    const struct {
        const char* name;
        GemShape shape;
        Color color;
    } chips[] = {{"red_chip", GemShape::kRound, palette::kRed},
                 {"blue_chip", GemShape::kSquare, palette::kBlue},
                 {"green_chip", GemShape::kHexagon, palette::kGreen},
                 {"yellow_chip", GemShape::kDiamond, palette::kYellow}};
    // Chips of any colour: pearl gems of no colour, since a level may lack
    // any one of the four.
    if (add("any_chips", [&](cairo_t* cr, double cx, double cy) {
            const Color pearl = Rgb(0xD9DCE4);
            Gem(cr, GemShape::kSquare, pearl, cx - 12, cy + 10, 13);
            Gem(cr, GemShape::kDiamond, pearl, cx + 13, cy + 10, 13);
            Gem(cr, GemShape::kRound, pearl, cx, cy - 11, 14);
        })) {
        return QN_FAIL;
    }
    for (const auto& chip : chips) {
        if (add(chip.name, [&](cairo_t* cr, double cx, double cy) { Gem(cr, chip.shape, chip.color, cx, cy, 25); }))
            return QN_FAIL;
    }
    if (add("any_figures", [&](cairo_t* cr, double cx, double cy) {
            FigurePiece(0, kFigureColor[0], 36)(cr, cx - 7, cy - 6);
            FigurePiece(3, kFigureColor[3], 24)(cr, cx + 11, cy + 9);
        })) {
        return QN_FAIL;
    }
    const char* const figures[4] = {"g_figure", "line_figure", "z_figure", "bomb_figure"};
    for (int k = 0; k < 4; ++k) {
        if (add(figures[k], FigurePiece(k, kFigureColor[k], 44))) return QN_FAIL;
    }
    if (add("any_bonus", [&](cairo_t* cr, double cx, double cy) {
            BonusChip(cr, BonusKind::kBomb, cx - 8, cy - 6, 16);
            BonusChip(cr, BonusKind::kLightning, cx + 9, cy + 8, 16);
        })) {
        return QN_FAIL;
    }
    const struct {
        const char* name;
        BonusKind kind;
    } bonuses[] = {{"bomb", BonusKind::kBomb},
                   {"lightning", BonusKind::kLightning},
                   {"chain_bomb", BonusKind::kChainBomb},
                   {"chain_light", BonusKind::kChainLightning}};
    for (const auto& bonus : bonuses) {
        if (add(bonus.name, [&](cairo_t* cr, double cx, double cy) { BonusChip(cr, bonus.kind, cx, cy, 25); }))
            return QN_FAIL;
    }
    if (add("scores", [&](cairo_t* cr, double cx, double cy) { Star(cr, cx, cy, 26); })) return QN_FAIL;
    if (add("slot", [&](cairo_t* cr, double cx, double cy) { SlotMachine(cr, cx, cy, 1.0); })) {
        return QN_FAIL;
    }
    return folder.Write(data + "/gui/quest_icons", error);
}

void Flare(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.3, 0.6, 0.8, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.3, 0.5, 1, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// The lightning strip, four quadrants of one cell each: top left the end of
// a path (a flare with a bolt to the right edge), top right two half-cell
// straight pieces, bottom left and bottom right the two halves of a corner
// (bolts from the centre to the right and to the bottom edge).
QNResultEnum BuildLightning(const std::string& data, std::string& error) {
    const int side = 256, q = side / 2;
    Surface strip(side, side);
    {
        Canvas canvas(strip);
        const double c = q / 2.0;
        // Half a cell is 64 px, a quarter 32.
        Bolt(canvas, c, c, q, c, 6, 11.0, 11);
        Flare(canvas, c, c, 30);
        Bolt(canvas, q, c, q + q / 2.0, c, 4, 6.0, 23);
        Bolt(canvas, q + q / 2.0, c, side, c, 4, 6.0, 37);
        Bolt(canvas, c, q + c, q, q + c, 6, 11.0, 41);
        Bolt(canvas, c, q + c, c, side, 6, 11.0, 53);
        Flare(canvas, c, q + c, 22);
        Bolt(canvas, q + c, q + c, side, q + c, 6, 11.0, 67);
        Bolt(canvas, q + c, q + c, q + c, side, 6, 11.0, 71);
    }
    if (MakeFolder(data + "/fx", error)) return QN_FAIL;
    return strip.WritePng(data + "/fx/lightning.png", error);
}

}  // namespace

QNResultEnum BuildInterface(const std::string& data, std::string& error) {
    LayerFolder folder;
    if (AddChips(folder, error)) return QN_FAIL;
    if (AddBoardMarks(folder, error)) return QN_FAIL;
    if (AddFigurePanel(folder, error)) return QN_FAIL;
    if (AddHud(folder, error)) return QN_FAIL;
    if (AddSlotMachine(folder, error)) return QN_FAIL;
    if (AddFieldPictures(folder, error)) return QN_FAIL;
    if (folder.Write(data + "/gui/interface", error)) return QN_FAIL;
    if (BuildQuestIcons(data, error)) return QN_FAIL;
    return BuildLightning(data, error);
}

}  // namespace tools
