#pragma once

#include <cstdint>

#include "Game/Play/board/CellCoord.h"

namespace match3 {

// One member of a path layer's copy of a group, with the route search's
// bookkeeping.
struct RouteNode {
    CellCoord cell{0, 0};
    RouteNode* links[kDirectionCount] = {};  // the member's neighbours in the group, in their order
    uint32_t linkCount = 0;
    uint8_t onPath = 0;             // the search reaches it but does not pass through it
    uint8_t visited = 0;            // the search has reached it
    uint32_t distance = 0;          // steps from the search's root
    RouteNode* previous = nullptr;  // the node the search reached it from

    // A node already linked is not linked again.
    void Link(RouteNode* node);
};

}  // namespace match3
