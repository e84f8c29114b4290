#pragma once

#include <vector>

#include "Core/App/Displays.h"

namespace framework {

// A display's rectangle and work area, as the window layer reads them.
using MonitorInfo = app::DisplayInfo;

// The displays the window may open on.
class MonitorList {
public:
    // Empties the list and reads every display; false when they cannot be
    // read (the list then holds those read so far).
    [[nodiscard]] bool Enumerate();

    int GetCount() const { return static_cast<int>(monitors.size()); }
    // Null out of range.
    const MonitorInfo* At(int index) const;

    std::vector<MonitorInfo> monitors;
};

}  // namespace framework
