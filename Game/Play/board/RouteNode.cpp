/*
 * Links this route node to another at most once, up to kDirectionCount links.
 */
#include "Game/Play/board/RouteNode.h"

namespace match3 {

void RouteNode::Link(RouteNode* node) {
    for (uint32_t i = 0; i < linkCount; ++i)
        if (links[i] == node) return;
    if (linkCount < kDirectionCount) links[linkCount++] = node;
}

}  // namespace match3
