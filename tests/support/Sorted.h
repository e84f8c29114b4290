#pragma once

#include <algorithm>
#include <vector>

namespace support {

// The values in ascending order, for comparing listings whose order the
// system does not define.
template <typename T>
std::vector<T> Sorted(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace support
