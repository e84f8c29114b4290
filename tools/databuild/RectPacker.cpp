#include "tools/databuild/RectPacker.h"

#include <algorithm>
#include <numeric>

namespace tools {

namespace {

// Shelf packing of order[first..] on one sheet; returns how many of them it
// placed, in order (it stops at the first that does not fit).
size_t PackShelves(const std::vector<std::pair<int, int>>& sizes, const std::vector<size_t>& order, size_t first,
                   int gap, int width, int height, int sheet, std::vector<PackedRect>& places) {
    int x = gap, y = gap, shelf = 0;
    size_t i = first;
    for (; i < order.size(); ++i) {
        const auto [w, h] = sizes[order[i]];
        if (x + w + gap > width) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        if (x + w + gap > width || y + h + gap > height) break;
        places[order[i]] = {sheet, x, y};
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    return i - first;
}

}  // namespace

bool PackRects(const std::vector<std::pair<int, int>>& sizes, int gap, int maxSide, std::vector<PackedRect>& places,
               std::vector<PackedSheet>& sheets) {
    places.assign(sizes.size(), PackedRect{});
    sheets.clear();
    for (const auto& [w, h] : sizes) {
        if (w + 2 * gap > maxSide || h + 2 * gap > maxSide) return false;
    }

    // Tallest first keeps the shelves full; ties keep the input order.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
        return sizes[a].first > sizes[b].first;
    });

    size_t first = 0;
    do {
        const int sheet = static_cast<int>(sheets.size());
        // The smallest sheet that takes everything left, else a full one.
        int width = 64, height = 64;
        for (;;) {
            const size_t placed = PackShelves(sizes, order, first, gap, width, height, sheet, places);
            if (first + placed == order.size() || (width >= maxSide && height >= maxSide)) {
                first += placed;
                break;
            }
            if (width <= height) {
                width = std::min(width * 2, maxSide);
            } else {
                height = std::min(height * 2, maxSide);
            }
        }
        sheets.push_back({width, height});
    } while (first < order.size());
    return true;
}

}  // namespace tools
