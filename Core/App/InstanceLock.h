#pragma once

#include "Core/App/Posix/InstanceLockPosix.h"

namespace app {

// The single-instance lock of the per-user folder.
class InstanceLock : public InstanceLockPosix {
public:
    using InstanceLockPosix::InstanceLockPosix;
};

}  // namespace app
