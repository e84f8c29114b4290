#pragma once

#include <string>
#include <vector>

#include "tools/datacheck/RequiredData.h"

namespace tools {

// What the data check saw.
struct DataCheckReport {
    // One line per fault, naming the file and, for pictures, the entry.
    std::vector<std::string> problems;
    int fonts = 0;
    int pictures = 0;
    int images = 0;
    int scenes = 0;
    int meshLibraries = 0;
    int dialogs = 0;
    int sounds = 0;
    int tracks = 0;
    int emitters = 0;
    int texts = 0;
};

// Loads the data set through the game's own loaders, from the file
// manager's current folder and with its mounts as they stand: every
// required name and, besides, every font (".fnt"), picture ("layers.xml"
// folder) and image file found under "data/". A picture's entries are each
// decoded and must be as large as "layers.xml" says; fonts load as the game
// loads them and must draw every required character. Every scene (".scn")
// and mesh library (".lib") loads as the game loads it, its meshes' textures
// included, and a required scene holds every object the game looks up; the
// particle file opens and holds every required effect; every other required
// file is there. The logo list reads
// as the logo screen reads it and names only full-screen pictures; the
// copyright line is one line of printable ASCII. The game's settings,
// levels, sounds and music are checked as CheckGameData says. A pack
// mounted over the data set reports first what its directory read left out:
// each entry past the pack's end by name, a directory that broke off, a
// pack that cannot be opened.
DataCheckReport CheckDataSet(const RequiredData& required);

}  // namespace tools
