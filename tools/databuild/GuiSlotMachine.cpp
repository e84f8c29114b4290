// The slot machine's part of "data/gui/interface": in the game field's left
// panel, four colour cells and the purple cell that can be bought, each a
// column with its reel window on top and its gem below; the frame round
// them; the prize icons; and the small dialog that sells the purple reel.
//
// The reel geometry is fixed in the game: a strip icon is 35 px high and
// the window is an icon plus 106 px high, so the stopped icon sits in its
// middle.
#include <cmath>
#include <string>

#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/GameArt.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

namespace {

using namespace draw;

constexpr double kPi = 3.14159265358979323846;
constexpr int kIcon = 35;
constexpr int kWindowW = 45, kWindowH = kIcon + 106;
constexpr int kColumnW = 52, kColumnH = 186, kColumnGap = 6;
constexpr int kColumnsX = 26, kColumnsY = 380;
constexpr int kGem = 30;
constexpr Color kPurple = Rgb(0x9B59D0);

struct Cell {
    const char* name;
    Color color;
    GemShape shape;
};
// Column order on screen: green, yellow, blue, red, then purple.
const Cell kCells[5] = {{"green", palette::kGreen, GemShape::kHexagon},
                        {"yellow", palette::kYellow, GemShape::kDiamond},
                        {"blue", palette::kBlue, GemShape::kSquare},
                        {"red", palette::kRed, GemShape::kRound},
                        {"purple", kPurple, GemShape::kRound}};

int ColumnX(int i) { return kColumnsX + i * (kColumnW + kColumnGap); }

// A column's sunken back, tinted with its colour.
Surface ColumnBack(const Color& color) {
    Surface back(kColumnW, kColumnH);
    Canvas canvas(back);
    RoundedRectPath(canvas, 1.5, 1.5, kColumnW - 3, kColumnH - 3, kRadiusSmall);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, kColumnH);
    const Color top = Mix(Darken(palette::kPanel, 0.2), color, 0.15), bottom = Mix(palette::kPanel, color, 0.1);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    FillWithOutline(canvas, fill, Darken(color, 0.3), kOutlineThin);
    cairo_pattern_destroy(fill);
    return back;
}

// The fill that rises as chips of the colour arrive: a glassy bar of the
// colour over the whole column.
Surface ColumnFill(const Color& color) {
    Surface fill(kColumnW, kColumnH);
    Canvas canvas(fill);
    RoundedRectPath(canvas, 4, 4, kColumnW - 8, kColumnH - 8, kRadiusSmall - 2);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, kColumnW, 0);
    const Color light = Lighten(color, 0.35), dark = Darken(color, 0.1);
    cairo_pattern_add_color_stop_rgba(glass, 0, dark.r, dark.g, dark.b, 0.85);
    cairo_pattern_add_color_stop_rgba(glass, 0.35, light.r, light.g, light.b, 0.85);
    cairo_pattern_add_color_stop_rgba(glass, 1, dark.r, dark.g, dark.b, 0.85);
    cairo_set_source(canvas, glass);
    cairo_fill(canvas);
    cairo_pattern_destroy(glass);
    return fill;
}

Surface GemImage(const Cell& cell) {
    Surface gem(kGem + 4, kGem + 4);
    Canvas canvas(gem);
    Gem(canvas, cell.shape, cell.color, (kGem + 4) / 2.0, (kGem + 4) / 2.0, kGem / 2.0);
    return gem;
}

// The reel window: dark glass with a lighter band where the icon stops.
Surface ReelWindow() {
    Surface window(kWindowW, kWindowH);
    Canvas canvas(window);
    RoundedRectPath(canvas, 1, 1, kWindowW - 2, kWindowH - 2, kRadiusSmall);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, 0, kWindowH);
    cairo_pattern_add_color_stop_rgb(glass, 0, 0.16, 0.14, 0.22);
    cairo_pattern_add_color_stop_rgb(glass, 0.5, 0.30, 0.27, 0.38);
    cairo_pattern_add_color_stop_rgb(glass, 1, 0.16, 0.14, 0.22);
    FillWithOutline(canvas, glass, Rgb(0x3E2712), kOutlineThin);
    cairo_pattern_destroy(glass);
    return window;
}

Surface PrizeIcon(int kind) {
    Surface icon(kIcon, kIcon);
    Canvas canvas(icon);
    const double c = kIcon / 2.0;
    switch (kind) {
        case 0:
            art::Clock(canvas, c, c, c);
            break;
        case 1:
            art::Clover(canvas, c, c, c);
            break;
        case 2:
            Star(canvas, c, c, c - 1);
            break;
        default:
            art::Crystal(canvas, c, c, c - 3);
            break;
    }
    return icon;
}

// A ring round the five columns: its inside stays clear, so the cells
// below it show.
Surface Frame(int width, int height, const Color& color, double thickness) {
    Surface frame(width, height);
    Canvas canvas(frame);
    RoundedRectPath(canvas, thickness / 2, thickness / 2, width - thickness, height - thickness, kRadiusMedium);
    cairo_set_line_width(canvas, thickness);
    SetSource(canvas, color);
    cairo_stroke_preserve(canvas);
    cairo_set_line_width(canvas, 1.5);
    SetSource(canvas, Darken(color, 0.4));
    cairo_stroke(canvas);
    return frame;
}

QNResultEnum AddSlotCells(LayerFolder& folder, std::string& error) {
    for (int i = 0; i < 5; ++i) {
        const Cell& cell = kCells[i];
        const std::string base = std::string("slot/colors/") + cell.name + "/" + cell.name;
        const int x = ColumnX(i);
        if (folder.Add(base + "_back", ColumnBack(cell.color), x, kColumnsY, error)) return QN_FAIL;
        if (i == 4) break;
        if (folder.Add(base + "_full", ColumnFill(cell.color), x, kColumnsY, error)) return QN_FAIL;
        const int gemX = x + (kColumnW - (kGem + 4)) / 2, gemY = kColumnsY + kWindowH + 6;
        if (folder.Add(base + "_gem", GemImage(cell), gemX, gemY, error)) return QN_FAIL;
        // Only its box matters: the game writes the number into it.
        if (folder.Add(base + "_gem_txt", Surface(kGem + 4, kGem + 4), gemX, gemY, error)) return QN_FAIL;
    }
    return QN_OK;
}

QNResultEnum AddSlotPurchase(LayerFolder& folder, std::string& error) {
    const int x = ColumnX(4);
    Surface back(kColumnW, kColumnH);
    {
        Canvas canvas(back);
        RoundedRectPath(canvas, 1.5, 1.5, kColumnW - 3, kColumnH - 3, kRadiusSmall);
        FillWithOutline(canvas, Mix(palette::kPanel, kPurple, 0.35), Darken(kPurple, 0.3), kOutlineThin);
    }
    if (folder.Add("slot/buy_slot/slot_buy_back", std::move(back), x, kColumnsY, error)) return QN_FAIL;
    // A plus on an orange coin: buy.
    const int side = 40;
    Surface buy(side, side);
    {
        Canvas canvas(buy);
        const double c = side / 2.0;
        cairo_arc(canvas, c, c, c - 2, 0, 2 * kPi);
        FillWithOutline(canvas, palette::kAccent, Darken(palette::kAccent, 0.4), kOutlineThin);
        cairo_new_path(canvas);
        cairo_rectangle(canvas, c - 3, c - 11, 6, 22);
        cairo_rectangle(canvas, c - 11, c - 3, 22, 6);
        FillWithOutline(canvas, palette::kSymbol, palette::kSymbolOutline, 1.5);
    }
    return folder.Add("slot/buy_slot/slot_buy", std::move(buy), x + (kColumnW - side) / 2,
                      kColumnsY + (kColumnH - side) / 2, error);
}

QNResultEnum AddSlotFrames(LayerFolder& folder, std::string& error) {
    const int width = 5 * kColumnW + 4 * kColumnGap + 20, height = kColumnH + 20;
    const int x = kColumnsX - 10, y = kColumnsY - 10;
    if (folder.Add("slot/frames/frame_5", Frame(width, height, palette::kPanelOutline, 8), x, y, error)) return QN_FAIL;
    // The glow round the reels while they spin.
    if (folder.Add("slot/frames/middle_frame_5", Frame(width - 8, kWindowH + 16, palette::kAccent, 5), x + 4,
                   kColumnsY - 8, error))
        return QN_FAIL;
    if (folder.Add("slot/slot_back/slot_back", ReelWindow(), 0, 0, error)) return QN_FAIL;
    const char* const icons[4] = {"time_ico", "luck_ico", "score_ico", "gem_ico"};
    for (int kind = 0; kind < 4; ++kind)
        if (folder.Add(std::string("slot/icons/") + icons[kind], PrizeIcon(kind), 0, 0, error)) return QN_FAIL;
    return QN_OK;
}

// The dialog that sells the purple reel, in the middle of the screen: a
// panel, a title and a tip over a buy button that carries a crystal, its
// caption and the price.
QNResultEnum AddBuyDialog(LayerFolder& folder, std::string& error) {
    const int panelW = 440, panelH = 280, panelX = (1024 - panelW) / 2, panelY = (768 - panelH) / 2;
    const int margin = ShadowMargin();
    Surface panel(panelW + 2 * margin, panelH + 2 * margin);
    {
        Surface shape(panelW + 2 * margin, panelH + 2 * margin);
        {
            Canvas canvas(shape);
            Panel(canvas, margin, margin, panelW, panelH, kRadiusLarge);
        }
        Canvas canvas(panel);
        PaintShadow(canvas, shape, 0, 0);
        cairo_set_source_surface(canvas, shape.Get(), 0, 0);
        cairo_paint(canvas);
    }
    if (folder.Add("slot/frame_back", std::move(panel), panelX - margin, panelY - margin, error)) return QN_FAIL;

    const int buttonW = 220, buttonH = 64;
    ButtonFaces faces = PillButton(buttonW, buttonH, palette::kAccent, nullptr);
    const int buttonX = (1024 - faces.in.Width()) / 2, buttonY = panelY + panelH - buttonH - 30 - margin;
    if (folder.Add("slot/buy/sh", std::move(faces.sh), buttonX, buttonY, error)) return QN_FAIL;
    if (folder.Add("slot/buy/in", std::move(faces.in), buttonX, buttonY, error)) return QN_FAIL;
    if (folder.Add("slot/buy/ac", std::move(faces.ac), buttonX, buttonY, error)) return QN_FAIL;
    const int faceX = buttonX + margin, faceY = buttonY + margin;
    Surface gem(34, 34);
    {
        Canvas canvas(gem);
        art::Crystal(canvas, 17, 17, 15);
    }
    if (folder.Add("slot/gem", std::move(gem), faceX + 18, faceY + (buttonH - 34) / 2, error)) return QN_FAIL;
    // Text boxes: only their rectangles matter.
    if (folder.Add("slot/text_on_but", Surface(110, 36), faceX + 56, faceY + (buttonH - 36) / 2, error)) return QN_FAIL;
    if (folder.Add("slot/slot_cost", Surface(40, 36), faceX + 166, faceY + (buttonH - 36) / 2, error)) return QN_FAIL;
    if (folder.Add("slot/buy_txt", Surface(panelW - 60, 44), panelX + 30, panelY + 24, error)) return QN_FAIL;
    return folder.Add("slot/slot_tips_txt", Surface(panelW - 60, 80), panelX + 30, panelY + 80, error);
}

}  // namespace

QNResultEnum AddSlotMachine(LayerFolder& folder, std::string& error) {
    if (AddSlotCells(folder, error)) return QN_FAIL;
    if (AddSlotPurchase(folder, error)) return QN_FAIL;
    if (AddSlotFrames(folder, error)) return QN_FAIL;
    return AddBuyDialog(folder, error);
}

}  // namespace tools
