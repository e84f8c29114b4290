#pragma once

#include <string>
#include <vector>

#include "support/PictureFolder.h"

namespace boardtest {

// The figure panel's entries of an "interface" picture: the bottom frame
// and, for each kind, its tiles, background, bonus icon and four squares.
inline std::vector<support::PictureEntry> FigurePanelEntries() {
    std::vector<support::PictureEntry> entries{{"frame/frame_bottom", 100, 600, 800, 150}};
    const char* const icons[] = {"chain_light", "lightning", "chain_bomb", "bomb"};
    for (int k = 1; k <= 4; ++k) {
        const std::string kind = std::to_string(k);
        const int x = 120 + (k - 1) * 190;
        for (int j = 1; j <= 5; ++j)
            entries.push_back({"tetris_bonuses/" + kind + "/" + kind + "_" + std::to_string(j), x, 700, 20, 20});
        const std::string figure = "tetris_bonuses/figure_" + kind + "/";
        entries.push_back({figure + "teris_empty", x, 610, 180, 126});
        entries.push_back({figure + icons[k - 1], x + 130, 640, 40, 40});
        for (int j = 1; j <= 4; ++j)
            entries.push_back({figure + "figure_" + kind + "_" + std::to_string(j), x + 10 + j * 24, 630, 24, 24});
    }
    return entries;
}

}  // namespace boardtest
