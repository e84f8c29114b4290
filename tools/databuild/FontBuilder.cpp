/*
 * Turns an outline font into a bitmap font the game loads. FreeType loads each requested code
 * point unhinted, and cairo draws it with a gradient fill, an outline and a soft shadow. The glyph
 * pictures are packed onto pages, which are written as DDS files beside an XML description holding
 * metrics and kerning pairs. FreeType outlines reach cairo through MoveTo, LineTo, ConicTo and
 * CubicTo, which flip y and share the current point through PathSink. Two further functions append
 * a line of text as a path to a caller's context. Each public function opens its own FreeType
 * instance, released on every return.
 */
#include "tools/databuild/FontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/databuild/LayerFolder.h"
#include "tools/databuild/RectPacker.h"

namespace tools {

namespace {

// Pages are at most this wide and high; the renderer takes any size up to
// it on every device we run on.
constexpr int kMaxPageSide = 1024;
// A free pixel between glyphs on a page: bilinear filtering reaches half a
// texel past a glyph's quad, never into the next glyph. Glyph cells end in
// their own faint shadow, so no more room is needed.
constexpr int kPageGap = 1;

// Owns the library and the face. The face is released before the library it was made in, and
// either can still be null when a start-up step failed.
struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// xOffset and yOffset place the image relative to the pen and the top of the line; advance is in
// whole pixels.
struct Glyph {
    uint32_t code = 0;
    int xOffset = 0;
    int yOffset = 0;
    int advance = 0;
    draw::Surface image;  // empty for blank glyphs
};

// FreeType's outline in 26.6 units, y up, as a cairo path with y down.
struct PathSink {
    // lastX and lastY hold the current point in cairo units, which ConicTo needs as the start of
    // its curve.
    cairo_t* cr;
    double lastX = 0.0;
    double lastY = 0.0;
};

// Converts 26.6 fixed point to pixels with y negated: y = 640 gives -10, ten pixels above the
// baseline.
double X(const FT_Vector* v) { return static_cast<double>(v->x) / 64.0; }
double Y(const FT_Vector* v) { return -static_cast<double>(v->y) / 64.0; }

// FreeType reports no end of contour, so each new contour closes the one before; AppendOutline
// closes the last.
int MoveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<PathSink*>(user);
    cairo_close_path(sink->cr);
    cairo_move_to(sink->cr, X(to), Y(to));
    sink->lastX = X(to);
    sink->lastY = Y(to);
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<PathSink*>(user);
    cairo_line_to(sink->cr, X(to), Y(to));
    sink->lastX = X(to);
    sink->lastY = Y(to);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* sink = static_cast<PathSink*>(user);
    // The cubic with the same curve as the quadratic.
    const double cx = X(control), cy = Y(control), x = X(to), y = Y(to);
    // Each cubic control point lies two thirds of the way from an end toward the quadratic's
    // control point: start (0, 0), control (3, 3) and end (6, 0) give (2, 2) and (4, 2).
    cairo_curve_to(sink->cr, sink->lastX + 2.0 / 3.0 * (cx - sink->lastX), sink->lastY + 2.0 / 3.0 * (cy - sink->lastY),
                   x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y), x, y);
    sink->lastX = x;
    sink->lastY = y;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* sink = static_cast<PathSink*>(user);
    cairo_curve_to(sink->cr, X(c1), Y(c1), X(c2), Y(c2), X(to), Y(to));
    sink->lastX = X(to);
    sink->lastY = Y(to);
    return 0;
}

void AppendOutline(cairo_t* cr, FT_Outline* outline, bool fresh = true) {
    // A shift and delta of 0 pass the coordinates on unchanged. With fresh unset, the outline
    // joins whatever path the context already holds, so the text functions gather many glyphs into
    // one path.
    static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    PathSink sink{cr};
    if (fresh) cairo_new_path(cr);
    FT_Outline_Decompose(outline, &funcs, &sink);
    cairo_close_path(cr);
}

// Draws the glyph loaded in the face's slot with its pen origin at (0, 0)
// of a cell that leaves room for outline and shadow, then trims the cell
// to its ink. Offsets are relative to the pen and to the top of the line.
Glyph DrawGlyph(FT_GlyphSlot slot, const FontSpec& spec, int base, double capHeight) {
    Glyph glyph;
    const GlyphStyle& style = spec.style;
    FT_Outline* outline = &slot->outline;
    // Glyphs without points, such as a space, keep an empty image; the caller still gives them an
    // advance.
    if (outline->n_points == 0) return glyph;

    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    // The cell reaches pad past the ink on every side: the outline rounded up, plus the shadow's
    // margin. The control box is rounded outward, so xMin -64 and xMax 640 (-1 and 10 px) with pad
    // 5 give a cell from -6 to 15, 21 px wide.
    const int pad = static_cast<int>(std::ceil(style.outline)) + draw::ShadowMargin(style.shadow);
    const int left = static_cast<int>(std::floor(static_cast<double>(box.xMin) / 64.0)) - pad;
    const int right = static_cast<int>(std::ceil(static_cast<double>(box.xMax) / 64.0)) + pad;
    const int top = static_cast<int>(std::ceil(static_cast<double>(box.yMax) / 64.0)) + pad;  // above the baseline
    const int bottom = static_cast<int>(std::floor(static_cast<double>(box.yMin) / 64.0)) - pad;
    draw::Surface cell(right - left, top - bottom);

    // The silhouette (fill and outline), for the shadow.
    draw::Surface silhouette(cell.Width(), cell.Height());
    {
        draw::Canvas canvas(silhouette);
        // Puts the pen origin at column -left and the baseline at row top; with y flipped, ink
        // above the baseline lands above row top.
        cairo_translate(canvas, -left, top);
        AppendOutline(canvas, outline);
        cairo_set_line_join(canvas, CAIRO_LINE_JOIN_ROUND);
        // The stroke is twice the outline width because half of it falls inside the fill, so the
        // silhouette matches the extent of the finished glyph.
        cairo_set_line_width(canvas, 2 * style.outline);
        cairo_set_source_rgb(canvas, 0, 0, 0);
        cairo_stroke_preserve(canvas);
        cairo_fill(canvas);
    }
    {
        draw::Canvas canvas(cell);
        // The shadow is painted first so the glyph covers it.
        draw::PaintShadow(canvas, silhouette, 0, 0, style.shadow);
        cairo_translate(canvas, -left, top);
        AppendOutline(canvas, outline);
        // The gradient runs from the cap height to the baseline in pen space, so every glyph has
        // the same colour at the same height. Ink past either end takes that end's colour.
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, -capHeight, 0, 0);
        cairo_pattern_add_color_stop_rgba(fill, 0.0, style.fillTop.r, style.fillTop.g, style.fillTop.b,
                                          style.fillTop.a);
        cairo_pattern_add_color_stop_rgba(fill, 1.0, style.fillBottom.r, style.fillBottom.g, style.fillBottom.b,
                                          style.fillBottom.a);
        draw::FillWithOutline(canvas, fill, style.outlineColor, style.outline);
        cairo_pattern_destroy(fill);
    }

    int x, y, width, height;
    // Trims the cell to its visible pixels; a glyph whose pixels are all transparent keeps an
    // empty image.
    cell.OpaqueBounds(x, y, width, height);
    if (width == 0) return glyph;
    glyph.image = cell.Crop(x, y, width, height);
    // left and top give the cell's position relative to the pen and the baseline, and base is the
    // baseline's row below the line top. With base 30, top 25 and a crop row of 2, yOffset is 7.
    glyph.xOffset = left + x;
    glyph.yOffset = base - top + y;
    return glyph;
}

// Stores the message and returns QN_FAIL, so a caller can fail in one statement.
QNResultEnum Fail(std::string& error, const std::string& message) {
    error = message;
    return QN_FAIL;
}

}  // namespace

// Gathers 521 code points in ascending order, without repeats: printable ASCII, Latin-1 Supplement
// and Latin Extended-A, then Greek, Cyrillic and a list of punctuation and symbols.
// WriteBitmapFont lists its chars in the order of the codes it is given.
std::vector<uint32_t> GameCharacterSet() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
    for (uint32_t c = 0xA0; c <= 0x17F; ++c) codes.push_back(c);
    // Greek and Cyrillic, for the names players type on those keyboards:
    // the modern Greek letters with their accented forms (the block's holes
    // and Coptic left out), and Cyrillic with the Ukrainian G with upturn.
    for (uint32_t c = 0x386; c <= 0x3CE; ++c)
        if (c != 0x387 && c != 0x38B && c != 0x38D && c != 0x3A2) codes.push_back(c);
    for (uint32_t c = 0x400; c <= 0x45F; ++c) codes.push_back(c);
    codes.push_back(0x490);
    codes.push_back(0x491);
    const uint32_t punctuation[] = {
        0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015,                  // hyphens and dashes
        0x2018, 0x2019, 0x201A, 0x201B, 0x201C, 0x201D, 0x201E, 0x201F,  // quotes
        0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2032, 0x2033, 0x2039, 0x203A,
        0x20AC,                          // euro
        0x2116, 0x2122,                  // numero, trade mark
        0x2190, 0x2191, 0x2192, 0x2193,  // arrows
        0x2212, 0x2215,                  // minus, division slash
        0x2605, 0x2606, 0x2665,          // stars and heart
    };
    codes.insert(codes.end(), std::begin(punctuation), std::end(punctuation));
    return codes;
}

QNResultEnum AppendTextPath(cairo_t* cr, const std::string& facePath, const std::u32string& text, double em, double x,
                            double baseline, double& advance, std::string& error) {
    FreeType ft;
    if (FT_Init_FreeType(&ft.library)) return Fail(error, "FreeType does not start");
    if (FT_New_Face(ft.library, facePath.c_str(), 0, &ft.face)) return Fail(error, "cannot read " + facePath);
    // The size is set in 26.6 points at 72 dpi, where a point is a pixel: em = 40 asks for 2560, a
    // 40 px em.
    if (FT_Set_Char_Size(ft.face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72))
        return Fail(error, "cannot scale " + facePath);
    const FT_Int32 load = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    double pen = x;
    FT_UInt previous = 0;
    for (char32_t c : text) {
        const FT_UInt index = FT_Get_Char_Index(ft.face, c);
        // Index 0 means the face has no glyph for the code; the whole text then fails.
        if (index == 0 || FT_Load_Glyph(ft.face, index, load))
            return Fail(error, "the face has no U+" + std::to_string(static_cast<uint32_t>(c)));
        FT_Vector kerning{0, 0};
        if (previous && FT_HAS_KERNING(ft.face))
            FT_Get_Kerning(ft.face, previous, index, FT_KERNING_UNFITTED, &kerning);
        // Unfitted kerning keeps fractions of a pixel, and it is added before the glyph is placed.
        pen += static_cast<double>(kerning.x) / 64.0;
        cairo_save(cr);
        // The translation applies as the outline is appended. cairo keeps the path across
        // cairo_restore, so each glyph stays at its pen position while the transform resets.
        cairo_translate(cr, pen, baseline);
        AppendOutline(cr, &ft.face->glyph->outline, false);
        cairo_restore(cr);
        pen += static_cast<double>(ft.face->glyph->advance.x) / 64.0;
        previous = index;
    }
    advance = pen - x;
    return QN_OK;
}

QNResultEnum AppendCentredTextPath(cairo_t* cr, const std::string& facePath, const std::u32string& text, double em,
                                   double cx, double baseline, double spacing, std::string& error) {
    FreeType ft;
    if (FT_Init_FreeType(&ft.library)) return Fail(error, "FreeType does not start");
    if (FT_New_Face(ft.library, facePath.c_str(), 0, &ft.face)) return Fail(error, "cannot read " + facePath);
    if (FT_Set_Char_Size(ft.face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72))
        return Fail(error, "cannot scale " + facePath);
    const FT_Int32 load = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

    // The pen position of every letter, kerned, then the line centred.
    std::vector<FT_UInt> indices;
    // Works in two passes, measuring and then drawing, because the glyph slot holds only the last
    // glyph loaded. The width uses linearHoriAdvance in 16.16 fixed point, and spacing goes
    // between letters only, never after the last.
    std::vector<double> pens;
    double pen = 0.0;
    for (char32_t code : text) {
        const FT_UInt index = FT_Get_Char_Index(ft.face, code);
        if (index == 0) return Fail(error, facePath + " lacks U+" + std::to_string(code));
        if (!indices.empty()) {
            FT_Vector kerning{0, 0};
            if (FT_HAS_KERNING(ft.face) &&
                !FT_Get_Kerning(ft.face, indices.back(), index, FT_KERNING_UNFITTED, &kerning))
                pen += static_cast<double>(kerning.x) / 64.0;
            pen += spacing;
        }
        if (FT_Load_Glyph(ft.face, index, load)) return Fail(error, "cannot load U+" + std::to_string(code));
        indices.push_back(index);
        pens.push_back(pen);
        pen += static_cast<double>(ft.face->glyph->linearHoriAdvance) / 65536.0;
    }
    // Centres the measured width on cx. Letters advancing 20 and 22, with kerning -1 and spacing
    // 2, stand at 0 and 21; the width is 43, so the line starts at cx - 21.5.
    const double left = cx - pen / 2.0;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (FT_Load_Glyph(ft.face, indices[i], load)) return Fail(error, "cannot load a glyph of the text");
        cairo_save(cr);
        cairo_translate(cr, left + pens[i], baseline);
        AppendOutline(cr, &ft.face->glyph->outline, false);
        cairo_restore(cr);
    }
    return QN_OK;
}

QNResultEnum WriteBitmapFont(const FontSpec& spec, const std::string& folder, const std::string& name,
                             std::string& error) {
    FreeType ft;
    if (FT_Init_FreeType(&ft.library)) return Fail(error, "FreeType does not start");
    if (FT_New_Face(ft.library, spec.facePath.c_str(), 0, &ft.face)) return Fail(error, "cannot read " + spec.facePath);
    if (FT_Set_Char_Size(ft.face, 0, static_cast<FT_F26Dot6>(std::lround(spec.em * 64)), 72, 72))
        return Fail(error, "cannot scale " + spec.facePath);

    // Unhinted outlines: the same shapes at every size, and advances that
    // are the face's own.
    const FT_Int32 load = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    // The top of H's control box serves as the cap height, which fixes the baseline and every
    // glyph's fill gradient.
    if (FT_Load_Char(ft.face, 'H', load)) return Fail(error, "the face has no H");
    FT_BBox capBox;
    FT_Outline_Get_CBox(&ft.face->glyph->outline, &capBox);
    const double capHeight = static_cast<double>(capBox.yMax) / 64.0;
    // Gives the baseline's row in the line: the cap height centred in a line of spec.size pixels,
    // then raised by verticalOffset. Size 48 and cap height 34 give 24 + 17 = 41.
    const int base = static_cast<int>(std::lround(spec.size / 2.0 + capHeight / 2.0 - spec.verticalOffset));
    // Every advance grows by the whole pixels of the outline, so outlined letters do not overlap:
    // an outline of 2.5 adds 2.
    const int extraAdvance = static_cast<int>(std::floor(spec.style.outline));

    std::vector<Glyph> glyphs;
    std::vector<FT_UInt> indices;
    for (uint32_t code : spec.codes) {
        const FT_UInt index = FT_Get_Char_Index(ft.face, code);
        if (index == 0) return Fail(error, spec.facePath + " lacks U+" + std::to_string(code));
        if (FT_Load_Glyph(ft.face, index, load)) return Fail(error, "cannot load U+" + std::to_string(code));
        Glyph glyph = DrawGlyph(ft.face->glyph, spec, base, capHeight);
        glyph.code = code;
        glyph.advance =
            static_cast<int>(std::lround(static_cast<double>(ft.face->glyph->linearHoriAdvance) / 65536.0)) +
            extraAdvance;
        glyphs.push_back(std::move(glyph));
        indices.push_back(index);
    }

    // Only glyphs with a picture are packed. places[k] is read as the spot of sizes[k], and
    // drawn[k] leads back to the glyph.
    std::vector<std::pair<int, int>> sizes;
    std::vector<size_t> drawn;  // glyphs with a picture, in code order
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].image.Empty()) continue;
        sizes.emplace_back(glyphs[i].image.Width(), glyphs[i].image.Height());
        drawn.push_back(i);
    }
    std::vector<PackedRect> places;
    std::vector<PackedSheet> sheets;
    if (!PackRects(sizes, kPageGap, kMaxPageSide, places, sheets)) return Fail(error, "a glyph exceeds a page");
    // One page size for all, so the description's scaleW and scaleH hold
    // for every page. It ends a gap past the farthest glyph: the packer's
    // sheets are powers of two, and rows no glyph reaches would only be
    // texture memory held for as long as the font is.
    int pageWidth = 1, pageHeight = 1;
    // A glyph at x 1000 that is 20 px wide makes every page at least 1021 px wide, since the
    // largest extent over all sheets is used.
    for (size_t k = 0; k < drawn.size(); ++k) {
        pageWidth = std::max(pageWidth, places[k].x + sizes[k].first + kPageGap);
        pageHeight = std::max(pageHeight, places[k].y + sizes[k].second + kPageGap);
    }

    // The folder is made only after every glyph has been drawn and packed, so a failure before
    // this point leaves nothing on disk.
    if (MakeFolder(folder, error)) return QN_FAIL;
    std::vector<std::string> pageFiles;
    for (size_t page = 0; page < sheets.size(); ++page) {
        draw::Surface surface(pageWidth, pageHeight);
        {
            draw::Canvas canvas(surface);
            for (size_t k = 0; k < drawn.size(); ++k) {
                if (places[k].sheet != static_cast<int>(page)) continue;
                cairo_set_source_surface(canvas, glyphs[drawn[k]].image.Get(), places[k].x, places[k].y);
                cairo_paint(canvas);
            }
        }
        // The game reads its fonts while it starts: uncompressed pages cost
        // it no decoding.
        pageFiles.push_back(name + "_" + std::to_string(page) + ".dds");
        if (surface.WriteDds(folder + "/" + pageFiles.back(), error)) return QN_FAIL;
    }

    tinyxml2::XMLPrinter printer;
    // The description follows the BMFont XML layout. PushHeader writes the XML declaration without
    // a byte order mark.
    printer.PushHeader(false, true);
    printer.OpenElement("font");
    printer.OpenElement("info");
    printer.PushAttribute("face", spec.faceName.c_str());
    printer.PushAttribute("size", spec.size);
    printer.PushAttribute("bold", 1);
    printer.PushAttribute("italic", 0);
    printer.PushAttribute("charset", "");
    printer.PushAttribute("unicode", 1);
    printer.PushAttribute("stretchH", 100);
    printer.PushAttribute("smooth", 1);
    printer.PushAttribute("aa", 1);
    printer.PushAttribute("padding", "0,0,0,0");
    // spacing reports the packer's gap, and outline reports the outline width rounded up; bold,
    // italic and the other flags are fixed values.
    printer.PushAttribute("spacing", (std::to_string(kPageGap) + "," + std::to_string(kPageGap)).c_str());
    printer.PushAttribute("outline", static_cast<int>(std::ceil(spec.style.outline)));
    printer.CloseElement();
    printer.OpenElement("common");
    printer.PushAttribute("lineHeight", spec.size);
    printer.PushAttribute("base", base);
    printer.PushAttribute("scaleW", pageWidth);
    printer.PushAttribute("scaleH", pageHeight);
    printer.PushAttribute("pages", static_cast<int>(sheets.size()));
    printer.PushAttribute("packed", 0);
    printer.CloseElement();
    printer.OpenElement("pages");
    for (size_t page = 0; page < pageFiles.size(); ++page) {
        printer.OpenElement("page");
        printer.PushAttribute("id", static_cast<int>(page));
        printer.PushAttribute("file", pageFiles[page].c_str());
        printer.CloseElement();
    }
    printer.CloseElement();
    printer.OpenElement("chars");
    // The count includes blank glyphs; they are listed with their advance and offsets, at x, y and
    // page 0.
    printer.PushAttribute("count", static_cast<int>(glyphs.size()));
    size_t next = 0;  // index into drawn
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& glyph = glyphs[i];
        PackedRect place;
        // next walks drawn in step with i, since both follow glyph order. A blank glyph leaves
        // place at its default value, and the checks below write 0 instead.
        if (next < drawn.size() && drawn[next] == i) place = places[next++];
        printer.OpenElement("char");
        printer.PushAttribute("id", static_cast<int>(glyph.code));
        printer.PushAttribute("x", glyph.image.Empty() ? 0 : place.x);
        printer.PushAttribute("y", glyph.image.Empty() ? 0 : place.y);
        printer.PushAttribute("width", glyph.image.Width());
        printer.PushAttribute("height", glyph.image.Height());
        printer.PushAttribute("xoffset", glyph.xOffset);
        printer.PushAttribute("yoffset", glyph.yOffset);
        printer.PushAttribute("xadvance", glyph.advance);
        printer.PushAttribute("page", glyph.image.Empty() ? 0 : place.sheet);
        printer.PushAttribute("chnl", 15);
        printer.CloseElement();
    }
    printer.CloseElement();

    struct Pair {
        uint32_t first, second;
        int amount;
    };
    std::vector<Pair> pairs;
    // Every ordered pair of codes is queried, blank glyphs included, so the full game set makes
    // 271,441 lookups. Failed lookups and pairs that round to 0 px are left out.
    if (FT_HAS_KERNING(ft.face)) {
        for (size_t a = 0; a < glyphs.size(); ++a) {
            for (size_t b = 0; b < glyphs.size(); ++b) {
                FT_Vector delta;
                if (FT_Get_Kerning(ft.face, indices[a], indices[b], FT_KERNING_UNFITTED, &delta)) continue;
                const int amount = static_cast<int>(std::lround(static_cast<double>(delta.x) / 64.0));
                if (amount != 0) pairs.push_back({glyphs[a].code, glyphs[b].code, amount});
            }
        }
    }
    printer.OpenElement("kernings");
    printer.PushAttribute("count", static_cast<int>(pairs.size()));
    for (const Pair& pair : pairs) {
        printer.OpenElement("kerning");
        printer.PushAttribute("first", static_cast<int>(pair.first));
        printer.PushAttribute("second", static_cast<int>(pair.second));
        printer.PushAttribute("amount", pair.amount);
        printer.CloseElement();
    }
    printer.CloseElement();
    printer.CloseElement();

    const std::string path = folder + "/" + name + ".fnt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << printer.CStr();
    out.close();
    // Checking the stream after close catches a failed open, write or flush alike.
    if (!out) return Fail(error, "cannot write " + path);
    return QN_OK;
}

}  // namespace tools
