/*
 * Collects named images with their positions and opacity, then writes them into a folder as a
 * "layers.xml" index plus either one PNG or DDS file per entry or a single packed atlas. Add and
 * AddVisiblePart fill the entry list, and UseAtlas and StoreUncompressed choose the storage. Write
 * checks those choices against the entries before creating anything. It then packs and draws the
 * atlas when one is wanted, and emits one Layer element per entry in the order added, writing each
 * entry's own file as it goes.
 */
#include "tools/databuild/LayerFolder.h"

#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tools/databuild/RectPacker.h"

namespace tools {

namespace {

// Pixels left between packed rectangles in the atlas.
constexpr int kAtlasGap = 2;
constexpr int kAtlasMaxSide = 4096;

// The stream state is checked after close, so a failed open, write or final flush all report
// failure.
QNResultEnum WriteText(const std::string& path, const char* text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return QN_FAIL;
    }
    return QN_OK;
}

}  // namespace

// create_directories reports through the error code instead of throwing, and an existing folder is
// not an error.
QNResultEnum MakeFolder(const std::string& folder, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create " + folder + ": " + code.message();
        return QN_FAIL;
    }
    return QN_OK;
}

bool LayerFolder::IsValidName(const std::string& name) {
    // Rejects empty names, a leading or trailing slash, any character outside a-z, 0-9, "_", "-"
    // and "/", and an empty group as in "ui//bg". "ui/bg" passes and "UI/bg" fails.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    char previous = 0;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/';
        if (!ok || (c == '/' && previous == '/')) return false;
        previous = c;
    }
    return true;
}

QNResultEnum LayerFolder::Add(const std::string& name, draw::Surface image, int x, int y, std::string& error,
                              int opacity) {
    if (!IsValidName(name)) {
        error = "bad entry name '" + name + "'";
        return QN_FAIL;
    }
    // Linear search, so each Add costs one pass over the entries so far.
    for (const Entry& entry : mEntries) {
        if (entry.name == name) {
            error = "entry '" + name + "' given twice";
            return QN_FAIL;
        }
    }
    if (image.Empty() || image.Width() <= 0 || image.Height() <= 0) {
        error = "entry '" + name + "' has no picture";
        return QN_FAIL;
    }
    mEntries.push_back({name, std::move(image), x, y, opacity});
    return QN_OK;
}

QNResultEnum LayerFolder::AddVisiblePart(const std::string& name, draw::Surface image, int x, int y,
                                         std::string& error) {
    int left = 0, top = 0, width = 0, height = 0;
    // Fills in the rectangle of pixels that are not fully clear.
    image.OpaqueBounds(left, top, width, height);
    // A zero width or height means the image is fully clear, and a full-size rectangle leaves
    // nothing to trim; either way the image goes in whole at its given position.
    if (width <= 0 || height <= 0 || (width == image.Width() && height == image.Height()))
        return Add(name, std::move(image), x, y, error);
    // The crop's offset is added to the position so the visible part stays where it lay. An image
    // at (100, 50) whose visible part starts at (10, 20) is added at (110, 70).
    return Add(name, image.Crop(left, top, width, height), x + left, y + top, error);
}

QNResultEnum LayerFolder::Write(const std::string& folder, std::string& error) const {
    // All checks run before MakeFolder, so a rejected setup leaves nothing on disk.
    for (const std::string& name : mUncompressed) {
        if (mAtlas) {
            error = "entry '" + name + "' of " + folder + " is to be stored uncompressed, but the folder is an atlas";
            return QN_FAIL;
        }
        if (std::none_of(mEntries.begin(), mEntries.end(), [&name](const Entry& e) { return e.name == name; })) {
            error = "entry '" + name + "' of " + folder + " is to be stored uncompressed, but was never added";
            return QN_FAIL;
        }
    }
    if (MakeFolder(folder, error)) return QN_FAIL;

    std::vector<PackedRect> places;
    std::vector<PackedSheet> sheets;
    if (mAtlas) {
        std::vector<std::pair<int, int>> sizes;
        for (const Entry& entry : mEntries) sizes.emplace_back(entry.image.Width(), entry.image.Height());
        // PackRects fills places in the same order as sizes, so places[i] belongs to mEntries[i].
        if (!PackRects(sizes, kAtlasGap, kAtlasMaxSide, places, sheets) || sheets.size() != 1) {
            error = "the entries of " + folder + " do not fit one atlas";
            return QN_FAIL;
        }
        draw::Surface atlas(sheets[0].width, sheets[0].height);
        {
            draw::Canvas canvas(atlas);
            // SOURCE copies each pixel with its alpha instead of blending it over the sheet.
            cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
            for (size_t i = 0; i < mEntries.size(); ++i) {
                cairo_set_source_surface(canvas, mEntries[i].image.Get(), places[i].x, places[i].y);
                cairo_rectangle(canvas, places[i].x, places[i].y, mEntries[i].image.Width(),
                                mEntries[i].image.Height());
                cairo_fill(canvas);
            }
        }
        if (atlas.WritePng(folder + "/atlas.png", error)) return QN_FAIL;
    }

    tinyxml2::XMLPrinter printer;
    printer.PushHeader(false, true);
    printer.OpenElement("Layers");
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& entry = mEntries[i];
        printer.OpenElement("Layer");
        printer.PushAttribute("name", entry.name.c_str());
        printer.PushAttribute("x", entry.x);
        printer.PushAttribute("y", entry.y);
        printer.PushAttribute("width", entry.image.Width());
        printer.PushAttribute("height", entry.image.Height());
        printer.PushAttribute("opacity", entry.opacity);
        // The entry's index in the order added.
        printer.PushAttribute("ind", static_cast<int>(i));
        if (mAtlas) {
            // Texture coordinates with v counted from the bottom edge. The
            // sheet sides are powers of two, so every value is exact in
            // decimal and reads back to the same float.
            const double w = sheets[0].width, h = sheets[0].height;
            printer.PushAttribute("atlas", "atlas.png");
            printer.PushAttribute("tu1", places[i].x / w);
            // Example: on a 256-high sheet, an entry at y 0 and 64 high gives tv1 = 1 - 64/256 =
            // 0.75 and tv2 = 1.
            printer.PushAttribute("tv1", 1.0 - (places[i].y + entry.image.Height()) / h);
            printer.PushAttribute("tu2", (places[i].x + entry.image.Width()) / w);
            printer.PushAttribute("tv2", 1.0 - places[i].y / h);
        } else {
            const bool dds = std::find(mUncompressed.begin(), mUncompressed.end(), entry.name) != mUncompressed.end();
            const std::string path = folder + "/" + entry.name + (dds ? ".dds" : ".png");
            // A name with groups lies in sub-folders, so each entry's parent folder is created
            // first.
            if (MakeFolder(std::filesystem::path(path).parent_path().string(), error)) return QN_FAIL;
            if (dds ? entry.image.WriteDds(path, error) : entry.image.WritePng(path, error)) return QN_FAIL;
        }
        printer.CloseElement();
    }
    printer.CloseElement();
    // The index is written last, only after every image file has been written.
    return WriteText(folder + "/layers.xml", printer.CStr(), error);
}

}  // namespace tools
