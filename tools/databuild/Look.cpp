/*
 * Composes preview images from a written data set for people to inspect. It loads three bitmap
 * fonts with their page pictures, then writes several PNG sheets: a font sample sheet, each font
 * page on grey, a dialog mock-up placed from the positions in layers.xml, and a sheet of
 * drawing-kit pieces. The samples, dialog and kit also get a pixel-zoomed crop. WriteLooks loads
 * the fonts first because the sample, page and dialog writers all read the same LoadedFont vector.
 * Each step reports failure as a non-zero result with a message in error, and the chain stops at
 * the first one.
 */
#include "tools/databuild/Look.h"

#include <tinyxml2.h>

#include <cmath>
#include <vector>

#include "tools/databuild/Draw.h"
#include "tools/databuild/FontFile.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

namespace {

using draw::Canvas;
using draw::Surface;

// Holds one loaded font. Pages holds one surface per name in file.pages, in the same order, so a
// glyph's page index selects its surface; verticalOffset is added by DrawLine to every line's top.
struct LoadedFont {
    FontFile file;
    std::vector<Surface> pages;
    int verticalOffset = 0;
};

// Reads data/font/<size>.fnt (size 32 gives data/font/32.fnt), then each page picture it names
// from the same folder. Pages are appended, so font should start empty.
QNResultEnum LoadFont(const std::string& data, int size, int verticalOffset, LoadedFont& font, std::string& error) {
    const std::string folder = data + "/font/";
    if (ReadFontFile(folder + std::to_string(size) + ".fnt", font.file, error)) return QN_FAIL;
    for (const std::string& page : font.file.pages) {
        font.pages.push_back(Surface::FromFile(folder + page));
        // An empty surface counts as a failed read, which stops the load before a glyph could
        // index a missing page.
        if (font.pages.back().Empty()) {
            error = "cannot read " + folder + page;
            return QN_FAIL;
        }
    }
    font.verticalOffset = verticalOffset;
    return QN_OK;
}

// Draws one line the way the game does: the pen starts at the font's
// vertical offset, each glyph's quad sits at pen + offset, kerning moves
// nothing.
void DrawLine(cairo_t* cr, const LoadedFont& font, const std::u32string& text, double x, double y,
              double letterSpacing = 0.0) {
    double pen = x;
    const double top = y + font.verticalOffset;
    for (char32_t c : text) {
        const auto found = font.file.glyphs.find(c);
        // Characters the font lacks are skipped entirely and do not move the pen.
        if (found == font.file.glyphs.end()) continue;
        const FontFile::Glyph& g = found->second;
        // Spaces, tabs and zero-width glyphs draw nothing but still advance the pen below.
        if (c != U' ' && c != U'\t' && g.width > 0) {
            cairo_save(cr);
            cairo_rectangle(cr, pen + g.xOffset, top + g.yOffset, g.width, g.height);
            cairo_clip(cr);
            // The clip confines painting to the glyph's quad, and the page is shifted so its atlas
            // corner (g.x, g.y) lands on the quad. For example, pen 16, xOffset 2 and atlas x 40
            // put the page at -22, so column 40 appears at x 18.
            cairo_set_source_surface(cr, font.pages[g.page].Get(), pen + g.xOffset - g.x, top + g.yOffset - g.y);
            cairo_paint(cr);
            // Restoring drops this glyph's clip so the next glyph is not confined to it.
            cairo_restore(cr);
        }
        pen += g.advance + letterSpacing;
    }
}

// Splits at spaces into lines no wider than width.
std::vector<std::u32string> Wrap(const LoadedFont& font, const std::u32string& text, int width) {
    std::vector<std::u32string> lines;
    std::u32string line, word;
    // Joins the gathered word to the current line if the joined text still measures within width.
    // Otherwise it closes the line and starts a new one with the word. A lone word wider than
    // width is kept whole on its own line, since a break needs a non-empty line.
    auto flush = [&]() {
        const std::u32string candidate = line.empty() ? word : line + U" " + word;
        if (!line.empty() && font.file.Measure(candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (char32_t c : text) {
        if (c == U' ') {
            flush();
        } else {
            word += c;
        }
    }
    // The last word has no trailing space to trigger flush. Text with no words leaves line empty,
    // so an empty vector is returned.
    flush();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void FillBackground(cairo_t* cr, double x, double y, double w, double h, const draw::Color& top,
                    const draw::Color& bottom) {
    // The gradient runs only along y, from the band's top to its bottom, so any x works for the
    // pattern.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

// A part of a picture made larger with its pixels kept sharp.
Surface Zoom(const Surface& picture, int x, int y, int width, int height, int zoom) {
    // The output is zoom times the crop's size. Offsetting by -x,-y in unscaled units maps the
    // crop's corner to the origin. The nearest filter keeps each source pixel a solid zoom-by-zoom
    // block.
    Surface zoomed(width * zoom, height * zoom);
    Canvas cr(zoomed);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, picture.Get(), -x, -y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return zoomed;
}

QNResultEnum WriteFontSamples(const std::vector<LoadedFont>& fonts, const std::string& look, std::string& error) {
    const std::u32string lines[] = {
        U"The quick brown fox jumps over the lazy dog 0123456789",
        U"\u00C0 bient\u00F4t \u2014 \u201CQuenzar\u201D \u00A9 \u0141\u00F3d\u017A \u0160t\u011Bp\u00E1n\u2026 AV To Wa 98%",
    };
    const int width = 1100;
    int height = 0;
    // Each font gets a light and a dark band, each 2*size+24 tall: two lines plus 12 px above and
    // below. Sizes 24, 32 and 42 give bands of 72, 88 and 108, for a height of 536.
    for (const LoadedFont& font : fonts) height += 2 * (2 * font.file.size + 24);
    Surface sheet(width, height);
    Canvas cr(sheet);
    int y = 0;
    for (const LoadedFont& font : fonts) {
        for (int ground = 0; ground < 2; ++ground) {
            const int band = 2 * font.file.size + 24;
            if (ground == 0) {
                FillBackground(cr, 0, y, width, band, draw::Lighten(draw::palette::kPanel, 0.4), draw::palette::kPanel);
            } else {
                FillBackground(cr, 0, y, width, band, draw::Rgb(0x2B3D5C), draw::Rgb(0x18233A));
            }
            // Each line in a box of the font's size, as the game lays it out.
            for (int i = 0; i < 2; ++i) {
                const double top = y + 12 + i * font.file.size;
                // The half-pixel shift puts a 1 px line on pixel centres; width and height are
                // reduced by one so the stroke stays within the box the text occupies.
                cairo_rectangle(cr, 16.5, top + 0.5, font.file.Measure(lines[i]) - 1, font.file.size - 1);
                cairo_set_source_rgba(cr, 1, 0, 1, 0.18);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                DrawLine(cr, font, lines[i], 16, top);
            }
            y += band;
        }
    }
    if (sheet.WritePng(look + "/fonts.png", error)) return QN_FAIL;

    // The start of every line three times as large, to judge edges,
    // outline and shadow.
    return Zoom(sheet, 0, 0, 380, height, 3).WritePng(look + "/fonts_zoom.png", error);
}

QNResultEnum WritePages(const std::vector<LoadedFont>& fonts, const std::string& look, std::string& error) {
    for (const LoadedFont& font : fonts) {
        for (size_t i = 0; i < font.pages.size(); ++i) {
            const Surface& page = font.pages[i];
            Surface sheet(page.Width(), page.Height());
            Canvas cr(sheet);
            // An opaque grey ground under the page keeps white or transparent glyph pixels visible
            // in the PNG.
            cairo_set_source_rgb(cr, 0.55, 0.58, 0.62);
            cairo_paint(cr);
            cairo_set_source_surface(cr, page.Get(), 0, 0);
            cairo_paint(cr);
            // For example, the first page of the 32 px font becomes page_32_0.png.
            const std::string name = "page_" + std::to_string(font.file.size) + "_" + std::to_string(i) + ".png";
            if (sheet.WritePng(look + "/" + name, error)) return QN_FAIL;
        }
    }
    return QN_OK;
}

struct Entry {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

QNResultEnum ReadEntries(const std::string& folder, std::vector<Entry>& entries, std::string& error) {
    tinyxml2::XMLDocument document;
    // A file without a Layers root or Layer elements still succeeds with no entries. Missing
    // numeric attributes read as 0 and a missing name stays empty.
    if (document.LoadFile((folder + "/layers.xml").c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot read " + folder + "/layers.xml";
        return QN_FAIL;
    }
    const auto* root = document.FirstChildElement("Layers");
    for (const auto* layer = root ? root->FirstChildElement("Layer") : nullptr; layer;
         layer = layer->NextSiblingElement("Layer")) {
        Entry entry;
        if (const char* name = layer->Attribute("name")) entry.name = name;
        entry.x = layer->IntAttribute("x");
        entry.y = layer->IntAttribute("y");
        entry.width = layer->IntAttribute("width");
        entry.height = layer->IntAttribute("height");
        entries.push_back(entry);
    }
    return QN_OK;
}

// Returns the first entry with that name, or null; the pointer is valid while entries is
// unchanged.
const Entry* Find(const std::vector<Entry>& entries, const std::string& name) {
    for (const Entry& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

void PaintEntry(cairo_t* cr, const std::string& folder, const Entry& entry, double opacity = 1.0) {
    // An unreadable picture is skipped without error, leaving a gap in the mock-up rather than
    // failing the build.
    Surface image = Surface::FromPicture(folder + "/" + entry.name);
    if (image.Empty()) return;
    cairo_set_source_surface(cr, image.Get(), entry.x, entry.y);
    cairo_paint_with_alpha(cr, opacity);
}

// A screen of the design space: a calm backdrop, dimmed as behind dialogs.
Surface Screen() {
    Surface screen(1024, 768);
    Canvas cr(screen);
    FillBackground(cr, 0, 0, 1024, 768, draw::Rgb(0x7FC6E8), draw::Rgb(0x9BD77A));
    for (int i = 0; i < 6; ++i) {
        // Six translucent green circles overlap along the lower edge; the veil painted after them
        // dims the whole screen.
        cairo_arc(cr, 90 + i * 170, 640 + (i % 2) * 40, 150, 0, 2 * 3.14159265358979);
        draw::SetSource(cr, draw::WithAlpha(draw::Rgb(0x4FA65A), 0.55));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_set_source_rgba(cr, 0, 0.03, 0.12, 0.5);
    cairo_fill(cr);
    return screen;
}

QNResultEnum WriteDialog(const std::string& data, const std::vector<LoadedFont>& fonts, const std::string& look,
                         std::string& error) {
    const std::string folder = data + "/gui/dialog";
    std::vector<Entry> entries;
    if (ReadEntries(folder, entries, error)) return QN_FAIL;
    Surface screen = Screen();
    {
        Canvas cr(screen);
        // The last font is the largest, since WriteLooks loads sizes in ascending order; fonts
        // must not be empty.
        const LoadedFont& large = fonts.back();
        for (const char* name : {"title", "buttons/menu/in", "buttons/back/in", "buttons/next/ac"}) {
            if (const Entry* entry = Find(entries, name)) PaintEntry(cr, folder, *entry);
        }
        if (const Entry* title = Find(entries, "defolt_menu/def_title")) {
            const std::u32string text = U"Leave the game?";
            // Title centred in its rectangle: with x 300, width 400 and text 261 wide, cx is 500
            // and the text starts at 500 - floor(130.5) = 370.
            const double cx = title->x + title->width / 2, cy = title->y + title->height / 2;
            DrawLine(cr, large, text, cx - std::floor(large.file.Measure(text) / 2.0),
                     cy - std::floor(large.file.size / 2.0));
        }
        if (const Entry* box = Find(entries, "defolt_menu/def_txt")) {
            // A text box: top-left aligned block, lines centred, 5 px tighter.
            const auto lines = Wrap(large, U"Do you really want to quit? Your progress is saved.", box->width);
            double y = box->y;
            for (const auto& line : lines) {
                DrawLine(cr, large, line, box->x + std::ceil((box->width - large.file.Measure(line)) * 0.5), y);
                // Lines advance by size minus 5, which is 37 px for the 42 px font.
                y += large.file.size - 5;
            }
        }
        Surface cursor = Surface::FromPng(data + "/gui/cursor.png");
        // The cursor is drawn 60% across and 55% down the next button, and only when both the
        // entry and the picture exist.
        if (const Entry* next = Find(entries, "buttons/next/ac"); next && !cursor.Empty()) {
            cairo_set_source_surface(cr, cursor.Get(), next->x + next->width * 0.6, next->y + next->height * 0.55);
            cairo_paint(cr);
        }
    }
    // The block above limits the Canvas to the drawing, so it has ended before the screen is
    // written and zoomed.
    if (screen.WritePng(look + "/dialog.png", error)) return QN_FAIL;
    // A 520 by 440 crop at (260, 150), doubled to 1040 by 880.
    return Zoom(screen, 260, 150, 520, 440, 2).WritePng(look + "/dialog_zoom.png", error);
}

// The drawing kit's pieces side by side, on the panel colour and on a dark
// ground, for judging them before a picture uses them.
QNResultEnum WriteKit(const std::string& look, std::string& error) {
    using namespace draw;
    Surface sheet(760, 400);
    Canvas cr(sheet);
    FillBackground(cr, 0, 0, 760, 200, Lighten(palette::kPanel, 0.4), palette::kPanel);
    FillBackground(cr, 0, 200, 760, 200, Rgb(0x2B3D5C), Rgb(0x18233A));
    for (int row = 0; row < 2; ++row) {
        const double y = row * 200;
        const GemShape shapes[] = {GemShape::kRound, GemShape::kSquare, GemShape::kHexagon, GemShape::kDiamond};
        const Color colors[] = {palette::kRed, palette::kBlue, palette::kGreen, palette::kYellow};
        for (int i = 0; i < 4; ++i) {
            // Each gem gets its own 80 by 80 surface so PaintShadow can cast a shadow from the
            // gem's shape before the gem is painted over it.
            Surface gem(80, 80);
            {
                Canvas g(gem);
                Gem(g, shapes[i], colors[i], 36, 36, 30);
            }
            PaintShadow(cr, gem, 10 + i * 80, y + 10);
            cairo_set_source_surface(cr, gem.Get(), 10 + i * 80, y + 10);
            cairo_paint(cr);
        }
        Surface star(80, 80);
        {
            Canvas g(star);
            Star(g, 36, 38, 32);
        }
        PaintShadow(cr, star, 330, y + 10);
        cairo_set_source_surface(cr, star.Get(), 330, y + 10);
        cairo_paint(cr);
        ButtonFaces faces = PillButton(150, 56, palette::kAccent, SymbolCheck);
        // Button faces are padded by the shadow margin, so shifting by -m puts the visible face at
        // 420 + i*170. The shadow goes down first, then the in face (first) or the ac face
        // (second).
        const int m = ShadowMargin();
        for (int i = 0; i < 2; ++i) {
            const double x = 420 + i * 170 - m, top = y + 16 - m;
            cairo_set_source_surface(cr, faces.sh.Get(), x, top);
            cairo_paint(cr);
            cairo_set_source_surface(cr, (i == 0 ? faces.in : faces.ac).Get(), x, top);
            cairo_paint(cr);
        }
        Panel(cr, 20, y + 100, 300, 90, kRadiusMedium);
        Ribbon(cr, 540, y + 110, 300, 60, palette::kTeal);
    }
    if (sheet.WritePng(look + "/kit.png", error)) return QN_FAIL;
    // The top-left 420 by 100 area, enlarged three times.
    return Zoom(sheet, 0, 0, 420, 100, 3).WritePng(look + "/kit_zoom.png", error);
}

}  // namespace

QNResultEnum WriteLooks(const std::string& dataFolder, const std::string& lookFolder, std::string& error) {
    // The output folder is made before anything is loaded or written.
    if (MakeFolder(lookFolder, error)) return QN_FAIL;
    std::vector<LoadedFont> fonts(3);
    // Sizes must stay ascending, because WriteDialog takes the last font as the large one.
    const int sizes[] = {24, 32, 42};
    const int offsets[] = {-2, -3, -4};
    for (int i = 0; i < 3; ++i) {
        if (LoadFont(dataFolder, sizes[i], offsets[i], fonts[i], error)) return QN_FAIL;
    }
    // The || chain stops at the first writer that fails, leaving its message in error.
    if (WriteFontSamples(fonts, lookFolder, error) || WritePages(fonts, lookFolder, error) ||
        WriteDialog(dataFolder, fonts, lookFolder, error) || WriteKit(lookFolder, error))
        return QN_FAIL;
    return QN_OK;
}

}  // namespace tools
