#pragma once

#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "tools/databuild/Surface.h"

namespace tools {

// An exported layer folder in the making: named images at whole-pixel
// positions of the picture, written as "layers.xml" plus either one PNG per
// entry (name + ".png", groups as sub-folders; or name + ".dds" for the
// entries stored uncompressed) or one atlas image.
class LayerFolder {
public:
    // Entry names are lower-case ASCII with "/" between groups, as the
    // engine's case-folding look-ups expect; Add refuses anything else, and
    // a name given twice.
    QNResultEnum Add(const std::string& name, draw::Surface image, int x, int y, std::string& error, int opacity = 255);
    // As Add, with only the rectangle of the image that holds visible
    // pixels, placed where it lies in the image: a mostly clear layer the
    // size of the screen costs the game only the part that shows. A fully
    // clear image is added whole.
    QNResultEnum AddVisiblePart(const std::string& name, draw::Surface image, int x, int y, std::string& error);

    // Puts every entry into one atlas image "atlas.png" instead of files of
    // their own.
    void UseAtlas(bool atlas) { mAtlas = atlas; }
    // Writes the entry as an uncompressed DDS file instead of a PNG: for the
    // large pictures read while the game starts, which it then reads without
    // decoding. The game's look-up finds either by the entry's name. Write
    // fails when the entry was never added, or with an atlas.
    void StoreUncompressed(const std::string& name) { mUncompressed.push_back(name); }

    // Creates the folder and writes the entries in the order they were
    // added, their "ind" counting from 0.
    QNResultEnum Write(const std::string& folder, std::string& error) const;

    // Whether the name is one Add accepts.
    static bool IsValidName(const std::string& name);

private:
    struct Entry {
        std::string name;
        draw::Surface image;
        int x;
        int y;
        int opacity;
    };
    std::vector<Entry> mEntries;
    std::vector<std::string> mUncompressed;
    bool mAtlas = false;
};

// Creates the folder with its missing parents.
QNResultEnum MakeFolder(const std::string& folder, std::string& error);

}  // namespace tools
