#pragma once

#include <vector>

namespace framework {

struct MonitorInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The part not taken by panels and docks.
    int workX = 0;
    int workY = 0;
    int workWidth = 0;
    int workHeight = 0;
    bool primary = false;
};

// The displays the window may open on.
class MonitorList {
public:
    // Empties the list and reads every display; false when they cannot be
    // read (the list then holds those read so far).
    bool Enumerate();

    int GetCount() const { return static_cast<int>(monitors.size()); }
    // Null out of range.
    const MonitorInfo* At(int index) const;

    std::vector<MonitorInfo> monitors;
};

}  // namespace framework
