#pragma once

#include <string>
#include <vector>

#include "Game/Play/ui/GameShared.h"

namespace support {

// Every move to a top-level screen, in order: "play", "start 3", and the
// main menu as "menu", "menu active" or "menu play active" (asked to play at
// once).
class RecordingScreenRoutes : public ScreenRoutes {
public:
    QNResultEnum Play() override {
        moves.push_back("play");
        return QN_OK;
    }
    QNResultEnum StartLevel(int level) override {
        moves.push_back("start " + std::to_string(level));
        return QN_OK;
    }
    QNResultEnum ShowMainMenu(bool playAtOnce, bool active) override {
        moves.push_back(std::string("menu") + (playAtOnce ? " play" : "") + (active ? " active" : ""));
        return QN_OK;
    }
    std::vector<std::string> moves;
};

}  // namespace support
