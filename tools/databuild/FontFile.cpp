/*
 * Reads a bitmap-font description written as XML into a FontFile, and measures lines of text with
 * the result. ReadFontFile loads the document with tinyxml2 and requires the font, info, common,
 * pages and chars elements. It then fills in the header numbers, the page files by id, the glyphs
 * by character code and the optional kerning pairs. Every required number goes through Int, so a
 * failure names the element and attribute at fault. Measure uses only the glyph advances and the
 * kerning map, so it works without any page pixels.
 */
#include "tools/databuild/FontFile.h"

#include <tinyxml2.h>

namespace tools {

namespace {

// Reads one required integer attribute; a missing attribute and a non-integer value both fail.
// Callers chain these with ||, so the chain stops at the first failure, and error describes only
// that one.
QNResultEnum Int(const tinyxml2::XMLElement* element, const char* name, int& out, const std::string& path,
                 std::string& error) {
    if (element->QueryIntAttribute(name, &out) != tinyxml2::XML_SUCCESS) {
        error = path + ": <" + element->Name() + "> has no number " + name;
        return QN_FAIL;
    }
    return QN_OK;
}

}  // namespace

int FontFile::Measure(const std::u32string& text) const {
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto glyph = glyphs.find(text[i]);
        // A character without a glyph adds nothing itself, but it still counts as the previous
        // character when the next one is kerned.
        if (glyph == glyphs.end()) continue;
        width += glyph->second.advance;
        // Spaces and tabs advance without kerning; others are kerned after
        // the character before them, drawn or not.
        if (i > 0 && text[i] != U' ' && text[i] != U'\t') {
            // For example, "AV" with advances 20 and 18 and a pair (A, V) of -2 measures 20 + 18 -
            // 2 = 36.
            const auto pair = kerning.find({text[i - 1], text[i]});
            if (pair != kerning.end()) width += pair->second;
        }
    }
    return width;
}

QNResultEnum ReadFontFile(const std::string& path, FontFile& font, std::string& error) {
    // Starts from an empty FontFile so nothing from an earlier read mixes in; on a failed read,
    // font keeps whatever was parsed before the error.
    font = FontFile();
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        // ErrorStr can return null, so a fixed message stands in for it.
        error = path + ": " + (document.ErrorStr() ? document.ErrorStr() : "cannot read");
        return QN_FAIL;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("font");
    const tinyxml2::XMLElement* info = root ? root->FirstChildElement("info") : nullptr;
    const tinyxml2::XMLElement* common = root ? root->FirstChildElement("common") : nullptr;
    const tinyxml2::XMLElement* pages = root ? root->FirstChildElement("pages") : nullptr;
    const tinyxml2::XMLElement* chars = root ? root->FirstChildElement("chars") : nullptr;
    if (!info || !common || !pages || !chars) {
        error = path + ": needs <font> with <info>, <common>, <pages> and <chars>";
        return QN_FAIL;
    }
    if (const char* face = info->Attribute("face")) font.face = face;
    if (Int(info, "size", font.size, path, error) || Int(common, "lineHeight", font.lineHeight, path, error) ||
        Int(common, "base", font.base, path, error) || Int(common, "scaleW", font.scaleW, path, error) ||
        Int(common, "scaleH", font.scaleH, path, error))
        return QN_FAIL;
    int pageCount = 0;
    if (Int(common, "pages", pageCount, path, error)) return QN_FAIL;
    // The page table is sized from common's count, not from the number of page elements; an id
    // that never appears keeps an empty file name.
    font.pages.resize(pageCount);
    for (const auto* page = pages->FirstChildElement("page"); page; page = page->NextSiblingElement("page")) {
        int id = 0;
        const char* file = page->Attribute("file");
        if (Int(page, "id", id, path, error)) return QN_FAIL;
        // Bounding id by pageCount keeps the write below inside the vector; a repeated id
        // overwrites the earlier file.
        if (id < 0 || id >= pageCount || !file) {
            error = path + ": page " + std::to_string(id) + " is out of range or has no file";
            return QN_FAIL;
        }
        font.pages[id] = file;
    }
    for (const auto* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
        int id = 0;
        FontFile::Glyph glyph;
        if (Int(c, "id", id, path, error) || Int(c, "x", glyph.x, path, error) || Int(c, "y", glyph.y, path, error) ||
            Int(c, "width", glyph.width, path, error) || Int(c, "height", glyph.height, path, error) ||
            Int(c, "xoffset", glyph.xOffset, path, error) || Int(c, "yoffset", glyph.yOffset, path, error) ||
            Int(c, "xadvance", glyph.advance, path, error) || Int(c, "page", glyph.page, path, error))
            return QN_FAIL;
        // A repeated character id replaces the earlier glyph.
        font.glyphs[static_cast<uint32_t>(id)] = glyph;
    }
    // Kerning is optional; a file without kernings reads with an empty map.
    if (const auto* kernings = root->FirstChildElement("kernings")) {
        for (const auto* k = kernings->FirstChildElement("kerning"); k; k = k->NextSiblingElement("kerning")) {
            int first = 0, second = 0, amount = 0;
            if (Int(k, "first", first, path, error) || Int(k, "second", second, path, error) ||
                Int(k, "amount", amount, path, error))
                return QN_FAIL;
            // A repeated pair keeps the last amount.
            font.kerning[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] = amount;
        }
    }
    return QN_OK;
}

}  // namespace tools
