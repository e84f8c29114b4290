#pragma once

#include <vector>

#include "Core/Base/Result.h"

namespace app {

// One display as the platform reports it, in desktop coordinates.
struct DisplayInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int workX = 0;
    int workY = 0;
    int workWidth = 0;
    int workHeight = 0;
    bool primary = false;
};

// Every display; the one at the desktop's origin (else the first) is the
// primary. 1, with the reason in the log, when the displays cannot be read.
QNResultEnum EnumerateDisplays(std::vector<DisplayInfo>& out);

}  // namespace app
