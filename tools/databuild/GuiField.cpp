// The game field's own pictures in "data/gui/interface": the chessboard the
// board's chips stand on, the in-game menu button and the plate the field's
// messages are written on.

#include <string>

#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/GuiKit.h"
#include "tools/databuild/LayerFolder.h"
#include "tools/databuild/Surface.h"

namespace tools {

namespace {

using namespace draw;
using namespace gui;

// Where the board's cells lie: the corner markers' geometry.
constexpr int kCell = 64;
constexpr int kFirstX = 352;
constexpr int kFirstY = 100;
constexpr int kCells = 8;
constexpr int kBorder = 14;

Surface Chessboard() {
    const int side = kCells * kCell + 2 * kBorder;
    return ShadowedBox(side, side, [&](cairo_t* cr, double x, double y) {
        RoundedRectPath(cr, x, y, side, side, kRadiusLarge);
        FillWithOutline(cr, WithAlpha(Darken(palette::kTeal, 0.55), 0.82), Darken(palette::kPanelOutline, 0.2), 3.0);
        for (int col = 0; col < kCells; ++col) {
            for (int row = 0; row < kCells; ++row) {
                const double cx = x + kBorder + col * kCell;
                const double cy = y + kBorder + row * kCell;
                RoundedRectPath(cr, cx + 2, cy + 2, kCell - 4, kCell - 4, kRadiusSmall);
                const Color tone = (col + row) % 2 == 0 ? Lighten(palette::kTeal, 0.25) : palette::kTeal;
                cairo_set_source_rgba(cr, tone.r, tone.g, tone.b, 0.28);
                cairo_fill(cr);
            }
        }
    });
}

}  // namespace

QNResultEnum AddFieldPictures(LayerFolder& folder, std::string& error) {
    const int margin = ShadowMargin();
    Surface board = Chessboard();
    const int boardX = kFirstX - kCell / 2 - kBorder - margin;
    const int boardY = kFirstY - kCell / 2 - kBorder - margin;
    if (folder.Add("field/chess/chees", std::move(board), boardX, boardY, error)) return QN_FAIL;

    // In the free corner above the limit bar; the game writes "Menu" on it.
    if (AddButton(folder, "menu", PillButton(140, 52, palette::kTeal, nullptr), 866, 14, error)) return QN_FAIL;

    const int plateW = 560, plateH = 120;
    Surface plate = ShadowedBox(
        plateW, plateH, [&](cairo_t* cr, double x, double y) { Panel(cr, x, y, plateW, plateH, kRadiusLarge); });
    return AddCentred(folder, "start_end/start_txt_back", std::move(plate), 512, 384, error);
}

}  // namespace tools
