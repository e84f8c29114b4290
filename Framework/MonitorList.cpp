#include "Framework/MonitorList.h"

namespace framework {

bool MonitorList::Enumerate() {
    // Those read before a failure are kept.
    return app::EnumerateDisplays(monitors) == QN_OK;
}

const MonitorInfo* MonitorList::At(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &monitors[static_cast<std::size_t>(index)];
}

}  // namespace framework
