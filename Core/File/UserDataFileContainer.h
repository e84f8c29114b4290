#pragma once

#include "Core/Base/Singletone.h"
#include "Core/File/Posix/UserDataFileContainerPosix.h"

namespace file {

// The per-user folder ("log.html", "profiles.xml"); its root is set by the
// application before the log is opened. Created with an empty root.
class UserDataFileContainer : public UserDataFileContainerPosix, public base::Singletone<UserDataFileContainer> {
public:
    UserDataFileContainer();
    // Registers with the given registry instead of the process-wide one.
    explicit UserDataFileContainer(base::SingletoneRegistry& registry);
    ~UserDataFileContainer() override;
};

}  // namespace file
