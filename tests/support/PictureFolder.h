#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/ImageFiles.h"
#include "support/TempFolder.h"

namespace support {

struct PictureEntry {
    std::string name;
    int x, y, width, height;
};

// Writes the exported layered picture folder + path ("layers.xml" and one
// PNG per entry): opaque grey images of the entries' sizes.
inline void WritePicture(const std::string& folder, const std::string& path, const std::vector<PictureEntry>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
    int index = 0;
    for (const PictureEntry& e : entries) {
        xml += "<Layer name=\"" + e.name + "\" x=\"" + std::to_string(e.x) + "\" y=\"" + std::to_string(e.y) +
               "\" width=\"" + std::to_string(e.width) + "\" height=\"" + std::to_string(e.height) + "\" ind=\"" +
               std::to_string(index++) + "\"/>\n";
        WriteFileBytes(folder + path + "/" + e.name + ".png",
                       PngBytes(e.width, e.height,
                                std::vector<uint32_t>(static_cast<std::size_t>(e.width * e.height), 0xFF808080u)));
    }
    WriteFileBytes(folder + path + "/layers.xml", xml + "</Layers>\n");
}

}  // namespace support
