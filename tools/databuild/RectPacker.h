#pragma once

#include <vector>

namespace tools {

// Places rectangles on as few square-ish power-of-two sheets as it can, in
// shelves. The result depends only on the input sizes and their order.
struct PackedRect {
    int sheet = 0;
    int x = 0;
    int y = 0;
};

struct PackedSheet {
    int width = 0;
    int height = 0;
};

// gap: free pixels kept between neighbours and around the sheet's border,
// so that filtering never blends one rectangle into another. Sheets grow from
// 64 x 64 up to maxSide x maxSide; more sheets are opened only when one of
// the largest size is full. Fails (false) when a rectangle is larger than a
// sheet of the largest size.
bool PackRects(const std::vector<std::pair<int, int>>& sizes, int gap, int maxSide, std::vector<PackedRect>& places,
               std::vector<PackedSheet>& sheets);

}  // namespace tools
