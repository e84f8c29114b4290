#include "Framework/MonitorList.h"

#include "Core/App/Displays.h"

namespace framework {

bool MonitorList::Enumerate() {
    monitors.clear();
    std::vector<app::DisplayInfo> displays;
    const bool ok = app::EnumerateDisplays(displays) == QN_OK;
    for (const app::DisplayInfo& d : displays) {
        MonitorInfo m;
        m.x = d.x;
        m.y = d.y;
        m.width = d.width;
        m.height = d.height;
        m.workX = d.workX;
        m.workY = d.workY;
        m.workWidth = d.workWidth;
        m.workHeight = d.workHeight;
        m.primary = d.primary;
        monitors.push_back(m);
    }
    return ok;
}

const MonitorInfo* MonitorList::At(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &monitors[static_cast<std::size_t>(index)];
}

}  // namespace framework
