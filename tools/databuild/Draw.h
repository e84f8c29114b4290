#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "tools/databuild/Surface.h"

// The drawing kit every picture of the data set is made with, so the look
// lives in one place: one light from the top left, one family of corner
// radii, outlines darker than their fill and never black, soft shadows
// falling down-right.
namespace tools::draw {

struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;
};

constexpr Color Rgb(uint32_t hex, double alpha = 1.0) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}
// t = 0 gives a, t = 1 gives b.
Color Mix(const Color& a, const Color& b, double t);
Color Lighten(const Color& c, double t);
Color Darken(const Color& c, double t);
Color WithAlpha(const Color& c, double alpha);

namespace palette {
inline constexpr Color kRed = Rgb(0xE5393B);
inline constexpr Color kBlue = Rgb(0x2F7FE0);
inline constexpr Color kGreen = Rgb(0x3DBE4B);
inline constexpr Color kYellow = Rgb(0xF5C518);
inline constexpr Color kPanel = Rgb(0xFFF4DC);
inline constexpr Color kPanelOutline = Rgb(0x8A5A2B);
inline constexpr Color kAccent = Rgb(0xFF9F1C);
inline constexpr Color kTeal = Rgb(0x1FB5A8);
inline constexpr Color kDisabled = Rgb(0x9AA0A6);
// Light symbols and text on coloured faces.
inline constexpr Color kSymbol = Rgb(0xFFFDF6);
inline constexpr Color kSymbolOutline = Rgb(0x3E2712);
}  // namespace palette

// Corner radii of every rounded shape, and outline widths.
inline constexpr double kRadiusSmall = 8.0;
inline constexpr double kRadiusMedium = 16.0;
inline constexpr double kRadiusLarge = 24.0;
inline constexpr double kOutlineThin = 2.0;
inline constexpr double kOutlineThick = 3.0;

// The shadow every object casts: offset down-right, blurred, 30 % black.
struct ShadowStyle {
    double dx = 3.0;
    double dy = 4.0;
    int blur = 3;  // box radius of each of three passes (about 6 px of spread)
    double opacity = 0.30;
};
inline constexpr ShadowStyle kShadow{};
// The room a shape needs around it for its shadow.
int ShadowMargin(const ShadowStyle& style = kShadow);

void SetSource(cairo_t* cr, const Color& color);
void RoundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius);
// A star with its first point straight up.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);

// Fills the current path and strokes an outline of the given width around
// it that lies outside the fill only (the path is kept).
void FillWithOutline(cairo_t* cr, const Color& fill, const Color& outline, double width);
void FillWithOutline(cairo_t* cr, cairo_pattern_t* fill, const Color& outline, double width);

// Blurs colour and alpha alike: three box passes of the radius, which come
// close to a Gaussian. Pixels beyond the border count as transparent.
void Blur(Surface& surface, int radius);
// Paints the soft shadow of a shape (its alpha, in the style's colour and
// opacity) onto the context, offset by the style's dx and dy.
void PaintShadow(cairo_t* cr, const Surface& shape, double x, double y, const ShadowStyle& style = kShadow);

// A panel: warm parchment with a lighter top-left, an inner highlight and a
// brown outline.
// Small plates leave out the fine inner border that would cross their text.
void Panel(cairo_t* cr, double x, double y, double width, double height, double radius = kRadiusLarge,
           bool border = true);
// A title ribbon: a band with folded tails, centred on cx.
void Ribbon(cairo_t* cr, double cx, double y, double width, double height, const Color& color);
// A raised pill face filling the rectangle (outline included): a gradient
// face, a gloss band and a darker rim. Active faces are brighter.
// With a radius, a rounded tile of that corner radius instead of a pill.
void PillFace(cairo_t* cr, double x, double y, double width, double height, const Color& color, bool active,
              double radius = -1.0);

// A button's three pictures, all of the same size: "in" (rest), "ac"
// (hover and press: brighter) and "sh" (the shadow to put behind them).
// The face fills the pictures except for a margin of ShadowMargin() on each
// side, so the three stand at the same position.
struct ButtonFaces {
    Surface in;
    Surface ac;
    Surface sh;
};
// symbol draws onto the face, centred on (cx, cy) within a square of side
// size; null for a plain face.
using SymbolPainter = std::function<void(cairo_t* cr, double cx, double cy, double size)>;
ButtonFaces PillButton(int width, int height, const Color& color, const SymbolPainter& symbol, double radius = -1.0);

// Light symbols with a dark outline, for buttons.
void SymbolCross(cairo_t* cr, double cx, double cy, double size);
void SymbolCheck(cairo_t* cr, double cx, double cy, double size);
// Points left when left is set, else right.
void SymbolArrow(cairo_t* cr, double cx, double cy, double size, bool left);

void SymbolPlay(cairo_t* cr, double cx, double cy, double size);
void SymbolPlus(cairo_t* cr, double cx, double cy, double size);
void SymbolPause(cairo_t* cr, double cx, double cy, double size);
// A circular arrow turning clockwise: again.
void SymbolRestart(cairo_t* cr, double cx, double cy, double size);
// A house: back to the menu.
void SymbolHome(cairo_t* cr, double cx, double cy, double size);
// A loudspeaker with two sound waves, and a pair of quavers: sound and
// music.
void SymbolSpeaker(cairo_t* cr, double cx, double cy, double size);
void SymbolNote(cairo_t* cr, double cx, double cy, double size);
// A user's head and shoulders: players.
void SymbolPlayer(cairo_t* cr, double cx, double cy, double size);

// A padlock of the body colour, fitting a square of side size.
void Padlock(cairo_t* cr, double cx, double cy, double size, const Color& body);
// A four-pointed twinkle with a soft glow, of the outer radius.
void Twinkle(cairo_t* cr, double cx, double cy, double radius, const Color& color, double alpha = 1.0);

// Glossy gems; each colour of chip has its own outline so the colours tell
// apart without hue.
enum class GemShape { kRound, kSquare, kHexagon, kDiamond };
void Gem(cairo_t* cr, GemShape shape, const Color& color, double cx, double cy, double radius);
// A faceted golden star.
void Star(cairo_t* cr, double cx, double cy, double radius);

}  // namespace tools::draw
