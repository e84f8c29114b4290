#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "Core/Base/Result.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/LayerFolder.h"

// Pieces every screen picture is put together from: shadowed shapes, text
// places, buttons and panels, each added to a layer folder at its place in
// the 1024 x 768 design space.
namespace tools::gui {

using Painter = std::function<void(cairo_t* cr, double cx, double cy)>;
// Paints a shape whose rectangle starts at (x, y) of the canvas.
using BoxPainter = std::function<void(cairo_t* cr, double x, double y)>;

// A picture of the size with the shape drawn centred and its soft shadow
// behind it.
draw::Surface Shadowed(int width, int height, const Painter& paint);

// A small transparent marker: only its position matters to the game.
draw::Surface Marker();

// Adds a picture so that its centre lands on (cx, cy).
QNResultEnum AddCentred(LayerFolder& folder, const std::string& name, draw::Surface image, int cx, int cy,
                        std::string& error, int opacity = 255);

// A text's place: a transparent picture whose rectangle is where the game
// writes the text.
QNResultEnum AddTextPlace(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                          std::string& error);

// A shape of the rectangle (x, y, width, height), drawn with its shadow; the
// picture grows by the shadow's margin on every side, so the shape itself
// lands on the rectangle.
QNResultEnum AddShadowed(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                         const BoxPainter& paint, std::string& error);
// The same picture without adding it: the shape starts at (margin, margin).
draw::Surface ShadowedBox(int width, int height, const BoxPainter& paint);

// A button's three faces with the face's top-left at (x, y): the names of
// the rest, hover and shadow pictures under the prefix.
struct FaceNames {
    const char* in = "in";
    const char* ac = "ac";
    const char* sh = "sh";
};
QNResultEnum AddButton(LayerFolder& folder, const std::string& prefix, draw::ButtonFaces faces, int x, int y,
                       std::string& error, const FaceNames& names = {});

// The title ribbon of every dialog, its band of the colour kRibbon; the
// picture is kRibbonPictureHeight high with the band's middle on the
// picture's middle, so a text centred on the picture sits in the band.
inline constexpr draw::Color kRibbon = draw::Rgb(0xD8483B);
inline constexpr int kRibbonHeight = 80;
inline constexpr int kRibbonPictureHeight = 128;
draw::Surface RibbonTitle(int width, const draw::Color& color = kRibbon);
// Adds the ribbon with its band's middle at (cx, cy).
QNResultEnum AddRibbon(LayerFolder& folder, const std::string& name, int cx, int cy, int width, std::string& error);

// A dialog's parchment panel of the rectangle, with its shadow.
QNResultEnum AddPanel(LayerFolder& folder, const std::string& name, int x, int y, int width, int height,
                      std::string& error);

// A volume slider in the rectangle (x, y, width, kSliderHeight): the names
// prefix + "back" (its icon, a speaker or notes, and the empty groove),
// "bar" (the groove's fill, which the game shows up to the knob), "frame"
// (a rim round the groove, open inside so presses reach the bar) and
// "begunok" (the knob, at the groove's right end).
inline constexpr int kSliderHeight = 48;
QNResultEnum AddSlider(LayerFolder& folder, const std::string& prefix, int x, int y, int width, bool music,
                       std::string& error);

// A sunken well in a panel: a darker parchment field with a soft inner
// shadow under its upper rim.
void Well(cairo_t* cr, double x, double y, double width, double height, double radius = draw::kRadiusMedium);
// A quiet, dim well: a place waiting for something, a shade darker than
// the parchment and without marks.
void DimWell(cairo_t* cr, double x, double y, double width, double height, double radius = draw::kRadiusMedium);

}  // namespace tools::gui
